#pragma once

// The panels as assistive technology sees them. A readout panel (one that
// holds no other control) is text named by its heading, with its caption as
// its value and its description, so a screen reader reads "THRESHOLD" and
// then "THRESHOLD = 4dBu"; a panel that holds controls is a pane.

namespace limitcalc::ui {

class Panel;

// Registers, once, the accessible interface of the panels with Qt.
void InstallPanelAccessibility();

// Tells assistive technology that `panel`'s caption, and so its value and
// description, changed. Call it after every change of a readout's caption.
void NotifyPanelCaptionChanged(Panel* panel);

}  // namespace limitcalc::ui
