// The main window's construction: its controls built from the design tables
// below, the menu, the two looks of the readouts, the display updates of the
// core, and the window's size and first placement.
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Accessibility.h"
#include "AppIcons.h"
#include "DesktopLooks.h"
#include "LayoutFont.h"
#include "Unit2.h"
#include "WindowPlacement.h"

TpnlVisorPri* pnlVisorPri = nullptr;

namespace {

using namespace limitcalc::ui;

// ---- Colours ---------------------------------------------------------------

// The colours a control's text can take. The system colours come from the
// desktop's palette; the rest are fixed.
enum class Ink {
    Inherit,        // the parent's (no text of its own)
    Highlight,      // the desktop's colour for selected items
    MenuHighlight,  // the desktop's colour for the highlighted item of a menu
    WindowText,     // the desktop's colour for text in windows
    Navy,
    Teal,
};

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// The colour the desktop's menus highlight their current item with: what a
// QMenu paints its selected item with is the highlight of the menus' palette
// (which a platform theme may set apart from the other widgets').
QColor MenuHighlightColour() {
    return QApplication::palette("QMenu").color(QPalette::Active, QPalette::Highlight);
}

QColor InkColour(Ink ink, const QPalette& system) {
    switch (ink) {
        case Ink::Highlight:
            return system.color(QPalette::Active, QPalette::Highlight);
        case Ink::MenuHighlight:
            return MenuHighlightColour();
        case Ink::WindowText:
            return system.color(QPalette::Active, QPalette::WindowText);
        case Ink::Navy:
            return kNavy;
        case Ink::Teal:
            return kTeal;
        case Ink::Inherit:
            break;
    }
    return {};
}

// Gives a control's text its colour in the palette role that control draws it
// with.
void SetInk(QWidget* widget, const QColor& colour) {
    if (auto* box = qobject_cast<GroupBox*>(widget)) {
        box->SetCaptionColor(colour);
        return;
    }
    if (auto* panel = qobject_cast<Panel*>(widget)) {
        panel->SetTextColor(colour);
        return;
    }
    QPalette palette = widget->palette();
    if (qobject_cast<EditField*>(widget) || qobject_cast<DropDown*>(widget)) {
        palette.setColor(QPalette::Text, colour);
    } else if (qobject_cast<PushButton*>(widget)) {
        palette.setColor(QPalette::ButtonText, colour);
    } else {
        palette.setColor(QPalette::WindowText, colour);
    }
    widget->setPalette(palette);
}

// ---- Fonts -----------------------------------------------------------------

// A font by its character (em) height in pixels at 96 dpi.
QFont DesignFont(const char* family, int pixelSize, bool bold) {
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The desktop's menu font, whole: none of its attributes is taken from the
// window's font (whose style hint would make Qt load the same face a second
// time for the menu bar).
QFont DesktopMenuFont() {
    QFont font = QApplication::font("QMenuBar");
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

struct FontSpec {
    int pixelSize = 0;  // 0: the parent's font
    bool bold = false;
};

constexpr FontSpec kNoFont{0, false};
constexpr FontSpec kBold13{13, true};
constexpr FontSpec kBold15{15, true};
constexpr FontSpec kBold16{16, true};
constexpr FontSpec kRegular23{23, false};

// ---- The controls ----------------------------------------------------------

// Creates one control into its member of the window.
using Creator = QWidget* (*)(TpnlVisorPri& window, QWidget* parent);

template <class Kind, Kind* TpnlVisorPri::*member>
QWidget* Create(TpnlVisorPri& window, QWidget* parent) {
    window.*member = new Kind(parent);
    return window.*member;
}

constexpr int kSizedToText = -1;  // no design width: the label starts empty
constexpr int kNoTab = -1;        // not in the keyboard order

struct ControlRow {
    const char* name;
    const char* parent;  // "" for the window's client area
    Creator create;
    int left, top, width, height;
    const char* text;  // caption or start text (UTF-8)
    FontSpec font;
    Ink ink;
    const char* tooltip;  // "" for none
    int tab;              // place in the parent's keyboard order
    bool visible;         // at start
};

using W = TpnlVisorPri;

// Every control of the window in creation order: a later one lies on top of an
// earlier sibling it overlaps (GroupBox3 over the top row of GroupBox2,
// StatusBar1 over the bottom rows of pnlmMolduraVisor).
// clang-format off
const ControlRow kControls[] = {
    {"GroupBox1", "", Create<GroupBox, &W::GroupBox1>, 11, 2, 693, 176,
     "DADOS DO ALTO FALANTE", kBold13, Ink::Highlight, "", 3, false},
    {"Label20", "GroupBox1", Create<Label, &W::Label20>, 13, 31, 137, 18,
     "Tipo de Transdutor", kBold15, Ink::Navy, "", kNoTab, true},
    {"ComboBox2", "GroupBox1", Create<DropDown, &W::ComboBox2>, 182, 29, 177, 24,
     "    ALTO FALANTE", kBold13, Ink::MenuHighlight, "SELECIONE tipo de transdutor", 3, true},
    {"Label3", "GroupBox1", Create<Label, &W::Label3>, 13, 71, 194, 18,
     "Impedância nominal (Ohms)", kBold15, Ink::Navy, "", kNoTab, true},
    {"Edit1", "GroupBox1", Create<EditField, &W::Edit1>, 295, 68, 65, 24,
     "8", kBold13, Ink::Highlight, "DIGITE a impedância do alto falante", 0, true},
    {"Label4", "GroupBox1", Create<Label, &W::Label4>, 13, 111, 224, 18,
     "Número de falantes em paralelo", kBold15, Ink::Navy, "", kNoTab, true},
    {"Edit2", "GroupBox1", Create<EditField, &W::Edit2>, 295, 107, 65, 24,
     "4", kBold13, Ink::Highlight, "DIGITE o numero de falantes em paralelo", 1, true},
    {"Label2", "GroupBox1", Create<Label, &W::Label2>, 13, 149, 267, 18,
     "Potência NBR / AES do falante (Watts)", kBold15, Ink::Navy, "", kNoTab, true},
    {"Edit3", "GroupBox1", Create<EditField, &W::Edit3>, 295, 145, 65, 24,
     "600", kBold13, Ink::Highlight, "DIGITE a potência de cada falante", 2, true},
    {"Label1", "GroupBox1", Create<Label, &W::Label1>, 374, 112, 173, 18,
     "Impedância resultante = ", kBold15, Ink::Navy, "", kNoTab, true},
    {"Label5", "GroupBox1", Create<Label, &W::Label5>, 567, 112, kSizedToText, 18,
     "", kBold15, Ink::WindowText, "", kNoTab, true},
    {"Label9", "GroupBox1", Create<Label, &W::Label9>, 373, 150, 204, 18,
     "Potência total dos falantes = ", kBold15, Ink::Navy, "", kNoTab, true},
    {"Label12", "GroupBox1", Create<Label, &W::Label12>, 586, 150, kSizedToText, 16,
     "", kBold13, Ink::WindowText, "", kNoTab, true},
    {"GroupBox4", "GroupBox1", Create<GroupBox, &W::GroupBox4>, 374, 24, 305, 81,
     "    Compressão Térmica no Alto-falante    ", kBold15, Ink::Highlight, "", 4, true},
    {"RadioButton1", "GroupBox4", Create<RadioButton, &W::RadioButton1>, 12, 32, 249, 17,
     "Compressão térmica máxima", kBold15, Ink::Navy, "", 1, true},
    {"RadioButton2", "GroupBox4", Create<RadioButton, &W::RadioButton2>, 12, 52, 287, 25,
     "Metade da compressão térmica max. ", kBold15, Ink::Navy, "", 0, true},

    {"GroupBox2", "", Create<GroupBox, &W::GroupBox2>, 8, 248, 697, 155,
     "DADOS DO AMPLIFICADOR", kBold13, Ink::MenuHighlight, "", 0, false},
    {"Label7", "GroupBox2", Create<Label, &W::Label7>, 13, 32, 160, 18,
     "Potência por canal em ", kBold15, Ink::Navy, "", kNoTab, true},
    {"Label18", "GroupBox2", Create<Label, &W::Label18>, 175, 32, kSizedToText, 18,
     "", kBold15, Ink::WindowText, "", kNoTab, true},
    {"Edit4", "GroupBox2", Create<EditField, &W::Edit4>, 228, 29, 61, 24,
     "3200", kBold13, Ink::MenuHighlight, "DIGITE a potência final do amplificador por canal", 0, true},
    {"Label15", "GroupBox2", Create<Label, &W::Label15>, 295, 32, 39, 18,
     "Watts", kBold15, Ink::Navy, "", kNoTab, true},
    {"Label17", "GroupBox2", Create<Label, &W::Label17>, 560, 32, 52, 18,
     "CT ==>", kBold15, Ink::Navy, "", kNoTab, false},
    {"Edit8", "GroupBox2", Create<EditField, &W::Edit8>, 617, 29, 57, 24,
     "1", kBold13, Ink::MenuHighlight, "", 1, false},
    {"GroupBox7", "GroupBox2", Create<GroupBox, &W::GroupBox7>, 4, 62, 689, 91,
     "___________________Sensibilidade (Escolha uma opção ou digite o valor)__________________ ",
     kBold15, Ink::MenuHighlight, "", 2, true},
    {"GroupBox6", "GroupBox7", Create<GroupBox, &W::GroupBox6>, 6, 16, 340, 73,
     "", kNoFont, Ink::Inherit, "", 0, true},
    {"Button2", "GroupBox6", Create<PushButton, &W::Button2>, 10, 14, 113, 23,
     "4dBu / 1,228V", kBold13, Ink::MenuHighlight, "", 0, true},
    {"Button3", "GroupBox6", Create<PushButton, &W::Button3>, 10, 43, 113, 23,
     "0dBu / 775mV", kBold13, Ink::MenuHighlight, "", 1, true},
    {"Label11", "GroupBox6", Create<Label, &W::Label11>, 135, 26, 58, 26,
     "==>> ", kRegular23, Ink::Navy, "", kNoTab, true},
    {"Edit7", "GroupBox6", Create<EditField, &W::Edit7>, 191, 28, 57, 26,
     "4", kBold15, Ink::MenuHighlight, "DIGITE a sensibilidade do amplificador em dBu", 2, true},
    {"Label13", "GroupBox6", Create<Label, &W::Label13>, 254, 29, 32, 19,
     "dBu", kBold16, Ink::Navy, "", kNoTab, true},
    {"GroupBox5", "GroupBox7", Create<GroupBox, &W::GroupBox5>, 344, 16, 335, 73,
     "", kNoFont, Ink::Inherit, "", 1, true},
    {"Button4", "GroupBox5", Create<PushButton, &W::Button4>, 9, 14, 113, 23,
     "20x / 26dB", kBold13, Ink::MenuHighlight, "", 1, true},
    {"Button5", "GroupBox5", Create<PushButton, &W::Button5>, 9, 43, 113, 23,
     "40x / 32dB", kBold13, Ink::MenuHighlight, "", 0, true},
    {"Label6", "GroupBox5", Create<Label, &W::Label6>, 136, 26, 58, 26,
     "==>> ", kRegular23, Ink::Navy, "", kNoTab, true},
    {"Edit6", "GroupBox5", Create<EditField, &W::Edit6>, 192, 28, 57, 26,
     "", kBold15, Ink::MenuHighlight, "DIGITE a sensibilidade em dB do amplificador", 2, true},
    {"Label14", "GroupBox5", Create<Label, &W::Label14>, 261, 29, 22, 19,
     "dB", kBold16, Ink::Navy, "", kNoTab, true},

    {"GroupBox3", "", Create<GroupBox, &W::GroupBox3>, 10, 179, 695, 70,
     "DADOS DO CROSSOVER / GERENCIADOR", kBold13, Ink::MenuHighlight, "", 1, false},
    {"Label19", "GroupBox3", Create<Label, &W::Label19>, 13, 36, 93, 18,
     "Equipamento", kBold15, Ink::Navy, "", kNoTab, true},
    {"ComboBox1", "GroupBox3", Create<DropDown, &W::ComboBox1>, 112, 32, 225, 24,
     "Quorvent QX 8", kBold13, Ink::MenuHighlight, "SELECIONE marca do gerenciador empregado", 1, true},
    {"Label10", "GroupBox3", Create<Label, &W::Label10>, 349, 26, 207, 18,
     "Frequência de corte superior", kBold15, Ink::Navy, "", kNoTab, true},
    {"Label16", "GroupBox3", Create<Label, &W::Label16>, 349, 42, 240, 18,
     "aplicada a estes alto falantes (Hz) ", kBold15, Ink::Navy, "", kNoTab, true},
    {"Edit5", "GroupBox3", Create<EditField, &W::Edit5>, 601, 32, 60, 24,
     "1000", kBold13, Ink::MenuHighlight, "", 0, true},

    {"pnlmMolduraVisor", "", Create<Panel, &W::pnlmMolduraVisor>, 8, 404, 697, 85,
     "", kNoFont, Ink::Inherit, "", 2, false},
    {"Panel1", "pnlmMolduraVisor", Create<Panel, &W::Panel1>, 6, 7, 678, 68,
     "", kNoFont, Ink::Inherit, "", 0, true},
    {"Button1", "Panel1", Create<PushButton, &W::Button1>, 11, 10, 178, 49,
     "CALCULAR", kBold15, Ink::Teal, "", 3, true},
    {"Panel3", "Panel1", Create<Panel, &W::Panel3>, 213, 9, 145, 49,
     "THRESHOLD", kBold13, Ink::Inherit, "", kNoTab, true},
    {"Panel4", "Panel1", Create<Panel, &W::Panel4>, 369, 9, 145, 49,
     "ATTACK", kBold13, Ink::Inherit, "", kNoTab, true},
    {"Panel5", "Panel1", Create<Panel, &W::Panel5>, 524, 9, 145, 49,
     "RELEASE", kBold13, Ink::Inherit, "", kNoTab, true},

    {"StatusBar1", "", Create<StatusBar, &W::StatusBar1>, 0, 486, 705, 24,
     "", kNoFont, Ink::Inherit, "", kNoTab, true},
};
// clang-format on

// The rows of the two drop-down boxes, in list order (not sorted).
struct DropDownRows {
    const char* name;
    std::vector<const char*> rows;
};

const DropDownRows kDropDownRows[] = {
    {"ComboBox2", {"    ALTO FALANTE", "DRIVER / TWEETER"}},
    {"ComboBox1",
     {"Quorvent - QX 8", "XTA - DP 4xx", "BEHRINGER - DCX 2496", "KLARK TEKNIK - DN 9848E",
      "BSS - OMNIDRIVE/MINIDRIVE"}},
};

// The radio button checked at start; the other of its group starts unchecked.
constexpr const char* kCheckedAtStart = "RadioButton2";

// The bevels and fill of the panels. The readouts' colours are their look.
enum class Fill { ButtonFace, Black, Look };

struct PanelRow {
    const char* name;
    Panel::Bevel outer;
    Panel::Bevel inner;
    bool sunkenBorder;
    Fill fill;
};

const PanelRow kPanels[] = {
    {"pnlmMolduraVisor", Panel::Bevel::Raised, Panel::Bevel::Raised, true, Fill::ButtonFace},
    {"Panel1", Panel::Bevel::Lowered, Panel::Bevel::Lowered, false, Fill::Black},
    {"Panel3", Panel::Bevel::None, Panel::Bevel::None, false, Fill::Look},
    {"Panel4", Panel::Bevel::None, Panel::Bevel::None, false, Fill::Look},
    {"Panel5", Panel::Bevel::None, Panel::Bevel::None, false, Fill::Look},
};

// ---- What assistive technology reads ---------------------------------------

// The readouts, each named by its heading, which is also its caption in the
// stale look.
struct ReadoutRow {
    Panel* TpnlVisorPri::*panel;
    const char* heading;
};

const ReadoutRow kReadouts[] = {
    {&W::Panel3, "THRESHOLD"},
    {&W::Panel4, "ATTACK"},
    {&W::Panel5, "RELEASE"},
};

// The accessible name of each field and drop-down box: the captions of the
// labels beside it in reading order (or a word where the only label is a
// unit), then the unit label after it in parentheses. Names follow the
// labels' captions as the core changes them. The label beside the field
// also becomes its buddy, so the two are related for assistive technology.
struct AccessibleNameRow {
    const char* control;
    const char* buddy;
    std::vector<const char*> before;  // label names, or a word as it is
    const char* unit;                 // a label name; "" for none
};

const AccessibleNameRow kAccessibleNames[] = {
    {"ComboBox2", "Label20", {"Label20"}, ""},
    {"Edit1", "Label3", {"Label3"}, ""},
    {"Edit2", "Label4", {"Label4"}, ""},
    {"Edit3", "Label2", {"Label2"}, ""},
    {"ComboBox1", "Label19", {"Label19"}, ""},
    {"Edit5", "Label16", {"Label10", "Label16"}, ""},
    {"Edit4", "Label7", {"Label7", "Label18"}, "Label15"},
    {"Edit7", "Label13", {"Sensibilidade"}, "Label13"},
    {"Edit6", "Label14", {"Sensibilidade"}, "Label14"},
};

// A group box's caption as a name: without the underscores and blanks that
// draw its rule.
QString GroupName(const QString& caption) {
    return QString(caption).remove(QLatin1Char('_')).simplified();
}

QString CaptionOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const Label*>(widget)) return label->Caption();
    if (auto* box = qobject_cast<const GroupBox*>(widget)) return GroupName(box->Caption());
    return {};
}

// Sets the names again from the current captions; Qt tells assistive
// technology about each name that changes.
void RefreshAccessibleNames(TpnlVisorPri& window) {
    auto captionOf = [&window](const char* part) {
        const QWidget* label = window.findChild<QWidget*>(QString::fromLatin1(part));
        return label != nullptr ? CaptionOf(label).trimmed() : QString::fromUtf8(part);
    };
    for (const AccessibleNameRow& row : kAccessibleNames) {
        QStringList words;
        for (const char* part : row.before) {
            const QString text = captionOf(part);
            if (!text.isEmpty()) words << text;
        }
        QString name = words.join(QLatin1Char(' '));
        if (*row.unit != '\0') name += QStringLiteral(" (%1)").arg(captionOf(row.unit));
        QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(row.control));
        if (control->accessibleName() != name) control->setAccessibleName(name);
        // A drop-down box's text is typed into a line edit of its own, which
        // assistive technology lists as a field of its own: it takes the name.
        if (auto* box = qobject_cast<QComboBox*>(control); box != nullptr && box->lineEdit()) {
            if (box->lineEdit()->accessibleName() != name) box->lineEdit()->setAccessibleName(name);
        }
    }
    for (GroupBox* box : window.findChildren<GroupBox*>()) {
        // A box without a caption stays unnamed: a screen reader passes over
        // it rather than read the group around it a second time.
        const QString name = GroupName(box->Caption());
        if (box->accessibleName() != name) box->setAccessibleName(name);
    }
}

