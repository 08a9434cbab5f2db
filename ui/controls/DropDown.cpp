// Drop-down boxes: choosing rows, type-ahead and the selected row, kept here
// rather than in QComboBox, whose completer and current index follow other
// rules (typing never selects a row there; Return and leaving the box select
// one of their own).

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

#include "Controls.h"
#include "DispatchInternal.h"

namespace limitcalc::ui {

namespace {

// Changes made by the box itself raise no event through the text signal.
struct Silence {
    explicit Silence(int& counter) : m_counter(counter) { ++m_counter; }
    ~Silence() { --m_counter; }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
    int& m_counter;
};

// List rows as high as the box's font needs: its text height and one pixel
// (16 px for 13 px Arial bold), whatever the style's item margins would add.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(QFontMetrics(option.font).height() + 1);
        return size;
    }
};

// What a text field is given so that QComboBox makes it no completer.
QCompleter* NoCompleter() {
    static QPointer<QCompleter> standIn;
    if (standIn.isNull()) standIn = new QCompleter(QCoreApplication::instance());
    return standIn;
}

}  // namespace

DropDown::DropDown(QWidget* parent) : QComboBox(parent) {
    // Editable, with a text field as setEditable would give it, but without
    // building the list yet: setEditable builds the list's popup window and
    // view at once, which costs more than the rest of the box, and the list
    // is only needed when it opens (List).
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    // Any text, as in an edit field (Qt's default stops at 32767).
    edit->setMaxLength(std::numeric_limits<int>::max());
    // The box completes nothing (type-ahead is its own), yet QComboBox makes
    // a field that has no completer one of its own, with a filter model over
    // the rows, only for it to be removed just below; a field that already
    // has one is given none, and one stand-in serves every box.
    edit->setCompleter(NoCompleter());
    setLineEdit(edit);
    // Tab and a click give the box the focus, the wheel does not: Qt's wheel
    // focus would hand it the focus just before the wheel event, so that any
    // wheel over the box would choose a row.
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(8);
    // Qt picks the row matching the text on Return and when the box loses the
    // focus; here only a choice or type-ahead selects a row.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    connect(lineEdit(), &QLineEdit::textChanged, this, &DropDown::EditedText);
    connect(this, &QComboBox::activated, this, &DropDown::ListActivated);
}

QAbstractItemView* DropDown::List() {
    if (m_list == nullptr) {
        m_list = view();
        // Plain rows, as high as the font needs (the default menu-like rows are taller).
        setItemDelegate(new RowDelegate(this));
        m_list->installEventFilter(this);
    }
    return m_list;
}

bool DropDown::ListOpen() const { return m_list != nullptr && m_list->isVisible(); }

bool DropDown::ListBuilt() const {
    // By List(), or by Qt on its own: on a style change, or on a press on
    // the arrow just before the list opens.
    return findChild<QAbstractItemView*>() != nullptr;
}

int DropDown::ItemIndex() const { return m_itemIndex; }

void DropDown::SetRows(const QStringList& rows) {
    Silence silent(m_silent);
    const QString text = lineEdit()->text();
    {
        // Until the list is built only the box itself hears of its rows, and
        // all it would do with new rows is lay out the first one's text in
        // the field, undone just below.
        const QSignalBlocker unheard(ListBuilt() ? nullptr : model());
        clear();
        addItems(rows);
    }
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    m_itemIndex = -1;
}

void DropDown::SetText(const QString& text) {
    Silence silent(m_silent);
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    m_itemIndex = -1;
}

QString DropDown::Text() const { return lineEdit()->text(); }

QStringList DropDown::Rows() const {
    QStringList rows;
    for (int row = 0; row < count(); ++row) rows << itemText(row);
    return rows;
}

