// Drop-down boxes: choosing a row (list, arrow keys), type-ahead with the
// completion highlighted, and the selected row kept by the box itself.

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractItemView>
#include <QClipboard>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

#include "Controls.h"
#include "Recorder.h"

using limitcalc::ui::DropDown;
using limitcalc::ui::EditField;

namespace {

// The four leading blanks of the first row count in the search: a typed "A" finds no row, while a
// typed blank completes row 0.
const QStringList kTransducerRows{"    ALTO FALANTE", "DRIVER / TWEETER"};
// BEHRINGER (row 2) and BSS (row 4) share their first letter, so "B" and "BS" lead to different
// rows. The tests start from "Quorvent QX 8", which lacks the " - " of row 0 and so equals no row.
const QStringList kProcessorRows{"Quorvent - QX 8", "XTA - DP 4xx", "BEHRINGER - DCX 2496",
                                 "KLARK TEKNIK - DN 9848E", "BSS - OMNIDRIVE/MINIDRIVE"};

}  // namespace

// Qt Test runs the private slots as tests, but calls init() and cleanup() around each test and
// data row, and takes a slot ending in _data as the source of the rows for the test of the same
// name. Each test works on a fresh window holding an edit field and the box, drives the box with
// simulated input, and then compares the text, the selected row and m_log. The log also pins the
// order: a choice gives "click n" and then "change n", an edit that ends on no row gives "change
// -1" alone.
class DropDownTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTextAndNoRow();
    void typeAhead_data();
    void typeAhead();
    void tabHighlightsTheWholeTextForTypeAhead();
    void arrowKeysChooseRows();
    void pageKeysAndWheelChooseRows();
    void wheelOverABoxWithoutTheFocus_data();
    void wheelOverABoxWithoutTheFocus();
    void clickOnAListRowChoosesIt();
    void arrowKeysInTheOpenListChooseRows();
    void typeAheadInTheOpenList_data();
    void typeAheadInTheOpenList();
    void tabInTheOpenListMovesOn_data();
    void tabInTheOpenListMovesOn();
    void mereClickOnTheBoxRaisesNothing();
    void otherEditsSelectNoRow();
    void leavingTheBoxSelectsNoRowAndInsertsNothing_data();
    void leavingTheBoxSelectsNoRowAndInsertsNothing();
    void returnInsertsNothing();
    void failingClickEventEndsTheChoice();
    void errorBoxClosesTheOpenList();
    void listBuiltWhenFirstOpened_data();
    void listBuiltWhenFirstOpened();
    void fontChangeBeforeTheListPlacesTheText();
    void keysWithAltOrCtrlTypeNothing_data();
    void keysWithAltOrCtrlTypeNothing();

private:
    void Type(const QString& keys);
    void Wheel(QPoint inBox, int delta);

    // Owns the window and, through Qt's parent and child relation, the widgets behind the two raw
    // pointers below, which are valid only from init() to cleanup().
    std::unique_ptr<QWidget> m_window;
    DropDown* m_box = nullptr;
    EditField* m_other = nullptr;
    // The events in the order they came, as "click n" or "change n". Tests clear it midway to look
    // at one step alone.
    QStringList m_log;
};

// A check that fails in here makes Qt Test skip the test itself, so no test runs against a window
// that isn't active.
void DropDownTest::init() {
    m_log.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 200);
    // Created before the box, because Qt's Tab order follows the order of creation: Tab in this
    // field must lead to the box.
    m_other = new EditField(m_window.get());
    m_other->setGeometry(10, 10, 100, 24);
    m_box = new DropDown(m_window.get());
    m_box->setGeometry(10, 50, 225, 24);
    m_box->SetRows(kTransducerRows);
    // The text equals row 0, yet no row is selected: ItemIndex() stays -1 until a row is chosen.
    // Several tests rely on this start, where Down leads to row 0 and not to row 1.
    m_box->SetText(kTransducerRows[0]);
    // Both events record the row they see as selected.
    m_box->OnClick = [this] { m_log << QStringLiteral("click %1").arg(m_box->ItemIndex()); };
    m_box->OnChange = [this] { m_log << QStringLiteral("change %1").arg(m_box->ItemIndex()); };
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The focus checks need an active window: hasFocus() and QApplication::focusWidget() report
    // nothing for a window that is only shown.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Deleting the window deletes the box and the edit field with it. It runs after a failed test too,
// so an open list or a half-typed text can't reach the next test.
void DropDownTest::cleanup() { m_window.reset(); }

