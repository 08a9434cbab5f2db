#pragma once

// The controls layer: thin subclasses of Qt's widgets and timers that give them
// the event rules the window's handlers rely on, so that each handler of the
// main window stays a few lines long. Events are plain callbacks (`Event`),
// run through Dispatch(), so a failure leaving a handler reaches the error box
// where the event was dispatched, and events the program raises itself (by
// setting a text or checking a radio button) run nested and synchronously.

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Failures.h"

class QContextMenuEvent;
class QFocusEvent;
class QFontMetrics;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QShowEvent;
class QPainter;
class QTimerEvent;
class QWheelEvent;

namespace limitcalc::ui {

using Event = std::function<void()>;

// ---- Failures at the event boundary --------------------------------------

// Runs one event handler. At the outermost level a failure leaving it is shown
// by ShowError() and swallowed (a failure that is no std::exception shows
// "Unknown failure."); inside another handler (an event raised by the program
// while a handler runs) the failure propagates to that handler, which then
// ends too. Events delivered by a modal box's or dialog's own loop, opened
// from a handler, are outermost again. An empty handler does nothing.
void Dispatch(const Event& handler);

// Shows a failure in the application's error box: any mouse capture is
// cancelled first (a held press on a button ends without a click); the box is
// modal, with the stop icon, one OK button, the application's title
// (QCoreApplication::applicationName(), which main() sets from
// ApplicationTitleFromPath) and ErrorBoxText(what()) shown as plain text, its
// parent the active window; afterwards the previously active window and
// focused control get the focus back. While one error box is open a further
// failure opens no second box (it is dropped).
//   EZeroDivide() -> "Floating point division by zero."
void ShowError(const std::exception& failure);

// The text the error box shows for a failure's message: ErrorBoxText(), and a
// text longer than kBoxTextLimit characters shortened in the middle, where a
// note says how many characters are left out (a field of a million digits
// would otherwise take the box seconds to lay out, and fill the screen).
// The start and the end of the message stay as they are. Characters are
// Unicode code points; a pair of surrogates is never split. The message reads
// left to right: a field text with right-to-left characters or direction
// controls is set apart with Unicode isolates (each end of it, and the note
// between them, in isolates of their own), after a left-to-right mark.
//   "'\u05D0' is not..." -> "\u200E'\u2068\u05D0\u2069' is not a valid floating point value."
//   "'" + 10000 digits + "' is not a valid floating point value"
//   -> "'" + 1499 digits + " [... 7039 characters left out ...] " + 1462
//      digits + "' is not a valid floating point value."
constexpr qsizetype kBoxTextLimit = static_cast<qsizetype>(kShortenedLimit);
QString BoxText(const std::string& message);

// The text the error box shows on a screen: BoxText(), broken into lines of
// at most `lineWidth` pixels in `metrics` (after a line's last blank where it
// has one, else between two characters), and, where that gives more than
// `maxLines` lines, shortened in the middle as BoxText() does but keeping
// only as many characters at each end as fit, so that the whole text, the
// message's end included, can be read. ShowError() gives it the room of the
// box's screen.
//   "'" + 210000 digits + "' is not a valid floating point value", 380 px,
//   50 lines -> "'" + digits + " [... N characters left out ...] " + digits +
//   "' is not a valid floating point value.", in at most 50 lines of 380 px
QString FitBoxText(const std::string& message, const QFontMetrics& metrics, int lineWidth,
                   int maxLines);

// Replaces the presenter of the error box (tests); an empty function restores
// the real QMessageBox. The presenter is called instead of opening the box.
using ErrorPresenter =
    std::function<void(QWidget* parent, const QString& title, const QString& text)>;
void SetErrorPresenter(ErrorPresenter presenter);

// The application's title made from an executable's path: file name without
// folder and without everything from its first '.', first character unchanged,
// every further letter in lower case.
//   "/usr/bin/limitcalc" -> "limitcalc"    "C:/x/LimitCalc.Setup.exe" -> "Limitcalc"
QString ApplicationTitleFromPath(const QString& executablePath);

namespace detail {
// The command line Qt is given: the program's name alone, kept for as long
// as the application object lives (Qt holds on to argc and argv).
struct ProgramNameOnly {
    explicit ProgramNameOnly(const char* programName);
    std::string name;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
};
}  // namespace detail

// The application object: keeps a last-resort net in notify() for failures
// that escape a handler outside Dispatch(). Qt sees no command line but the
// program's name: its own options (-qwindowtitle, -qwindowgeometry, -reverse,
// -stylesheet, -style, -platform...) have no effect; the platform comes from
// QT_QPA_PLATFORM. argc and argv stay the caller's, untouched.
//   limitcalc -reverse -qwindowtitle Foo -> arguments() {"limitcalc"}
class Application : private detail::ProgramNameOnly, public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// ---- Controls --------------------------------------------------------------

// Delivers a key press to `deliver` as a command when Alt, Ctrl or the logo
// key is held: the same key without its text, so that a field still does what
// the key means (Ctrl+C, Ctrl+Z, Ctrl+Left, Alt+Down) but never types its
// character (Qt's line edit types the letter of an Alt combination that no
// shortcut takes, and of Ctrl with Alt). Any other key goes as it is; the
// key's accepted state is what `deliver` left.
//   Alt+H in a field holding "8" -> "8"     Ctrl+A -> the whole text selected
void DeliverKeyPress(QKeyEvent* key, const std::function<void(QKeyEvent*)>& deliver);

// After a context menu asked for from the keyboard (the Menu key, Shift+F10)
// has opened: its first enabled item is highlighted, as desktops do, so that
// a screen reader names it at once and Enter chooses it. A menu opened by the
// mouse is left as it opened.
//   Menu key in a field whose whole text is selected -> "Recortar" highlighted
void HighlightFirstItemOfKeyboardMenu(const QContextMenuEvent* event);

// A single-line edit field. A key with Alt, Ctrl or the logo key held types
// nothing (DeliverKeyPress); a context menu from the keyboard opens with its
// first enabled item highlighted (HighlightFirstItemOfKeyboardMenu).
//   OnClick: primary button pressed inside and released inside (a double click
//            gives one, for its first press); never from keyboard or program.
//   OnChange: after every change to a different text, by the user or by
//             SetText; nested and synchronous; nothing when the text is the same,
//             also after a user edit that leaves it so (typing "4" over the
//             selected "4", pasting or dropping the same text over itself, an
//             undo or redo back to it).
class EditField : public QLineEdit {
    Q_OBJECT
public:
    explicit EditField(QWidget* parent);
    Event OnClick;
    Event OnChange;
    // Sets the text from the program; OnChange runs inside when it differs, and
    // a failure of OnChange propagates out of SetText. (QLineEdit::setText
    // raises OnChange too, but its failure surfaces only when the handler
    // around it returns: use SetText.)
    void SetText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // What Qt's drawing of the field without the focus depends on.
    struct PictureState {
        QSize size;
        qreal pixelRatio = 1;
        quint64 textVersion = 0;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        std::array<QRgb, 4> colours{};  // base, text, highlight, highlighted text
        bool enabled = true;
        bool readOnly = false;
        EchoMode echo = Normal;
        bool operator==(const PictureState&) const = default;
    };
    void TextChanged();
    bool IsLong() const;
    void PaintLongText(QPaintEvent* event);
    void PaintAroundCaret();
    void TakePicture();
    PictureState CurrentPictureState() const;
    bool m_pressInside = false;  // a primary press began inside and is held
    unsigned m_pressEpoch = 0;
    QString m_lastText;                // the text as the last change left it
    QObject* m_lineControl = nullptr;  // Qt's text engine of the field (its caret blink)
    quint64 m_textVersion = 0;         // counts every edit, also one to the same text
    QPixmap m_picture;                 // Qt's drawing of the long text without the focus
    PictureState m_pictureState;
    bool m_paintingPicture = false;
    bool m_picturePending = false;
};

// Texts longer than this many UTF-16 units are long for an edit field: Qt
// lays out and draws the whole line at every repaint, which for a pasted
// million characters takes a fraction of a second. The caret of such a field
// does not blink (each blink would redraw the whole line). Unfocused, it
// shows a picture of Qt's own drawing, taken once as the focus leaves (and
// again after each change), so it shows exactly what it showed with the
// focus, in any direction of writing; up to kPicturedFieldText units, where
// one such drawing takes at most about a tenth of a second. A longer text draws only
// the characters around the caret.
constexpr qsizetype kLongFieldText = 4096;
constexpr qsizetype kPicturedFieldText = 1000000;

// The sunken 3-D border of edit fields and drop-down boxes, 2 px wide, drawn
// as the panels draw theirs (qDrawWinPanel): shadow and dark shadow at the
// top and left, light and midlight at the bottom and right.
void DrawSunkenBorder(QPainter& painter, const QRect& rect, const QPalette& palette);

// An editable drop-down box with type-ahead (rows searched by case-insensitive
// prefix in list order, completion highlighted). ItemIndex() is the selected
// row, -1 when none. Choosing a row (list click, Enter in the open list, Up,
// Down, Page Up, Page Down, the wheel over the focused box) or type-ahead that
// changes the selected row raises OnClick then OnChange, both seeing the new
// row; from no selected row each of these keys selects the first row; a
// click on a list row raises them even for the row already selected.
// Type-ahead that completes the same row again (a further letter of it)
// raises nothing, even where the typed case changes the text. Typing that
// matches no row, Backspace, Delete, cut and paste select no row and raise
// only OnChange; an edit that leaves the text as it was raises nothing and
// keeps the row. Return and leaving the box select nothing and add no row.
// A key with Alt, Ctrl or the logo key held types nothing into the text
// (DeliverKeyPress); the text's context menu from the keyboard opens with its
// first enabled item highlighted.
// The wheel over a box without the focus chooses nothing and gives it no
// focus; Tab and a click do (a click highlights the whole text, as Tab does,
// unless it lands in the text, where it puts the caret). While the list is
// open the keys act as with it closed (type-ahead and editing the text, the
// list following the selected row), but for Enter (the highlighted row) and
// Escape and F4 (close it); Tab and Shift+Tab close it without a choice and
// move on in the keyboard order.
//   rows "    ALTO FALANTE", "DRIVER / TWEETER", all highlighted:
//   'D' -> "DRIVER / TWEETER", row 1, OnClick, OnChange
//   'A' -> "A", row -1, OnChange
class DropDown : public QComboBox {
    Q_OBJECT
public:
    explicit DropDown(QWidget* parent);
    Event OnClick;
    Event OnChange;
    int ItemIndex() const;
    // Sets rows and text without raising events (construction).
    void SetRows(const QStringList& rows);
    void SetText(const QString& text);
    QString Text() const;
    QStringList Rows() const;
    // Whether the box itself is setting its text just now (a row chosen by
    // arrow key, list or type-ahead, or the program's text): the caret and
    // selection moves in the text then are not the user's.
    bool SettingText() const { return m_silent > 0; }

