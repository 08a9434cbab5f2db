#include "Calculation.h"

#include <cmath>

#include "Extended.h"
#include "ExtendedMath.h"
#include "Failures.h"
#include "NumberText.h"

namespace limitcalc {

namespace {

// Each expression is evaluated in Extended and its operands are checked before
// every step that could fault, so a failing step throws before anything is
// stored and no infinity or NaN ever reaches the state.

// 1.29 rounded to the 64-bit significand.
constexpr Extended k129 = 0xa.51eb851eb851eb8p-3_ext;

// The value to store, rounded to double once.
double Stored(Extended value) {
    if (IsNaN(value)) throw EInvalidOp();
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded)) throw EOverflow();
    return rounded;
}

Extended Divide(Extended numerator, Extended denominator) {
    if (denominator == 0) {
        if (numerator == 0) throw EInvalidOp();
        throw EZeroDivide();
    }
    return numerator / denominator;
}

Extended Log10(Extended value, FunctionPath path) {
    if (value == 0) throw EZeroDivide();
    if (value < 0) throw EInvalidOp();
    return Log10Nearest(value, path);
}

Extended SquareRoot(Extended value) {
    if (value < 0) throw EInvalidOp();
    return Sqrt(value);
}

Extended PowerOfTen(Extended exponent, FunctionPath path) {
    const Extended value = PowerOfTenNearest(exponent, path);
    if (IsInf(value)) throw EOverflow();
    return value;
}

double Read(const std::string& text) { return ReadNumber(text, DecimalSeparator()); }

// The product of two stored numbers, as TotalPower is formed in two places.
double Product(double a, double b) { return Stored(Extended{a} * b); }

}  // namespace

void RefreshImpedance(CalcState& state, const FieldTexts& fields, DisplaySink& sink) {
    state.NominalImpedance = Read(fields.Edit1);
    state.ParallelCount = Read(fields.Edit2);
    state.ResultingImpedance = Stored(Divide(state.NominalImpedance, state.ParallelCount));
    const std::string text = ImpedanceText(state.ResultingImpedance, DecimalSeparator());
    sink.Apply(DisplayUpdate::Caption(Control::Label5, text));
    sink.Apply(DisplayUpdate::Caption(Control::Label18, text));
}

void RefreshTotalPower(CalcState& state, const FieldTexts& fields, DisplaySink& sink) {
    state.UnitPower = Read(fields.Edit3);
    state.AmpPower = Read(fields.Edit4);
    state.ParallelCount = Read(fields.Edit2);
    state.TotalPower = Product(state.UnitPower, state.ParallelCount);
    sink.Apply(
        DisplayUpdate::Caption(Control::Label12, PowerText(state.TotalPower, DecimalSeparator())));
}

void Calculate(CalcState& state, const FieldTexts& fields, DisplaySink& sink, FunctionPath path) {
    const char separator = DecimalSeparator();

    state.UnitPower = Read(fields.Edit3);
    state.AmpPower = Read(fields.Edit4);
    state.ParallelCount = Read(fields.Edit2);
    state.AttackDivisor = Read(fields.Edit8);
    state.TotalPower = Product(state.UnitPower, state.ParallelCount);
    sink.Apply(DisplayUpdate::Caption(Control::Label12, PowerText(state.TotalPower, separator)));

    if (fields.RadioButton2Checked) state.CompressionDivisor = 2.0;
    if (fields.RadioButton1Checked) state.CompressionDivisor = 1.0;

    sink.Apply(DisplayUpdate::Fresh());

    // Sensitivity: from the gain when the dBu field is empty, typed directly
    // when the gain field is empty; both tests are made, each on the exact
    // empty text, so both filled leaves the earlier sensitivity.
    if (fields.Edit7.empty()) {
        state.GainDb = Read(fields.Edit6);
        state.GainAttenuation = Stored(PowerOfTen(-Extended{state.GainDb} / 20, path));
        const Extended root = SquareRoot(Extended{state.ResultingImpedance} * state.AmpPower);
        const Extended volts = root * (k129 * state.GainAttenuation);
        state.SensitivityDbu = Stored(20 * Log10(volts, path));
    }
    if (fields.Edit6.empty()) {
        state.SensitivityDbu = Read(fields.Edit7);
    }

    state.CutoffFrequency = Read(fields.Edit5);
    state.AttackMs = Stored(Divide(1000, Extended{state.AttackDivisor} * state.CutoffFrequency));
    state.ReleaseMs = Stored(20 * Extended{state.AttackMs});
    sink.Apply(DisplayUpdate::Caption(Control::Panel4, AttackReadout(state.AttackMs, separator)));
    sink.Apply(DisplayUpdate::Caption(Control::Panel5, ReleaseReadout(state.ReleaseMs, separator)));

    state.LimitPower =
        Stored(Divide(Extended{state.TotalPower} * state.PowerFactor, state.CompressionDivisor));
    if (state.LimitPower >= state.AmpPower) {
        state.ThresholdLevel = state.SensitivityDbu;
    } else {
        state.PowerRatioDb = Stored(10 * Log10(Divide(state.LimitPower, state.AmpPower), path));
        state.ThresholdLevel = Stored(Extended{state.SensitivityDbu} + state.PowerRatioDb);
    }
    state.ThresholdLevel = Stored(Extended{state.ThresholdLevel} - state.LevelOffset);
    sink.Apply(DisplayUpdate::Caption(
        Control::Panel3, ThresholdReadout(state.ThresholdLevel, state.LevelUnit, separator)));
}

}  // namespace limitcalc