// Keys: '\b' Backspace, '\x7f' Delete, '\x01' Home, '\x05' End; anything else
// is typed.
void DropDownTest::Type(const QString& keys) {
    // The keys go to the box and not to its line edit, since an editable QComboBox holds the focus
    // for its line edit and passes the keys on.
    for (const QChar key : keys) {
        switch (key.unicode()) {
            case '\b':
                QTest::keyClick(m_box, Qt::Key_Backspace);
                break;
            case 0x7f:
                QTest::keyClick(m_box, Qt::Key_Delete);
                break;
            case 0x01:
                QTest::keyClick(m_box, Qt::Key_Home);
                break;
            case 0x05:
                QTest::keyClick(m_box, Qt::Key_End);
                break;
            default:
                QTest::keyClicks(m_box, QString(key));
        }
    }
}

// A wheel notch as the platform delivers it: to the window, at the pointer,
// marked as coming from the user, so Qt finds the widget below and applies
// its focus policy (a wheel sent straight to the box skips both).
void DropDownTest::Wheel(QPoint inBox, int delta) {
    // The point is given in the box's coordinates, but the event goes to the window, so it is
    // mapped to the window first and from there to the screen.
    const QPointF local = m_box->mapTo(m_window.get(), inBox);
    // The delta is in Qt's units of an eighth of a degree, 120 for a usual notch. A negative value
    // turns the wheel towards the user, which moves down the rows.
    QWheelEvent event(local, m_window->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify() is called directly because sendEvent() would clear the mark set above. The receiver
    // is the native window, which exists only once the widget has been shown, as init() does.
    QApplication::instance()->notify(m_window->windowHandle(), &event);
}

void DropDownTest::startsWithTextAndNoRow() {
    m_box->SetRows(kProcessorRows);
    m_box->SetText(QStringLiteral("Quorvent QX 8"));
    QCOMPARE(m_box->Text(), QStringLiteral("Quorvent QX 8"));
    QCOMPARE(m_box->ItemIndex(), -1);
    QCOMPARE(m_box->count(), 5);
    QCOMPARE(m_box->Rows(), kProcessorRows);
    // QComboBox itself defaults to 10, so the 8 comes from the box.
    QCOMPARE(m_box->maxVisibleItems(), 8);
    // SetRows() and SetText() ran with both handlers in place, so an empty log shows that setting
    // rows or text from code raises no event.
    QVERIFY(m_log.isEmpty());
}

// In the rows below, "highlighted" is the part of "text" the box added by itself, and "row" is -1
// when none is selected.
void DropDownTest::typeAhead_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<bool>("allHighlighted");  // else the caret is at the end
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("events");

    const QString alto = kTransducerRows[0];
    // "D" replaces the highlighted text and is then the whole search. Row 1 begins with it, so the
    // remaining "RIVER / TWEETER" is appended and highlighted, ready to be replaced by the next
    // key.
    QTest::newRow("D completes the driver row")
        << kTransducerRows << alto << true << "D"
        << "DRIVER / TWEETER"
        << "RIVER / TWEETER" << 1 << QStringList{"click 1", "change 1"};
    // The search ignores case, but only the part after the typed letters is taken from the row:
    // "d" plus "RIVER / TWEETER".
    QTest::newRow("typed case is kept")
        << kTransducerRows << alto << true << "d"
        << "dRIVER / TWEETER"
        << "RIVER / TWEETER" << 1 << QStringList{"click 1", "change 1"};
    // No row was selected before either, and still "change -1" is raised: the event follows the
    // edited text, not only a change of row.
    QTest::newRow("A matches no row: the first begins with blanks")
        << kTransducerRows << alto << true << "A"
        << "A"
        << "" << -1 << QStringList{"change -1"};
    // The blank replaces the whole text and the completion restores it, so the text ends as it
    // began. The row goes from -1 to 0, though, and that raises both events.
    QTest::newRow("a blank completes the first row")
        << kTransducerRows << alto << true << " " << alto << alto.mid(1) << 0
        << QStringList{"click 0", "change 0"};
    // "R" replaces the highlighted completion, giving "DR", which is completed from row 1 again.
    // That row is already selected, so the log holds just the pair from "D".
    QTest::newRow("a further letter of the same row raises nothing")
        << kTransducerRows << alto << true << "DR"
        << "DRIVER / TWEETER"
        << "IVER / TWEETER" << 1 << QStringList{"click 1", "change 1"};
    QTest::newRow("a letter after the completion that fits no row")
        << kTransducerRows << alto << true << "DX"
        << "DX"
        << "" << -1 << QStringList{"click 1", "change 1", "change -1"};
    // The "e" is added at the caret, making "DRIVe" the search. Five characters match row 1, and
    // the rest, "R / TWEETER", is appended.
    QTest::newRow("nothing highlighted: the whole text is the search")
        << kTransducerRows << "DRIV" << false << "e"
        << "DRIVeR / TWEETER"
        << "R / TWEETER" << 1 << QStringList{"click 1", "change 1"};
    // What is left, "D", still begins row 1 but isn't completed again. Otherwise Backspace would
    // put back what it had just deleted.
    QTest::newRow("Backspace deletes the highlighted completion")
        << kTransducerRows << alto << true << "D\b"
        << "D"
        << "" << -1 << QStringList{"click 1", "change 1", "change -1"};
    QTest::newRow("Backspace without highlight deletes the character before the caret")
        << kTransducerRows << "abc" << false << "\b"
        << "ab"
        << "" << -1 << QStringList{"change -1"};
    // Home drops the highlight and puts the caret at the start, so Delete takes the "D". The whole
    // text is then "RIVER / TWEETER", which no row begins with.
    QTest::newRow("Delete selects no row")
        << kTransducerRows << alto << true << "D\x01\x7f"
        << "RIVER / TWEETER"
        << "" << -1 << QStringList{"click 1", "change 1", "change -1"};
    QTest::newRow("processor: B") << kProcessorRows << "Quorvent QX 8" << true << "B"
                                  << "BEHRINGER - DCX 2496"
                                  << "EHRINGER - DCX 2496" << 2
                                  << QStringList{"click 2", "change 2"};
    // "B" selects row 2 first. "S" replaces the completion, and "BS" fits only row 4, so a second
    // pair of events follows.
    QTest::newRow("processor: BS moves on to the next row")
        << kProcessorRows << "Quorvent QX 8" << true << "BS"
        << "BSS - OMNIDRIVE/MINIDRIVE"
        << "S - OMNIDRIVE/MINIDRIVE" << 4
        << QStringList{"click 2", "change 2", "click 4", "change 4"};
    QTest::newRow("processor: first row in list order wins")
        << kProcessorRows << "" << false << "k"
        << "kLARK TEKNIK - DN 9848E"
        << "LARK TEKNIK - DN 9848E" << 3 << QStringList{"click 3", "change 3"};
    QTest::newRow("processor: a text no row begins with")
        << kProcessorRows << "Quorvent QX 8" << false << " "
        << "Quorvent QX 8 "
        << "" << -1 << QStringList{"change -1"};
}