// A readout's new caption, told to assistive technology as its new value.
// A result written again (a calculation that gives the same) is announced
// again; a heading written again (the stale look once more) is not.
void SetReadoutCaption(Panel* panel, const QString& caption, bool result = false) {
    if (panel->Caption() == caption) {
        if (result) AnnounceReadouts(panel);
        return;
    }
    panel->SetCaption(caption);
    NotifyPanelCaptionChanged(panel);
}

// How long a tooltip stays up once shown.
constexpr int kToolTipShownMs = 2500;

// A drop-down box shows up to this many rows when opened.
constexpr int kDropDownVisibleRows = 8;

bool TakesFocus(const QWidget* widget) {
    return qobject_cast<const EditField*>(widget) || qobject_cast<const DropDown*>(widget) ||
           qobject_cast<const RadioButton*>(widget) || qobject_cast<const PushButton*>(widget);
}

QStringList RowsOf(const char* name) {
    QStringList rows;
    for (const DropDownRows& entry : kDropDownRows) {
        if (std::string_view(entry.name) == name) {
            for (const char* text : entry.rows) {
                rows << QString::fromUtf8(text);
            }
        }
    }
    return rows;
}

// Sets a control's design-time text without raising any of its events (no
// handler is connected yet).
void SetStartText(QWidget* widget, const ControlRow& row) {
    const QString text = QString::fromUtf8(row.text);
    if (auto* box = qobject_cast<GroupBox*>(widget)) {
        box->SetCaption(text);
    } else if (auto* label = qobject_cast<Label*>(widget)) {
        label->SetCaption(text);
    } else if (auto* field = qobject_cast<EditField*>(widget)) {
        field->SetText(text);
    } else if (auto* dropDown = qobject_cast<DropDown*>(widget)) {
        dropDown->SetRows(RowsOf(row.name));
        dropDown->SetText(text);
        dropDown->setMaxVisibleItems(kDropDownVisibleRows);
    } else if (auto* radio = qobject_cast<RadioButton*>(widget)) {
        radio->setText(text);
        if (std::string_view(row.name) == kCheckedAtStart) {
            radio->SetChecked();
        }
    } else if (auto* panel = qobject_cast<Panel*>(widget)) {
        panel->SetCaption(text);
    } else if (auto* button = qobject_cast<PushButton*>(widget)) {
        button->setText(text);
    }
}

