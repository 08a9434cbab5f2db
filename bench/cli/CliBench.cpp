// One rig channel's calculation in-process, for comparison with what the
// built limitcalc-cli --batch takes per row of a file of the same channels
// (RigRows.h; limitcalc_rig_rows writes the file).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CalcState.h"
#include "Calculation.h"
#include "Options.h"
#include "RigRows.h"
#include "Session.h"

using namespace limitcalc;
using namespace limitcalc::bench;

namespace {

// The requests of the rows, as the batch builds them.
std::vector<cli::Request> Requests() {
    static constexpr cli::Input kColumns[] = {cli::Input::Impedance,   cli::Input::Count,
                                              cli::Input::UnitPower,   cli::Input::Transducer,
                                              cli::Input::Compression, cli::Input::Cutoff,
                                              cli::Input::AmpPower,    cli::Input::Sensitivity,
                                              cli::Input::Gain,        cli::Input::Processor};
    std::vector<cli::Request> requests(kRowCount);
    for (std::size_t r = 0; r < kRowCount; ++r) {
        cli::InputTexts inputs;
        for (std::size_t c = 0; c < 10; ++c) inputs.Set(kColumns[c], kRows[r][c + 1]);
        if (!cli::ApplyInputs(inputs, requests[r], "").empty()) std::abort();
    }
    return requests;
}

struct NullSink : DisplaySink {
    void Apply(const DisplayUpdate& update) override { benchmark::DoNotOptimize(&update); }
};

// The button's Calculate alone, on states the rest of the row's steps have
// prepared.
void CalculateAlone(benchmark::State& state) {
    const std::vector<cli::Request> requests = Requests();
    std::vector<CalcState> calcs(kRowCount);
    std::vector<FieldTexts> fields(kRowCount);
    for (std::size_t r = 0; r < kRowCount; ++r) {
        cli::Calculator calculator;
        cli::Outcome outcome;
        calculator.Run(requests[r], outcome);  // the state the earlier steps leave
        calcs[r] = outcome.state;
        // The hidden attack divisor and the compression buttons as the
        // transducer row and the compression choice set them.
        const auto transducer = static_cast<std::size_t>(requests[r].transducer);
        const bool maximum = requests[r].transducer == cli::Transducer::Driver ||
                             requests[r].compression == cli::Compression::Max;
        fields[r] = requests[r].fields;
        fields[r].Edit8 = std::string(kTransducerRows[transducer].edit8);
        fields[r].RadioButton1Checked = maximum;
        fields[r].RadioButton2Checked = !maximum;
    }
    NullSink sink;
    std::size_t r = 0;
    for (auto _ : state) {
        Calculate(calcs[r], fields[r], sink);
        benchmark::DoNotOptimize(calcs[r].ThresholdLevel);
        r = r + 1 == kRowCount ? 0 : r + 1;
    }
}
BENCHMARK(CalculateAlone);

// All a row computes: profile, rows, refreshes, Calculate and the five texts.
void WholeRow(benchmark::State& state) {
    const std::vector<cli::Request> requests = Requests();
    cli::Calculator calculator;
    cli::Outcome outcome;
    std::size_t r = 0;
    for (auto _ : state) {
        calculator.Run(requests[r], outcome);
        benchmark::DoNotOptimize(outcome.thresholdLine.data());
        r = r + 1 == kRowCount ? 0 : r + 1;
    }
}
BENCHMARK(WholeRow);

}  // namespace

BENCHMARK_MAIN();
