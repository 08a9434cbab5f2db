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

class QWidget;

namespace limitcalc::ui {

class Panel;

// Registers, once, these accessible interfaces with Qt.
void InstallAccessibility();

// Tells assistive technology that `widget`, shown after its window (a group
// of the start-up reveal), is there, with everything in it. Qt tells such a
// widget only as "showing", and a client that read it while it was hidden
// keeps it as invisible: a screen reader would leave it out of its review
// for good. Told as created, the widget and its contents are read afresh,
// and the client area gains it as a child (it lists only shown groups).
//   GroupBox1->setVisible(true); TellShownLater(GroupBox1);
void TellShownLater(QWidget* widget);

// Tells assistive technology that `panel`'s caption, and so its name, changed,
// and has the readouts announced once the handler has finished. Call it after
// every change of a readout's caption.
void NotifyPanelCaptionChanged(Panel* panel);

// Has the readouts next to `panel` announced once the handler has finished,
// whether or not their captions changed: a calculation that gives the same
// results again is heard again.
void AnnounceReadouts(Panel* panel);

// What a screen reader hears once the start-up reveal has shown the whole
// window and its start-up refresh is done.
inline constexpr char kReadyText[] = "Janela pronta";

// Announces kReadyText, once for `window`.
void AnnounceReady(QWidget* window);

}  // namespace limitcalc::ui
