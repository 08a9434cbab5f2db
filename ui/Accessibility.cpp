#include "Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "AccessibleText.h"
#include "AtspiGuard.h"
#include "Controls.h"
#include "Unit2.h"

namespace limitcalc::ui {

namespace {

// A label that only draws arrows ("==>> " before a field): decoration, which
// a screen reader would read out as "equals equals greater greater".
bool IsDecoration(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr) return false;
    const QString text = label->text().trimmed();
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('=') || c == QLatin1Char('>') || c.isSpace();
    });
}

// The children a container shows to assistive technology: its child
// widgets, less decoration and those hidden for good (hidden by the program;
// a container that is only not shown yet keeps its children, which show with
// it).
QList<QWidget*> ShownChildren(const QWidget* container) {
    QList<QWidget*> shown;
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && !child->isHidden() && !IsDecoration(child))
            shown << child;
    }
    return shown;
}

// A container whose hidden-for-good children are left out of the tree.
class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(ShownChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = ShownChildren(widget());
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return int(ShownChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }
};

// The window's client area: the groups the start-up reveal has shown so
// far, each added (and told, see TellShownLater) as it appears.
constexpr char kClientAreaName[] = "ClientArea";

// A group box: named by its caption (set as its accessible name); one
// without a caption is an unnamed pane, which a screen reader passes over
// instead of reading the group around it twice.
class GroupBoxAccessible : public ContainerAccessible {
public:
    explicit GroupBoxAccessible(GroupBox* box) : ContainerAccessible(box, QAccessible::Grouping) {}

    QAccessible::Role role() const override {
        return Box()->Caption().trimmed().isEmpty() ? QAccessible::Pane : QAccessible::Grouping;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && Box()->Caption().trimmed().isEmpty()) return {};
        return QAccessibleWidget::text(kind);
    }

private:
    GroupBox* Box() const { return static_cast<GroupBox*>(widget()); }
};

// A panel. One that holds no control is a readout: a label whose name and
// text are its caption, which a screen reader reads again at will (flat
// review). One that holds controls is an unnamed pane.
class PanelAccessible : public ContainerAccessible, public PieceTextInterface {
public:
    explicit PanelAccessible(Panel* panel) : ContainerAccessible(panel, QAccessible::StaticText) {}

    // Decided when asked: the interface may be made while the window is
    // still being built, before the panel has its children.
    bool IsReadout() const { return childCount() == 0; }

    QAccessible::Role role() const override {
        return IsReadout() ? QAccessible::StaticText : QAccessible::Pane;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && IsReadout()) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (!IsReadout()) return QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name || kind == QAccessible::Value) return FullText();
        return {};
    }

    QString FullText() const override { return static_cast<const Panel*>(widget())->Caption(); }
};

// A radio button without the label relation to its group box that Qt adds:
// a screen reader reads the group's name as the button's context already,
// and would read it a second time from the relation.
class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(RadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return Button()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        return s;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto all = QAccessibleWidget::relations(match);
        all.removeIf([this](const auto& relation) {
            return relation.second == QAccessible::Label && relation.first != nullptr &&
                   relation.first->object() == widget()->parentWidget();
        });
        return all;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            Button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    RadioButton* Button() const { return static_cast<RadioButton*>(widget()); }
};

// A control's relations without the labels that hold only part of its
// name: a screen reader reads a label relation in place of the name, so a
// field labelled by its unit alone would be heard as "dBu".
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> WholeLabelsOnly(
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations, const QString& name) {
    relations.removeIf([&name](const auto& relation) {
        return relation.second == QAccessible::Label &&
               (relation.first == nullptr ||
                relation.first->text(QAccessible::Name).trimmed() != name.trimmed());
    });
    return relations;
}

// Whether a drop-down box is named by its accessible name (the label beside
// it), which no row chosen changes, rather than by its text.
bool NamedByLabel(const DropDown* box) { return !box->accessibleName().isEmpty(); }