void DropDown::showPopup() {
    // Opening the list takes the focus from the text, which loses its
    // highlight; type-ahead in the open list goes on from the highlight and
    // the caret the text had.
    QLineEdit* edit = lineEdit();
    const int caret = edit->cursorPosition();
    const int start = edit->selectionStart();
    const int length = static_cast<int>(edit->selectedText().size());
    QAbstractItemView* list = List();
    QComboBox::showPopup();
    if (start < 0) {
        edit->setCursorPosition(caret);
    } else if (caret == start) {
        edit->setSelection(start + length, -length);
    } else {
        edit->setSelection(start, length);
    }
    // The list opens on our selected row, or on none.
    if (m_itemIndex >= 0) {
        list->setCurrentIndex(model()->index(m_itemIndex, modelColumn(), rootModelIndex()));
    } else {
        list->setCurrentIndex(QModelIndex());
    }
}

void DropDown::hidePopup() {
    // Qt closes the list just before it reports the row chosen in it; any
    // other closing (Escape, a click elsewhere) reports nothing, and the flag
    // goes once the event that closed the list has been handled.
    m_choiceExpected = true;
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { m_choiceExpected = false; });
}

void DropDown::ListActivated(int row) {
    if (!m_choiceExpected) return;
    m_choiceExpected = false;
    ChooseRow(row);
}

void DropDown::ChooseRow(int row) {
    if (row < 0 || row >= count()) return;
    {
        Silence silent(m_silent);
        setCurrentIndex(row);
        lineEdit()->setText(itemText(row));
        lineEdit()->selectAll();
    }
    m_itemIndex = row;
    // One event step: a failing click event ends it before the change event.
    detail::RunFromLoop([this] {
        Dispatch(OnClick);
        Dispatch(OnChange);
    });
}

void DropDown::StepRow(int delta) {
    if (count() == 0) return;
    const int row = m_itemIndex < 0 ? 0 : std::clamp(m_itemIndex + delta, 0, count() - 1);
    if (row != m_itemIndex) ChooseRow(row);
}

bool DropDown::TypeAhead(const QString& typed) {
    QLineEdit* edit = lineEdit();
    const QString current = edit->text();
    const QString search =
        edit->hasSelectedText() ? current.left(edit->selectionStart()) + typed : current + typed;
    int row = 0;
    while (row < count() && !itemText(row).startsWith(search, Qt::CaseInsensitive)) ++row;
    if (row == count()) return false;

    // The typed part keeps its case; the rest of the row is added, highlighted.
    const QString text = search + itemText(row).mid(search.size());
    {
        Silence silent(m_silent);
        setCurrentIndex(row);
        edit->setText(text);
        edit->setSelection(static_cast<int>(search.size()),
                           static_cast<int>(text.size() - search.size()));
    }
    const bool rowChanged = row != m_itemIndex;
    m_itemIndex = row;
    // Only a change of the selected row is an event; completing the same row
    // again (a further letter of it) raises nothing.
    if (rowChanged) {
        detail::RunFromLoop([this] {
            Dispatch(OnClick);
            Dispatch(OnChange);
        });
    }
    return true;
}

void DropDown::EditedText() {
    // QLineEdit reports an edit that leaves the text as it was (the same text
    // pasted over itself, an undo back to it): that is no change.
    const QString text = lineEdit()->text();
    const bool same = text == m_lastText;
    m_lastText = text;
    if (same || m_silent > 0 || m_choiceExpected) return;
    // Typing that matched no row, Backspace, Delete, cut, paste, undo: the
    // text is no longer a chosen row.
    m_itemIndex = -1;
    detail::RunFromSignal(OnChange);
}

void DropDown::keyPressEvent(QKeyEvent* event) {
    // The list closed without a choice if a key comes before the row did.
    m_choiceExpected = false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & Qt::AltModifier)) {
        switch (event->key()) {
            case Qt::Key_Up:
                StepRow(-1);
                event->accept();
                return;
            case Qt::Key_Down:
                StepRow(1);
                event->accept();
                return;
            case Qt::Key_PageUp:
                StepRow(-std::max(1, maxVisibleItems() - 1));
                event->accept();
                return;
            case Qt::Key_PageDown:
                StepRow(std::max(1, maxVisibleItems() - 1));
                event->accept();
                return;
            default:
                break;
        }
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (TypeAhead(typed)) {
            event->accept();
            return;
        }
    }
    DeliverKeyPress(event, [this](QKeyEvent* key) { QComboBox::keyPressEvent(key); });
}

