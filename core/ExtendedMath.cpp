#include "ExtendedMath.h"

#include <mpfr.h>
#include <qd/dd_real.h>

#include <cmath>
#include <cstdint>

#include "ExtendedMpfr.h"

namespace limitcalc {

namespace {

unsigned long long g_exactFallbacks = 0;

// The C library's functions: on long double itself, or through the target's
// long double, rounded to the 64-bit significand.
Extended LibraryLog10(Extended value) {
    return Extended{std::log10(static_cast<long double>(value))};
}
Extended LibraryPowerOfTen(Extended exponent) {
    return Extended{std::pow(10.0L, static_cast<long double>(exponent))};
}

// Bound on the error of the double-double evaluations below, relative to
// max(1, |result|) for the logarithm and to |result| for the power. The
// evaluations are good to about 2^-95 (the power: argument reduction and the
// product with ln 10 at |exponent| <= 280; the logarithm: one Newton step on
// the double logarithm, about 2^-97 absolute), so 2^-86 leaves a margin of
// several hundred times, while a result falls back only when its
// approximation lies within about 2^-23 units in the last place of a
// rounding boundary.
constexpr Extended kRelativeBound = 0x1p-86_ext;

// The double-double form of an Extended value: its nearest double and the
// remainder, both exact (the remainder has at most 12 significant bits).
DoubleDouble ToDoubleDouble(Extended value) {
    const double high = static_cast<double>(value);
    return {high, static_cast<double>(value - high)};
}

// While it lives, the x87 unit rounds every result to the 53-bit significand
// of double, as QD's algorithms need: i386's QD does its double arithmetic on
// the x87 unit, whose default is the 64-bit significand of long double, and a
// result rounded first to 64 bits and then to 53 is not always the nearest
// double. Elsewhere doubles are rounded once by the hardware, and this does
// nothing. The asm statements' memory clobbers keep the calls into QD (and
// the loads of their arguments) between them; the calculation's own long
// double arithmetic stays outside, at 64 bits.
class DoubleRoundingOnX87 {
public:
#if defined(__i386__)
    DoubleRoundingOnX87() {
        asm volatile("fnstcw %0" : "=m"(m_saved)::"memory");
        // Precision control (bits 8 and 9): 10 is the 53-bit significand.
        const unsigned short toDouble = static_cast<unsigned short>((m_saved & ~0x300u) | 0x200u);
        asm volatile("fldcw %0" ::"m"(toDouble) : "memory");
    }
    ~DoubleRoundingOnX87() { asm volatile("fldcw %0" ::"m"(m_saved) : "memory"); }

private:
    unsigned short m_saved = 0;
#else
    // User-provided, so the guards count as used where they do nothing.
    DoubleRoundingOnX87() {}   // NOLINT(modernize-use-equals-default)
    ~DoubleRoundingOnX87() {}  // NOLINT(modernize-use-equals-default)
#endif
    DoubleRoundingOnX87(const DoubleRoundingOnX87&) = delete;
    DoubleRoundingOnX87& operator=(const DoubleRoundingOnX87&) = delete;
};

dd_real ToQd(const DoubleDouble& x) { return dd_real(x.high, x.low); }
DoubleDouble FromQd(const dd_real& x) { return {x.x[0], x.x[1]}; }

// QD's operations, each whole inside the x87 rounding guard; never inlined,
// so no part of them can be scheduled outside it.
[[gnu::noinline]] DoubleDouble QdLog10(DoubleDouble x) {
    const DoubleRoundingOnX87 guard;
    return FromQd(log10(ToQd(x)));
}
[[gnu::noinline]] DoubleDouble QdPowerOfTen(DoubleDouble x) {
    const DoubleRoundingOnX87 guard;
    return FromQd(exp(ToQd(x) * dd_real::_log10));
}
[[gnu::noinline]] DoubleDouble QdAdd(DoubleDouble a, DoubleDouble b) {
    const DoubleRoundingOnX87 guard;
    return FromQd(ToQd(a) + ToQd(b));
}
[[gnu::noinline]] DoubleDouble QdMultiply(DoubleDouble a, DoubleDouble b) {
    const DoubleRoundingOnX87 guard;
    return FromQd(ToQd(a) * ToQd(b));
}
[[gnu::noinline]] DoubleDouble QdDivide(DoubleDouble a, DoubleDouble b) {
    const DoubleRoundingOnX87 guard;
    return FromQd(ToQd(a) / ToQd(b));
}

// Half the gaps from a normal Extended value to its neighbours away from and
// towards zero: half a unit in its last place, and half of that towards zero
// from a power of two. Read from the value's exponent and significand fields.
struct HalfGaps {
    Extended away;
    Extended towardZero;
};

HalfGaps HalfGapsAround(Extended value) {
    const ExtendedFields fields = FieldsOf(value);
    constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
    // Zero and the values this close to the bottom of the range: no gaps, so
    // no rounding is taken as unambiguous.
    if (fields.biasedExponent <= 64) return {0, 0};
    // An Extended of the biased exponent e has a unit in the last place of
    // 2^(e - bias - 63); halving it makes the biased exponent e - 64.
    const Extended half =
        FromFields({false, static_cast<std::uint16_t>(fields.biasedExponent - 64), kLeadingBit});
    return {half, fields.significand == kLeadingBit ? half / 2 : half};
}

// Rounds the approximation to the nearest Extended value and keeps it only when
// every number within `bound` of the approximation rounds the same way, so the
// exact result does too. The approximation must lie well inside the normal
// range (the fast paths' domains see to it) and away from 0.
bool RoundIfUnambiguous(const DoubleDouble& approx, Extended bound, Extended& out) {
    const Extended high = approx.high;
    const Extended low = approx.low;
    const Extended rounded = high + low;
    // The approximation's excess over `rounded` (high - rounded is exact),
    // counted away from zero.
    Extended excess = (high - rounded) + low;
    if (rounded < 0) excess = -excess;
    const HalfGaps gaps = HalfGapsAround(rounded);
    if (excess + bound < gaps.away && excess - bound > -gaps.towardZero) {
        out = rounded;
        return true;
    }
    return false;
}

bool FastLog10(Extended value, Extended& out) {
    if (value == 1) {
        out = 0;
        return true;
    }
    // Inside the double range with room for the remainder's bits.
    if (!(value >= 0x1p-900_ext && value <= 0x1p900_ext)) return false;
    const DoubleDouble approx = QdLog10(ToDoubleDouble(value));
    const Extended size = Abs(Extended{approx.high});
    return RoundIfUnambiguous(approx, kRelativeBound * (size > 1 ? size : 1), out);
}

bool FastPowerOfTen(Extended exponent, Extended& out) {
    if (exponent == 0) {
        out = 1;
        return true;
    }
    // 10^±280 keeps the result and its low part normal doubles.
    if (!(Abs(exponent) <= 280)) return false;
    const DoubleDouble approx = QdPowerOfTen(ToDoubleDouble(exponent));
    const Extended size = Abs(Extended{approx.high});
    return RoundIfUnambiguous(approx, kRelativeBound * size, out);
}

Extended ExactLog10(Extended value) {
    // Every logarithm of a finite Extended value lies far inside MPFR's range,
    // and above 2^-64 in magnitude unless it is 0.
    ExtendedMpfr x;
    SetMpfr(x.get(), value);
    mpfr_log10(x.get(), x.get(), MPFR_RNDN);
    return GetMpfr(x.get());
}

Extended ExactPowerOfTen(Extended exponent) {
    ExtendedMpfr x;
    SetMpfr(x.get(), exponent);
    const ExtendedExponentRange range;
    int inexact = mpfr_exp10(x.get(), x.get(), MPFR_RNDN);
    inexact = mpfr_check_range(x.get(), inexact, MPFR_RNDN);
    mpfr_subnormalize(x.get(), inexact, MPFR_RNDN);
    // Now representable as it stands: an Extended, an infinity or 0.
    return GetMpfr(x.get());
}

constexpr mpfr_prec_t kReferenceBits = 256;

// The value of a double-double: exact for the check's arguments and any
// normalized result, and within 2^-200 of any other.
void SetExact(mpfr_ptr out, const DoubleDouble& x) {
    mpfr_set_d(out, x.high, MPFR_RNDN);
    mpfr_add_d(out, out, x.low, MPFR_RNDN);
}

// Whether `result` is a normalized double-double (its sum rounded to double
// is its high part) within 2^-bits of `exact`, relative to |exact|, or to
// max(1, |exact|) with `absoluteBelowOne`.
bool CloseTo(const DoubleDouble& result, mpfr_ptr exact, int bits, bool absoluteBelowOne) {
    if (!std::isfinite(result.high) || !std::isfinite(result.low)) return false;
    ExtendedMpfr value(kReferenceBits);
    SetExact(value.get(), result);
    if (mpfr_get_d(value.get(), MPFR_RNDN) != result.high) return false;
    ExtendedMpfr error(kReferenceBits);
    mpfr_sub(error.get(), value.get(), exact, MPFR_RNDN);
    mpfr_abs(error.get(), error.get(), MPFR_RNDN);
    ExtendedMpfr scale(kReferenceBits);
    mpfr_abs(scale.get(), exact, MPFR_RNDN);
    if (absoluteBelowOne && mpfr_cmp_ui(scale.get(), 1) < 0) mpfr_set_ui(scale.get(), 1, MPFR_RNDN);
    mpfr_mul_2si(scale.get(), scale.get(), -bits, MPFR_RNDN);
    return mpfr_cmp(error.get(), scale.get()) <= 0;
}

const DoubleDoubleFunctions kQdFunctions = {QdLog10, QdPowerOfTen, QdAdd, QdMultiply, QdDivide};

}  // namespace

const DoubleDoubleFunctions& QdFunctions() { return kQdFunctions; }

bool DoubleDoubleSound(const DoubleDoubleFunctions& functions) {
    // Arguments of the kinds the calculation passes: doubles (2, 3, 0.7, a
    // power ratio, the ends of the fast path's range) and Extended values
    // split into two parts.
    const DoubleDouble logArguments[] = {
        {2, 0},
        {3, 0},
        {0x1.6666666666666p-1, 0},
        {0x1.4f8b588e368f1p-17, 0},
        {0x1.4cccccccccccdp899, 0},
        {0x1.4cccccccccccdp-899, 0},
        {0x1.5b3e9c1d24e87p0, 0x1.8p-55},
        {0x1.0000000000001p0, -0x1p-62},
    };
    // Exponents: halved and negated gains in dB (26, 147.5, -21.4), and
    // the ends of the fast path's range.
    const DoubleDouble powerArguments[] = {
        {-0x1.4cccccccccccdp0, 0x1.999999999999ap-56},
        {-0x1.d8p2, 0},
        {0x1.11eb851eb851fp0, -0x1.99999999999ap-55},
        {0.5, 0},
        {250, 0},
        {-280, 0},
    };
    // A third, pi and e as double-doubles, and products near a power of two.
    const DoubleDouble operands[][2] = {
        {{0x1.5555555555555p-2, 0x1.5555555555555p-56},
         {0x1.921fb54442d18p1, 0x1.1a62633145c07p-53}},
        {{0x1.5bf0a8b145769p1, 0x1.4d57ee2b1013ap-53},
         {0x1.5555555555555p-2, 0x1.5555555555555p-56}},
        {{0x1.fffffffffffffp0, 0x1.ffffffffffffep-54}, {0x1.0000000000001p0, -0x1p-80}},
    };
    ExtendedMpfr exact(kReferenceBits);
    ExtendedMpfr other(kReferenceBits);
    for (const DoubleDouble& x : logArguments) {
        SetExact(exact.get(), x);
        mpfr_log10(exact.get(), exact.get(), MPFR_RNDN);
        if (!CloseTo(functions.log10(x), exact.get(), 92, true)) return false;
    }
    for (const DoubleDouble& x : powerArguments) {
        SetExact(exact.get(), x);
        mpfr_exp10(exact.get(), exact.get(), MPFR_RNDN);
        if (!CloseTo(functions.powerOfTen(x), exact.get(), 92, false)) return false;
    }
    for (const auto& pair : operands) {
        for (int operation = 0; operation < 3; ++operation) {
            SetExact(exact.get(), pair[0]);
            SetExact(other.get(), pair[1]);
            DoubleDouble result{};
            if (operation == 0) {
                mpfr_add(exact.get(), exact.get(), other.get(), MPFR_RNDN);
                result = functions.add(pair[0], pair[1]);
            } else if (operation == 1) {
                mpfr_mul(exact.get(), exact.get(), other.get(), MPFR_RNDN);
                result = functions.multiply(pair[0], pair[1]);
            } else {
                mpfr_div(exact.get(), exact.get(), other.get(), MPFR_RNDN);
                result = functions.divide(pair[0], pair[1]);
            }
            if (!CloseTo(result, exact.get(), 100, false)) return false;
        }
    }
    return true;
}

bool FastPathTrusted() {
    static const bool trusted = DoubleDoubleSound(QdFunctions());
    return trusted;
}

Extended Log10Nearest(Extended value, FunctionPath path) {
    if (path == FunctionPath::Library || !(value > 0) || IsInf(value)) {
        return LibraryLog10(value);
    }
    if (path == FunctionPath::Fast) {
        Extended result;
        if (FastPathTrusted() && FastLog10(value, result)) return result;
        ++g_exactFallbacks;
    }
    return ExactLog10(value);
}

Extended PowerOfTenNearest(Extended exponent, FunctionPath path) {
    if (path == FunctionPath::Library || IsNaN(exponent)) {
        return LibraryPowerOfTen(exponent);
    }
    if (path == FunctionPath::Fast) {
        Extended result;
        if (FastPathTrusted() && FastPowerOfTen(exponent, result)) return result;
        ++g_exactFallbacks;
    }
    return ExactPowerOfTen(exponent);
}

unsigned long long ExactFallbackCount() { return g_exactFallbacks; }

}  // namespace limitcalc
