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
dd_real ToDoubleDouble(Extended value) {
    const double high = static_cast<double>(value);
    return dd_real(high, static_cast<double>(value - high));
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
bool RoundIfUnambiguous(const dd_real& approx, Extended bound, Extended& out) {
    const Extended high = approx.x[0];
    const Extended low = approx.x[1];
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
    const dd_real approx = log10(ToDoubleDouble(value));
    const Extended size = Abs(Extended{approx.x[0]});
    return RoundIfUnambiguous(approx, kRelativeBound * (size > 1 ? size : 1), out);
}

bool FastPowerOfTen(Extended exponent, Extended& out) {
    if (exponent == 0) {
        out = 1;
        return true;
    }
    // 10^±280 keeps the result and its low part normal doubles.
    if (!(Abs(exponent) <= 280)) return false;
    const dd_real approx = exp(ToDoubleDouble(exponent) * dd_real::_log10);
    const Extended size = Abs(Extended{approx.x[0]});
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

}  // namespace

Extended Log10Nearest(Extended value, FunctionPath path) {
    if (path == FunctionPath::Library || !(value > 0) || IsInf(value)) {
        return LibraryLog10(value);
    }
    Extended result;
    if (path == FunctionPath::Fast && FastLog10(value, result)) return result;
    if (path == FunctionPath::Fast) ++g_exactFallbacks;
    return ExactLog10(value);
}

Extended PowerOfTenNearest(Extended exponent, FunctionPath path) {
    if (path == FunctionPath::Library || IsNaN(exponent)) {
        return LibraryPowerOfTen(exponent);
    }
    Extended result;
    if (path == FunctionPath::Fast && FastPowerOfTen(exponent, result)) return result;
    if (path == FunctionPath::Fast) ++g_exactFallbacks;
    return ExactPowerOfTen(exponent);
}

unsigned long long ExactFallbackCount() { return g_exactFallbacks; }

}  // namespace limitcalc
