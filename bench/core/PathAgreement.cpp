// Runs generated calculations on the gain route and on the logarithm route
// (direct sensitivity, limit power below the amplifier's) through the fast
// path and through the exact path, and reports every stored value or caption
// on which they differ; also counts how often the C library's path differs.
//   limitcalc_path_agreement [CALCULATIONS-PER-ROUTE] [SEED]
// Exit status 0 when the fast and the exact path agree on everything.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Calculation.h"
#include "Failures.h"
#include "NumberText.h"

using namespace limitcalc;

namespace {

struct RecordingSink : DisplaySink {
    std::vector<DisplayUpdate> updates;
    void Apply(const DisplayUpdate& update) override { updates.push_back(update); }
};

// Everything one calculation leaves: the state, the display updates, and the
// failure it ended with (empty if none).
struct Outcome {
    CalcState state;
    std::vector<DisplayUpdate> updates;
    std::string failure;
};

// The same state, every number bit for bit.
bool SameState(const CalcState& a, const CalcState& b) {
    const std::array<double, 20> na = StateNumbers(a);
    const std::array<double, 20> nb = StateNumbers(b);
    return std::memcmp(na.data(), nb.data(), sizeof na) == 0 && a.LevelUnit == b.LevelUnit;
}

Outcome Run(const FieldTexts& fields, bool driver, int processor, FunctionPath path) {
    Outcome out;
    RecordingSink sink;
    ResetProfile(out.state);
    if (driver) ApplyTransducerType(out.state, 1, sink);
    ApplyProcessor(out.state, processor);
    try {
        RefreshImpedance(out.state, fields, sink);
        RefreshTotalPower(out.state, fields, sink);
        Calculate(out.state, fields, sink, path);
    } catch (const std::exception& e) {
        out.failure = e.what();
    }
    out.updates = std::move(sink.updates);
    return out;
}

std::string Text(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.17g", value);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    const long perRoute = argc > 1 ? std::atol(argv[1]) : 500000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 14;
    SetDecimalSeparator('.');
    std::mt19937_64 random(seed);
    auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Field values as typed: short decimals mostly, full 17-digit values too.
    auto typed = [&](double value) {
        char buffer[40];
        const int digits = pick(4) == 0 ? 17 : 1 + pick(6);
        std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
        return std::string(buffer);
    };

    long disagreements = 0, libraryDiffers = 0, failures = 0;
    // Fallbacks of the calculations with gains of everyday size, apart from
    // those with gains of thousands of dB, where the power lies outside the
    // fast path's range.
    unsigned long long fallbacks = 0, extremeFallbacks = 0;
    for (int route = 0; route < 2; ++route) {
        for (long i = 0; i < perRoute; ++i) {
            FieldTexts f;
            const bool driver = pick(2) == 0;
            const int processor = pick(5);
            bool extreme = false;
            f.Edit8 = driver ? "2" : "1";
            f.RadioButton1Checked = driver || pick(2) == 0;
            f.RadioButton2Checked = !f.RadioButton1Checked;
            f.Edit1 = typed(std::exp2(uniform(0, 6)));
            f.Edit2 = std::to_string(1 + pick(16));
            f.Edit4 = typed(std::exp2(uniform(4, 14)));
            f.Edit5 = typed(uniform(20, 20000));
            if (route == 0) {
                // Gain route: any amplifier gain, the threshold either way.
                f.Edit7 = "";
                extreme = pick(50) == 0;
                f.Edit6 = extreme ? typed(uniform(-7000, 7000)) : typed(uniform(-10, 60));
                f.Edit3 = typed(std::exp2(uniform(-4, 14)));
            } else {
                // Logarithm route: the power ratio always taken.
                f.Edit6 = "";
                f.Edit7 = typed(uniform(-30, 30));
                f.Edit3 = typed(std::exp2(uniform(-12, 9)));
            }
            const unsigned long long before = ExactFallbackCount();
            const Outcome fast = Run(f, driver, processor, FunctionPath::Fast);
            (extreme ? extremeFallbacks : fallbacks) += ExactFallbackCount() - before;
            const Outcome exact = Run(f, driver, processor, FunctionPath::Exact);
            const Outcome library = Run(f, driver, processor, FunctionPath::Library);
            if (!fast.failure.empty()) ++failures;
            if (!SameState(fast.state, exact.state) || fast.updates != exact.updates ||
                fast.failure != exact.failure) {
                if (++disagreements <= 20) {
                    std::printf(
                        "DIFFER: --impedance=%s --count=%s --unit-power=%s --amp-power=%s "
                        "--cutoff=%s --gain=%s --sensitivity=%s%s: %s vs %s\n",
                        f.Edit1.c_str(), f.Edit2.c_str(), f.Edit3.c_str(), f.Edit4.c_str(),
                        f.Edit5.c_str(), f.Edit6.c_str(), f.Edit7.c_str(),
                        driver ? " --transducer=driver" : "",
                        Text(fast.state.ThresholdLevel).c_str(),
                        Text(exact.state.ThresholdLevel).c_str());
                }
            }
            if (!SameState(library.state, exact.state)) ++libraryDiffers;
        }
    }
    std::printf(
        "%ld calculations (%ld gain route, %ld logarithm route), seed %u: %ld where the fast and "
        "the exact path differ; the fast path fell back to the exact one %llu times, and %llu "
        "times more with gains of thousands of dB; %ld failed alike on both; the C library's "
        "path stores a different value in %ld\n",
        2 * perRoute, perRoute, perRoute, seed, disagreements, fallbacks, extremeFallbacks,
        failures, libraryDiffers);
    return disagreements == 0 ? 0 : 1;
}
