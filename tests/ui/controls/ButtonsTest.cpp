// Radio buttons, push buttons, the arrow-key order within a container and the
// mouse-move event of a push button.

#include <QtTest>

#include <memory>

#include "Controls.h"
#include "Recorder.h"

using limitcalc::ui::Dispatch;
using limitcalc::ui::EditField;
using limitcalc::ui::PushButton;
using limitcalc::ui::RadioButton;

// Builds a small window of push buttons, radio buttons and edit fields, drives it with simulated
// mouse and keyboard input, and checks the clicks, check states, focus and mouse-move events that
// result. QtTest runs init() before each test function and data row and cleanup() after it, so no
// state carries over. The click handlers set in init() append to m_log and b1's move handler
// counts in m_moves; a test acts on the controls and then compares these with what it expects.
// Tests about failing handlers put a throwing one in place and collect the error boxes in a
// BoxRecorder.
class ButtonsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // QtTest pairs a slot with its "_data" twin by name: the twin fills a table and the test runs
    // once per row, with init() and cleanup() around each run.
    void radioClickEventOnceWhenChecked_data();
    void radioClickEventOnceWhenChecked();
    void programChecksADisabledRadio();
    void nestedRadioFailureEndsTheOuterHandler();
    void onlyTheCheckedRadioIsATabStop();

    void pushButtonClick_data();
    void pushButtonClick();
    void noButtonIsDefault();

    void arrowKeys_data();
    void arrowKeys();

    void mouseMoveOverTheButton();
    void mouseMoveDuringAHeldPressAnywhere();
    void failingMoveDuringAHeldPressCancelsIt();

private:
    QWidget* Control(const QString& name) const;

    // Owns the controls through Qt's parent-child tree. The raw pointers below are valid from
    // init() until cleanup() resets the window.
    std::unique_ptr<QWidget> m_window;
    QWidget* m_group = nullptr;
    EditField* m_outside = nullptr;
    PushButton* m_b1 = nullptr;
    EditField* m_edit = nullptr;
    PushButton* m_b2 = nullptr;  // hidden
    PushButton* m_b3 = nullptr;  // disabled
    RadioButton* m_r1 = nullptr;
    RadioButton* m_r2 = nullptr;
    // Click events in the order they came; an exact comparison also catches extra or repeated
    // events.
    QStringList m_log;
    int m_moves = 0;
};

void ButtonsTest::init() {
    m_log.clear();
    m_moves = 0;
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 320);
    // A child of the window, not of the group, so it takes part in the Tab order but not in the
    // arrow-key ring.
    m_outside = new EditField(m_window.get());
    m_outside->setGeometry(10, 280, 100, 24);
    m_group = new QWidget(m_window.get());
    m_group->setGeometry(0, 0, 400, 270);
    m_b1 = new PushButton(m_group);
    m_b1->setGeometry(10, 10, 178, 49);
    m_b1->setText(QStringLiteral("CALCULAR"));
    m_edit = new EditField(m_group);
    m_edit->setGeometry(10, 70, 100, 24);
    m_edit->setText(QStringLiteral("4"));
    m_b2 = new PushButton(m_group);
    m_b2->setGeometry(10, 100, 113, 23);
    m_b2->hide();
    m_b3 = new PushButton(m_group);
    m_b3->setGeometry(10, 130, 113, 23);
    m_b3->setEnabled(false);
    m_r1 = new RadioButton(m_group);
    m_r1->setGeometry(10, 170, 249, 17);
    m_r1->setText(QStringLiteral("max"));
    m_r2 = new RadioButton(m_group);
    m_r2->setGeometry(10, 200, 287, 25);
    m_r2->setText(QStringLiteral("half"));
    // Done before the handlers below are assigned, so this first check cannot leave an entry in
    // m_log.
    m_r2->setChecked(true);
    // The hidden b2 and the disabled b3 are listed on purpose: the arrow-key and Tab tests need
    // something to skip.
    limitcalc::ui::SetKeyboardOrder(m_group, {m_b1, m_edit, m_b2, m_b3, m_r1, m_r2});

    for (const auto& [radio, name] : {std::pair{m_r1, "r1"}, std::pair{m_r2, "r2"}}) {
        radio->OnClick = [this, name = QString::fromLatin1(name)] {
            // The states are read while the event runs. If r2 were still checked when r1 reports
            // its click, the entry would read "r1 click both checked" and the comparison would
            // fail.
            m_log << name + " click" +
                         (m_r1->isChecked() && m_r2->isChecked() ? " both checked" : "");
        };
    }
    // b2 and b3 get handlers too, so a stray click on the hidden or the disabled button would show
    // up in the log.
    for (const auto& [button, name] :
         {std::pair{m_b1, "b1"}, std::pair{m_b2, "b2"}, std::pair{m_b3, "b3"}}) {
        button->OnClick = [this, name = QString::fromLatin1(name)] { m_log << name + " click"; };
    }
    m_b1->OnMouseMove = [this] { ++m_moves; };

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // Focus and key tests need an active window: QApplication::focusWidget() is null while no
    // window of the program has the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void ButtonsTest::cleanup() { m_window.reset(); }

