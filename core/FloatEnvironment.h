#pragma once

#include <string>

namespace limitcalc {

// Whether this process computes as the core needs: subnormal results kept and
// subnormal operands read as they are (no flush-to-zero, no
// denormals-are-zero), rounding to nearest, the extended type at its full
// 64-bit significand, and the core's own arithmetic evaluated as written (not
// reassociated, no reciprocals for divisions, signed zeros kept). A program
// linked with -ffast-math, -Ofast or -funsafe-math-optimizations (which set
// the processor's flush modes at start) fails it, and so does a core compiled
// with a compiler's fast-math options that the compile-time guard cannot see.
//
// "" when everything holds; otherwise the message to print before refusing to
// compute, naming what is wrong: "the floating-point arithmetic of this build
// is not the IEEE arithmetic the calculation needs (subnormal results are
// flushed to zero); ...".
//
// It also makes the start-up check of the double-double evaluations that the
// fast logarithm and power of ten rely on (ExtendedMath.h), so both checks
// run before the first calculation.
std::string FloatEnvironmentProblem();

}  // namespace limitcalc
