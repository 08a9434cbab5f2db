#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "CalcState.h"
#include "Calculation.h"
#include "DisplayUpdate.h"
#include "Options.h"

namespace limitcalc::cli {

// What the window would show, kept without a window: the captions of the
// labels and panels, the field texts and the two radio buttons. Starts with the
// window's design-time captions and applies each display update as the window
// does (checking one radio button unchecks the other).
class ScreenModel : public DisplaySink {
public:
    explicit ScreenModel(const FieldTexts& fields);

    void Apply(const DisplayUpdate& update) override;

    // The caption of a label, group box or panel; "" for one never captioned.
    //   Caption(Control::Label9) == "Potência total dos falantes = " at start
    const std::string& Caption(Control control) const;
    bool Enabled(Control radioButton) const;

    // New field texts, keeping the hidden Edit8 and the radio buttons' states
    // that the choices have set.
    void SetFieldTexts(const FieldTexts& fields);

    FieldTexts& Fields() { return m_fields; }
    const FieldTexts& Fields() const { return m_fields; }

private:
    static constexpr std::size_t kControls = static_cast<std::size_t>(Control::Panel5) + 1;

    FieldTexts m_fields;
    std::array<std::string, kControls> m_captions;
    bool m_radioButton1Enabled = true;
    bool m_radioButton2Enabled = true;
};

// The result of a calculation: the five lines the window shows and the numbers
// behind them.
struct Outcome {
    std::string impedanceLine;   // "Impedância resultante = 2 ohms"
    std::string totalPowerLine;  // "Potência total dos falantes = 2400 W"
    std::string thresholdLine;   // "THRESHOLD = 4dBu"
    std::string attackLine;      // "ATTACK = 1ms"
    std::string releaseLine;     // "RELEASE = 20 ms"
    CalcState state;
};

// Runs what a user of the window does for a request: the start-up profile,
// the transducer row, the processor row, the thermal-compression choice, the
// two refreshes of moving onto the button, and the button's click. Failures of
// the calculation (limitcalc::Exception) propagate.
//   defaults -> thresholdLine "THRESHOLD = 4dBu", state.LimitPower 4800
Outcome RunAsTheWindowDoes(const Request& request);

// The same outcome and the same failures, for any number of requests one
// after another, each from a fresh calculator state, without taking new memory
// once its texts have grown to size. It takes two short cuts that change no
// result: the state and captions after the profile, the two rows and the
// compression choice depend on those choices alone, so they are made once per
// choice and used again; and RefreshTotalPower is left out, since the first six
// steps of Calculate repeat it exactly, failures included.
class Calculator {
public:
    void Run(const Request& request, Outcome& outcome);

private:
    struct Prepared {
        Prepared() : screen(FieldTexts{}) {}
        CalcState state;
        ScreenModel screen;
    };
    // Transducer row x compression x processor row.
    static constexpr std::size_t kChoices = 2 * 2 * kProcessorRows.size();

    std::array<std::optional<Prepared>, kChoices> m_prepared;
};

// One request through a Calculator.
Outcome RunCalculation(const Request& request);

// The inputs that the step which fails for this request reads, in the order
// the step reads them; empty when the request does not fail. Runs the request
// again and looks for the first value that the failing step left unwritten.
//   --count 0 -> {Impedance, Count}    --cutoff "" -> {Cutoff}
//   --unit-power -600 -> {UnitPower, Count, Transducer, Compression, AmpPower}
std::vector<Input> FailingInputs(const Request& request);

}  // namespace limitcalc::cli