void DropDown::contextMenuEvent(QContextMenuEvent* event) {
    QComboBox::contextMenuEvent(event);
    HighlightFirstItemOfKeyboardMenu(event);
}

void DropDown::wheelEvent(QWheelEvent* event) {
    // The wheel steps through the rows of the focused, closed box, as the
    // arrow keys do; over a box without the focus it chooses nothing and
    // passes on to what lies below (the box takes no focus from it, see the
    // focus policy).
    const int delta = event->angleDelta().y();
    if (hasFocus() && !ListOpen() && delta != 0) {
        StepRow(delta > 0 ? -1 : 1);
        event->accept();
        return;
    }
    event->ignore();
}

void DropDown::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && !ListBuilt()) {
        // QComboBox would build the list here to give it the new font; a list
        // built later takes the box's font as it is then.
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void DropDown::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Entered with the mouse, as with Tab, the box highlights its whole text,
    // so that a click on its button followed by a letter searches the rows
    // from the start; a click into the text itself then puts the caret where
    // it was clicked (the press comes after the focus).
    if (event->reason() == Qt::MouseFocusReason) lineEdit()->selectAll();
}

void DropDown::FollowInList() {
    List()->setCurrentIndex(m_itemIndex >= 0
                                ? model()->index(m_itemIndex, modelColumn(), rootModelIndex())
                                : QModelIndex());
}

bool DropDown::OpenListKey(QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    int delta = 0;
    switch (key->key()) {
        case Qt::Key_Up:
            delta = -1;
            break;
        case Qt::Key_Down:
            delta = 1;
            break;
        case Qt::Key_PageUp:
            delta = -std::max(1, maxVisibleItems() - 1);
            break;
        case Qt::Key_PageDown:
            delta = std::max(1, maxVisibleItems() - 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_F4:
            return false;  // the list's own: choose the highlighted row, or close
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
            // Closed without a choice, as by a click elsewhere; the focus goes
            // on in the keyboard order as from the closed box.
            hidePopup();
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            return true;
        default:
            // Everything else acts on the box's text as with the list closed:
            // type-ahead, Backspace, Delete, the caret keys, cut and paste.
            keyPressEvent(key);
            if (ListOpen()) FollowInList();
            return true;
    }
    // Up, Down and the page keys choose at once, from the highlighted row.
    if ((modifiers & Qt::AltModifier) || count() == 0) return false;
    QAbstractItemView* list = List();
    const int from = list->currentIndex().isValid() ? list->currentIndex().row() : m_itemIndex;
    const int row = from < 0 ? 0 : std::clamp(from + delta, 0, count() - 1);
    list->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
    if (row != m_itemIndex) ChooseRow(row);
    return true;
}

bool DropDown::eventFilter(QObject* watched, QEvent* event) {
    // Keys in the open list (it has the keyboard while it is open).
    if (watched == m_list && event->type() == QEvent::KeyPress && ListOpen() &&
        OpenListKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void DropDown::paintEvent(QPaintEvent*) {
    // The window colour behind the text, the 3-D border around everything,
    // and inside it the button, raised, or pressed while the list is open.
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(isEnabled() ? QPalette::Base : QPalette::Button));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    const QRect button =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this) &
        inside;
    const bool down = ListOpen();
    const QBrush face = palette().brush(QPalette::Button);
    qDrawWinButton(&painter, button, palette(), down, &face);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = button.adjusted(3, 3, -3, -3).translated(down ? 1 : 0, down ? 1 : 0);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    DrawSunkenBorder(painter, rect(), palette());
}

}  // namespace limitcalc::ui
