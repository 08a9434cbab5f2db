#include "MeterReadings.h"

#include <mpfr.h>
#include <qd/dd_real.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Extended.h"
#include "ExtendedMpfr.h"

namespace limitcalc {

namespace {

std::optional<double> Finite(Extended value) {
    const double rounded = static_cast<double>(value);
    if (!std::isfinite(rounded)) return std::nullopt;
    return rounded;
}

// sqrt(0.6) x 10^(dbu / 20) rounded once to the nearest double, from a
// working precision far above it.
std::optional<double> ExactThresholdVolts(Extended dbu) {
    mpfr_t volts;
    mpfr_t root;
    mpfr_inits2(256, volts, root, static_cast<mpfr_ptr>(nullptr));
    SetMpfr(volts, dbu);
    mpfr_div_ui(volts, volts, 20, MPFR_RNDN);
    mpfr_exp10(volts, volts, MPFR_RNDN);
    mpfr_set_str(root, "0.6", 10, MPFR_RNDN);
    mpfr_sqrt(root, root, MPFR_RNDN);
    mpfr_mul(volts, volts, root, MPFR_RNDN);
    const double rounded = mpfr_get_d(volts, MPFR_RNDN);
    mpfr_clears(volts, root, static_cast<mpfr_ptr>(nullptr));
    if (!std::isfinite(rounded)) return std::nullopt;
    return rounded;
}

}  // namespace

std::optional<double> ThresholdVoltsRms(const CalcState& state) {
    const Extended dbu = Extended{state.ThresholdLevel} + state.LevelOffset;
#if LIMITCALC_NATIVE_EXTENDED
    // The level as exp(dbu / 20 x ln 10) in extended precision, which is fast
    // (a power of ten through powl costs ten times as much), and kept when it
    // is far enough from the middle between two doubles to round to the same
    // double as the exact value. Its error, in units of 2^-64 of the result:
    // about 2.5 |z| from the rounded exponent z and constant, a few from exp,
    // the root and the product; counted as 4 |z| + 16 to be safe. Otherwise,
    // or at the edges of the range, the exact value.
    constexpr Extended kLn10 = 2.302585092994045684017991454684364208L;
    constexpr Extended kRootOfPointSix = 0.7745966692414833770358530799564799221666L;
    const Extended z = dbu / 20 * kLn10;
    const Extended volts = kRootOfPointSix * std::exp(z);
    const double rounded = static_cast<double>(volts);
    if (std::isnormal(rounded) && std::fabs(z) < 1e4L) {
        const Extended error = volts * ((4 * std::fabs(z) + 16) * 0x1p-64L);
        const Extended above =
            (Extended{rounded} + std::nextafter(rounded, std::numeric_limits<double>::infinity())) /
            2;
        const Extended below = (Extended{rounded} + std::nextafter(rounded, 0.0)) / 2;
        if (volts + error < above && volts - error > below) return rounded;
    }
    if (!std::isfinite(z)) return std::nullopt;
#else
    // No exp of the 64-bit significand in software; in double-double (QD,
    // good to about 2^-95 here, as the power of ten in ExtendedMath.cpp) the
    // level is kept when 2^-80 of it cannot reach the middle between two
    // doubles, so it is the double the exact value rounds to. Otherwise, or
    // where it would leave the normal doubles, the exact value.
    if (IsInf(dbu) || IsNaN(dbu)) return std::nullopt;
    if (Abs(dbu) < 6000) {
        static const dd_real kRootOfPointSix = sqrt(dd_real(3) / 5);
        const double high = static_cast<double>(dbu);
        const dd_real level(high, static_cast<double>(dbu - high));
        const dd_real volts = exp(level / 20 * dd_real::_log10) * kRootOfPointSix;
        const double nearest = volts.x[0];
        const double rest = volts.x[1];
        if (std::isnormal(nearest)) {
            const double neighbour =
                std::nextafter(nearest, rest < 0 ? 0.0 : std::numeric_limits<double>::infinity());
            if (std::fabs(rest) + nearest * 0x1p-80 <
                (neighbour - nearest) / 2 * (rest < 0 ? -1 : 1)) {
                return nearest;
            }
        }
    }
#endif
    return ExactThresholdVolts(dbu);
}

std::optional<double> SpeakerVoltsRms(const CalcState& state) {
    const Extended product =
        Extended{std::min(state.LimitPower, state.AmpPower)} * state.ResultingImpedance;
    if (product < 0) return std::nullopt;
    // A meter reads no negative zero: the square root keeps the sign of a -0
    // impedance, and adding 0 drops it.
    return Finite(Sqrt(product) + Extended{0});
}

}  // namespace limitcalc