void DropDownTest::typeAhead() {
    QFETCH(QStringList, rows);
    QFETCH(QString, startText);
    QFETCH(bool, allHighlighted);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(int, row);
    QFETCH(QStringList, events);

    m_box->SetRows(rows);
    m_box->SetText(startText);
    // Focus given with the mouse reason is followed by an explicit selection or caret move, so the
    // start of the typing depends on the data row and not on how the focus came.
    m_box->setFocus(Qt::MouseFocusReason);
    if (allHighlighted) {
        m_box->lineEdit()->selectAll();
    } else {
        m_box->lineEdit()->end(false);
    }
    Type(keys);
    QCOMPARE(m_box->Text(), text);
    QCOMPARE(m_box->lineEdit()->selectedText(), highlighted);
    QCOMPARE(m_box->ItemIndex(), row);
    QCOMPARE(m_log, events);
    // Typing must not add the text to the list as a new row.
    QCOMPARE(m_box->count(), rows.size());
}

void DropDownTest::tabHighlightsTheWholeTextForTypeAhead() {
    m_other->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(m_other, Qt::Key_Tab);
    QVERIFY(m_box->hasFocus());
    // Coming in by Tab highlights the whole text, so the "D" typed next replaces it. Added to the
    // old text instead, it would match no row.
    QCOMPARE(m_box->lineEdit()->selectedText(), kTransducerRows[0]);
    QTest::keyClicks(m_box, QStringLiteral("D"));
    QCOMPARE(m_box->Text(), kTransducerRows[1]);
    QCOMPARE(m_box->ItemIndex(), 1);
    QCOMPARE(m_log, (QStringList{"click 1", "change 1"}));
}

