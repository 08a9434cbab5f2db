#include "FloatEnvironment.h"

#include <bit>
#include <cfenv>
#include <cstdint>
#include <vector>

#include "Extended.h"
#include "ExtendedMath.h"

namespace limitcalc {

namespace {

// Every operand is read from a volatile double and every double result is
// stored into one before it is compared, so the compiler can neither fold the
// checks away nor keep a result at a wider precision (x87) than a double.
double Opaque(double value) {
    volatile double stored = value;
    return stored;
}

// Compared bit for bit: a comparison with denormals-are-zero would take any
// subnormal for 0.
bool Same(double result, double expected) {
    volatile double stored = result;
    return std::bit_cast<std::uint64_t>(static_cast<double>(stored)) ==
           std::bit_cast<std::uint64_t>(expected);
}

// Round to nearest: 1 + 3/4 ulp rounds up, 1 + 1/4 ulp down, and the
// negative case away from zero; each other mode gets one of them wrong.
bool DoublesRoundToNearest() {
    const double one = Opaque(1);
    return Same(one + Opaque(0x1.8p-53), 0x1.0000000000001p0) && Same(one + Opaque(0x1p-54), 1) &&
           Same(-one - Opaque(0x1.8p-53), -0x1.0000000000001p0);
}

// The same at the 64-bit significand; on x87 this also fails where the
// precision control was left at 53 bits.
bool ExtendedRoundsToNearest() {
    const Extended one = Extended{Opaque(1)};
    const Extended threeQuarters = Extended{Opaque(0x1.8p-64)};
    const Extended quarter = Extended{Opaque(0x1p-65)};
    const Extended up = 1 + 0x1p-63_ext;
    return one + threeQuarters == up && one + quarter == one && -one - threeQuarters == -up;
}

bool DoubleSubnormalResultsKept() {
    // The smallest normal double, quartered and halved.
    return Same(Opaque(0x1p-1022) / 4, 0x1p-1024) && Same(Opaque(0x1p-1022) * 0.5, 0x1p-1023);
}

bool DoubleSubnormalOperandsRead() {
    // The smallest subnormal, scaled into the normal range and added to the
    // smallest normal double: normal results, so a flush of results alone
    // does not change them.
    return Same(Opaque(0x1p-1074) * 0x1p100, 0x1p-974) &&
           Same(Opaque(0x1p-1074) + Opaque(0x1p-1022), 0x1.0000000000001p-1022);
}

bool ExtendedSubnormalsKept() {
    // 2^-16384: the smallest normal Extended quartered, and back.
    const Extended tiny = Extended{Opaque(0x1p-1020)};
    Extended value = tiny;
    for (int i = 1; i < 16; ++i) value = value * tiny;  // 2^-16320
    value = value * Extended{Opaque(0x1p-62)} / 4;
    const Extended expected = FromFields({false, 0, std::uint64_t{1} << 61});
    return value == expected && value * 4 == FromFields({false, 1, std::uint64_t{1} << 63});
}

// Checks that a compiler's value-changing options would break: reassociating
// (2^52 + 1/2) - 2^52 gives 1/2 instead of 0; 3/10 as 3 times 0.1 gives
// 0.30000000000000004; -0 + 0 folded to -0 instead of +0.
bool EvaluatedAsWritten() {
    const double half = Opaque(0.5);
    const double big = Opaque(0x1p52);
    const double three = Opaque(3);
    const double negativeZero = Opaque(-0.0);
    volatile double sum = half + big;
    volatile double quotient = three / 10;
    volatile double zero = negativeZero + 0.0;
    return Same(sum - big, 0) && Same(quotient, 0x1.3333333333333p-2) && Same(zero, 0.0);
}

}  // namespace

std::string FloatEnvironmentProblem() {
    std::vector<const char*> faults;
    if (!DoubleSubnormalResultsKept()) faults.push_back("subnormal results are flushed to zero");
    if (!DoubleSubnormalOperandsRead()) faults.push_back("subnormal operands are read as zero");
    if (!ExtendedSubnormalsKept()) faults.push_back("the extended type loses its subnormals");
    const bool doublesToNearest = std::fegetround() == FE_TONEAREST && DoublesRoundToNearest();
    if (!doublesToNearest) faults.push_back("doubles are not rounded to nearest");
    if (!ExtendedRoundsToNearest())
        faults.push_back("the extended type is not rounded to nearest at 64 bits");
    // Its expected results are those of rounding to nearest.
    if (doublesToNearest && !EvaluatedAsWritten())
        faults.push_back("the core's arithmetic is not evaluated as written");
    // The double-double evaluations are checked here too, so the choice of
    // path is made at start; an untrusted fast path is no fault (the exact
    // one gives the same results).
    static_cast<void>(FastPathTrusted());
    if (faults.empty()) return {};
    std::string text =
        "the floating-point arithmetic of this build is not the IEEE arithmetic the calculation "
        "needs (";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        if (i > 0) text += "; ";
        text += faults[i];
    }
    text +=
        "), so it would give wrong results and computes nothing; build and link it without "
        "-ffast-math, -Ofast, -funsafe-math-optimizations or similar options";
    return text;
}

}  // namespace limitcalc
