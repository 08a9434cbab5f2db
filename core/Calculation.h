#pragma once

#include <string>

#include "CalcState.h"
#include "DisplayUpdate.h"
#include "ExtendedMath.h"

namespace limitcalc {

// The texts of the input fields and the checked states of the two radio
// buttons as the operations read them. Defaults are the window's design-time
// values.
struct FieldTexts {
    std::string Edit1 = "8";           // nominal impedance
    std::string Edit2 = "4";           // units in parallel
    std::string Edit3 = "600";         // unit power
    std::string Edit4 = "3200";        // amplifier power
    std::string Edit5 = "1000";        // cut-off frequency
    std::string Edit6;                 // gain in dB
    std::string Edit7 = "4";           // sensitivity in dBu
    std::string Edit8 = "1";           // attack divisor (hidden)
    bool RadioButton1Checked = false;  // maximum thermal compression
    bool RadioButton2Checked = true;   // half of the maximum
};

// Every operation below uses the current decimal separator (DecimalSeparator()),
// stops at its first failure by throwing one of the kinds of Failures.h, and
// hands its display updates to the sink as it goes, so a failure leaves exactly
// the updates of the steps before it.

// Edit1 "8", Edit2 "4" -> ResultingImpedance 2; Label5 "2 ohms", Label18 "2 ohms".
void RefreshImpedance(CalcState& state, const FieldTexts& fields, DisplaySink& sink);

// Edit3 "600", Edit4 "3200", Edit2 "4" -> TotalPower 2400; Label12 "2400 W".
void RefreshTotalPower(CalcState& state, const FieldTexts& fields, DisplaySink& sink);

// Design-time texts after ResetProfile and RefreshImpedance -> updates Label12
// "2400 W", the fresh look, Panel4 "ATTACK = 1ms", Panel5 "RELEASE = 20 ms",
// Panel3 "THRESHOLD = 4dBu". Its logarithms and power of ten are the nearest
// Extended values to the exact ones on the default path (ExtendedMath.h).
void Calculate(CalcState& state, const FieldTexts& fields, DisplaySink& sink,
               FunctionPath path = FunctionPath::Fast);

}  // namespace limitcalc