void DropDownTest::arrowKeysChooseRows() {
    m_box->setFocus(Qt::MouseFocusReason);
    // From no row, Down goes to the first row, even though the text already equals it.
    QTest::keyClick(m_box, Qt::Key_Down);
    QCOMPARE(m_box->ItemIndex(), 0);
    QCOMPARE(m_box->Text(), kTransducerRows[0]);
    QTest::keyClick(m_box, Qt::Key_Down);
    QCOMPARE(m_box->ItemIndex(), 1);
    QCOMPARE(m_box->Text(), kTransducerRows[1]);
    // At the last row Down moves nowhere and raises nothing.
    QTest::keyClick(m_box, Qt::Key_Down);
    QTest::keyClick(m_box, Qt::Key_Up);
    QCOMPARE(m_box->ItemIndex(), 0);
    // Three moves, three pairs: -1 to 0, 0 to 1, and 1 back to 0. An event from the Down at the
    // last row would show up as an extra entry.
    QCOMPARE(m_log,
             (QStringList{"click 0", "change 0", "click 1", "change 1", "click 0", "change 0"}));
    QVERIFY(!m_box->view()->isVisible());
}

void DropDownTest::pageKeysAndWheelChooseRows() {
    m_box->SetRows(kProcessorRows);
    m_box->SetText(QStringLiteral("Quorvent QX 8"));
    m_box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(m_box, Qt::Key_PageDown);  // from no row: the first
    QTest::keyClick(m_box, Qt::Key_PageDown);
    // The second Page Down goes from row 0 to row 4, the last of the five.
    QCOMPARE(m_box->ItemIndex(), 4);
    QTest::keyClick(m_box, Qt::Key_PageUp);
    QCOMPARE(m_box->ItemIndex(), 0);
    // The wheel over the focused box steps as the arrow keys do, over its
    // text as over its button.
    Wheel(QPoint(20, 12), -120);
    QCOMPARE(m_box->ItemIndex(), 1);
    QCOMPARE(m_box->Text(), kProcessorRows[1]);
    // The box is 225 wide, so this point is at x = 217, over the button with the arrow.
    Wheel(QPoint(m_box->width() - 8, 12), 120);
    QCOMPARE(m_box->ItemIndex(), 0);
    // Five pairs, one for each step: two Page Down, one Page Up, the wheel down and the wheel up.
    QCOMPARE(m_log, (QStringList{"click 0", "change 0", "click 4", "change 4", "click 0",
                                 "change 0", "click 1", "change 1", "click 0", "change 0"}));
}

// Qt would give the box the focus just before the wheel event, so that the
// box then took it for one over the focused box.
void DropDownTest::wheelOverABoxWithoutTheFocus_data() {
    QTest::addColumn<QPoint>("at");
    QTest::newRow("over the text") << QPoint(20, 12);
    // 217 is the box's width of 225 less 8, the same spot the other tests click to open the list.
    QTest::newRow("over the button") << QPoint(217, 12);
}

void DropDownTest::wheelOverABoxWithoutTheFocus() {
    QFETCH(QPoint, at);
    m_other->setFocus(Qt::MouseFocusReason);
    // Checks the test's own points: x = 20 must hit the line edit and x = 217 must miss it. A
    // change of layout then fails here and doesn't quietly test the same spot twice.
    QCOMPARE(m_box->childAt(at) == m_box->lineEdit(), at.x() < 100);
    Wheel(at, -120);
    // Down and up could cancel out in the selected row, so the empty log is what shows that
    // neither notch chose anything.
    Wheel(at, 120);
    QCOMPARE(QApplication::focusWidget(), m_other);
    QCOMPARE(m_box->ItemIndex(), -1);
    QCOMPARE(m_box->Text(), kTransducerRows[0]);
    QVERIFY(m_log.isEmpty());
    // Tab and a click still give it the focus.
    QTest::keyClick(m_other, Qt::Key_Tab);
    QVERIFY(m_box->hasFocus());
    m_other->setFocus(Qt::MouseFocusReason);
    // The click lands on the line edit, but the focus goes to the box, which stands in for it.
    QTest::mouseClick(m_box->lineEdit(), Qt::LeftButton, {}, QPoint(20, 12));
    QVERIFY(m_box->hasFocus());
    QVERIFY(m_log.isEmpty());
}

