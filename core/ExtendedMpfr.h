#pragma once

// Between Extended values and MPFR numbers, for the core's exact paths.
#include <mpfr.h>

#include "Extended.h"
#include "SoftExtended.h"

namespace limitcalc {

// An MPFR number with the 64-bit significand of Extended, or with more bits
// for a reference value.
class ExtendedMpfr {
public:
    explicit ExtendedMpfr(mpfr_prec_t bits = 64) { mpfr_init2(m_value, bits); }
    ~ExtendedMpfr() { mpfr_clear(m_value); }
    ExtendedMpfr(const ExtendedMpfr&) = delete;
    ExtendedMpfr& operator=(const ExtendedMpfr&) = delete;
    mpfr_ptr get() { return m_value; }

private:
    mpfr_t m_value;
};

// While it lives, MPFR's exponent range is that of Extended, subnormals
// included (after mpfr_subnormalize); MPFR's wider range comes back after.
class ExtendedExponentRange {
public:
    ExtendedExponentRange() : m_emin(mpfr_get_emin()), m_emax(mpfr_get_emax()) {
        // MPFR's exponents count from a significand in [1/2, 1): the smallest
        // subnormal 2^-16445 has exponent -16444, the largest finite value
        // lies below 2^16384.
        mpfr_set_emin(1 - SoftExtended::kBias - 63 + 1);
        mpfr_set_emax(SoftExtended::kBias + 1);
    }
    ~ExtendedExponentRange() {
        mpfr_set_emin(m_emin);
        mpfr_set_emax(m_emax);
    }
    ExtendedExponentRange(const ExtendedExponentRange&) = delete;
    ExtendedExponentRange& operator=(const ExtendedExponentRange&) = delete;

private:
    mpfr_exp_t m_emin;
    mpfr_exp_t m_emax;
};

// Exact when `out` has 64 bits or more.
void SetMpfr(mpfr_ptr out, SoftExtended value);
inline void SetMpfr(mpfr_ptr out, long double value) { mpfr_set_ld(out, value, MPFR_RNDN); }

// The nearest value of the format; exact for a number of 64 bits already
// brought into the format's range (mpfr_subnormalize) or inside it.
SoftExtended SoftExtendedFromMpfr(mpfr_srcptr x);
inline Extended GetMpfr(mpfr_srcptr x) {
#if LIMITCALC_NATIVE_EXTENDED
    return mpfr_get_ld(x, MPFR_RNDN);
#else
    return SoftExtendedFromMpfr(x);
#endif
}

}  // namespace limitcalc
