// The input-event handlers of the main window. Each handler is the short list
// of steps of its control and event: the core's operation with the current
// field texts, then the stale look where the event invalidates the readouts.
// Failures are not caught here: the controls layer runs every event through
// Dispatch(), which shows the error box where the event came in, and nested
// events (a text set or a radio button checked from inside a handler) pass
// their failures on to the handler that raised them.

#include "Unit1.h"

using limitcalc::SensitivityPreset;

void TpnlVisorPri::ConnectEvents() {
    Edit1->OnClick = [this] { Edit1Click(); };
    Edit2->OnClick = [this] { Edit2Click(); };
    Edit3->OnClick = [this] { Edit3Click(); };
    // The amplifier-power and cut-off fields refresh the impedance exactly as
    // the impedance field does.
    Edit4->OnClick = [this] { Edit1Click(); };
    Edit5->OnClick = [this] { Edit1Click(); };
    Edit6->OnClick = [this] { Edit6Click(); };
    Edit6->OnChange = [this] { Edit6Change(); };
    Edit7->OnClick = [this] { Edit7Click(); };
    Edit7->OnChange = [this] { Edit7Change(); };

    ComboBox1->OnClick = [this] { ComboBox1Click(); };
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox2->OnClick = [this] { ComboBox2Click(); };
    ComboBox2->OnChange = [this] { ComboBox2Change(); };

    RadioButton1->OnClick = [this] { RadioButton1Click(); };
    RadioButton2->OnClick = [this] { RadioButton2Click(); };

    Button1->OnClick = [this] { Button1Click(); };
    Button1->OnMouseMove = [this] { Button1MouseMove(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button5->OnClick = [this] { Button5Click(); };
}

// Edit1, Edit4 and Edit5. A failing refresh ends the handler before the stale
// look, so the readouts keep theirs.
void TpnlVisorPri::Edit1Click() {
    limitcalc::RefreshImpedance(State(), ReadFields(), *this);
    MarkResultsStale();
}

void TpnlVisorPri::Edit2Click() { MarkResultsStale(); }

void TpnlVisorPri::Edit3Click() { MarkResultsStale(); }

// Only one of the two sensitivity fields may hold a value once the user picks
// one: entering the gain field empties the dBu field. The readouts go stale
// only through Edit7Change, that is only when Edit7 was not empty.
void TpnlVisorPri::Edit6Click() { Edit7->SetText(QString()); }

void TpnlVisorPri::Edit6Change() { MarkResultsStale(); }

void TpnlVisorPri::Edit7Click() {
    Edit6->SetText(QString());
    MarkResultsStale();
}

void TpnlVisorPri::Edit7Change() { MarkResultsStale(); }

void TpnlVisorPri::ComboBox1Click() { MarkResultsStale(); }

// -1 (typed text no row begins with) leaves the processor profile as it is.
void TpnlVisorPri::ComboBox1Change() { limitcalc::ApplyProcessor(State(), ComboBox1->ItemIndex()); }

void TpnlVisorPri::ComboBox2Click() { MarkResultsStale(); }

// Checking a radio button among the updates runs its click handler nested.
void TpnlVisorPri::ComboBox2Change() {
    limitcalc::ApplyTransducerType(State(), ComboBox2->ItemIndex(), *this);
}

void TpnlVisorPri::RadioButton1Click() { MarkResultsStale(); }

void TpnlVisorPri::RadioButton2Click() { MarkResultsStale(); }

// Calculate uses the resulting impedance of the last refresh, and a pointer
// reaching the button refreshes it; a press that comes without that pass
// (Space, Enter, an assistive technology's press, a pointer that has not moved
// since the fields were typed) would compute with the impedance of an earlier
// count. So every press first runs the pointer movement's refreshes: after a
// movement they repeat its work on the same texts and change nothing. A
// failing refresh ends the press there, with its one error box.
void TpnlVisorPri::Button1Click() {
    Button1MouseMove();
    limitcalc::Calculate(State(), ReadFields(), *this);
}

// The pointer position and button state are of no interest; every movement
// refreshes both value labels and leaves the readouts' look alone.
void TpnlVisorPri::Button1MouseMove() {
    limitcalc::RefreshImpedance(State(), ReadFields(), *this);
    limitcalc::RefreshTotalPower(State(), ReadFields(), *this);
}

// The preset's texts for Edit7 and Edit6 go through Apply(), so each field's
// change handler runs nested if its text changes.
void TpnlVisorPri::Button2Click() {
    limitcalc::ApplySensitivityPreset(State(), SensitivityPreset::Button2, *this);
    MarkResultsStale();
}

void TpnlVisorPri::Button3Click() {
    limitcalc::ApplySensitivityPreset(State(), SensitivityPreset::Button3, *this);
    MarkResultsStale();
}

void TpnlVisorPri::Button4Click() {
    limitcalc::ApplySensitivityPreset(State(), SensitivityPreset::Button4, *this);
    MarkResultsStale();
}

void TpnlVisorPri::Button5Click() {
    limitcalc::ApplySensitivityPreset(State(), SensitivityPreset::Button5, *this);
    MarkResultsStale();
}
