// Conversions against their standard-library counterparts on the same inputs,
// and one whole calculation. bench/core/run prints the ratios.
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

// The design-time calculation on the gain route, the longer of the two.
void CalculateWhole(benchmark::State& state) {
    CalcState calc;
    FieldTexts fields;
    fields.Edit7 = "";
    fields.Edit6 = "26";
    NullSink sink;
    ResetProfile(calc);
    RefreshImpedance(calc, fields, sink);
    for (auto _ : state) {
        Calculate(calc, fields, sink);
        benchmark::DoNotOptimize(calc.ThresholdLevel);
    }
}
BENCHMARK(CalculateWhole);

}  // namespace

BENCHMARK_MAIN();