// Turns the names used in the data tables into widgets, because the tables are filled without
// reference to the controls of a particular run. b2 and b3 have no entry; a name that is not
// listed gives nullptr, which callers use unchecked.
QWidget* ButtonsTest::Control(const QString& name) const {
    const std::pair<const char*, QWidget*> controls[] = {
        {"b1", m_b1}, {"edit", m_edit}, {"r1", m_r1}, {"r2", m_r2}, {"outside", m_outside}};
    for (const auto& [controlName, widget] : controls) {
        if (name == QLatin1String(controlName)) return widget;
    }
    return nullptr;
}

// ---- Radio buttons ------------------------------------------------------------

void ButtonsTest::radioClickEventOnceWhenChecked_data() {
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("r1Enabled");
    QTest::addColumn<bool>("r1Checked");
    QTest::addColumn<QStringList>("events");
    // init() leaves r2 checked, so r1 is the unchecked one here and r2 the checked one in the next
    // row.
    QTest::newRow("click the unchecked one") << "r1" << true << true << QStringList{"r1 click"};
    QTest::newRow("click the checked one") << "r2" << true << false << QStringList{};
    QTest::newRow("the user cannot check a disabled one")
        << "r1" << false << false << QStringList{};
}

void ButtonsTest::radioClickEventOnceWhenChecked() {
    QFETCH(QString, clicked);
    QFETCH(bool, r1Enabled);
    QFETCH(bool, r1Checked);
    QFETCH(QStringList, events);
    // Must precede the click, since the third row is about a button already disabled when the
    // mouse reaches it.
    m_r1->setEnabled(r1Enabled);
    QTest::mouseClick(Control(clicked), Qt::LeftButton, {}, QPoint(8, 8));
    // The event comes once, after the other button was unchecked.
    QCOMPARE(m_log, events);
    QCOMPARE(m_r1->isChecked(), r1Checked);
    // Exactly one of the two is checked after each row, so r2 is expected to be the opposite of
    // r1.
    QCOMPARE(m_r2->isChecked(), !r1Checked);
}

void ButtonsTest::programChecksADisabledRadio() {
    m_r1->setEnabled(false);
    m_r2->setEnabled(false);
    // Unlike the mouse click in the test above, a check made by the program works on a disabled
    // button, unchecks the other one and raises the click event.
    m_r1->SetChecked();
    QVERIFY(m_r1->isChecked());
    QVERIFY(!m_r2->isChecked());
    QCOMPARE(m_log, QStringList{"r1 click"});
    // Already checked: nothing.
    m_r1->SetChecked();
    QCOMPARE(m_log, QStringList{"r1 click"});
}

void ButtonsTest::nestedRadioFailureEndsTheOuterHandler() {
    testing_controls::BoxRecorder boxes;
    // Replaces the logging handler from init(), so r1 adds nothing to m_log here and the only
    // entries come from the outer handler.
    m_r1->OnClick = [] { throw limitcalc::EInvalidOp(); };
    Dispatch([this] {
        m_log << "outer begins";
        m_r1->SetChecked();
        m_log << "outer ends";
    });
    // The exception leaves SetChecked() and unwinds the outer lambda up to Dispatch, so "outer
    // ends" is not reached and one box is shown for both levels.
    QCOMPARE(m_log, QStringList{"outer begins"});
    // The button is checked before its event runs, and the failure does not take that back.
    QVERIFY(m_r1->isChecked());
    QCOMPARE(boxes.Texts(), QStringList{"Invalid floating point operation."});
}

void ButtonsTest::onlyTheCheckedRadioIsATabStop() {
    m_edit->setFocus(Qt::MouseFocusReason);
    // From the field, Tab passes the hidden b2, the disabled b3 and the unchecked r1 before it
    // stops at r2.
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_r2);
    QTest::keyClick(m_r2, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), m_edit);
    // The tab stop follows the check mark: from here on r1 is reached with Tab and r2 is passed
    // over, so the next Tab leaves the group.
    m_r1->SetChecked();
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_r1);
    QTest::keyClick(m_r1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_outside);
}