// ---- The controls the core writes to ----------------------------------------

using limitcalc::Control;

struct Target {
    Control control;
    QWidget* (*widget)(const TpnlVisorPri& window);
};

// clang-format off
const Target kTargets[] = {
    {Control::GroupBox1, [](const W& w) -> QWidget* { return w.GroupBox1; }},
    {Control::Label2, [](const W& w) -> QWidget* { return w.Label2; }},
    {Control::Label4, [](const W& w) -> QWidget* { return w.Label4; }},
    {Control::Label5, [](const W& w) -> QWidget* { return w.Label5; }},
    {Control::Label9, [](const W& w) -> QWidget* { return w.Label9; }},
    {Control::Label10, [](const W& w) -> QWidget* { return w.Label10; }},
    {Control::Label12, [](const W& w) -> QWidget* { return w.Label12; }},
    {Control::Label16, [](const W& w) -> QWidget* { return w.Label16; }},
    {Control::Label18, [](const W& w) -> QWidget* { return w.Label18; }},
    {Control::Edit6, [](const W& w) -> QWidget* { return w.Edit6; }},
    {Control::Edit7, [](const W& w) -> QWidget* { return w.Edit7; }},
    {Control::Edit8, [](const W& w) -> QWidget* { return w.Edit8; }},
    {Control::RadioButton1, [](const W& w) -> QWidget* { return w.RadioButton1; }},
    {Control::RadioButton2, [](const W& w) -> QWidget* { return w.RadioButton2; }},
    {Control::Panel3, [](const W& w) -> QWidget* { return w.Panel3; }},
    {Control::Panel4, [](const W& w) -> QWidget* { return w.Panel4; }},
    {Control::Panel5, [](const W& w) -> QWidget* { return w.Panel5; }},
};
// clang-format on

