// One rig channel's calculation in-process, for comparison with what the
// built limitcalc-cli --batch takes per row of a file of the same channels.
//   limitcalc_cli_bench --write-rows N FILE   writes the benchmark's CSV file
//   limitcalc_cli_bench [benchmark options]   runs the in-process benchmarks
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CalcState.h"
#include "Calculation.h"
#include "Options.h"
#include "Session.h"

using namespace limitcalc;

namespace {

// The channels of a rig, taken in turn: both transducer types, both routes of
// the sensitivity, every processor row, thresholds above and below the
// amplifier's power.
constexpr const char* kHeader =
    "name,impedance,count,unit-power,transducer,compression,cutoff,amp-power,sensitivity,gain,"
    "processor";
constexpr const char* kRows[][11] = {
    {"Sub L", "8", "2", "1200", "loudspeaker", "half", "100", "4400", "", "32", "1"},
    {"Sub R", "8", "2", "1200", "loudspeaker", "half", "100", "4400", "", "32", "1"},
    {"Mid L", "8", "2", "500", "loudspeaker", "half", "1200", "1600", "4", "", "0"},
    {"Mid R", "8", "2", "500", "loudspeaker", "max", "1200", "1600", "4", "", "3"},
    {"HF L", "16", "2", "120", "driver", "max", "1200", "600", "", "26", "2"},
    {"HF R", "16", "2", "120", "driver", "max", "1200", "600", "", "26", "2"},
    {"Front fill", "8", "1", "300", "loudspeaker", "half", "2500", "800", "1.5", "", "4"},
    {"Monitor 1", "8", "1", "400", "loudspeaker", "max", "1800", "800", "0", "", "0"},
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

int WriteRows(long long count, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::perror(path);
        return 1;
    }
    std::fprintf(file, "%s\n", kHeader);
    for (long long i = 0; i < count; ++i) {
        const auto& row = kRows[static_cast<std::size_t>(i) % kRowCount];
        std::fprintf(file, "%s %lld,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", row[0], i, row[1], row[2],
                     row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10]);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}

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

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-rows") == 0) {
        return WriteRows(std::atoll(argv[2]), argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
