/*
 * Tests software 80-bit extended arithmetic with random operands against two references, MPFR on
 * every target and the processor's long double where the format matches, plus a few fixed decimal
 * and hexadecimal texts. Operands draws one value and then a partner that is usually close to it;
 * both go through the tested operation and through the reference, and the results are compared
 * field by field. Each random test seeds its own generator with a constant, so a failure repeats
 * on the next run, and its loop ends once five failures are counted.
 */
#include "SoftExtended.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "Extended.h"
#include "ExtendedMpfr.h"

using namespace limitcalc;

namespace {

std::string Fields(SoftExtended x) {
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%s0x%016llx e 0x%04x", x.Negative() ? "-" : "+",
                  static_cast<unsigned long long>(x.Significand()), x.BiasedExponent());
    return buffer;
}

// Operands that reach every branch: any exponent, both ends of the range,
// subnormals, the neighbourhood of the double range's ends (where the
// conversion to double rounds into subnormals or up to infinity), values that
// differ from another operand in their last bits (cancellation), and the
// specials.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : m_random(seed) {}

    SoftExtended Next() { return Make(Exponent()); }

    // An operand close to x: the same exponent or a neighbour, and some of the
    // leading bits of the significand.
    SoftExtended Near(SoftExtended x) {
        // The largest biased exponent marks infinity and NaN, which have no useful neighbours, so
        // they get an unrelated partner, as does one operand in four.
        if (Pick(4) == 0 || x.BiasedExponent() == SoftExtended::kMaxBiasedExponent) return Next();
        const int biased =
            std::clamp(static_cast<int>(x.BiasedExponent()) + Pick(5) - 2, 0, 0x7ffe);
        // Shifting the random mask right by k leaves the top k bits of x alone: with k = 60 only
        // the last four bits can differ, with k = 0 all can.
        std::uint64_t significand = x.Significand() ^ (m_random() >> Pick(64));
        // The format stores the leading bit explicitly. These operands keep it clear at exponent 0
        // and set above it, also when the exponent has just moved across that border.
        if (biased == 0) {
            significand &= ~SoftExtended::kLeadingBit;
        } else {
            significand |= SoftExtended::kLeadingBit;
        }
        // The sign is drawn afresh, so both sums and differences meet cancelling pairs.
        return SoftExtended::FromFields(Pick(2) == 0, static_cast<std::uint16_t>(biased),
                                        significand);
    }

private:
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    // Picks a biased exponent, or -1 as the signal for Make to build a zero, an infinity or a NaN.
    // The default takes four draws in ten.
    int Exponent() {
        switch (Pick(10)) {
            case 0:
                return Pick(0x7fff);  // anywhere
            case 1:
                return Pick(70);  // subnormals and the bottom
            case 2:
                return 0x7ffe - Pick(70);  // the top
            case 3:
                // Powers from 2^-1022, a double's smallest normal, down to 2^-1091, well past its
                // smallest subnormal 2^-1074, so that some values round to zero.
                return 0x3fff - 1022 - Pick(70);  // doubles' subnormal range
            case 4:
                // Powers 2^1021 to 2^1024; the last is already beyond the largest double and
                // converts to infinity.
                return 0x3fff + 1023 - 2 + Pick(4);  // doubles' top
            case 5:
                return -1;  // specials
            default:
                return 0x3fff - 40 + Pick(80);  // everyday sizes
        }
    }

    SoftExtended Make(int biased) {
        const bool negative = Pick(2) == 0;
        if (biased < 0) {
            switch (Pick(3)) {
                case 0:
                    return SoftExtended::FromFields(negative, 0, 0);
                case 1:
                    return SoftExtended::FromFields(negative, 0x7fff, SoftExtended::kLeadingBit);
                default:
                    return SoftExtended::FromFields(negative, 0x7fff, std::uint64_t{3} << 62);
            }
        }
        std::uint64_t significand = m_random();
        // Short significands too: exact results, ties in the conversions.
        if (Pick(3) == 0) significand &= ~std::uint64_t{0} << Pick(64);
        // A double keeps 53 of the 64 bits, so the low 11 are rounded away, and 0x400 is half of
        // their range 0x800: a tie for doubles in the normal range. Fixing the leading bit below
        // leaves the pattern intact.
        if (Pick(8) == 0) significand = (significand & ~std::uint64_t{0x7ff}) | 0x400;
        if (biased == 0) {
            significand &= ~SoftExtended::kLeadingBit;
        } else {
            significand |= SoftExtended::kLeadingBit;
        }
        return SoftExtended::FromFields(negative, static_cast<std::uint16_t>(biased), significand);
    }

    std::mt19937_64 m_random;
};