QWidget* TargetOf(const TpnlVisorPri& window, Control control) {
    for (const Target& target : kTargets) {
        if (target.control == control) {
            return target.widget(window);
        }
    }
    throw std::invalid_argument(std::string("no control ") + limitcalc::ControlName(control) +
                                " in the main window");
}

[[noreturn]] void WrongKind(const char* what, Control control) {
    throw std::invalid_argument(std::string(limitcalc::ControlName(control)) + " has no " + what);
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// ---- Fonts of fields not shown yet ------------------------------------------

// Holds a field's font changes back from Qt's text engine until the field is
// first seen. A QLineEdit lays its text out again in every font it is given,
// and the first layout in a font loads that font's files: built under the
// application's font (which the menu bar loads anyway) and given its own font
// as it appears, a field of an area that shows later costs nothing at start.
// The field's font() is its own font all along; only the layout waits.
class FontWhenSeen : public QObject {
public:
    explicit FontWhenSeen(QLineEdit* field) : QObject(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::FontChange:
                if (!field->isVisible()) {
                    m_pending = true;
                    return true;
                }
                break;
            // Shown, or drawn while hidden (a grab): the text is laid out in
            // the field's font before anything uses the layout.
            case QEvent::Show:
            case QEvent::Paint:
                field->removeEventFilter(this);
                if (m_pending) {
                    QEvent change(QEvent::FontChange);
                    QCoreApplication::sendEvent(field, &change);
                }
                deleteLater();
                break;
            default:
                break;
        }
        return false;
    }

private:
    bool m_pending = false;
};

