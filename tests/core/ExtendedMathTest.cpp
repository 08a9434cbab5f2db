#include "ExtendedMath.h"

#include <gtest/gtest.h>

#if defined(__i386__)
#include <qd/dd_real.h>
#endif

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace limitcalc;

namespace {

enum class Function { Log10, PowerOfTen };

// Each argument with the Extended value nearest to its exact logarithm or
// power (checked against an independent 300-bit evaluation). Most are values
// the calculation meets where the C library's log10l or powl gives the
// neighbouring Extended value; the rest are the edges of the range.
struct NearestCase {
    const char* name;
    Function function;
    Extended argument;
    Extended nearest;
};

void PrintTo(const NearestCase& c, std::ostream* out) { *out << c.name; }

constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();

const NearestCase kNearestCases[] = {
    {"LogOfTwo", Function::Log10, 2, 0x9.a209a84fbcff799p-5_ext},
    {"LogOfOne", Function::Log10, 1, 0},
    // log10l: 27 plus one unit.
    {"LogOfTenToTheTwentySeventh", Function::Log10, 0x6765c793fa10079dp27_ext, 27},
    // log10l: ...195.
    {"LogJustAboveOne", Function::Log10, 0x8.000000000000001p-3_ext, 0xd.e5bd8a937287194p-68_ext},
    // The power ratio of the driver example (unit power 0.963429690408566,
    // count 4, amplifier 1000 W); log10l: -0x8.d70a3d70a3d7p-2.
    {"LogOfDriverExampleRatio", Function::Log10, 0xc.a0bbcd6e056872bp-11_ext,
     -0x8.d70a3d70a3d6fffp-2_ext},
    // The power ratio of the maximum-compression example (567.6622143707112 W,
    // one unit, amplifier 3200 W); log10l: ...99ap-6.
    {"LogOfCompressionExampleRatio", Function::Log10, 0xb.5a6e37b5f163333p-4_ext,
     -0x9.89374bc6a7ec999p-6_ext},
    // 1639.375 W / 60610 W; log10l: ...7e2p-3.
    {"LogOfRatioRoundedUpByLibrary", Function::Log10, 0xd.d939e8433de0a8fp-9_ext,
     -0xc.8afd511e0bc17e1p-3_ext},
    // 1171 W / 99647 W; log10l: ...baap-3.
    {"LogOfSmallRatio", Function::Log10, 0xc.0894a816caf3884p-10_ext, -0xf.70734182446eba9p-3_ext},
    // 51413 W / 70458 W; log10l: ...0abp-6.
    {"LogOfRatioNearOne", Function::Log10, 0xb.acd6e45d5581fafp-4_ext, -0x8.c24564dfdc740aap-6_ext},
    {"LogOfSmallestNormal", Function::Log10, 0x8p-16385_ext, -0x9.a1bc98027a81919p+9_ext},
    {"LogOfLargestFinite", Function::Log10, std::numeric_limits<Extended>::max(),
     0x9.a209a84fbcff799p+9_ext},

    {"PowerOfTwo", Function::PowerOfTen, 2, 100},
    {"PowerOfZero", Function::PowerOfTen, 0, 1},
    {"PowerTwentySevenIsExact", Function::PowerOfTen, 27, 0x6765c793fa10079dp27_ext},
    // Gain 26 dB.
    {"PowerOfGainTwentySix", Function::PowerOfTen, -0xa.666666666666666p-3_ext,
     0xc.d494a5c29b7518bp-8_ext},
    // Gain 147 dB; powl: ...6bep-28.
    {"PowerOfGainOneFortySeven", Function::PowerOfTen, -0xe.b33333333333333p-1_ext,
     0xb.fd9615ea96846bfp-28_ext},
    // Gain 33.1 dB; powl: ...3d4p-9.
    {"PowerOfGainThirtyThreePointOne", Function::PowerOfTen, -0xd.3d70a3d70a3cccdp-3_ext,
     0xb.54bf5c039e773d5p-9_ext},
    // Gain -21.4 dB; powl: ...04ep+0.
    {"PowerOfNegativeGain", Function::PowerOfTen, 0x8.8f5c28f5c28f333p-3_ext,
     0xb.bfbcdc92280b04dp+0_ext},
    // Gain 147.5 dB, an exponent exact in binary; powl: ...facp-28.
    {"PowerOfBinaryExponent", Function::PowerOfTen, -0x7.6p0_ext, 0xb.51e055920861fadp-28_ext},
    {"PowerBeyondDoubleRange", Function::PowerOfTen, 300, 0xb.f21e44003acdd2dp+993_ext},
    {"PowerBelowDoubleRange", Function::PowerOfTen, -300, 0xa.b70fe17c79ac6cap-1000_ext},
    {"PowerNearTopOfRange", Function::PowerOfTen, 4932, 0xd.72cb2a95c7ef6cdp+16380_ext},
    {"PowerOverflows", Function::PowerOfTen, 4933, kInfinity},
    // 10^-4940 is 0x663278e62 units of the smallest subnormal, 2^-16445.
    {"PowerSubnormal", Function::PowerOfTen, -4940, 0x663278e62p-16445_ext},
    {"PowerUnderflowsToZero", Function::PowerOfTen, -4952, 0},
};

class NearestExtended : public testing::TestWithParam<NearestCase> {};

// The value's fields, so a failure shows which bits differ on any target.
std::string Hex(Extended value) {
    const ExtendedFields fields = FieldsOf(value);
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%s0x%016llx exponent 0x%04x", fields.negative ? "-" : "",
                  static_cast<unsigned long long>(fields.significand), fields.biasedExponent);
    return buffer;
}