// A drop-down box: Qt's own interface, but named by the box's accessible
// name. Its children are the list, then the box's text field. The box has
// the focus while its text is edited, and a screen reader speaks caret moves
// only in the object it holds as focused: so the box answers for its text
// (the text field's own text interface) and tells its caret moves.
class DropDownAccessible : public QAccessibleWidget {
public:
    explicit DropDownAccessible(DropDown* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            QAccessibleInterface* text = child(1);
            return text != nullptr ? text->textInterface() : nullptr;
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && NamedByLabel(Box())) return widget()->accessibleName();
        if (kind == QAccessible::Value || kind == QAccessible::Name) return Box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        return WholeLabelsOnly(QAccessibleWidget::relations(match), text(QAccessible::Name));
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->ListOpen();
        s.editable = Box()->isEditable();
        return s;
    }

    int childCount() const override { return Box()->lineEdit() != nullptr ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Box()->List());
        if (index == 1 && Box()->lineEdit() != nullptr) {
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == Box()->List()) return 0;
        if (Box()->lineEdit() != nullptr && child->object() == Box()->lineEdit()) return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* edit = Box()->lineEdit();
        if (edit != nullptr && edit->isVisible() &&
            QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y)) {
            return child(1);
        }
        return nullptr;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (Box()->ListOpen()) {
                Box()->hidePopup();
            } else {
                Box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    DropDown* Box() const { return static_cast<DropDown*>(widget()); }
};

