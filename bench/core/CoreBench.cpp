// Conversions against their standard-library counterparts on the same inputs,
// and whole calculations against the C library's logarithm. bench/core/run
// prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Calculation.h"
#include "NumberText.h"

using namespace limitcalc;

namespace {

// Field texts as users type them.
const char* const kFieldTexts[] = {"8",   "4",    "600", "3200",   "1000", "26",
                                   "0.5", "1.29", "-18", "12.345", "1e3",  "2.66666666666667"};

// Values as the labels and readouts show them.
const double kValues[] = {2,      2400,  8.0 / 3, 0.1 + 0.2, 14.273593945823851, -0.2597, 1e15,
                          1.5e20, 12.34, 0.0001,  0.00009,   999999999999999};

void ReadNumberOurs(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kFieldTexts) benchmark::DoNotOptimize(ReadNumber(text, '.'));
    }
}
BENCHMARK(ReadNumberOurs);

void ReadNumberStrtod(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kFieldTexts) benchmark::DoNotOptimize(std::strtod(text, nullptr));
    }
}
BENCHMARK(ReadNumberStrtod);

void NumberTextOurs(benchmark::State& state) {
    for (auto _ : state) {
        for (double value : kValues) benchmark::DoNotOptimize(NumberText(value, '.'));
    }
}
BENCHMARK(NumberTextOurs);

void NumberTextSnprintf(benchmark::State& state) {
    char buffer[32];
    for (auto _ : state) {
        for (double value : kValues) {
            std::snprintf(buffer, sizeof(buffer), "%.15g", value);
            benchmark::DoNotOptimize(buffer);
        }
    }
}
BENCHMARK(NumberTextSnprintf);

struct NullSink : DisplaySink {
    void Apply(const DisplayUpdate& update) override { benchmark::DoNotOptimize(&update); }
};

// Calculations on the gain route, the longer of the two, with the logarithms
// and power of ten rounded to the nearest extended value (as the program runs
// them) and, as the baseline, with the C library's log10l and powl.
void RunCalculate(benchmark::State& state, const char* count, FunctionPath path) {
    CalcState calc;
    FieldTexts fields;
    fields.Edit2 = count;
    fields.Edit7 = "";
    fields.Edit6 = "26";
    NullSink sink;
    ResetProfile(calc);
    RefreshImpedance(calc, fields, sink);
    for (auto _ : state) {
        Calculate(calc, fields, sink, path);
        benchmark::DoNotOptimize(calc.ThresholdLevel);
    }
}

// The design-time texts with a gain of 26 dB: a power of ten and one logarithm.
void CalculateWhole(benchmark::State& state) { RunCalculate(state, "4", FunctionPath::Fast); }
BENCHMARK(CalculateWhole);
void CalculateWholeLibrary(benchmark::State& state) {
    RunCalculate(state, "4", FunctionPath::Library);
}
BENCHMARK(CalculateWholeLibrary);

// One unit: the limit power is below the amplifier's, so the power ratio's
// logarithm is taken too.
void CalculateWithRatio(benchmark::State& state) { RunCalculate(state, "1", FunctionPath::Fast); }
BENCHMARK(CalculateWithRatio);
void CalculateWithRatioLibrary(benchmark::State& state) {
    RunCalculate(state, "1", FunctionPath::Library);
}
BENCHMARK(CalculateWithRatioLibrary);

}  // namespace

BENCHMARK_MAIN();
