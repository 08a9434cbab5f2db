#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "SoftExtended.h"

// The calculation's results are only right with IEEE arithmetic as written:
// under -ffast-math (or -ffinite-math-only, which it implies) the compiler
// may reorder, contract and drop the checks for infinities and NaNs, and the
// powers of ten, the failures and the rounding to double come out wrong. So
// is every option that changes values, each of which GCC announces:
// -funsafe-math-optimizations and -fassociative-math reorder sums (and break
// the error-free sums of the double-double evaluations), -freciprocal-math
// turns divisions into products with a rounded reciprocal, -fno-signed-zeros
// lets -0 and +0 trade places. -fno-trapping-math alone (__NO_TRAPPING_MATH__)
// changes no value here: the core tests every operand before it computes and
// reads no floating-point exception flags. Compilers that announce none of
// these (clang) are caught at start by FloatEnvironmentProblem().
#if defined(__FAST_MATH__)
#error "limitcalc's core must not be built with -ffast-math: it needs IEEE arithmetic as written"
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error \
    "limitcalc's core must not be built with -ffinite-math-only: it tests for infinities and NaNs"
#endif
#if defined(__ASSOCIATIVE_MATH__)
#error \
    "limitcalc's core must not be built with -fassociative-math (or -funsafe-math-optimizations): it needs sums in the order written"
#endif
#if defined(__RECIPROCAL_MATH__)
#error \
    "limitcalc's core must not be built with -freciprocal-math (or -funsafe-math-optimizations): it needs correctly rounded quotients"
#endif
#if defined(__NO_SIGNED_ZEROS__)
#error \
    "limitcalc's core must not be built with -fno-signed-zeros (or -funsafe-math-optimizations): it keeps the sign of zero"
#endif

// Whether long double is the x87 extended format itself (x86-64, i386).
// LIMITCALC_SOFT_EXTENDED forces the software type there as well.
#if !(defined(LIMITCALC_SOFT_EXTENDED) && LIMITCALC_SOFT_EXTENDED) && LDBL_MANT_DIG == 64 && \
    LDBL_MIN_EXP == -16381 && LDBL_MAX_EXP == 16384
#define LIMITCALC_NATIVE_EXTENDED 1
#else
#define LIMITCALC_NATIVE_EXTENDED 0
#endif

namespace limitcalc {

// Every expression of the calculation is evaluated with a 64-bit significand
// and rounded to double once, when its result is stored: the x87 extended
// format, the hardware's long double on x86 and SoftExtended elsewhere, with
// the same bits in every result.
//
// Constants are written as hexadecimal literals or integers with the suffix
// _ext (0x9.a209a84fbcff799p-5_ext), exact on every target; the functions
// below stand for std::isnan, std::isinf, std::fabs and std::sqrt.
#if LIMITCALC_NATIVE_EXTENDED

using Extended = long double;

constexpr Extended operator""_ext(long double value) { return value; }
constexpr Extended operator""_ext(unsigned long long value) { return static_cast<Extended>(value); }
inline bool IsNaN(Extended x) { return std::isnan(x); }
inline bool IsInf(Extended x) { return std::isinf(x); }
inline Extended Abs(Extended x) { return std::fabs(x); }
inline Extended Sqrt(Extended x) { return std::sqrt(x); }

#else

using Extended = SoftExtended;

template <char... Chars>
consteval Extended operator""_ext() {
    constexpr char text[] = {Chars...};
    return soft_extended_literal::Parse({text, sizeof...(Chars)});
}

#endif

// The sign, biased exponent and significand of a value, as the x87 format
// lays them out, and the value of such fields.
struct ExtendedFields {
    bool negative;
    std::uint16_t biasedExponent;
    std::uint64_t significand;
};

#if LIMITCALC_NATIVE_EXTENDED
inline ExtendedFields FieldsOf(Extended value) {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
                sizeof signAndExponent);
    return {(signAndExponent & 0x8000) != 0, static_cast<std::uint16_t>(signAndExponent & 0x7fff),
            significand};
}
inline Extended FromFields(const ExtendedFields& fields) {
    Extended value = 0;
    const auto signAndExponent =
        static_cast<std::uint16_t>((fields.negative ? 0x8000 : 0) | fields.biasedExponent);
    std::memcpy(&value, &fields.significand, sizeof fields.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent,
                sizeof signAndExponent);
    return value;
}
#else
inline ExtendedFields FieldsOf(Extended value) {
    return {value.Negative(), value.BiasedExponent(), value.Significand()};
}
inline Extended FromFields(const ExtendedFields& fields) {
    return SoftExtended::FromFields(fields.negative, fields.biasedExponent, fields.significand);
}
#endif

}  // namespace limitcalc