void DropDownTest::clickOnAListRowChoosesIt() {
    m_box->showPopup();
    QAbstractItemView* list = m_box->view();
    // The list may take some turns of the event loop to appear, so this waits for it before asking
    // where its rows are.
    QTRY_VERIFY(list->isVisible());
    // visualRect() gives viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the list itself.
    const QRect rowRect = list->visualRect(list->model()->index(1, 0));
    // The list ignores a release that follows its opening too closely.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(list->viewport(), rowRect.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(m_box->Text(), kTransducerRows[1]);
    QCOMPARE(m_box->ItemIndex(), 1);
    QCOMPARE(m_log, (QStringList{"click 1", "change 1"}));
    // Rows are as high as the font needs, not menu items.
    QVERIFY(rowRect.height() <= m_box->fontMetrics().height() + 8);
}

void DropDownTest::arrowKeysInTheOpenListChooseRows() {
    m_box->setFocus(Qt::MouseFocusReason);
    m_box->showPopup();
    QAbstractItemView* list = m_box->view();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    // The row is chosen as soon as the key moves to it, without Return. In a plain QComboBox the
    // arrows only mark a row in the open list.
    QCOMPARE(m_box->ItemIndex(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_box->ItemIndex(), 1);
    QCOMPARE(m_box->Text(), kTransducerRows[1]);
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    // Escape closes the list but takes nothing back: row 1 stays, with no further event.
    QCOMPARE(m_box->ItemIndex(), 1);
    QCOMPARE(m_log, (QStringList{"click 0", "change 0", "click 1", "change 1"}));
}

void DropDownTest::mereClickOnTheBoxRaisesNothing() {
    QTest::mouseClick(m_box->lineEdit(), Qt::LeftButton, {}, QPoint(10, 5));
    QVERIFY(m_log.isEmpty());
    QCOMPARE(m_box->ItemIndex(), -1);
}

// Keys typed while the list is open act as with it closed. The list is
// opened either with the mouse on the button of a box without the focus (the
// whole text is highlighted, as after Tab) or with F4 after Tab.
void DropDownTest::typeAheadInTheOpenList_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("D, opened with the mouse")
        << true << "D"
        << "DRIVER / TWEETER"
        << "RIVER / TWEETER" << 1 << QStringList{"click 1", "change 1"};
    QTest::newRow("D, opened with F4")
        << false << "D"
        << "DRIVER / TWEETER"
        << "RIVER / TWEETER" << 1 << QStringList{"click 1", "change 1"};
    QTest::newRow("a further letter of the same row raises nothing")
        << true << "dr"
        << "drIVER / TWEETER"
        << "IVER / TWEETER" << 1 << QStringList{"click 1", "change 1"};
    QTest::newRow("A matches no row") << true << "A"
                                      << "A"
                                      << "" << -1 << QStringList{"change -1"};
    QTest::newRow("Backspace deletes the completion")
        << false << "D\b"
        << "D"
        << "" << -1 << QStringList{"click 1", "change 1", "change -1"};
    // Home puts the caret before the four leading blanks, so the typed one makes five. No row
    // begins with that, so nothing is completed.
    QTest::newRow("Home, then a blank: no row begins with it")
        << true << "\x01 "
        << "     ALTO FALANTE"
        << "" << -1 << QStringList{"change -1"};
}

void DropDownTest::typeAheadInTheOpenList() {
    QFETCH(bool, byMouse);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(int, row);
    QFETCH(QStringList, events);

    QAbstractItemView* list = m_box->view();
    if (byMouse) {
        // The focus starts elsewhere, so that the click on the button brings it in and highlights
        // the whole text. The check after opening depends on this.
        m_other->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(m_box, Qt::LeftButton, {}, QPoint(m_box->width() - 8, 12));
    } else {
        m_other->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(m_other, Qt::Key_Tab);
        QTest::keyClick(m_box, Qt::Key_F4);
    }
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(m_box->lineEdit()->selectedText(), kTransducerRows[0]);
    // While it is open the list has the keyboard.
    for (const QChar key : keys) {
        // The same codes as in Type(), but sent to the list, and only Backspace and Home are known
        // here. A data row with Delete or End needs its own branch, or the code would be typed as
        // a character.
        if (key == QLatin1Char('\b')) {
            QTest::keyClick(list, Qt::Key_Backspace);
        } else if (key == QChar(0x01)) {
            QTest::keyClick(list, Qt::Key_Home);
        } else {
            QTest::keyClicks(list, QString(key));
        }
    }
    QVERIFY(list->isVisible());
    QCOMPARE(m_box->Text(), text);
    QCOMPARE(m_box->lineEdit()->selectedText(), highlighted);
    QCOMPARE(m_box->ItemIndex(), row);
    QCOMPARE(m_log, events);
    // The list follows the selected row.
    QCOMPARE(list->currentIndex().isValid() ? list->currentIndex().row() : -1, row);
    // Closing the list chooses nothing further.
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(m_box->Text(), text);
    QCOMPARE(m_box->ItemIndex(), row);
    QCOMPARE(m_log, events);
}

