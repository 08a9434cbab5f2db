#pragma once

#include <optional>

#include "CalcState.h"

namespace limitcalc {

// What a voltmeter reads when the settings of a finished calculation are
// checked with a sine tone. Each is empty where it has no real value.

// The processor's output level at the threshold, in volts RMS: the threshold
// in dBu (LevelOffset added back for a processor that shows dB), with
// 0 dBu = sqrt(0.6) V. Empty when the voltage is beyond the double range.
//   ThresholdLevel 4, LevelOffset 0 -> 1.2277...    ThresholdLevel -18, LevelOffset 22 -> 1.2277...
std::optional<double> ThresholdVoltsRms(const CalcState& state);

// The voltage at the loudspeaker terminals while the limiter holds the level:
// sqrt(min(LimitPower, AmpPower) x ResultingImpedance). Empty when the product
// is negative (no real root) or the result is beyond the double range.
//   LimitPower 4800, AmpPower 3200, ResultingImpedance 2 -> 80
std::optional<double> SpeakerVoltsRms(const CalcState& state);

}  // namespace limitcalc
