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

// The fast path's premise: that the double-double arithmetic it calls gives
// results as close as its error bound assumes. It does not hold where QD's
// double operations are rounded twice, as with x87 arithmetic at extended
// precision (i386), so there each call into QD runs with the x87 unit
// rounding to double, and the result of the check below decides, once per
// process, whether the fast path is used at all: without it every call takes
// the exact path, which gives the same results more slowly.
struct DoubleDouble {
    double high;
    double low;
};
struct DoubleDoubleFunctions {
    DoubleDouble (*log10)(DoubleDouble);
    DoubleDouble (*powerOfTen)(DoubleDouble);
    DoubleDouble (*add)(DoubleDouble, DoubleDouble);
    DoubleDouble (*multiply)(DoubleDouble, DoubleDouble);
    DoubleDouble (*divide)(DoubleDouble, DoubleDouble);
};

// QD's functions as the fast path calls them.
const DoubleDoubleFunctions& QdFunctions();

// Whether the functions give, on a set of arguments, normalized double-double
// results (the high part is the pair's sum rounded to double) within
// 2^-92 of the exact values computed with MPFR (relative; absolute for
// logarithms below 1), and sums, products and quotients within 2^-100.
bool DoubleDoubleSound(const DoubleDoubleFunctions& functions);

// DoubleDoubleSound(QdFunctions()), evaluated on the first call.
bool FastPathTrusted();

}  // namespace limitcalc