// ---- Push buttons -------------------------------------------------------------

enum class Press { Mouse, MouseReleasedOutside, Space, Return, Enter, ReturnInAField };
// Lets a Press value be stored in a QVariant, which addColumn and QFETCH rely on. It has to stand
// at namespace scope, after the enum.
Q_DECLARE_METATYPE(Press)

void ButtonsTest::pushButtonClick_data() {
    QTest::addColumn<Press>("press");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("mouse click") << Press::Mouse << QStringList{"b1 click"};
    QTest::newRow("released outside") << Press::MouseReleasedOutside << QStringList{};
    QTest::newRow("Space") << Press::Space << QStringList{"b1 click"};
    QTest::newRow("Return") << Press::Return << QStringList{"b1 click"};
    QTest::newRow("keypad Enter") << Press::Enter << QStringList{"b1 click"};
    QTest::newRow("Return in a field clicks no button") << Press::ReturnInAField << QStringList{};
}

void ButtonsTest::pushButtonClick() {
    QFETCH(Press, press);
    QFETCH(QStringList, events);
    // The keyboard cases need b1 focused; the last case moves the focus away again.
    m_b1->setFocus(Qt::TabFocusReason);
    switch (press) {
        case Press::Mouse:
            QTest::mouseClick(m_b1, Qt::LeftButton, {}, QPoint(20, 20));
            break;
        case Press::MouseReleasedOutside:
            QTest::mousePress(m_b1, Qt::LeftButton, {}, QPoint(20, 20));
            // b1 is 178 wide, so x 300 lies outside it and the release there must not count as a
            // click.
            QTest::mouseMove(m_b1, QPoint(300, 20));
            QTest::mouseRelease(m_b1, Qt::LeftButton, {}, QPoint(300, 20));
            break;
        case Press::Space:
            QTest::keyClick(m_b1, Qt::Key_Space);
            break;
        case Press::Return:
            QTest::keyClick(m_b1, Qt::Key_Return);
            break;
        case Press::Enter:
            // Qt reports the main Return key and the keypad's Enter as different key codes, so
            // each has its own case.
            QTest::keyClick(m_b1, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Press::ReturnInAField:
            m_outside->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(m_outside, Qt::Key_Return);
            QTest::keyClick(m_outside, Qt::Key_Enter, Qt::KeypadModifier);
            break;
    }
    QCOMPARE(m_log, events);
    if (press != Press::Mouse && press != Press::MouseReleasedOutside) {
        // A click from the keyboard comes without a mouse-move event.
        QCOMPARE(m_moves, 0);
    }
}

// A default button in a dialog answers Return pressed in another control. Keeping both flags off
// agrees with the row above in which Return in a field clicks nothing.
void ButtonsTest::noButtonIsDefault() {
    for (const PushButton* button : {m_b1, m_b2, m_b3}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

// ---- Arrow keys -----------------------------------------------------------------

void ButtonsTest::arrowKeys_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("events");
    // Order b1, edit, b2 (hidden), b3 (disabled), r1, r2 (checked).
    QTest::newRow("Right to the next control")
        << "b1" << int(Qt::Key_Right) << "edit" << QStringList{};
    QTest::newRow("Down as Right") << "b1" << int(Qt::Key_Down) << "edit" << QStringList{};
    QTest::newRow("Left wraps to the last") << "b1" << int(Qt::Key_Left) << "r2" << QStringList{};
    QTest::newRow("Right wraps to the first")
        << "r2" << int(Qt::Key_Right) << "b1" << QStringList{};
    // r2 to r1 moves the check mark, hence one click event. Wrapping from b1 to r2 above logs
    // nothing, as r2 is already checked.
    QTest::newRow("onto the unchecked radio checks it")
        << "r2" << int(Qt::Key_Left) << "r1" << QStringList{"r1 click"};
    QTest::newRow("Up as Left") << "r2" << int(Qt::Key_Up) << "r1" << QStringList{"r1 click"};
    // Starts on r1 while r2 is checked. The empty event list also shows that receiving the focus
    // from setFocus() does not check r1.
    QTest::newRow("hidden and disabled are skipped")
        << "r1" << int(Qt::Key_Left) << "edit" << QStringList{};
    QTest::newRow("in an edit field the keys act on the text")
        << "edit" << int(Qt::Key_Right) << "edit" << QStringList{};
}

void ButtonsTest::arrowKeys() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(QStringList, events);
    // A mouse reason keeps this first step from looking like entry by keyboard, which selects an
    // edit field's text.
    Control(from)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget(), Control(to));
    QCOMPARE(m_log, events);
    if (to == QLatin1String("r1")) {
        QVERIFY(m_r1->isChecked());
        QVERIFY(!m_r2->isChecked());
    }
    // An edit field entered with the keyboard has its whole text selected.
    if (to == QLatin1String("edit") && from != to) QCOMPARE(m_edit->selectedText(), m_edit->text());
}

