/*
 * Maps a control to its identifier as a string literal, so the caller frees nothing and may keep
 * the pointer for the whole run.
 */
#include "DisplayUpdate.h"

namespace limitcalc {

const char* ControlName(Control control) {
    // There is no default case, so compilers that check switches over enums can report an
    // enumerator that has no name here.
    switch (control) {
        case Control::GroupBox1:
            return "GroupBox1";
        case Control::Label2:
            return "Label2";
        case Control::Label4:
            return "Label4";
        case Control::Label5:
            return "Label5";
        case Control::Label9:
            return "Label9";
        case Control::Label10:
            return "Label10";
        case Control::Label12:
            return "Label12";
        case Control::Label16:
            return "Label16";
        case Control::Label18:
            return "Label18";
        case Control::Edit6:
            return "Edit6";
        case Control::Edit7:
            return "Edit7";
        case Control::Edit8:
            return "Edit8";
        case Control::RadioButton1:
            return "RadioButton1";
        case Control::RadioButton2:
            return "RadioButton2";
        case Control::Panel3:
            return "Panel3";
        case Control::Panel4:
            return "Panel4";
        case Control::Panel5:
            return "Panel5";
    }
    // Reached only by a value that matches no case; the caller gets an empty string, not null.
    return "";
}

}  // namespace limitcalc