TEST_P(NearestExtended, FastAndExactPathsGiveTheNearestValue) {
    const NearestCase& c = GetParam();
    for (FunctionPath path : {FunctionPath::Fast, FunctionPath::Exact}) {
        const Extended result = c.function == Function::Log10 ? Log10Nearest(c.argument, path)
                                                              : PowerOfTenNearest(c.argument, path);
        EXPECT_EQ(Hex(result), Hex(c.nearest))
            << (path == FunctionPath::Fast ? "fast path" : "exact path");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NearestExtended, testing::ValuesIn(kNearestCases),
                         [](const testing::TestParamInfo<NearestCase>& info) {
                             return std::string(info.param.name);
                         });

// Arguments outside the fast path's range, where the exact path decides, and
// the C library's behaviour on what is not a positive finite number.
TEST(NearestExtendedEdges, FallbackIsCountedAndNonFiniteArgumentsPassThrough) {
    const unsigned long long before = ExactFallbackCount();
    EXPECT_EQ(PowerOfTenNearest(-300), 0xa.b70fe17c79ac6cap-1000_ext);
    EXPECT_EQ(Log10Nearest(0x8p-16385_ext), -0x9.a1bc98027a81919p+9_ext);
    EXPECT_EQ(ExactFallbackCount(), before + 2);
    EXPECT_EQ(PowerOfTenNearest(2), 100);
    EXPECT_EQ(ExactFallbackCount(), before + 2);

    EXPECT_EQ(PowerOfTenNearest(kInfinity), kInfinity);
    EXPECT_EQ(PowerOfTenNearest(-kInfinity), 0);
    EXPECT_TRUE(IsNaN(PowerOfTenNearest(std::numeric_limits<Extended>::quiet_NaN())));
    EXPECT_EQ(Log10Nearest(kInfinity), kInfinity);
    EXPECT_EQ(Log10Nearest(0), -kInfinity);
}

// The power's exact path works in a narrower exponent range and must leave
// MPFR's range as it found it for the logarithm that follows.
TEST(NearestExtendedEdges, ExactPowerLeavesTheLogarithmUnaffected) {
    EXPECT_EQ(PowerOfTenNearest(-4940, FunctionPath::Exact), 0x663278e62p-16445_ext);
    EXPECT_EQ(Log10Nearest(0x8p-16385_ext, FunctionPath::Exact), -0x9.a1bc98027a81919p+9_ext);
    EXPECT_EQ(PowerOfTenNearest(4933, FunctionPath::Exact), kInfinity);
    EXPECT_EQ(Log10Nearest(std::numeric_limits<Extended>::max(), FunctionPath::Exact),
              0x9.a209a84fbcff799p+9_ext);
}

// The start-up check of the double-double arithmetic behind the fast path.
// QD's functions as the fast path calls them pass it here, on every target
// (on i386 only with the x87 unit rounding to double around each call).
TEST(FastPathPremise, HoldsForQdAsCalled) {
    EXPECT_TRUE(DoubleDoubleSound(QdFunctions()));
    EXPECT_TRUE(FastPathTrusted());
}

// Each of QD's functions with the kind of fault that x87 double rounding or a
// contracting compiler makes: a low part lost or off, a result not
// normalized; each must make the check fail, so the exact path is taken.
struct FaultyFunctions {
    const char* name;
    DoubleDoubleFunctions functions;
};

void PrintTo(const FaultyFunctions& c, std::ostream* out) { *out << c.name; }

DoubleDoubleFunctions WithLog10(DoubleDouble (*log10)(DoubleDouble)) {
    DoubleDoubleFunctions functions = QdFunctions();
    functions.log10 = log10;
    return functions;
}
DoubleDoubleFunctions WithPowerOfTen(DoubleDouble (*power)(DoubleDouble)) {
    DoubleDoubleFunctions functions = QdFunctions();
    functions.powerOfTen = power;
    return functions;
}

const FaultyFunctions kFaultyFunctions[] = {
    // As good as a double: what the fast path's bound must not accept.
    {"LogarithmWithoutLowPart", WithLog10([](DoubleDouble x) {
         return DoubleDouble{QdFunctions().log10(x).high, 0};
     })},
    // log10(2)'s low part a few units off, as i386's QD gave it.
    {"LogarithmLowPartOff", WithLog10([](DoubleDouble x) {
         DoubleDouble r = QdFunctions().log10(x);
         r.low = r.low == 0 ? 0x1p-80 * r.high : r.low * (1 + 0x1p-10);
         return r;
     })},
    // The same value, with the high part one unit off and the low part
    // making up for it.
    {"LogarithmNotNormalized", WithLog10([](DoubleDouble x) {
         DoubleDouble r = QdFunctions().log10(x);
         const double next = std::nextafter(r.high, 2 * r.high);
         return DoubleDouble{next, r.low - (next - r.high)};
     })},
    {"PowerWithoutLowPart", WithPowerOfTen([](DoubleDouble x) {
         return DoubleDouble{QdFunctions().powerOfTen(x).high, 0};
     })},
    {"PowerOverflowing", WithPowerOfTen([](DoubleDouble x) {
         return x.high > 200 ? DoubleDouble{HUGE_VAL, 0} : QdFunctions().powerOfTen(x);
     })},
    // A product without the cross terms of the low parts, a sum and a
    // quotient one unit of the high part off.
    {"ProductWithoutCrossTerms",
     [] {
         DoubleDoubleFunctions functions = QdFunctions();
         functions.multiply = [](DoubleDouble a, DoubleDouble b) {
             return QdFunctions().multiply({a.high, 0}, {b.high, 0});
         };
         return functions;
     }()},
    {"SumOneUnitOff",
     [] {
         DoubleDoubleFunctions functions = QdFunctions();
         functions.add = [](DoubleDouble a, DoubleDouble b) {
             const DoubleDouble r = QdFunctions().add(a, b);
             return DoubleDouble{std::nextafter(r.high, 0.0), r.low};
         };
         return functions;
     }()},
    {"QuotientLowPartLost",
     [] {
         DoubleDoubleFunctions functions = QdFunctions();
         functions.divide = [](DoubleDouble a, DoubleDouble b) {
             return DoubleDouble{QdFunctions().divide(a, b).high, 0};
         };
         return functions;
     }()},
};

class FastPathPremiseFaults : public testing::TestWithParam<FaultyFunctions> {};

TEST_P(FastPathPremiseFaults, FailTheCheck) {
    EXPECT_FALSE(DoubleDoubleSound(GetParam().functions));
}

INSTANTIATE_TEST_SUITE_P(Table, FastPathPremiseFaults, testing::ValuesIn(kFaultyFunctions),
                         [](const testing::TestParamInfo<FaultyFunctions>& info) {
                             return std::string(info.param.name);
                         });

#if defined(__i386__)
// The fault itself: i386's QD called with the x87 unit at its default 64-bit
// precision, as the fast path did before it set the unit to double around
// each call.
DoubleDouble UnguardedLog10(DoubleDouble x) {
    const dd_real r = log10(dd_real(x.high, x.low));
    return {r.x[0], r.x[1]};
}
DoubleDouble UnguardedPowerOfTen(DoubleDouble x) {
    const dd_real r = exp(dd_real(x.high, x.low) * dd_real::_log10);
    return {r.x[0], r.x[1]};
}

TEST(FastPathPremise, FailsForQdAtX87ExtendedPrecision) {
    DoubleDoubleFunctions functions = QdFunctions();
    functions.log10 = UnguardedLog10;
    EXPECT_FALSE(DoubleDoubleSound(functions));
    functions = QdFunctions();
    functions.powerOfTen = UnguardedPowerOfTen;
    EXPECT_FALSE(DoubleDoubleSound(functions));
}
#endif

}  // namespace
