#include "Session.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Failures.h"

namespace limitcalc::cli {
namespace {

// Captions of the window as designed, before any operation has run. Label1 is
// never changed by an operation; the value labels start empty.
struct DesignCaption {
    Control control;
    const char* caption;
};
constexpr DesignCaption kDesignTimeCaptions[] = {
    {Control::GroupBox1, "DADOS DO ALTO FALANTE"},
    {Control::Label4, "Número de falantes em paralelo"},
    {Control::Label2, "Potência NBR / AES do falante (Watts)"},
    {Control::Label10, "Frequência de corte superior"},
    {Control::Label16, "aplicada a estes alto falantes (Hz) "},
    {Control::Label9, "Potência total dos falantes = "},
    {Control::Panel3, "THRESHOLD"},
    {Control::Panel4, "ATTACK"},
    {Control::Panel5, "RELEASE"},
};

// The caption in front of the resulting impedance; no operation changes it.
constexpr const char* kLabel1Caption = "Impedância resultante = ";

// The five lines from the screen's captions.
void TakeLines(const ScreenModel& screen, Outcome& outcome) {
    outcome.impedanceLine.assign(kLabel1Caption).append(screen.Caption(Control::Label5));
    outcome.totalPowerLine.assign(screen.Caption(Control::Label9))
        .append(screen.Caption(Control::Label12));
    outcome.thresholdLine = screen.Caption(Control::Panel3);
    outcome.attackLine = screen.Caption(Control::Panel4);
    outcome.releaseLine = screen.Caption(Control::Panel5);
}

enum class Stage { RefreshImpedance, RefreshTotalPower, Calculate };

// The user's choices: the start-up profile, the two rows, the compression.
void RunChoices(const Request& request, CalcState& state, ScreenModel& screen) {
    ResetProfile(state);
    ApplyTransducerType(state, static_cast<int>(request.transducer), screen);
    ApplyProcessor(state, request.processorRow);

    // Clicking a radio button checks it, but only while it is enabled (the
    // driver row has already checked maximum compression and disabled both).
    const Control wanted =
        request.compression == Compression::Max ? Control::RadioButton1 : Control::RadioButton2;
    if (screen.Enabled(wanted)) screen.Apply(DisplayUpdate::Check(wanted));
}

// The user's steps for a request; `before` is called with each of the three
// operations before it runs.
template <typename Before>
void RunSteps(const Request& request, CalcState& state, ScreenModel& screen, Before&& before) {
    RunChoices(request, state, screen);
    before(Stage::RefreshImpedance);
    RefreshImpedance(state, screen.Fields(), screen);
    before(Stage::RefreshTotalPower);
    RefreshTotalPower(state, screen.Fields(), screen);
    before(Stage::Calculate);
    Calculate(state, screen.Fields(), screen);
}

// A value that an operation writes before it reads it, and the inputs of the
// step that writes it.
struct Written {
    double CalcState::*field;
    std::vector<Input> inputs;
};

using enum Input;

// For each operation, its values in the order its steps write them. An
// operation stores nothing at its failing step, so after a failure the first of
// them still holding the mark names the step.
const std::vector<Written>& WrittenBy(Stage stage, const FieldTexts& fields) {
    static const std::vector<Written> impedance{
        {&CalcState::NominalImpedance, {Impedance}},
        {&CalcState::ParallelCount, {Count}},
        {&CalcState::ResultingImpedance, {Impedance, Count}},
    };
    static const std::vector<Written> totalPower{
        {&CalcState::UnitPower, {UnitPower}},
        {&CalcState::AmpPower, {AmpPower}},
        {&CalcState::ParallelCount, {Count}},
        {&CalcState::TotalPower, {UnitPower, Count}},
    };
    // Calculate, with its sensitivity from the gain or from the level field.
    const std::vector<Written> head{
        {&CalcState::UnitPower, {UnitPower}},         {&CalcState::AmpPower, {AmpPower}},
        {&CalcState::ParallelCount, {Count}},         {&CalcState::AttackDivisor, {Transducer}},
        {&CalcState::TotalPower, {UnitPower, Count}},
    };
    const std::vector<Written> tail{
        {&CalcState::CutoffFrequency, {Cutoff}},
        {&CalcState::AttackMs, {Transducer, Cutoff}},
        {&CalcState::ReleaseMs, {Transducer, Cutoff}},
        {&CalcState::LimitPower, {UnitPower, Count, Transducer, Compression}},
        {&CalcState::ThresholdLevel, {UnitPower, Count, Transducer, Compression, AmpPower}},
    };
    const auto joined = [&](std::vector<Written> middle) {
        std::vector<Written> all = head;
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    static const std::vector<Written> gainRoute = joined({
        {&CalcState::GainDb, {Gain}},
        {&CalcState::GainAttenuation, {Gain}},
        {&CalcState::SensitivityDbu, {Impedance, Count, AmpPower, Gain}},
    });
    static const std::vector<Written> levelRoute =
        joined({{&CalcState::SensitivityDbu, {Sensitivity}}});
    switch (stage) {
        case Stage::RefreshImpedance:
            return impedance;
        case Stage::RefreshTotalPower:
            return totalPower;
        case Stage::Calculate:
            break;
    }
    return fields.Edit7.empty() ? gainRoute : levelRoute;
}

}  // namespace

ScreenModel::ScreenModel(const FieldTexts& fields) : m_fields(fields) {
    for (const DesignCaption& design : kDesignTimeCaptions) {
        m_captions[static_cast<std::size_t>(design.control)] = design.caption;
    }
}

void ScreenModel::Apply(const DisplayUpdate& update) {
    switch (update.kind) {
        case UpdateKind::Caption:
            m_captions[static_cast<std::size_t>(update.control)] = update.text;
            break;
        case UpdateKind::Text:
            if (update.control == Control::Edit6) m_fields.Edit6 = update.text;
            if (update.control == Control::Edit7) m_fields.Edit7 = update.text;
            if (update.control == Control::Edit8) m_fields.Edit8 = update.text;
            break;
        case UpdateKind::Check:
            // The two radio buttons form one group: exactly one is checked.
            if (update.control == Control::RadioButton1 ||
                update.control == Control::RadioButton2) {
                m_fields.RadioButton1Checked = update.control == Control::RadioButton1;
                m_fields.RadioButton2Checked = update.control == Control::RadioButton2;
            }
            break;
        case UpdateKind::Enable:
            if (update.control == Control::RadioButton1) m_radioButton1Enabled = update.enabled;
            if (update.control == Control::RadioButton2) m_radioButton2Enabled = update.enabled;
            break;
        case UpdateKind::FreshLook:
            // Colours only; the captions stay.
            break;
    }
}

const std::string& ScreenModel::Caption(Control control) const {
    return m_captions[static_cast<std::size_t>(control)];
}

bool ScreenModel::Enabled(Control radioButton) const {
    return radioButton == Control::RadioButton1 ? m_radioButton1Enabled : m_radioButton2Enabled;
}

void ScreenModel::SetFieldTexts(const FieldTexts& fields) {
    const std::string edit8 = m_fields.Edit8;  // one character, no allocation
    const bool radioButton1 = m_fields.RadioButton1Checked;
    const bool radioButton2 = m_fields.RadioButton2Checked;
    m_fields = fields;
    m_fields.Edit8 = edit8;
    m_fields.RadioButton1Checked = radioButton1;
    m_fields.RadioButton2Checked = radioButton2;
}

Outcome RunAsTheWindowDoes(const Request& request) {
    Outcome outcome;
    ScreenModel screen(request.fields);
    RunSteps(request, outcome.state, screen, [](Stage) {});
    TakeLines(screen, outcome);
    return outcome;
}

void Calculator::Run(const Request& request, Outcome& outcome) {
    const std::size_t choice = (static_cast<std::size_t>(request.transducer) * 2 +
                                (request.compression == Compression::Max ? 1 : 0)) *
                                   kProcessorRows.size() +
                               static_cast<std::size_t>(request.processorRow);
    std::optional<Prepared>& prepared = m_prepared.at(choice);
    if (!prepared) {
        prepared.emplace();
        RunChoices(request, prepared->state, prepared->screen);
    }
    // The screen of these choices is used again as it is: every caption a
    // run may change (Label5, Label18, Label12 and the three readouts) is
    // written anew by a run that succeeds, and a failed run shows none.
    ScreenModel& screen = prepared->screen;
    outcome.state = prepared->state;
    screen.SetFieldTexts(request.fields);
    RefreshImpedance(outcome.state, screen.Fields(), screen);
    Calculate(outcome.state, screen.Fields(), screen);
    TakeLines(screen, outcome);
}

Outcome RunCalculation(const Request& request) {
    Calculator calculator;
    Outcome outcome;
    calculator.Run(request, outcome);
    return outcome;
}

std::vector<Input> FailingInputs(const Request& request) {
    constexpr double kUnwritten = std::numeric_limits<double>::quiet_NaN();
    CalcState state;
    ScreenModel screen(request.fields);
    Stage current = Stage::RefreshImpedance;
    try {
        RunSteps(request, state, screen, [&](Stage stage) {
            current = stage;
            for (const Written& written : WrittenBy(stage, screen.Fields())) {
                state.*written.field = kUnwritten;
            }
        });
    } catch (const Exception&) {
        const std::vector<Written>& steps = WrittenBy(current, screen.Fields());
        for (const Written& written : steps) {
            if (std::isnan(state.*written.field)) return written.inputs;
        }
        return steps.back().inputs;  // the last step, which writes an earlier value anew
    }
    return {};
}

}  // namespace limitcalc::cli
