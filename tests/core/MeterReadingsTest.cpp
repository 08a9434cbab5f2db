#include "MeterReadings.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <random>

namespace limitcalc {
namespace {

// sqrt(0.6) x 10^((T + offset) / 20), correctly rounded, worked out here on
// its own at a high precision.
double ReferenceVolts(double threshold, double offset) {
    mpfr_t volts;
    mpfr_t root;
    mpfr_inits2(400, volts, root, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(volts, threshold, MPFR_RNDN);
    mpfr_add_d(volts, volts, offset, MPFR_RNDN);
    mpfr_div_ui(volts, volts, 20, MPFR_RNDN);
    mpfr_exp10(volts, volts, MPFR_RNDN);
    mpfr_set_ui(root, 6, MPFR_RNDN);
    mpfr_div_ui(root, root, 10, MPFR_RNDN);
    mpfr_sqrt(root, root, MPFR_RNDN);
    mpfr_mul(volts, volts, root, MPFR_RNDN);
    const double rounded = mpfr_get_d(volts, MPFR_RNDN);
    mpfr_clears(volts, root, static_cast<mpfr_ptr>(nullptr));
    return rounded;
}

// The threshold voltage is the nearest double to its formula, on the fast
// path and near the middle between two doubles alike, over the levels a rig
// gives (thresholds with one decimal, as typed, and arbitrary ones) and far
// beyond them.
TEST(MeterReadings, ThresholdVoltsIsTheNearestDouble) {
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> level(-120, 160);
    std::uniform_real_distribution<double> wide(-6000, 6000);
    CalcState state;
    for (int i = 0; i < 60000; ++i) {
        double threshold = i % 4 == 3 ? wide(random) : level(random);
        if (i % 2 == 0) threshold = std::round(threshold * 10) / 10;
        state.ThresholdLevel = threshold;
        state.LevelOffset = i % 5 == 0 ? 22 : 0;
        const double expected = ReferenceVolts(threshold, state.LevelOffset);
        const std::optional<double> volts = ThresholdVoltsRms(state);
        if (!std::isfinite(expected)) {
            EXPECT_FALSE(volts.has_value()) << threshold;
            continue;
        }
        ASSERT_TRUE(volts.has_value()) << threshold;
        ASSERT_EQ(*volts, expected) << "threshold " << threshold << " offset " << state.LevelOffset;
    }
}

TEST(MeterReadings, ThresholdVoltsAtTheEdges) {
    CalcState state;
    for (const double threshold : {4.0, -18.0, 0.0, -0.0, 6200.0, 1e300, -1e300, -6400.0}) {
        state.ThresholdLevel = threshold;
        state.LevelOffset = threshold == -18.0 ? 22 : 0;
        const double expected = ReferenceVolts(threshold, state.LevelOffset);
        const std::optional<double> volts = ThresholdVoltsRms(state);
        if (std::isfinite(expected)) {
            ASSERT_TRUE(volts.has_value()) << threshold;
            EXPECT_EQ(*volts, expected) << threshold;
        } else {
            EXPECT_FALSE(volts.has_value()) << threshold;
        }
    }
}

}  // namespace
}  // namespace limitcalc