// ---- Fitting the frame -------------------------------------------------------

// The height the menu bar takes at the top of the client area.
int MenuBarHeight(const QMainWindow* window) {
    const QWidget* bar = window->menuWidget();
    return bar != nullptr ? bar->sizeHint().height() : 0;
}

}  // namespace

// ---- The window --------------------------------------------------------------

TpnlVisorPri::TpnlVisorPri(QWidget* parent) : QMainWindow(parent) {
    pnlVisorPri = this;
    InstallLayoutFont();
    InstallAccessibility();
    setObjectName(QStringLiteral("pnlVisorPri"));
    setWindowTitle(QCoreApplication::applicationName());
    setWindowIcon(QIcon(QPixmap::fromImage(WindowIconImage())));

    const QPalette system = QApplication::palette();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, system.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, system.color(QPalette::WindowText));
    setPalette(palette);

    BuildControls();
    BuildMenu();
    // Until a window manager says otherwise, the classic frame.
    resize(FittedClientSize(kClassicFrame, MenuBarHeight(this)));
    BuildTimers();
    ConnectEvents();
}

TpnlVisorPri::~TpnlVisorPri() {
    if (pnlVisorPri == this) {
        pnlVisorPri = nullptr;
    }
}

void TpnlVisorPri::BuildControls() {
    const QPalette system = QApplication::palette();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    // Every control is built under the menu bar's font, which the start loads
    // anyway, so that no field lays its text out in a font it does not show yet
    // (see FontWhenSeen); then the client area takes the window's default again
    // and each control its own font; then the rows' texts, which the drop-down
    // boxes would otherwise measure again in each font they pass.
    setFont(DesignFont("MS Sans Serif", 11, false));
    client->setFont(DesktopMenuFont());
    std::map<std::string, QWidget*> byName{{"", client}};
    for (const ControlRow& row : kControls) {
        QWidget* widget = row.create(*this, byName.at(row.parent));
        widget->setObjectName(QString::fromLatin1(row.name));
        byName[row.name] = widget;
        if (auto* field = qobject_cast<EditField*>(widget)) {
            new FontWhenSeen(field);
        } else if (auto* dropDown = qobject_cast<DropDown*>(widget)) {
            new FontWhenSeen(dropDown->lineEdit());
        }
    }
    client->setFont(QFont());
    for (const ControlRow& row : kControls) {
        if (row.font.pixelSize != 0) {
            byName.at(row.name)->setFont(DesignFont("Arial", row.font.pixelSize, row.font.bold));
        }
    }
    for (const ControlRow& row : kControls) {
        QWidget* widget = byName.at(row.name);
        if (row.ink != Ink::Inherit) {
            SetInk(widget, InkColour(row.ink, system));
        }
        SetStartText(widget, row);
        if (*row.tooltip != '\0') {
            widget->setToolTip(QString::fromUtf8(row.tooltip));
            widget->setAccessibleDescription(QString::fromUtf8(row.tooltip));
            widget->setToolTipDuration(kToolTipShownMs);
        }
        if (!TakesFocus(widget)) {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        // After the text: a label keeps the width its text gave it (the
        // table's widths are those of the start texts in Arial; the stand-in
        // font may differ by a few pixels, and a label must not cut its text).
        const int width = qobject_cast<Label*>(widget) != nullptr ? widget->width() : row.width;
        widget->setGeometry(row.left, row.top, width, row.height);
        if (!row.visible) {
            widget->hide();
        }
    }

    for (const PanelRow& row : kPanels) {
        auto* panel = qobject_cast<Panel*>(byName.at(row.name));
        panel->SetBevels(row.outer, row.inner);
        panel->SetSunkenBorder(row.sunkenBorder);
        if (row.fill == Fill::ButtonFace) {
            panel->SetColor(system.color(QPalette::Button));
        } else if (row.fill == Fill::Black) {
            panel->SetColor(kBlack);
        }
    }
    MarkResultsStale();

    for (const ReadoutRow& row : kReadouts) {
        (this->*row.panel)->setAccessibleName(QString::fromLatin1(row.heading));
    }
    for (const AccessibleNameRow& row : kAccessibleNames) {
        qobject_cast<Label*>(byName.at(row.buddy))->setBuddy(byName.at(row.control));
    }
    RefreshAccessibleNames(*this);

    // The status bar: button text on button face (it takes the desktop's status
    // bar font itself).
    QPalette barPalette = StatusBar1->palette();
    barPalette.setColor(QPalette::Window, system.color(QPalette::Button));
    barPalette.setColor(QPalette::WindowText, system.color(QPalette::ButtonText));
    barPalette.setColor(QPalette::ButtonText, system.color(QPalette::ButtonText));
    StatusBar1->setPalette(barPalette);

    // Keyboard order. Tab visits the containers by their Tab values and, inside
    // each, its controls by theirs; the arrow keys move within one container.
    std::map<std::string, std::vector<const ControlRow*>> childrenOf;
    for (const ControlRow& row : kControls) {
        if (row.tab != kNoTab) {
            childrenOf[row.parent].push_back(&row);
        }
    }
    for (auto& [parent, children] : childrenOf) {
        std::stable_sort(children.begin(), children.end(),
                         [](const ControlRow* a, const ControlRow* b) { return a->tab < b->tab; });
    }
    std::vector<QWidget*> chain;
    auto visit = [&](auto&& self, const std::string& parent) -> void {
        std::vector<QWidget*> order;
        for (const ControlRow* row : childrenOf[parent]) {
            QWidget* widget = byName.at(row->name);
            if (TakesFocus(widget)) {
                order.push_back(widget);
                chain.push_back(widget);
            } else {
                self(self, row->name);
            }
        }
        if (!order.empty()) {
            SetKeyboardOrder(byName.at(parent), order);
        }
    };
    visit(visit, "");
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
    m_keyboardOrder = chain;
}

bool TpnlVisorPri::focusNextPrevChild(bool next) {
    // The areas appear after the window became active, so at first no control
    // has the focus, and Qt would start from wherever the window itself sits in
    // its focus chain; so does a menu bar left with the keyboard before any
    // control had the focus (it keeps it). Tab then enters the keyboard order
    // at its first control and Shift+Tab at its last, skipping what cannot
    // take the focus.
    if (focusWidget() != nullptr && focusWidget() != MainMenu1) {
        return QMainWindow::focusNextPrevChild(next);
    }
    auto takesTab = [this](const QWidget* widget) {
        return widget->isVisibleTo(this) && widget->isEnabled() &&
               (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    };
    QWidget* target = nullptr;
    if (next) {
        const auto found = std::find_if(m_keyboardOrder.begin(), m_keyboardOrder.end(), takesTab);
        if (found != m_keyboardOrder.end()) target = *found;
    } else {
        const auto found = std::find_if(m_keyboardOrder.rbegin(), m_keyboardOrder.rend(), takesTab);
        if (found != m_keyboardOrder.rend()) target = *found;
    }
    if (target == nullptr) return true;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Entered with the keyboard, a field selects its whole text; said here too,
    // since a window that is not active yet gets no focus event from setFocus.
    if (auto* field = qobject_cast<QLineEdit*>(target)) {
        field->selectAll();
    } else if (auto* box = qobject_cast<QComboBox*>(target); box && box->lineEdit()) {
        box->lineEdit()->selectAll();
    }
    return true;
}

void TpnlVisorPri::BuildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar is part of the window's designed height: never move it into
    // a desktop-wide global menu.
    MainMenu1->setNativeMenuBar(false);
    // Menus use the desktop's menu font, not the window's.
    MainMenu1->setFont(DesktopMenuFont());
    setMenuBar(MainMenu1);

    struct MenuRow {
        QMenu* TpnlVisorPri::*menu;
        const char* menuName;
        const char* menuCaption;
        QAction* TpnlVisorPri::*item;
        const char* itemName;
        const char* itemCaption;
        void (TpnlVisorPri::*handler)();
    };
    // Captions without '&': no mnemonic letters, and no shortcut keys.
    const MenuRow rows[] = {
        {&W::File1, "File1", "File", &W::Exit1, "Exit1", "Exit", &W::exit1Click},
        {&W::Help1, "Help1", "Help", &W::Sobre1, "Sobre1", "Sobre", &W::Sobre1Click},
    };
    for (const MenuRow& row : rows) {
        QMenu* menu = MainMenu1->addMenu(QString::fromUtf8(row.menuCaption));
        menu->setObjectName(QString::fromLatin1(row.menuName));
        QAction* item = menu->addAction(QString::fromUtf8(row.itemCaption));
        item->setObjectName(QString::fromLatin1(row.itemName));
        this->*row.menu = menu;
        this->*row.item = item;
        const auto handler = row.handler;
        connect(item, &QAction::triggered, this,
                [this, handler] { Dispatch([this, handler] { (this->*handler)(); }); });
    }
}

limitcalc::FieldTexts TpnlVisorPri::ReadFields() const {
    limitcalc::FieldTexts fields;
    fields.Edit1 = Utf8(Edit1->text());
    fields.Edit2 = Utf8(Edit2->text());
    fields.Edit3 = Utf8(Edit3->text());
    fields.Edit4 = Utf8(Edit4->text());
    fields.Edit5 = Utf8(Edit5->text());
    fields.Edit6 = Utf8(Edit6->text());
    fields.Edit7 = Utf8(Edit7->text());
    fields.Edit8 = Utf8(Edit8->text());
    fields.RadioButton1Checked = RadioButton1->isChecked();
    fields.RadioButton2Checked = RadioButton2->isChecked();
    return fields;
}

void TpnlVisorPri::Apply(const limitcalc::DisplayUpdate& update) {
    using limitcalc::UpdateKind;
    if (update.kind == UpdateKind::FreshLook) {
        ApplyFreshLook();
        return;
    }
    QWidget* target = TargetOf(*this, update.control);
    const QString text = QString::fromUtf8(update.text);
    switch (update.kind) {
        case UpdateKind::Caption:
            if (auto* label = qobject_cast<Label*>(target)) {
                label->SetCaption(text);
                RefreshAccessibleNames(*this);
            } else if (auto* box = qobject_cast<GroupBox*>(target)) {
                box->SetCaption(text);
                RefreshAccessibleNames(*this);
            } else if (auto* panel = qobject_cast<Panel*>(target)) {
                SetReadoutCaption(panel, text, /*result=*/true);
            } else {
                WrongKind("caption", update.control);
            }
            break;
        case UpdateKind::Text:
            // Raises the field's change event inside; its failure goes on out.
            if (auto* field = qobject_cast<EditField*>(target)) {
                field->SetText(text);
            } else {
                WrongKind("text", update.control);
            }
            break;
        case UpdateKind::Check:
            // Raises the button's click event inside when it was unchecked.
            if (auto* radio = qobject_cast<RadioButton*>(target)) {
                radio->SetChecked();
            } else {
                WrongKind("checked state", update.control);
            }
            break;
        case UpdateKind::Enable:
            target->setEnabled(update.enabled);
            break;
        case UpdateKind::FreshLook:
            break;
    }
}

void TpnlVisorPri::MarkResultsStale() {
    Panel* const readouts[] = {Panel3, Panel4, Panel5};
    for (Panel* panel : readouts) {
        panel->SetTextColor(kMoneyGreen);
    }
    for (Panel* panel : readouts) {
        panel->SetColor(kTeal);
    }
    for (const ReadoutRow& row : kReadouts) {
        SetReadoutCaption(this->*row.panel, QString::fromLatin1(row.heading));
    }
}

void TpnlVisorPri::ApplyFreshLook() {
    Panel* const readouts[] = {Panel3, Panel4, Panel5};
    for (Panel* panel : readouts) {
        panel->SetTextColor(kBlack);
    }
    for (Panel* panel : readouts) {
        panel->SetColor(kWhite);
    }
}

void TpnlVisorPri::ShowCentred() {
    if (!m_shownBefore) {
        m_shownBefore = true;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            // Its outer size with the classic frame: the designed one, or
            // larger where the menu bar needs it.
            move(CentredTopLeft(screen->virtualGeometry(), size().grownBy(kClassicFrame)));
        }
        // With a window manager the frame's thickness is known only once the
        // window is shown and framed: then the window comes to the designed
        // outer size, or just so much larger that the controls show whole
        // below the menu bar, centred again by that size, narrowed and moved
        // onto the screen's free area where it would leave it.
        if (PlatformReportsFrames()) {
            new FramePlacer(this, [this](const QMargins& frame) {
                const QSize client = FittedClientSize(frame, MenuBarHeight(this));
                const QScreen* primary = QGuiApplication::primaryScreen();
                if (primary == nullptr) return FramedPlace{client, pos()};
                const QPoint centred =
                    CentredTopLeft(primary->virtualGeometry(), client.grownBy(frame));
                const QScreen* on = QGuiApplication::screenAt(centred);
                if (on == nullptr) on = primary;
                return PlaceFramed(on->availableGeometry(), centred, client, frame);
            });
        }
    }
    show();
    // A program's new window takes the keyboard, so that the first key (Tab
    // into a field, which then selects its text) reaches it as an active one.
    activateWindow();
}

void TpnlVisorPri::exit1Click() { close(); }

void TpnlVisorPri::Sobre1Click() {
    if (TForm2* about = EnsureForm2()) {
        about->ShowModal();
        // The dialog has no owner that the platform would hand the keyboard
        // back to: the main window takes it again, on the control that had it.
        activateWindow();
    }
}
