#pragma once

#include <array>
#include <string>

#include "DisplayUpdate.h"

namespace limitcalc {

// The calculator's state: the numbers read from the fields, the values derived
// from them and the equipment profile. Every number starts at 0, LevelUnit empty.
struct CalcState {
    double NominalImpedance = 0;    // ohm, Edit1
    double ParallelCount = 0;       // count, Edit2
    double ResultingImpedance = 0;  // ohm
    double UnitPower = 0;           // W, Edit3
    double AmpPower = 0;            // W, Edit4
    double TotalPower = 0;          // W
    double LimitPower = 0;          // W
    double AttackDivisor = 0;       // Edit8
    double CutoffFrequency = 0;     // Hz, Edit5
    double GainDb = 0;              // dB, Edit6
    double GainAttenuation = 0;     // factor
    double SensitivityDbu = 0;      // dBu
    double AttackMs = 0;            // ms
    double ReleaseMs = 0;           // ms
    double PowerRatioDb = 0;        // dB
    double ThresholdLevel = 0;      // dBu or dB
    double PowerFactor = 0;         // transducer profile: 4.0 or 1.6
    double CompressionDivisor = 0;  // thermal compression: 2.0 or 1.0
    double LevelOffset = 0;         // dB, processor profile
    std::string LevelUnit;          // processor profile: "dBu" or "dB"
    double TransducerIndex = 0;     // last row reported by ComboBox2, -1 for none
};

// Every number of the state, in declaration order, for checks that compare
// or scan whole states: a fresh state -> twenty zeros.
std::array<double, 20> StateNumbers(const CalcState& s);

// The rows of the transducer-type list ComboBox2 and the wording each one sets.
struct TransducerRow {
    const char* listText;
    const char* groupBox1;  // caption of GroupBox1
    const char* label4;     // beside the count field
    const char* label2;     // beside the unit-power field
    const char* label10;    // first line beside the cut-off field
    const char* label16;    // second line beside the cut-off field
    const char* label9;     // in front of the total power
    double powerFactor;
    const char* edit8;  // attack divisor text
};
extern const std::array<TransducerRow, 2> kTransducerRows;

// The rows of the processor list ComboBox1.
struct ProcessorRow {
    const char* listText;
    const char* levelUnit;
    double levelOffset;
};
extern const std::array<ProcessorRow, 5> kProcessorRows;

// The four sensitivity preset buttons.
enum class SensitivityPreset { Button2, Button3, Button4, Button5 };
struct PresetRow {
    SensitivityPreset preset;
    const char* caption;  // the button's caption, "4dBu / 1,228V"
    bool setsDbu;         // whether SensitivityDbu is set
    double dbu;
    const char* edit7;  // new text of Edit7
    const char* edit6;  // new text of Edit6
};
extern const std::array<PresetRow, 4> kPresetRows;

// LevelUnit := "dBu", LevelOffset := 0, PowerFactor := 4.0, CompressionDivisor := 2.0.
void ResetProfile(CalcState& state);

// Applies the transducer row reported by ComboBox2 (-1 for none).
//   index 1 -> TransducerIndex 1, PowerFactor 1.6; updates: the six captions,
//   Edit8 "2", check RadioButton1, disable RadioButton1, disable RadioButton2.
//   index -1 -> TransducerIndex -1, nothing else.
void ApplyTransducerType(CalcState& state, int index, DisplaySink& sink);

// Applies the processor row reported by ComboBox1: row 2 -> "dB", 22. Other
// indexes change nothing.
void ApplyProcessor(CalcState& state, int index);

// Button2 -> SensitivityDbu 4, then Edit7 "4", Edit6 "".
void ApplySensitivityPreset(CalcState& state, SensitivityPreset preset, DisplaySink& sink);

}  // namespace limitcalc
