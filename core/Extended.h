#pragma once

#include <limits>

namespace limitcalc {

// Every expression of the calculation is evaluated with a 64-bit significand and
// rounded to double once, when its result is stored. On x86-64 that is the x87
// extended type behind `long double`.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "limitcalc needs long double with a 64-bit significand (x87 extended "
              "precision, as on x86-64 Linux); this target's long double differs");

}  // namespace limitcalc