// An edit field, or the text of a drop-down box: editable text whose pieces
// (words, sentences...) are answered by PieceTextInterface, not by Qt's
// QLineEdit interface, which hangs on a word or sentence at the end.
class LineEditAccessible : public QAccessibleWidget,
                           public PieceTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // A field hidden for good (one that only holds a value for the program)
    // is not there for assistive technology, nor are its text changes.
    bool isValid() const override { return QAccessibleWidget::isValid() && !widget()->isHidden(); }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return FullText();
        return QAccessibleWidget::text(kind);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        return WholeLabelsOnly(QAccessibleWidget::relations(match), text(QAccessible::Name));
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value) {
            Edit()->setText(text);
            return;
        }
        QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Edit()->isReadOnly();
        s.readOnly = Edit()->isReadOnly();
        s.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        // A drop-down box has the focus for its text: a screen reader takes
        // the text's changes (a row chosen, a character typed) only from a
        // focused object. (Its caret moves are told as the box's.)
        // (The box may be the focus widget with its text as focus proxy, so
        // that neither says it has the focus.)
        if (auto* box = qobject_cast<DropDown*>(Edit()->parentWidget())) {
            QWidget* focus = QApplication::focusWidget();
            s.focused =
                s.focused || (focus != nullptr && (focus == box || box->isAncestorOf(focus)));
        }
        return s;
    }

    // What a screen reader may read: nothing of a password.
    QString FullText() const override {
        return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : QString();
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
        *startOffset = int(Edit()->selectionStart());
        *endOffset = int(Edit()->selectionEnd());
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        const Range range = Clamped(startOffset, endOffset);
        Edit()->setSelection(range.start, range.end - range.start);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override {
        Edit()->setCursorPosition(ClampOffset(position));
    }

    // On the screen, from a layout of the text like the field's own, made
    // once for each text and kept: each character at a constant cost,
    // placed from the caret, which knows how far the text is scrolled.
    QRect characterRect(int offset) const override {
        const QString all = FullText();
        if (offset < 0 || offset >= all.size()) return {};
        const TextPiece piece = PieceAt(all, offset, QAccessible::CharBoundary);
        const QTextLine line = Line(all);
        if (!line.isValid()) return {};
        if (!m_edges.empty()) return OnScreen(line, m_edges[piece.start], m_edges[piece.end]);
        // The character's two edges, wherever its direction puts them.
        int at = piece.start;
        const qreal leading = line.cursorToX(&at, QTextLine::Leading);
        at = piece.start;
        const qreal trailing = line.cursorToX(&at, QTextLine::Trailing);
        return OnScreen(line, std::min(leading, trailing), std::max(leading, trailing));
    }
    QRect RangeRect(int start, int end) const override {
        const QString all = FullText();
        start = std::clamp(start, 0, int(all.size()));
        end = std::clamp(end, start, int(all.size()));
        if (start == end) return {};
        const QTextLine line = Line(all);
        if (!line.isValid()) return {};
        // Text of one direction runs from the start's edge to the end's; in
        // text of both directions a range may lie in pieces, each character
        // in its place.
        if (m_mixedDirections) return PieceTextInterface::RangeRect(start, end);
        qreal left = EdgeAt(line, start);
        qreal right = EdgeAt(line, end);
        if (right < left) std::swap(left, right);
        return OnScreen(line, left, right);
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        (void)startIndex;
        Edit()->setCursorPosition(ClampOffset(endIndex));
    }

    // Edits made through assistive technology: the offsets clamped to the
    // text (a start after the end takes the two the other way round), the
    // new text set whole. Setting the text clears the field's undo history,
    // which would otherwise keep a record for every character inserted or
    // removed (a client replacing a long text again and again would have it
    // grow without bound); the caret goes to the end of the change.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override {
        const int at = ClampOffset(offset);
        replaceText(at, at, text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const Range range = Clamped(startOffset, endOffset);
        const QString all = Edit()->text();
        const qsizetype room =
            std::max<qsizetype>(0, Edit()->maxLength() - (all.size() - (range.end - range.start)));
        const QString inserted = text.left(room);
        if (range.start == range.end && inserted.isEmpty()) return;
        QString changed = all;
        changed.replace(range.start, range.end - range.start, inserted);
        Edit()->setText(changed);
        Edit()->setCursorPosition(int(range.start + inserted.size()));
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

    struct Range {
        int start;
        int end;
    };
    int ClampOffset(int offset) const { return std::clamp(offset, 0, int(Edit()->text().size())); }
    Range Clamped(int startOffset, int endOffset) const {
        const int start = ClampOffset(startOffset);
        const int end = ClampOffset(endOffset);
        return {std::min(start, end), std::max(start, end)};
    }

    // The one line of `all` laid out in the field's font and direction, kept
    // while the text and the font stay the same (the kept copy shares the
    // field's text, so the same data means the same text).
    QTextLine Line(const QString& all) const {
        const QFont font = Edit()->font();
        if (m_layout == nullptr || m_laidOut.constData() != all.constData() ||
            m_laidOut.size() != all.size() || m_layout->font() != font) {
            m_laidOut = all;
            m_mixedDirections = std::any_of(all.begin(), all.end(), [](QChar c) {
                const QChar::Direction d = c.direction();
                return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE ||
                       d == QChar::DirRLO || d == QChar::DirRLI;
            });
            m_layout = std::make_unique<QTextLayout>(all, font);
            QTextOption option;
            option.setTextDirection(Edit()->layoutDirection());
            option.setWrapMode(QTextOption::NoWrap);
            m_layout->setTextOption(option);
            m_layout->beginLayout();
            QTextLine line = m_layout->createLine();
            if (line.isValid()) line.setLineWidth(1e9);
            m_layout->endLayout();
            m_origin = {};
            FindEdges(all);
        }
        return m_layout->lineCount() > 0 ? m_layout->lineAt(0) : QTextLine();
    }

    // Where each offset of the text lies on the line, read once from the
    // glyphs the layout placed, where each character (a surrogate pair as
    // one) has a glyph of its own, in reading order: left-to-right text
    // without ligatures or marks drawn over the character before. Qt's own
    // cursorToX adds up every glyph before the offset at each call, which
    // made asking for each character of a long text cost the square of its
    // length. Otherwise (right-to-left text, shaped scripts) there is no
    // table and the layout is asked each time.
    void FindEdges(const QString& all) const {
        m_edges.clear();
        if (m_mixedDirections || all.isEmpty() || m_layout->lineCount() == 0) return;
        const QTextLine line = m_layout->lineAt(0);
        std::vector<qreal> glyphs;
        for (const QGlyphRun& run : line.glyphRuns()) {
            for (const QPointF& at : run.positions()) glyphs.push_back(at.x());
        }
        std::vector<qreal> edges(size_t(all.size()) + 1);
        size_t glyph = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i].isLowSurrogate() && i > 0 && all[i - 1].isHighSurrogate()) {
                edges[size_t(i)] = edges[size_t(i - 1)];
                continue;
            }
            if (glyph >= glyphs.size() || (glyph > 0 && glyphs[glyph] < glyphs[glyph - 1])) return;
            edges[size_t(i)] = glyphs[glyph++];
        }
        if (glyph != glyphs.size()) return;
        edges.back() = line.cursorToX(int(all.size()));
        if (edges.back() < edges[edges.size() - 2]) return;
        m_edges = std::move(edges);
    }
    qreal EdgeAt(const QTextLine& line, int offset) const {
        return m_edges.empty() ? line.cursorToX(offset) : m_edges[size_t(offset)];
    }

    // [left, right) of the line, on the screen: placed from the caret, which
    // knows how far the text is scrolled (asked again only when the caret,
    // the text or the field's place changes: the field measures the text
    // before the caret for it).
    QRect OnScreen(const QTextLine& line, qreal left, qreal right) const {
        const int cursor = Edit()->cursorPosition();
        const QRect place(Edit()->mapToGlobal(QPoint(0, 0)), Edit()->size());
        if (!m_origin.valid || m_origin.cursor != cursor || m_origin.place != place) {
            const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            m_origin = {true,        cursor,
                        place,       caret.center().x() - EdgeAt(line, cursor),
                        caret.top(), caret.height()};
        }
        const qreal origin = m_origin.x;
        const int x = int(std::floor(origin + left + 0.5));
        const int width = std::max(1, int(std::floor(origin + right + 0.5)) - x);
        return QRect(place.topLeft() + QPoint(x, m_origin.top), QSize(width, m_origin.height));
    }

    struct Origin {
        bool valid = false;
        int cursor = 0;
        QRect place;  // the field on the screen
        qreal x = 0;  // where the line starts, in the field
        int top = 0;
        int height = 0;
    };

    mutable QString m_laidOut;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable std::vector<qreal> m_edges;
    mutable Origin m_origin;
    mutable bool m_mixedDirections = false;
};