// The same value, or both NaN (whose payloads the calculation never shows).
bool SameBits(SoftExtended a, SoftExtended b) {
    if (IsNaN(a) || IsNaN(b)) return IsNaN(a) && IsNaN(b);
    // Compares fields rather than values because == holds for +0 and -0, which must count as
    // different here.
    return a.Significand() == b.Significand() && a.BiasedExponent() == b.BiasedExponent() &&
           a.Negative() == b.Negative();
}

constexpr int kSamples = 200000;

// ---- Against MPFR (every target) -----------------------------------------------

// MPFR at 64 bits in the exponent range of the format, subnormalised.
using MpfrOperation = std::function<int(mpfr_ptr, mpfr_srcptr, mpfr_srcptr)>;

// The steps depend on each other: the operation rounds to the working precision, the range check
// handles overflow and underflow, and the last step shortens subnormal results. The range object
// is not read again but stays alive through the conversion back.
SoftExtended Reference(const MpfrOperation& operation, SoftExtended a, SoftExtended b) {
    ExtendedMpfr x;
    ExtendedMpfr y;
    ExtendedMpfr result;
    SetMpfr(x.get(), a);
    SetMpfr(y.get(), b);
    const ExtendedExponentRange range;
    int inexact = operation(result.get(), x.get(), y.get());
    inexact = mpfr_check_range(result.get(), inexact, MPFR_RNDN);
    // The sign of inexact tells on which side of the exact value the first rounding fell, which
    // prevents a double rounding. An exact 2.5 units and a trace more may be stored as 2.5 with
    // inexact negative; rounding that to even gives 2, while the sign leads to the right 3.
    mpfr_subnormalize(result.get(), inexact, MPFR_RNDN);
    return SoftExtendedFromMpfr(result.get());
}

struct BinaryCase {
    const char* name;
    std::function<SoftExtended(SoftExtended, SoftExtended)> soft;
    MpfrOperation mpfr;
};

class SoftAgainstMpfr : public testing::TestWithParam<BinaryCase> {};

// The generator starts anew in each instance, so all operations see the same operand pairs. Roots
// of negative operands are included; SameBits then wants NaN from both sides.
TEST_P(SoftAgainstMpfr, EveryResultIsTheNearestInTheFormat) {
    const BinaryCase& c = GetParam();
    Operands operands(20);
    int failures = 0;
    for (int i = 0; i < kSamples && failures < 5; ++i) {
        const SoftExtended a = operands.Next();
        const SoftExtended b = operands.Near(a);
        const SoftExtended got = c.soft(a, b);
        const SoftExtended want = Reference(c.mpfr, a, b);
        if (!SameBits(got, want)) {
            ++failures;
            ADD_FAILURE() << Fields(a) << " " << c.name << " " << Fields(b) << ": " << Fields(got)
                          << ", nearest " << Fields(want);
        }
    }
}

