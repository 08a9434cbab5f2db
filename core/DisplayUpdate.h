#pragma once

#include <string>

namespace limitcalc {

// The controls of the main window that the core's operations write to, by their
// names in the window.
enum class Control {
    GroupBox1,
    Label2,
    Label4,
    Label5,
    Label9,
    Label10,
    Label12,
    Label16,
    Label18,
    Edit6,
    Edit7,
    Edit8,
    RadioButton1,
    RadioButton2,
    Panel3,
    Panel4,
    Panel5,
};

// "Label5" for Control::Label5.
const char* ControlName(Control control);

enum class UpdateKind {
    Caption,    // a label's, group box's or panel's caption := text
    Text,       // an edit field's text := text
    Check,      // check a radio button (the other of its group unchecks)
    Enable,     // a radio button's enabled state := enabled
    FreshLook,  // the readout panels Panel3, Panel4, Panel5 take the fresh look
};

// One item of the ordered output of a core operation.
struct DisplayUpdate {
    UpdateKind kind;
    Control control = Control::Panel3;  // unused for FreshLook
    std::string text;                   // Caption and Text (UTF-8)
    bool enabled = false;               // Enable

    static DisplayUpdate Caption(Control c, std::string t) {
        return {UpdateKind::Caption, c, std::move(t), false};
    }
    static DisplayUpdate Text(Control c, std::string t) {
        return {UpdateKind::Text, c, std::move(t), false};
    }
    static DisplayUpdate Check(Control c) { return {UpdateKind::Check, c, {}, false}; }
    static DisplayUpdate Enable(Control c, bool on) { return {UpdateKind::Enable, c, {}, on}; }
    static DisplayUpdate Fresh() { return {UpdateKind::FreshLook, Control::Panel3, {}, false}; }

    bool operator==(const DisplayUpdate&) const = default;
};

// Receives the updates of an operation one at a time, in order, as they are
// produced; an operation that fails has handed over exactly the items before
// its failing step. The window applies each at once.
class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    virtual void Apply(const DisplayUpdate& update) = 0;
};

}  // namespace limitcalc
