#pragma once
// The rig channels of the batch benchmark, shared by the in-process benchmark
// and the writer of its CSV file.

#include <cstddef>

namespace limitcalc::bench {

// The channels of a rig, taken in turn: both transducer types, both routes of
// the sensitivity, every processor row, thresholds above and below the
// amplifier's power.
inline constexpr const char* kHeader =
    "name,impedance,count,unit-power,transducer,compression,cutoff,amp-power,sensitivity,gain,"
    "processor";
inline constexpr const char* kRows[][11] = {
    {"Sub L", "8", "2", "1200", "loudspeaker", "half", "100", "4400", "", "32", "1"},
    {"Sub R", "8", "2", "1200", "loudspeaker", "half", "100", "4400", "", "32", "1"},
    {"Mid L", "8", "2", "500", "loudspeaker", "half", "1200", "1600", "4", "", "0"},
    {"Mid R", "8", "2", "500", "loudspeaker", "max", "1200", "1600", "4", "", "3"},
    {"HF L", "16", "2", "120", "driver", "max", "1200", "600", "", "26", "2"},
    {"HF R", "16", "2", "120", "driver", "max", "1200", "600", "", "26", "2"},
    {"Front fill", "8", "1", "300", "loudspeaker", "half", "2500", "800", "1.5", "", "4"},
    {"Monitor 1", "8", "1", "400", "loudspeaker", "max", "1800", "800", "0", "", "0"},
};
inline constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

}  // namespace limitcalc::bench
