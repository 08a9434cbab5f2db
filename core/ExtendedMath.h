#pragma once

#include "Extended.h"

namespace limitcalc {

// The base-10 logarithm and the power of ten, each returning the Extended value
// nearest to the exact result (ties cannot occur), so the calculation gives the
// same stored numbers whichever C library or processor runs it.
//
// The fast path evaluates in double-double arithmetic (QD, about 106 bits) and
// keeps the result when the error bound of that evaluation cannot straddle a
// rounding boundary of the 64-bit significand. Otherwise (about once in four
// million calls; more often for logarithms within 2^-20 of 0, whose bound is
// absolute) and outside the double-double range, the exact path decides: MPFR
// at 64 bits, rounding to nearest, in the exponent range of Extended
// (subnormal results included).

// How Calculate evaluates them. The program always uses Fast; Exact serves as
// the reference in checks, Library (the C library's log10l and powl, sometimes
// one unit in the last place off) as the benchmark's baseline.
enum class FunctionPath { Fast, Exact, Library };

// 1000 -> 3; 2 -> 0x9.a209a84fbcff799p-5L (0.30103...). The argument must be above 0: the
// caller checks it (0 and negatives are failures of the calculation); an
// infinity or NaN comes back as the C library gives it.
Extended Log10Nearest(Extended value, FunctionPath path = FunctionPath::Fast);

// -1.3L -> 0xc.d494a5c29b7518bp-8L (0.0501187...); 2 -> 100. Beyond the Extended
// range the result is an infinity; below it, a subnormal Extended or 0.
Extended PowerOfTenNearest(Extended exponent, FunctionPath path = FunctionPath::Fast);

// How many calls of the fast path so far had to ask the exact one.
unsigned long long ExactFallbackCount();

}  // namespace limitcalc