void DropDownTest::tabInTheOpenListMovesOn_data() {
    QTest::addColumn<bool>("forward");
    QTest::newRow("Tab") << true;
    QTest::newRow("Shift+Tab") << false;
}

void DropDownTest::tabInTheOpenListMovesOn() {
    QFETCH(bool, forward);
    // Created after the box, so Tab leads from the box to it, while Shift+Tab leads back to
    // m_other. The window owns it, and it needs its own show() because the window is already
    // visible.
    auto* after = new EditField(m_window.get());  // after the box in the keyboard order
    after->setGeometry(10, 90, 100, 24);
    // Gives the field something to highlight, since the check below compares its selection with
    // its whole text.
    after->setText(QStringLiteral("600"));
    after->show();
    m_box->setFocus(Qt::MouseFocusReason);
    m_box->showPopup();
    QAbstractItemView* list = m_box->view();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClicks(list, QStringLiteral("D"));
    if (forward) {
        QTest::keyClick(list, Qt::Key_Tab);
    } else {
        // Qt reports Shift+Tab as the separate key Backtab with Shift held, not as Tab.
        QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    QTRY_VERIFY(!list->isVisible());
    EditField* target = forward ? after : m_other;
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(target->selectedText(), target->text());  // entered as by Tab
    // The type-ahead before stays; closing the list that way chose nothing.
    QCOMPARE(m_box->Text(), kTransducerRows[1]);
    QCOMPARE(m_box->ItemIndex(), 1);
    QCOMPARE(m_log, (QStringList{"click 1", "change 1"}));
}

void DropDownTest::otherEditsSelectNoRow() {
    m_box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(m_box, Qt::Key_Down);
    QCOMPARE(m_box->ItemIndex(), 0);
    m_log.clear();
    QApplication::clipboard()->setText(QStringLiteral("DRIVER / TWEETER"));
    m_box->lineEdit()->selectAll();
    QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    // Pasting a row's text is an edit, not a choice.
    QCOMPARE(m_box->Text(), QStringLiteral("DRIVER / TWEETER"));
    // The row goes from 0 to -1 although the pasted text equals row 1 exactly. Only "change" is
    // raised, as no row was chosen.
    QCOMPARE(m_box->ItemIndex(), -1);
    QCOMPARE(m_log, QStringList{"change -1"});
    // The same text pasted over itself, and an undo back to it, change
    // nothing: the row chosen stays.
    QTest::keyClick(m_box, Qt::Key_Down);
    // The paste left no row selected, so two steps are needed, -1 to 0 and 0 to 1. The text then
    // equals what the clipboard holds.
    QTest::keyClick(m_box, Qt::Key_Down);
    m_log.clear();
    m_box->lineEdit()->selectAll();
    QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(m_box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_box->Text(), QStringLiteral("DRIVER / TWEETER"));
    QCOMPARE(m_box->ItemIndex(), 1);
    QVERIFY(m_log.isEmpty());
}

void DropDownTest::leavingTheBoxSelectsNoRowAndInsertsNothing_data() {
    QTest::addColumn<QString>("keys");
    // The first letter already selects row 1 and the rest only confirm it, so the row is selected
    // while the text keeps its small letters.
    QTest::newRow("typed to a row's text in other case") << QStringLiteral("driver / tweeter");
    QTest::newRow("typed to no row's text") << QStringLiteral("PA");
    // "D" completes row 1, End drops the highlight, and two Backspaces leave "DRIVER / TWEET" with
    // no row. "E" then finds row 1 again and "R" replaces the completed last letter.
    QTest::newRow("a row's text edited back") << QStringLiteral("D\x05\b\bER");
}

void DropDownTest::leavingTheBoxSelectsNoRowAndInsertsNothing() {
    // Qt would pick the row matching the typed text when the focus leaves.
    QFETCH(QString, keys);
    m_box->setFocus(Qt::MouseFocusReason);
    m_box->lineEdit()->selectAll();
    Type(keys);
    // The state is taken after typing and before Tab. The data rows differ in what typing does,
    // and the test asks only that leaving changes none of it.
    const QString text = m_box->Text();
    const int row = m_box->ItemIndex();
    const QStringList events = m_log;
    QTest::keyClick(m_box, Qt::Key_Tab);
    QVERIFY(!m_box->hasFocus());
    QCOMPARE(m_box->Text(), text);
    QCOMPARE(m_box->ItemIndex(), row);
    QCOMPARE(m_box->count(), 2);
    QCOMPARE(m_log, events);
}

void DropDownTest::returnInsertsNothing() {
    m_box->SetText(QStringLiteral("PA"));
    m_box->setFocus(Qt::MouseFocusReason);
    // An editable QComboBox by default adds the typed text as a new row on Return. The count of 2
    // below shows that this box doesn't.
    QTest::keyClick(m_box, Qt::Key_Return);
    m_box->SetText(QStringLiteral("DRIVER / TWEETER"));
    // Here the text equals row 1, and Return still must not select it.
    QTest::keyClick(m_box, Qt::Key_Return);
    QCOMPARE(m_box->count(), 2);
    QCOMPARE(m_box->ItemIndex(), -1);
    QVERIFY(m_log.isEmpty());
}

void DropDownTest::failingClickEventEndsTheChoice() {
    testing_controls::BoxRecorder boxes;
    // Replaces only the click handler. The change handler from init() is still in place, so its
    // missing entry in the log shows that it wasn't called.
    m_box->OnClick = [this] {
        m_log << "click";
        throw limitcalc::EOverflow();
    };
    m_box->setFocus(Qt::MouseFocusReason);
    m_box->lineEdit()->selectAll();
    QTest::keyClicks(m_box, QStringLiteral("D"));
    // The change event is the next step of the same event: it does not run.
    QCOMPARE(m_log, QStringList{"click"});
    QCOMPARE(boxes.Texts(), QStringList{"Floating point overflow."});
    // The row is selected before the click event runs, and the exception doesn't undo that.
    QCOMPARE(m_box->ItemIndex(), 1);
}

void DropDownTest::errorBoxClosesTheOpenList() {
    testing_controls::BoxRecorder boxes;
    // Starts as true, so the test also fails if no box appears and the callback never sets it.
    bool openWhileBox = true;
    boxes.whileOpen = [&] { openWhileBox = m_box->view()->isVisible(); };
    m_box->showPopup();
    QTRY_VERIFY(m_box->view()->isVisible());
    // The exception is thrown inside Dispatch(), which reports it in a box while the list is still
    // open.
    limitcalc::ui::Dispatch([] { throw limitcalc::EOverflow(); });
    QVERIFY(!openWhileBox);
    // Closed by the box, the list chose nothing.
    QCOMPARE(m_box->ItemIndex(), -1);
    QCOMPARE(m_box->Text(), kTransducerRows[0]);
    QVERIFY(m_log.isEmpty());
}

void DropDownTest::listBuiltWhenFirstOpened_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("showPopup") << "showPopup";
    QTest::newRow("Alt+Down") << "Alt+Down";
    QTest::newRow("click on the arrow") << "click";
}

