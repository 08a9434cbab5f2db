/*
 * Holds the equipment tables and the operations that copy a chosen row into the calculator's
 * state. Choices that also change captions, fields or radio buttons send those changes to the
 * sink, in the order a window has to apply them. ResetProfile comes before the transducer and
 * processor choices, because it would overwrite what they set. Calculate later reads the resulting
 * factor, offset, unit and field texts.
 */
#include "CalcState.h"

namespace limitcalc {

// A row's position is the index ApplyTransducerType tests for. For 2400 W in total, row 0 with
// divisor 2.0 gives a limit of 2400 * 4.0 / 2.0 = 4800 W; row 1, which forces divisor 1.0, gives
// 2400 * 1.6 / 1.0 = 3840 W.
const std::array<TransducerRow, 2> kTransducerRows = {{
    {"    ALTO FALANTE", "DADOS DO ALTO FALANTE", "Número de falantes em paralelo",
     "Potência NBR / AES do falante (Watts)", "Frequência de corte superior",
     "aplicada a estes alto falantes (Hz)", "Potência total dos falantes = ", 4.0, "1"},
    {"DRIVER / TWEETER", "DADOS DO DRIVER", "Número de drivers em paralelo",
     "Potência NBR / AES do Driver (Watts)", "Frequência de corte inferior",
     "aplicada a estes drivers (Hz)", "Potência total dos drivers = ", 1.6, "2"},
}};

// Calculate subtracts the offset from the threshold, so 4 becomes 4 - 22 = -18 with row 2 and
// stays 4 with the others.
const std::array<ProcessorRow, 5> kProcessorRows = {{
    {"Quorvent - QX 8", "dBu", 0},
    {"XTA - DP 4xx", "dBu", 0},
    {"BEHRINGER - DCX 2496", "dB", 22},
    {"KLARK TEKNIK - DN 9848E", "dBu", 0},
    {"BSS - OMNIDRIVE/MINIDRIVE", "dBu", 0},
}};

// Each row fills one of Edit7 and Edit6 and empties the other, since Calculate chooses between
// typed sensitivity and gain by which text is empty.
const std::array<PresetRow, 4> kPresetRows = {{
    {SensitivityPreset::Button2, "4dBu / 1,228V", true, 4.0, "4", ""},
    {SensitivityPreset::Button3, "0dBu / 775mV", true, 0.0, "0", ""},
    {SensitivityPreset::Button4, "20x / 26dB", false, 0.0, "", "26"},
    {SensitivityPreset::Button5, "40x / 32dB", false, 0.0, "", "32"},
}};

// Calculate divides by CompressionDivisor, which is 0 in a new state; with neither radio button
// checked, the 2.0 set here is what it uses.
void ResetProfile(CalcState& state) {
    state.LevelUnit = "dBu";
    state.LevelOffset = 0;
    state.PowerFactor = 4.0;
    state.CompressionDivisor = 2.0;
}

namespace {

void ApplyTransducerWording(const TransducerRow& row, DisplaySink& sink) {
    sink.Apply(DisplayUpdate::Caption(Control::GroupBox1, row.groupBox1));
    sink.Apply(DisplayUpdate::Caption(Control::Label4, row.label4));
    sink.Apply(DisplayUpdate::Caption(Control::Label2, row.label2));
    sink.Apply(DisplayUpdate::Caption(Control::Label10, row.label10));
    sink.Apply(DisplayUpdate::Caption(Control::Label16, row.label16));
    sink.Apply(DisplayUpdate::Caption(Control::Label9, row.label9));
}

}  // namespace

void ApplyTransducerType(CalcState& state, int index, DisplaySink& sink) {
    // The index is kept as a real number, as the start-up sequence reads it back.
    state.TransducerIndex = index;
    // An index that matches neither test leaves PowerFactor at its earlier value, although
    // TransducerIndex has already changed.
    if (state.TransducerIndex == 0) {
        const TransducerRow& row = kTransducerRows[0];
        ApplyTransducerWording(row, sink);
        state.PowerFactor = row.powerFactor;
        sink.Apply(DisplayUpdate::Text(Control::Edit8, row.edit8));
        // Lifts the lock that row 1 puts on both buttons.
        sink.Apply(DisplayUpdate::Enable(Control::RadioButton1, true));
        sink.Apply(DisplayUpdate::Enable(Control::RadioButton2, true));
        sink.Apply(DisplayUpdate::Check(Control::RadioButton2));
    }
    if (state.TransducerIndex == 1) {
        const TransducerRow& row = kTransducerRows[1];
        ApplyTransducerWording(row, sink);
        state.PowerFactor = row.powerFactor;
        sink.Apply(DisplayUpdate::Text(Control::Edit8, row.edit8));
        // With RadioButton1 checked and both buttons then disabled, Calculate keeps using divisor
        // 1.0 until row 0 is chosen.
        sink.Apply(DisplayUpdate::Check(Control::RadioButton1));
        sink.Apply(DisplayUpdate::Enable(Control::RadioButton1, false));
        sink.Apply(DisplayUpdate::Enable(Control::RadioButton2, false));
    }
}

void ApplyProcessor(CalcState& state, int index) {
    for (int row = 0; row < static_cast<int>(kProcessorRows.size()); ++row) {
        // Comparing instead of indexing keeps an index outside the table, such as -1, from reading
        // past it.
        if (index == row) {
            state.LevelUnit = kProcessorRows[row].levelUnit;
            state.LevelOffset = kProcessorRows[row].levelOffset;
        }
    }
}

void ApplySensitivityPreset(CalcState& state, SensitivityPreset preset, DisplaySink& sink) {
    for (const PresetRow& row : kPresetRows) {
        if (row.preset != preset) continue;
        // For the gain presets the old sensitivity stays until Calculate, finding Edit7 empty,
        // derives a new one from Edit6.
        if (row.setsDbu) state.SensitivityDbu = row.dbu;
        sink.Apply(DisplayUpdate::Text(Control::Edit7, row.edit7));
        sink.Apply(DisplayUpdate::Text(Control::Edit6, row.edit6));
    }
}

// LevelUnit is left out because it is text. A number missing from this list would still compile
// and leave a trailing 0, so a new field of CalcState needs adding here and in the array's size.
std::array<double, 20> StateNumbers(const CalcState& s) {
    return {s.NominalImpedance, s.ParallelCount,   s.ResultingImpedance,
            s.UnitPower,        s.AmpPower,        s.TotalPower,
            s.LimitPower,       s.AttackDivisor,   s.CutoffFrequency,
            s.GainDb,           s.GainAttenuation, s.SensitivityDbu,
            s.AttackMs,         s.ReleaseMs,       s.PowerRatioDb,
            s.ThresholdLevel,   s.PowerFactor,     s.CompressionDivisor,
            s.LevelOffset,      s.TransducerIndex};
}

}  // namespace limitcalc