    // The list, built the first time it is needed: it opens far less often
    // than the program starts.
    QAbstractItemView* List();
    bool ListOpen() const;
    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A sunken 3-D border around the text and the button, as edit fields have.
    void paintEvent(QPaintEvent* event) override;

private:
    bool OpenListKey(QKeyEvent* key);      // false: left to the list
    void FollowInList();                   // the open list highlights the selected row
    void ChooseRow(int row);               // a row chosen from the list or by arrow key
    bool TypeAhead(const QString& typed);  // false when no row begins with the search
    void StepRow(int delta);               // arrow keys, page keys and the wheel
    void EditedText();                     // any other change of the text
    void ListActivated(int row);
    bool ListBuilt() const;
    int m_itemIndex = -1;
    int m_silent = 0;                    // changes made here raise nothing by themselves
    bool m_choiceExpected = false;       // the list just closed: a row may be chosen now
    QString m_lastText;                  // the text as the last change left it
    QPointer<QAbstractItemView> m_list;  // set up by List()
};

// A radio button; the radio buttons with the same parent form one group.
//   OnClick: once whenever the button becomes checked (user click, arrow key,
//            or SetChecked), after the other one of the group is unchecked;
//            nothing when it already was checked.
// The user cannot check a disabled button; SetChecked can. Only the checked
// button of a group is a Tab stop; arrow keys move between them (see
// SetKeyboardOrder).
class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent);
    Event OnClick;
    // Checks the button from the program; OnClick runs inside when it was
    // unchecked, and its failure propagates out of SetChecked. (As with
    // EditField::SetText, prefer it to QAbstractButton::setChecked.)
    void SetChecked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Toggled(bool checked);
};