void DropDownTest::listBuiltWhenFirstOpened() {
    // Shown, focused and given another font, the box has built no list yet;
    // opened, however that is, the list has the box's font, its plain rows,
    // every row, and hears the keys.
    QFETCH(QString, how);
    // The font is set before there is a list, so the list has to take it over when it is built,
    // not through a later change.
    QFont font = m_box->font();
    font.setPixelSize(20);
    m_box->setFont(font);
    m_box->setFocus(Qt::TabFocusReason);
    // Looks among the children and doesn't ask view(), because QComboBox::view() builds the list
    // when there is none and would spoil the check.
    QCOMPARE(m_box->findChild<QAbstractItemView*>(), nullptr);

    if (how == "showPopup") {
        m_box->showPopup();
    } else if (how == "Alt+Down") {
        QTest::keyClick(m_box, Qt::Key_Down, Qt::AltModifier);
    } else {
        QTest::mouseClick(m_box, Qt::LeftButton, {}, QPoint(m_box->width() - 8, 12));
    }
    QAbstractItemView* list = m_box->view();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->font().pixelSize(), 20);
    QCOMPARE(list->model()->rowCount(), kTransducerRows.size());
    const QRect rowRect = list->visualRect(list->model()->index(1, 0));
    // The exact row height ties the list to the new font: the height of its metrics plus 1.
    QCOMPARE(rowRect.height(), QFontMetrics(font).height() + 1);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_box->ItemIndex(), 0);
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(m_log, (QStringList{"click 0", "change 0"}));
}