const BinaryCase kBinaryCases[] = {
    {"Sum", [](SoftExtended a, SoftExtended b) { return a + b; },
     [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { return mpfr_add(r, a, b, MPFR_RNDN); }},
    {"Difference", [](SoftExtended a, SoftExtended b) { return a - b; },
     [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { return mpfr_sub(r, a, b, MPFR_RNDN); }},
    {"Product", [](SoftExtended a, SoftExtended b) { return a * b; },
     [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { return mpfr_mul(r, a, b, MPFR_RNDN); }},
    {"Quotient", [](SoftExtended a, SoftExtended b) { return a / b; },
     [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { return mpfr_div(r, a, b, MPFR_RNDN); }},
    {"SquareRoot", [](SoftExtended a, SoftExtended) { return Sqrt(a); },
     [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr) { return mpfr_sqrt(r, a, MPFR_RNDN); }},
};

INSTANTIATE_TEST_SUITE_P(Operations, SoftAgainstMpfr, testing::ValuesIn(kBinaryCases),
                         [](const testing::TestParamInfo<BinaryCase>& info) {
                             // GoogleTest builds the test name from this, so case names must be
                             // unique and made of letters and digits.
                             return std::string(info.param.name);
                         });

// The conversion to double and the comparisons, against MPFR's.
TEST(SoftExtendedConversions, ToDoubleRoundsToNearestAndComparisonsOrder) {
    Operands operands(21);
    int failures = 0;
    for (int i = 0; i < kSamples && failures < 5; ++i) {
        const SoftExtended a = operands.Next();
        const SoftExtended b = operands.Near(a);
        ExtendedMpfr x;
        ExtendedMpfr y;
        SetMpfr(x.get(), a);
        SetMpfr(y.get(), b);
        const double got = static_cast<double>(a);
        const double want = mpfr_get_d(x.get(), MPFR_RNDN);
        // memcmp tells -0 from +0, which == would not; NaNs are matched by kind only, since their
        // payload bits may differ.
        const bool sameDouble =
            std::isnan(want) ? std::isnan(got) : std::memcmp(&got, &want, sizeof got) == 0;
        const bool sameOrder = (a < b) == (mpfr_less_p(x.get(), y.get()) != 0) &&
                               (a == b) == (mpfr_equal_p(x.get(), y.get()) != 0) &&
                               (a > b) == (mpfr_greater_p(x.get(), y.get()) != 0);
        // And back from the double, exactly.
        const bool roundTrip = std::isnan(got) || static_cast<double>(SoftExtended(got)) == got;
        if (!sameDouble || !sameOrder || !roundTrip) {
            ++failures;
            ADD_FAILURE() << Fields(a) << " vs " << Fields(b) << ": double " << got << " (nearest "
                          << want << ")" << (sameOrder ? "" : ", comparisons differ")
                          << (roundTrip ? "" : ", the double does not come back");
        }
    }
}

// The decimal reading rounds at the range's top as long double does on x86:
// the largest finite value plus just under half a unit stays finite, half a
// unit overflows (a tie, rounded to the even infinity).
TEST(SoftExtendedConversions, DecimalTextsRoundAtTheTopOfTheRange) {
    const SoftExtended max = std::numeric_limits<SoftExtended>::max();
    ExtendedMpfr threshold;
    // The maximum is 2^16384 - 2^16320, so half a unit is 2^16319 and the sum needs 65 significant
    // bits; 80 hold it exactly. The precision comes first because mpfr_set_prec discards the
    // value.
    mpfr_set_prec(threshold.get(), 80);
    SetMpfr(threshold.get(), max);
    mpfr_t halfUnit;
    mpfr_init2(halfUnit, 80);
    mpfr_set_ui_2exp(halfUnit, 1, 16383 - 64, MPFR_RNDN);
    mpfr_add(threshold.get(), threshold.get(), halfUnit, MPFR_RNDN);
    char* text = nullptr;
    mpfr_asprintf(&text, "%.0Rf", threshold.get());
    std::string atHalf = text;
    mpfr_free_str(text);
    mpfr_clear(halfUnit);
    // ASSERT_EQ leaves the test on failure, so the MPFR string and number are released before it.
    ASSERT_EQ(atHalf.size(), 4933u);
    EXPECT_TRUE(IsInf(SoftExtended::FromDecimal(atHalf)));
    std::string below = atHalf;
    // The threshold is a whole number ending in 8, so lowering the last digit to 7 subtracts
    // exactly one without a borrow.
    below.back() = static_cast<char>(below.back() - 1);
    EXPECT_TRUE(SameBits(SoftExtended::FromDecimal(below), max));
    EXPECT_TRUE(SameBits(SoftExtended::FromDecimal("1e-5000"), SoftExtended(0)));
    EXPECT_TRUE(SameBits(SoftExtended::FromDecimal("3.6451995318824746025e-4951"),
                         std::numeric_limits<SoftExtended>::denorm_min()));
}

// Literals are exact, subnormals included.
TEST(SoftExtendedConversions, LiteralsAreExact) {
    constexpr SoftExtended half = soft_extended_literal::Parse("0x8p-4");
    EXPECT_EQ(static_cast<double>(half), 0.5);
    EXPECT_TRUE(SameBits(soft_extended_literal::Parse("0x1p-16445"),
                         std::numeric_limits<SoftExtended>::denorm_min()));
    // Sixteen hexadecimal f digits are 64 one bits; with 60 of them after the point, the value is
    // (2^64 - 1) * 2^16320.
    EXPECT_TRUE(SameBits(soft_extended_literal::Parse("0xf.fffffffffffffffp+16380"),
                         std::numeric_limits<SoftExtended>::max()));
    EXPECT_EQ(static_cast<double>(soft_extended_literal::Parse("4800")), 4800.0);
}

// ---- Against the hardware (x86 only) --------------------------------------------

#if LDBL_MANT_DIG == 64 && LDBL_MIN_EXP == -16381 && LDBL_MAX_EXP == 16384

long double Hardware(SoftExtended x) {
    const ExtendedFields fields{x.Negative(), x.BiasedExponent(), x.Significand()};
    long double value = 0;
    const auto signAndExponent =
        static_cast<std::uint16_t>((fields.negative ? 0x8000 : 0) | fields.biasedExponent);
    // x86 stores the significand in the first 8 bytes, then sign and exponent in 2: -1 is
    // 0x8000000000000000 followed by 0xbfff. Copying bytes avoids any conversion that could alter
    // the value.
    std::memcpy(&value, &fields.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent, 2);
    return value;
}

SoftExtended FromHardware(long double x) {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return SoftExtended::FromFields((signAndExponent & 0x8000) != 0,
                                    static_cast<std::uint16_t>(signAndExponent & 0x7fff),
                                    significand);
}

// Every operation and conversion gives the x87 unit's bits.
TEST(SoftAgainstHardware, EveryOperationGivesTheBitsOfLongDouble) {
    Operands operands(22);
    int failures = 0;
    // Counts a failure without ending the sample, so one pair of operands can report several
    // operations.
    auto check = [&](const char* what, SoftExtended a, SoftExtended b, SoftExtended got,
                     long double want) {
        if (SameBits(got, FromHardware(want))) return;
        ++failures;
        ADD_FAILURE() << what << " of " << Fields(a) << ", " << Fields(b) << ": " << Fields(got)
                      << ", hardware " << Fields(FromHardware(want));
    };
    for (int i = 0; i < kSamples && failures < 5; ++i) {
        const SoftExtended a = operands.Next();
        const SoftExtended b = operands.Near(a);
        const long double x = Hardware(a);
        const long double y = Hardware(b);
        check("sum", a, b, a + b, x + y);
        check("difference", a, b, a - b, x - y);
        check("product", a, b, a * b, x * y);
        check("quotient", a, b, a / b, x / y);
        check("root", a, b, Sqrt(a), std::sqrt(x));
        const double d = static_cast<double>(x);
        const double got = static_cast<double>(a);
        if (!(std::isnan(d) ? std::isnan(got) : std::memcmp(&d, &got, sizeof d) == 0)) {
            ++failures;
            ADD_FAILURE() << "double of " << Fields(a) << ": " << got << ", hardware " << d;
        }
        // d comes from the hardware conversion, so this checks the widening on its own even if the
        // narrowing above went wrong.
        check("from double", a, b, SoftExtended(d), static_cast<long double>(d));
        check("from long double", a, b, SoftExtended(x), x);
        if ((a < b) != (x < y) || (a == b) != (x == y) || (a >= b) != (x >= y)) {
            ++failures;
            ADD_FAILURE() << "comparison of " << Fields(a) << ", " << Fields(b);
        }
    }
}

#endif

}  // namespace