// The status bar and its three panels (the time, the date, the title), each
// a label a screen reader reads at will. The panels are drawn by the bar, so
// each is represented by an object (not a widget) of the bar's. The clock's
// ticks tell assistive technology nothing: it would chatter every second.
constexpr char kStatusPanelName[] = "StatusBarPanel";
constexpr int kStatusPanels = 3;

// The object that stands for piece `index` of `owner` (a status bar panel, a
// passage of a dialog) where no widget of its own does: made at the first
// question and kept as the owner's child, so that a screen reader gets the
// same object each time.
QObject* PieceObject(QObject* owner, const char* name, int index) {
    for (QObject* child : owner->children()) {
        if (child->objectName() == QLatin1String(name) &&
            child->property("piece").toInt() == index) {
            return child;
        }
    }
    auto* object = new QObject(owner);
    object->setObjectName(QLatin1String(name));
    object->setProperty("piece", index);
    return object;
}

// An object of the program's that stands in for no widget, with no children.
class LeafObjectAccessible : public QAccessibleObject {
public:
    using QAccessibleObject::QAccessibleObject;

    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// A piece of read-only text that a screen reader reads at will, represented
// by such an object: named and valued by its whole text, invisible while its
// owner is.
class PieceObjectAccessible : public LeafObjectAccessible, public PieceTextInterface {
public:
    explicit PieceObjectAccessible(QObject* object) : LeafObjectAccessible(object) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Owner());
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name || kind == QAccessible::Value ? FullText() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !Owner()->isVisible();
        s.readOnly = true;
        return s;
    }

protected:
    QWidget* Owner() const { return static_cast<QWidget*>(object()->parent()); }
    int Index() const { return object()->property("piece").toInt(); }
};

QObject* StatusPanelObject(StatusBar* bar, int panel) {
    return PieceObject(bar, kStatusPanelName, panel);
}