void DropDownTest::fontChangeBeforeTheListPlacesTheText() {
    // The text field stands where an editable QComboBox puts it, for the font
    // the box has when it is placed and after each change of font.
    QComboBox reference(m_window.get());
    reference.setEditable(true);
    reference.show();
    // The sizes go up and then down, so the text field has to follow a smaller font as well as a
    // larger one.
    for (const int pixels : {13, 20, 9}) {
        QFont font = m_box->font();
        font.setPixelSize(pixels);
        for (QComboBox* box : {static_cast<QComboBox*>(m_box), &reference}) {
            box->setFont(font);
            // The height changes with the font: 37, 44 and 33 for the three sizes.
            box->setGeometry(10, 50, 225, 24 + pixels);
        }
        QCOMPARE(m_box->lineEdit()->geometry(), reference.lineEdit()->geometry());
        // This time only the font changes, to 18, 25 and 14 pixels, with the box left in place.
        // The text field has to be placed anew without a resize.
        font.setPixelSize(pixels + 5);
        for (QComboBox* box : {static_cast<QComboBox*>(m_box), &reference}) box->setFont(font);
        QCOMPARE(m_box->lineEdit()->geometry(), reference.lineEdit()->geometry());
    }
    QCOMPARE(m_box->findChild<QAbstractItemView*>(), nullptr);
}

// A key with Alt, Ctrl or the logo key held types nothing into the box's
// text, with the list closed or open, while the editing shortcuts and Alt+Down
// work as before. The caret is at the end of "    ALTO FALANTE" (no row
// begins with more), the clipboard holds "x".
void DropDownTest::keysWithAltOrCtrlTypeNothing_data() {
    QTest::addColumn<bool>("listOpen");
    QTest::addColumn<QString>("strokes");  // testing_controls::PressKeys
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QString start = kTransducerRows[0];
    for (const bool open : {false, true}) {
        const char* where = open ? "open list" : "closed list";
        QTest::addRow("Alt+D, %s", where) << open << "alt+d" << start << QStringList{};
        QTest::addRow("Ctrl+Alt+E, %s", where) << open << "ctrl+alt+e" << start << QStringList{};
        QTest::addRow("logo key+D, %s", where) << open << "meta+d" << start << QStringList{};
        // "E" is added at the caret, and no row begins with the longer text, so there is a change
        // without a click.
        QTest::addRow("Shift alone types, %s", where)
            << open << "shift+E" << start + "E" << QStringList{"change -1"};
        // Ctrl+X empties the text and puts it on the clipboard in place of "x", and Ctrl+V brings
        // it back. The text ends as it began after two edits, each raising "change -1", and still
        // no row is selected.
        QTest::addRow("Ctrl+A, Ctrl+X, Ctrl+V still cut and paste, %s", where)
            << open << "ctrl+a ctrl+x ctrl+v" << start << QStringList{"change -1", "change -1"};
    }
    QTest::newRow("Alt+Down still opens the list") << false << "alt+Down" << start << QStringList{};
}

void DropDownTest::keysWithAltOrCtrlTypeNothing() {
    QFETCH(bool, listOpen);
    QFETCH(QString, strokes);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // A known text, so that a paste nobody asked for would show as an "x" in the box.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    m_box->setFocus(Qt::TabFocusReason);
    // Focus by Tab highlights the whole text. End drops the highlight, so a typed character is
    // added and doesn't replace everything.
    QTest::keyClick(m_box, Qt::Key_End);
    QWidget* keys = m_box;
    if (listOpen) {
        m_box->showPopup();
        QVERIFY(QTest::qWaitFor([&] { return m_box->ListOpen(); }, 2000));
        // While the list is open it has the keyboard, so the strokes must go there to take the
        // path of real ones.
        keys = m_box->List();
    }
    testing_controls::PressKeys(keys, strokes);
    QCOMPARE(m_box->Text(), text);
    QCOMPARE(m_box->ItemIndex(), -1);
    QCOMPARE(m_log, expected);
    if (strokes == QLatin1String("alt+Down")) QTRY_VERIFY(m_box->ListOpen());
}

// Supplies main() with a QApplication and runs the tests. As the class with Q_OBJECT is defined in
// this source file, the generated .moc has to be included after it.
QTEST_MAIN(DropDownTest)
#include "DropDownTest.moc"
