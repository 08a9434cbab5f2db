#include "Session.h"

#include <utility>

namespace limitcalc::cli {
namespace {

// Captions of the window as designed, before any operation has run. Label1 is
// never changed by an operation; the value labels start empty.
const std::map<Control, std::string>& DesignTimeCaptions() {
    static const std::map<Control, std::string> captions{
        {Control::GroupBox1, "DADOS DO ALTO FALANTE"},
        {Control::Label4, "Número de falantes em paralelo"},
        {Control::Label2, "Potência NBR / AES do falante (Watts)"},
        {Control::Label10, "Frequência de corte superior"},
        {Control::Label16, "aplicada a estes alto falantes (Hz) "},
        {Control::Label9, "Potência total dos falantes = "},
        {Control::Label5, ""},
        {Control::Label12, ""},
        {Control::Label18, ""},
        {Control::Panel3, "THRESHOLD"},
        {Control::Panel4, "ATTACK"},
        {Control::Panel5, "RELEASE"},
    };
    return captions;
}

// The caption in front of the resulting impedance; no operation changes it.
constexpr const char* kLabel1Caption = "Impedância resultante = ";

}  // namespace

ScreenModel::ScreenModel(const FieldTexts& fields)
    : m_fields(fields), m_captions(DesignTimeCaptions()) {}

void ScreenModel::Apply(const DisplayUpdate& update) {
    switch (update.kind) {
        case UpdateKind::Caption:
            m_captions[update.control] = update.text;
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
    static const std::string none;
    const auto found = m_captions.find(control);
    return found == m_captions.end() ? none : found->second;
}

bool ScreenModel::Enabled(Control radioButton) const {
    return radioButton == Control::RadioButton1 ? m_radioButton1Enabled : m_radioButton2Enabled;
}

Outcome RunCalculation(const Request& request) {
    CalcState state;
    ScreenModel screen(request.fields);

    ResetProfile(state);
    ApplyTransducerType(state, static_cast<int>(request.transducer), screen);
    ApplyProcessor(state, request.processorRow);

    // Clicking a radio button checks it, but only while it is enabled (the
    // driver row has already checked maximum compression and disabled both).
    const Control wanted =
        request.compression == Compression::Max ? Control::RadioButton1 : Control::RadioButton2;
    if (screen.Enabled(wanted)) screen.Apply(DisplayUpdate::Check(wanted));

    RefreshImpedance(state, screen.Fields(), screen);
    RefreshTotalPower(state, screen.Fields(), screen);
    Calculate(state, screen.Fields(), screen);

    Outcome outcome;
    outcome.impedanceLine = kLabel1Caption + screen.Caption(Control::Label5);
    outcome.totalPowerLine = screen.Caption(Control::Label9) + screen.Caption(Control::Label12);
    outcome.thresholdLine = screen.Caption(Control::Panel3);
    outcome.attackLine = screen.Caption(Control::Panel4);
    outcome.releaseLine = screen.Caption(Control::Panel5);
    outcome.state = std::move(state);
    return outcome;
}

}  // namespace limitcalc::cli
