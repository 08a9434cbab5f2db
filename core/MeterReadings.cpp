#include "MeterReadings.h"

#include <algorithm>
#include <cmath>

#include "Extended.h"

namespace limitcalc {

namespace {

std::optional<double> Finite(Extended value) {
    const double rounded = static_cast<double>(value);
    if (!std::isfinite(rounded)) return std::nullopt;
    return rounded;
}

}  // namespace

std::optional<double> ThresholdVoltsRms(const CalcState& state) {
    const Extended dbu = Extended{state.ThresholdLevel} + state.LevelOffset;
    return Finite(std::sqrt(0.6L) * std::pow(10.0L, dbu / 20));
}

std::optional<double> SpeakerVoltsRms(const CalcState& state) {
    const Extended product =
        Extended{std::min(state.LimitPower, state.AmpPower)} * state.ResultingImpedance;
    if (product < 0) return std::nullopt;
    // A meter reads no negative zero: the square root keeps the sign of a -0
    // impedance, and adding 0 drops it.
    return Finite(std::sqrt(product) + 0.0L);
}

}  // namespace limitcalc
