#pragma once

// The window's controls as assistive technology sees them, where Qt's own
// view does not serve:
// - a readout panel (one that holds no other control) is a label whose name
//   and value are its caption ("THRESHOLD = 4dBu"), without a description,
//   and each change of the readouts is announced to the screen reader; a
//   panel that holds controls is a pane;
// - a drop-down box is named by its accessible name (the label beside it,
//   "Equipamento"), with its text as its value. Qt on Linux would name it by
//   its text, so the name would change with every row chosen. The box
//   answers for its text and tells the caret moves and selections in it, as
//   the object a screen reader holds as focused; a row chosen is not told as
//   a new name.

namespace limitcalc::ui {

class Panel;

// Registers, once, these accessible interfaces with Qt.
void InstallAccessibility();

// Tells assistive technology that `panel`'s caption, and so its name, changed,
// and has the readouts announced once the handler has finished. Call it after
// every change of a readout's caption.
void NotifyPanelCaptionChanged(Panel* panel);

}  // namespace limitcalc::ui