// ---- Mouse movement -------------------------------------------------------------

void ButtonsTest::mouseMoveOverTheButton() {
    QWindow* window = m_window->windowHandle();
    // Sent to the window, so Qt itself picks the widget under the pointer. The point (20, 20) in
    // b1 becomes (30, 30) in the window.
    QTest::mouseMove(window, m_b1->mapTo(m_window.get(), QPoint(20, 20)));
    QTest::mouseMove(window, m_b1->mapTo(m_window.get(), QPoint(30, 25)));
    QCOMPARE(m_moves, 2);
    // Over another control the button hears nothing.
    QTest::mouseMove(window, m_edit->geometry().center());
    // geometry() is relative to the group. It serves as a window position because the group sits
    // at (0, 0) of the window.
    QTest::mouseMove(window, m_edit->geometry().center() + QPoint(3, 0));
    QCOMPARE(m_moves, 2);
}

void ButtonsTest::mouseMoveDuringAHeldPressAnywhere() {
    // Through the window, as real input comes, so that the press holds the pointer.
    QWindow* window = m_window->windowHandle();
    const QPoint onButton = m_b1->mapTo(m_window.get(), QPoint(20, 20));
    QTest::mouseMove(window, onButton);
    QTest::mousePress(window, Qt::LeftButton, {}, onButton);
    // A baseline taken after the press, so that the counts below do not depend on the moves that
    // led up to it.
    const int before = m_moves;
    // The pointer leaves the button and crosses the field, still held.
    QTest::mouseMove(window, m_edit->geometry().center());
    // Below the group, which ends at y 270, and to the right of the outside field, so no control
    // lies under the pointer.
    QTest::mouseMove(window, QPoint(350, 300));
    QCOMPARE(m_moves, before + 2);
    QVERIFY(!m_b1->isDown());
    // Back over the button and released there: a click.
    QTest::mouseMove(window, onButton);
    QVERIFY(m_b1->isDown());
    QTest::mouseRelease(window, Qt::LeftButton, {}, onButton);
    QCOMPARE(m_log, QStringList{"b1 click"});
    // Released, the pointer over the field is no movement over the button.
    QTest::mouseMove(window, m_edit->geometry().center());
    // Three moves count since the baseline: two away from the button while held and one back onto
    // it. The move after the release does not.
    QCOMPARE(m_moves, before + 3);
}

void ButtonsTest::failingMoveDuringAHeldPressCancelsIt() {
    testing_controls::BoxRecorder boxes;
    // Starts as true so that the check below fails if the box never opens and the callback never
    // runs.
    bool downWhileBoxOpen = true;
    boxes.whileOpen = [&] { downWhileBoxOpen = m_b1->isDown(); };
    bool fail = true;
    m_b1->OnMouseMove = [&] {
        ++m_moves;
        if (fail) throw limitcalc::EConvertError("abc");
    };
    QTest::mousePress(m_b1, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(m_b1, QPoint(25, 22));
    QCOMPARE(boxes.Texts(), QStringList{"'abc' is not a valid floating point value."});
    // The press is already cancelled when the box opens, not after it closes.
    QVERIFY(!downWhileBoxOpen);
    // Still held: moving over the button does not press it again, and the
    // release clicks nothing.
    fail = false;
    QTest::mouseMove(m_b1, QPoint(30, 22));
    QVERIFY(!m_b1->isDown());
    QTest::mouseRelease(m_b1, Qt::LeftButton, {}, QPoint(30, 22));
    QVERIFY(m_log.isEmpty());
    // The second move raised no further box, as the handler no longer throws.
    QCOMPARE(boxes.boxes.size(), 1);
    // The next press is an ordinary one.
    QTest::mouseClick(m_b1, Qt::LeftButton, {}, QPoint(30, 22));
    QCOMPARE(m_log, QStringList{"b1 click"});
}

// Supplies main() with a QApplication. The class with Q_OBJECT is declared in a .cpp, so its moc
// output has to be included here as well.
QTEST_MAIN(ButtonsTest)
#include "ButtonsTest.moc"