class StatusPanelAccessible : public PieceObjectAccessible {
public:
    using PieceObjectAccessible::PieceObjectAccessible;

    QRect rect() const override {
        const QRect local = Bar()->PanelRect(Panel());
        return QRect(Bar()->mapToGlobal(local.topLeft()), local.size());
    }
    QString FullText() const override { return Bar()->PanelText(Panel()); }

private:
    StatusBar* Bar() const { return static_cast<StatusBar*>(Owner()); }
    int Panel() const { return Index(); }
};

class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(StatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

    int childCount() const override { return kStatusPanels; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= kStatusPanels) return nullptr;
        return QAccessible::queryAccessibleInterface(StatusPanelObject(Bar(), index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; child != nullptr && i < kStatusPanels; ++i) {
            if (child->object() == StatusPanelObject(Bar(), i)) return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < kStatusPanels; ++i) {
            QAccessibleInterface* panel = child(i);
            if (panel != nullptr && panel->rect().contains(x, y)) return panel;
        }
        return nullptr;
    }

private:
    StatusBar* Bar() const { return static_cast<StatusBar*>(widget()); }
};

// The About dialog, read as a screen reader reads a dialog when it opens:
// its labels of three words or more, in reading order. Its texts are cut
// into many labels on the screen (a title over two, credits with their
// heading apart, a sentence over three); here they are joined into the
// passages they form, without the arrows that mark the credit lines. The
// hatched band and the logo are decoration and left out.
struct AboutPassage {
    std::vector<const char*> labels;  // object names, in reading order
    const char* separator;            // between the heading and each line after it
};

const AboutPassage kAboutPassages[] = {
    {{"Label1", "Label2"}, " "},
    {{"Label3", "Label4", "Label5", "Label6"}, "; "},
    {{"Label8", "Label9", "Label14", "Label10"}, "; "},
    {{"Label15", "Label16"}, " "},
    {{"Label11", "Label13", "Label12"}, " "},
    {{"Label7"}, " "},
};
constexpr int kAboutPassageCount = int(std::size(kAboutPassages));
constexpr char kAboutPassageName[] = "AboutPassage";

QObject* AboutPassageObject(QWidget* dialog, int index) {
    return PieceObject(dialog, kAboutPassageName, index);
}

class AboutPassageAccessible : public PieceObjectAccessible {
public:
    using PieceObjectAccessible::PieceObjectAccessible;

    QRect rect() const override {
        QRect all;
        for (QLabel* label : Labels()) {
            all |= QRect(label->mapToGlobal(QPoint(0, 0)), label->size());
        }
        return all;
    }
    QString FullText() const override {
        QStringList parts;
        for (QLabel* label : Labels()) {
            QString part = label->text().trimmed();
            if (part.startsWith(QLatin1String("==>"))) part = part.mid(3).trimmed();
            if (!part.isEmpty()) parts << part;
        }
        if (parts.isEmpty()) return {};
        const QString heading = parts.takeFirst();
        if (parts.isEmpty()) return heading;
        return heading + QLatin1Char(' ') +
               parts.join(QLatin1String(kAboutPassages[Index()].separator));
    }

private:
    QWidget* Dialog() const { return Owner(); }
    QList<QLabel*> Labels() const {
        QList<QLabel*> labels;
        for (const char* name : kAboutPassages[Index()].labels) {
            if (auto* label = Dialog()->findChild<QLabel*>(QLatin1String(name))) labels << label;
        }
        return labels;
    }
};