// A push button, never a default button.
//   OnClick: mouse click (press and release over it); Space or Enter while
//            focused. OnMouseMove: every pointer movement over it, and while a
//            press that began on it is held, wherever the pointer is. A failure
//            of OnMouseMove during a held press cancels the press (no click).
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent);
    Event OnClick;
    Event OnMouseMove;

    // The button holding a press at the moment, if any.
    static PushButton* HeldPress();
    // Ends a held press without a click: the release that follows clicks
    // nothing, and moving back over the button does not press it again.
    void CancelPress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressCancelled = false;
};

// Declares the keyboard order of a container's push buttons, radio buttons,
// edit fields and boxes (its Tab values). Right/Down on a focused push button or
// radio button go to the next control of the list, Left/Up to the previous
// one, wrapping, skipping hidden and disabled ones (not the unchecked radio
// button, which becomes checked when it gets the focus this way).
void SetKeyboardOrder(QWidget* container, const std::vector<QWidget*>& order);

// The control that Right/Down (forward) or Left/Up (backward) moves to from
// `from`, by the order declared for its container (its children in creation
// order when none was declared); nullptr when no other control can take it.
QWidget* NextInKeyboardOrder(QWidget* from, bool forward);

// A group box: an etched frame with its caption set into the top edge at the
// left, in the box's own font and caption colour; an empty caption gives a
// plain frame.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(QWidget* parent);
    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetCaptionColor(const QColor& color);
    QColor CaptionColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyTitle();
    QString m_caption;
    QColor m_captionColor;  // invalid: the palette's window text
};

// A label that sizes itself to its caption (an empty label is one blank wide):
// one line of plain text, left-aligned at the top, never wrapped, on its
// parent's colour. SetCaption keeps the label's top-left corner and height;
// the width follows the text, also when the font changes later. A label that
// is not visible is fitted when it is shown, before it is drawn.
//   SetCaption("Watts") in 15 px bold -> width of "Watts" in that font
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent);
    void SetCaption(const QString& caption);
    QString Caption() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToText();
    bool m_fitPending = false;  // changed while hidden: fitted when shown
};

// A panel: a rectangle with optional 1-px outer and inner bevels, filled with
// its colour, its caption drawn on one line, centred, cut at the edges.
// A new panel has a raised outer bevel, no inner bevel, no border, the
// button-face colour and the window-text colour. It takes no focus.
class Panel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };
    explicit Panel(QWidget* parent);
    void SetBevels(Bevel outer, Bevel inner);
    void SetSunkenBorder(bool on);  // the 3-D border around the bevels
    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetColor(const QColor& fill);
    QColor Color() const;
    void SetTextColor(const QColor& text);
    QColor TextColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    bool m_sunkenBorder = false;
    QString m_caption;
    QColor m_color;      // invalid: the palette's button face
    QColor m_textColor;  // invalid: the palette's window text
};

// A status bar of fixed place and width with three sunken panels: 0 from 0 to
// 100 px (centred), 1 from 100 to 200 px (centred), 2 from 200 px to the right
// end (right-justified). No size grip. A text that the bar's font (the
// desktop's, which may be larger than the layout's) would cut off at its
// panel's edges is drawn in the largest smaller size that shows it whole.
//   DejaVu Sans 16 pt, "02/01/2027" in panel 1 -> drawn at about 14 px, whole
class StatusBar : public QFrame {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent);
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    // The extent of a panel in the bar's coordinates.
    QRect PanelRect(int panel) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The font panel `panel`'s text is drawn in, inside `inside`.
    QFont PanelFont(int panel, const QRect& inside) const;

    QString m_texts[3];
};

// ---- Timers ------------------------------------------------------------------

// "Not enough timers available": the platform could not provide a timer.
class EOutOfResources : public limitcalc::Exception {
public:
    EOutOfResources() : Exception("Not enough timers available") {}
};

// A timer with the rules the reveal and the clock rely on:
// - armed exactly while Enabled, Interval != 0 and a handler is set; arming
//   starts a fresh period (first tick one interval later);
// - SetEnabled with the value it already has changes nothing (no restart);
//   SetEnabled(false) disarms at once;
// - ticks are merged, never pile up; delivered through Dispatch(), so a failure
//   goes to the error box and leaves the timer as it was;
// - precise timing (not coarse).
// When the platform gives no timer, arming throws EOutOfResources and the timer
// stays enabled without ticking.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, int intervalMs, bool enabled);
    void SetOnTimer(Event handler);
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetInterval(int intervalMs);
    int Interval() const;
    bool Armed() const;
    // Milliseconds until the next tick; -1 when not armed.
    int RemainingTime() const;
    // Delivers one tick now, as the message loop would (tests).
    void Tick();
    // Tests: makes every later arming fail as if the platform had no timer left.
    static void SetArmingFailsForTesting(bool fail);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void UpdateArming();
    void Arm();
    void Disarm();
    Event m_handler;
    int m_intervalMs;
    bool m_enabled;
    int m_timerId = 0;       // 0: not armed
    bool m_ticking = false;  // the handler is running
};

}  // namespace limitcalc::ui