class AboutDialogAccessible : public QAccessibleWidget {
public:
    explicit AboutDialogAccessible(QWidget* dialog)
        : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    int childCount() const override { return kAboutPassageCount + int(Buttons().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index >= 0 && index < kAboutPassageCount) {
            return QAccessible::queryAccessibleInterface(AboutPassageObject(widget(), index));
        }
        const QList<QAbstractButton*> buttons = Buttons();
        index -= kAboutPassageCount;
        if (index < 0 || index >= buttons.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(buttons[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; child != nullptr && i < childCount(); ++i) {
            QAccessibleInterface* mine = this->child(i);
            if (mine != nullptr && mine->object() == child->object()) return i;
        }
        return -1;
    }

private:
    QList<QAbstractButton*> Buttons() const { return widget()->findChildren<QAbstractButton*>(); }
};

// Speaks the readouts after they change. Qt 6.4 has no call that makes a
// screen reader announce a text; Orca speaks a notification when it is shown,
// wherever the focus is. So a notification that no one sees (an object, not a
// widget) holds the announcement and is "shown" with each new one.
constexpr char kAnnouncerName[] = "ReadoutAnnouncement";

class AnnouncementAccessible : public LeafObjectAccessible {
public:
    explicit AnnouncementAccessible(QObject* announcer) : LeafObjectAccessible(announcer) {}

    QAccessibleInterface* parent() const override {
        auto* owner = qobject_cast<QWidget*>(object()->parent());
        return owner != nullptr ? QAccessible::queryAccessibleInterface(owner->window()) : nullptr;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? object()->property("text").toString() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* ControlsFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(Panel::staticMetaObject.className())) {
        if (auto* panel = qobject_cast<Panel*>(object)) return new PanelAccessible(panel);
    }
    if (className == QLatin1String(DropDown::staticMetaObject.className())) {
        if (auto* box = qobject_cast<DropDown*>(object)) return new DropDownAccessible(box);
    }
    if (className == QLatin1String(GroupBox::staticMetaObject.className())) {
        if (auto* box = qobject_cast<GroupBox*>(object)) return new GroupBoxAccessible(box);
    }
    if (className == QLatin1String(RadioButton::staticMetaObject.className())) {
        if (auto* button = qobject_cast<RadioButton*>(object))
            return new RadioButtonAccessible(button);
    }
    if (className == QLatin1String(StatusBar::staticMetaObject.className())) {
        if (auto* bar = qobject_cast<StatusBar*>(object)) return new StatusBarAccessible(bar);
    }
    if (className == QLatin1String(TForm2::staticMetaObject.className())) {
        if (auto* dialog = qobject_cast<TForm2*>(object)) return new AboutDialogAccessible(dialog);
    }
    if (className == QLatin1String("QWidget") && object != nullptr &&
        object->objectName() == QLatin1String(kClientAreaName)) {
        return new ContainerAccessible(static_cast<QWidget*>(object), QAccessible::Client);
    }
    if (className == QLatin1String(EditField::staticMetaObject.className())) {
        if (auto* edit = qobject_cast<EditField*>(object)) return new LineEditAccessible(edit);
    }
    // The objects that stand in for pieces drawn without a widget of their own.
    if (className == QLatin1String("QObject") && object != nullptr) {
        const QString name = object->objectName();
        QObject* owner = object->parent();
        if (name == QLatin1String(kStatusPanelName) && qobject_cast<StatusBar*>(owner) != nullptr)
            return new StatusPanelAccessible(object);
        if (name == QLatin1String(kAboutPassageName) && owner != nullptr && owner->isWidgetType())
            return new AboutPassageAccessible(object);
        if (name == QLatin1String(kAnnouncerName)) return new AnnouncementAccessible(object);
    }
    // A drop-down box's own text field.
    if (className == QLatin1String("QLineEdit") && object != nullptr &&
        qobject_cast<DropDown*>(object->parent()) != nullptr) {
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}

// The change events on their way to assistive technology, mended where
// Qt's own mislead a screen reader; every other event passes unchanged.
QAccessible::UpdateHandler g_nextUpdateHandler = nullptr;

void MendUpdate(QAccessibleEvent* event);

void PassOn(QAccessibleEvent* event) {
    if (g_nextUpdateHandler != nullptr) {
        g_nextUpdateHandler(event);
        return;
    }
    // No handler came before: Qt gives the event to the platform's bridge
    // (AT-SPI) itself while none is installed. A table's model change is
    // the exception: Qt applied it to the table's interface before calling
    // the handler and would apply it a second time, and the bridge tells
    // assistive technology nothing of it.
    if (event->type() == QAccessible::TableModelChanged) return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(MendUpdate);
}

// The drop-down box whose own text field `object` is, or null.
DropDown* BoxOfText(QObject* object) {
    auto* box = object != nullptr ? qobject_cast<DropDown*>(object->parent()) : nullptr;
    return box != nullptr && box->lineEdit() == object ? box : nullptr;
}

void MendUpdate(QAccessibleEvent* event) {
    QObject* object = event->object();
    switch (event->type()) {
        case QAccessible::ValueChanged:
            // Qt's AT-SPI bridge tells a drop-down box's new row as a change of
            // its name (and of its selection). A box named by its label keeps
            // its name; its text field tells the new text itself.
            if (auto* box = qobject_cast<DropDown*>(object); box != nullptr && NamedByLabel(box))
                return;
            break;
        case QAccessible::TextCaretMoved:
            // The caret and the selection of a box's text, told as the box's:
            // the box is what a screen reader holds as focused. Only those the
            // user makes in the text: a row chosen replaces the whole text,
            // which its text field tells, and its caret and selection moves
            // would have the row heard again in pieces.
            if (DropDown* box = BoxOfText(object)) {
                if (box->SettingText()) return;
                QAccessibleTextCursorEvent moved(
                    box, static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
                PassOn(&moved);
                return;
            }
            break;
        case QAccessible::TextSelectionChanged:
            if (DropDown* box = BoxOfText(object)) {
                if (box->SettingText()) return;
                auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
                QAccessibleTextSelectionEvent selected(box, selection->selectionStart(),
                                                       selection->selectionEnd());
                selected.setCursorPosition(selection->cursorPosition());
                PassOn(&selected);
                return;
            }
            break;
        default:
            break;
    }
    PassOn(event);
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        InstallAtspiGuard();
        QAccessible::installFactory(ControlsFactory);
        g_nextUpdateHandler = QAccessible::installUpdateHandler(MendUpdate);
        return true;
    }();
    (void)installed;
}

namespace {

// Tells `object` and everything under it as created, parents first.
void TellCreated(QAccessibleInterface* object, int depth) {
    if (object == nullptr || depth > 16) return;
    QAccessibleEvent created(object, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
    const int count = object->childCount();
    for (int i = 0; i < count; ++i) TellCreated(object->child(i), depth + 1);
}

}  // namespace

void TellShownLater(QWidget* widget) {
    if (!QAccessible::isActive() || widget == nullptr || !widget->isVisible()) return;
    TellCreated(QAccessible::queryAccessibleInterface(widget), 0);
}

namespace {

// Has `text` announced by the notification object of `owner`.
void Announce(QWidget* owner, const QString& text) {
    QObject* announcer = PieceObject(owner, kAnnouncerName, 0);
    announcer->setProperty("text", text);
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace

void AnnounceReadouts(Panel* panel) {
    QWidget* owner = panel->parentWidget();
    if (owner == nullptr) return;
    QObject* announcer = PieceObject(owner, kAnnouncerName, 0);
    if (announcer->property("pending").toBool()) return;
    announcer->setProperty("pending", true);
    QTimer::singleShot(0, announcer, [announcer, owner] {
        announcer->setProperty("pending", false);
        QStringList captions;
        bool stale = true;
        for (Panel* readout : owner->findChildren<Panel*>(Qt::FindDirectChildrenOnly)) {
            captions << readout->Caption();
            stale = stale && readout->Caption() == readout->accessibleName();
        }
        Announce(owner, stale ? QStringLiteral("Resultados desatualizados")
                              : captions.join(QStringLiteral(", ")));
    });
}

void NotifyPanelCaptionChanged(Panel* panel) {
    QAccessibleEvent name(panel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    AnnounceReadouts(panel);
}

void AnnounceReady(QWidget* window) {
    if (window->property("readyAnnounced").toBool()) return;
    window->setProperty("readyAnnounced", true);
    Announce(window, QString::fromUtf8(kReadyText));
}

}  // namespace limitcalc::ui
