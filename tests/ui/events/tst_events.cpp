// The main window's input events, driven with simulated mouse and keyboard
// input through the window's platform window: which handlers run, in which
// order, and what the readouts, captions, labels and the calculator state show
// afterwards. Error boxes are captured instead of opened.

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <memory>

#include "CalcState.h"
#include "Calculation.h"
#include "Controls.h"
#include "Unit1.h"

using limitcalc::ui::DropDown;
using limitcalc::ui::EditField;
using limitcalc::ui::Panel;

namespace {

// Look() recognises two colour pairs on the readouts: money green on teal for results that no
// longer match the input, black on white for results just calculated. Both the text and the
// background colour must match.
const QColor kMoneyGreen(192, 220, 192);
const QColor kTeal(0, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Marking the readouts stale puts these bare headings back in place of the results. The order is
// that of Captions(): Panel3, Panel4, Panel5.
const QStringList kHeadings{"THRESHOLD", "ATTACK", "RELEASE"};
// The readouts of the design-time field texts.
const QStringList kDesignResults{"THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms"};

}  // namespace

class TestEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clickIntoField_data();
    void clickIntoField();
    void typingIntoFieldWithoutChangeHandler_data();
    void typingIntoFieldWithoutChangeHandler();
    void calcularComputesFromTheFieldsAsTheyAre_data();
    void calcularComputesFromTheFieldsAsTheyAre();
    void clicksIntoSensitivityFields();
    void typedSensitivityFieldsKeepEachOther();
    void presets_data();
    void presets();
    void transducerRowChoice_data();
    void transducerRowChoice();
    void processorRowChoice();
    void typeAhead_data();
    void typeAhead();
    void inputThatChangesNothing_data();
    void inputThatChangesNothing();
    void radioButtons_data();
    void radioButtons();
    void errorBoxes_data();
    void errorBoxes();
    void failingPointerMoveRepeats();
    void heldPressWithFailingMove_data();
    void heldPressWithFailingMove();

private:
    // Valid only between init() and cleanup(), which create and destroy the window.
    TpnlVisorPri* W() { return m_window.get(); }
    QWindow* Win() { return m_window->windowHandle(); }
    // Simulated input goes to the top-level platform window and not to the control itself, so Qt
    // has to find the control below the pointer as it does for a user. The position must therefore
    // be in window coordinates.
    QPoint At(QWidget* control, QPoint local) { return control->mapTo(W(), local); }
    QPoint CentreOf(QWidget* control) { return At(control, control->rect().center()); }

    void Click(QWidget* control, QPoint local);
    void Click(QWidget* control) { Click(control, control->rect().center()); }
    void MoveOverCalcular();
    void ClickCalcular();
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Type(const QString& keys);
    void Wheel(QWidget* over, int delta);
    // This helper and the two after it report success as a bool instead of checking for
    // themselves: a failed QVERIFY returns only from the function it stands in, so a check inside
    // a helper would let the test run on. Callers wrap the call in QVERIFY.
    bool TabInto(QWidget* previous, QWidget* target);
    bool ChooseRowFromList(DropDown* box, int row);
    bool CalculateFresh();
    EditField* Field(const QString& name);

    QString Look();
    QStringList Captions();

    std::unique_ptr<TpnlVisorPri> m_window;
    QStringList m_boxes;  // texts of the error boxes, in order
    // Counts on through all tests and is not reset by init(); only the difference between one
    // movement and the next matters.
    int m_moves = 0;
    QPoint m_pointer;  // where MoveOverCalcular() left the pointer
};

void TestEvents::initTestCase() {
    // Installed once for the whole run. The error text is appended and the presenter returns at
    // once, so a failing handler never blocks the test behind a modal box.
    limitcalc::ui::SetErrorPresenter(
        [this](QWidget*, const QString&, const QString& text) { m_boxes << text; });
}

// The window as the start-up leaves it: the four areas visible, the start-up
// profile loaded and both value labels filled. The reveal chain itself is
// stopped so that it cannot interleave with the input.
void TestEvents::init() {
    // A test that failed may have left its boxes behind, since cleanup() does not empty the list.
    m_boxes.clear();
    m_window = std::make_unique<TpnlVisorPri>();
    // This has to come before the waits below: they run the event loop, in which Timer1 could
    // tick.
    W()->Timer1->SetEnabled(false);
    W()->ShowCentred();
    // Input is delivered properly only to a window that is on screen and active; without
    // activation the focus checks and the keyboard input would fail for no reason of the window's
    // own. A failing check here makes Qt Test skip the test function.
    QVERIFY(QTest::qWaitForWindowExposed(W()));
    W()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(W()));
    // The reveal chain was stopped, so the areas have to be shown here. A control in a hidden area
    // could be neither clicked nor focused.
    for (QWidget* area :
         {static_cast<QWidget*>(W()->GroupBox1), static_cast<QWidget*>(W()->GroupBox3),
          static_cast<QWidget*>(W()->GroupBox2), static_cast<QWidget*>(W()->pnlmMolduraVisor)}) {
        area->setVisible(true);
    }
    // The profile is reset first, then the labels are filled from the field texts: 8 ohms shared
    // by 4 units give "2 ohms", and 4 units of 600 W give "2400 W". Neither refresh touches the
    // readouts, which stay stale with their headings.
    limitcalc::ResetProfile(W()->State());
    limitcalc::RefreshImpedance(W()->State(), W()->ReadFields(), *W());
    limitcalc::RefreshTotalPower(W()->State(), W()->ReadFields(), *W());
    QCOMPARE(W()->Label5->Caption(), QString("2 ohms"));
    QCOMPARE(W()->Label12->Caption(), QString("2400 W"));
    QCOMPARE(Look(), QString("stale"));
    QCOMPARE(Captions(), kHeadings);
}

// The window goes first, so that a box raised while it is being destroyed is still counted. Every
// box must have been expected: a test that provokes some compares m_boxes and then empties it,
// otherwise it fails here. A test that has failed already is not reported a second time.
void TestEvents::cleanup() {
    m_window.reset();
    QVERIFY2(m_boxes.isEmpty() || QTest::currentTestFailed(),
             qPrintable("unexpected error boxes: " + m_boxes.join(" | ")));
}

// ---- Input helpers ---------------------------------------------------------------

void TestEvents::Click(QWidget* control, QPoint local) {
    // The pointer is moved first, as with a real mouse, so a control that reacts to movement sees
    // that before the press.
    const QPoint at = At(control, local);
    QTest::mouseMove(Win(), at);
    QTest::mouseClick(Win(), Qt::LeftButton, Qt::NoModifier, at);
}

// Every call lands on a different point of the button, so each one is a real
// pointer movement.
void TestEvents::MoveOverCalcular() {
    // The offsets stay within 20 pixels sideways and 1 pixel up or down of the centre. The first
    // call gives (-19, 0), the second (-18, 1); call 40 gives (20, 0) and call 41 wraps round to
    // (-20, 1), so two calls in a row never share a point.
    ++m_moves;
    m_pointer = CentreOf(W()->Button1) + QPoint((m_moves % 41) - 20, (m_moves % 3) - 1);
    QTest::mouseMove(Win(), m_pointer);
}

// Pressed and released where the pointer went, so the click itself brings no
// further movement.
void TestEvents::ClickCalcular() {
    // The movement matters as much as the click: it refreshes the impedance and the total power
    // from the fields, and the click then calculates with them. To calculate without that refresh,
    // a test has to press the button with a key.
    MoveOverCalcular();
    QTest::mouseClick(Win(), Qt::LeftButton, Qt::NoModifier, m_pointer);
}

void TestEvents::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The key goes to the window, and Qt passes it on to the control that has the focus. Callers
    // must have set the focus first, by a click or with TabInto().
    QTest::keyClick(Win(), key, modifiers);
}

// Printable characters as typed; '\b' is Backspace.
void TestEvents::Type(const QString& keys) {
    for (QChar c : keys) {
        if (c == '\b')
            Key(Qt::Key_Backspace);
        else
            QTest::keyClick(Win(), c.toLatin1());
    }
}

// A wheel notch over the middle of `over`, delivered as the platform does:
// to the window and marked as the user's, so that Qt applies the focus
// policies on its way to the control below the pointer.
void TestEvents::Wheel(QWidget* over, int delta) {
    // The event carries the point twice, relative to the window and to the screen. A delta of 120
    // is one notch away from the user, -120 one notch towards the user.
    const QPointF at = CentreOf(over);
    QWheelEvent event(at, W()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // QTest has no call for this in use here, so the event is marked as spontaneous by hand and
    // then sent through the application's notify(), not directly to the control. Sent directly, it
    // would bypass the focus policy that the wheel rows are about.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(Win(), &event);
}

// Enters `target` with the Tab key from the control before it in the keyboard
// order, as a user does, so that its whole text is selected.
bool TestEvents::TabInto(QWidget* previous, QWidget* target) {
    // Focus given with OtherFocusReason does not select a line edit's text, whereas focus gained
    // by Tab does. Only the second step therefore gives `target` its selection, and text typed
    // next replaces the old content instead of adding to it. The result is false when either
    // control does not get the focus, for example because the tab order has changed.
    previous->setFocus(Qt::OtherFocusReason);
    if (!previous->hasFocus()) return false;
    Key(Qt::Key_Tab);
    return target->hasFocus();
}

// Opens the list with the box's button and clicks the row.
bool TestEvents::ChooseRowFromList(DropDown* box, int row) {
    // Eight pixels from the right edge lies on the arrow. The box is editable, so a click further
    // left would only place the cursor in its text.
    Click(box, QPoint(box->width() - 8, box->height() / 2));
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([&] { return list->isVisible(); }, 2000)) return false;
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    // The open list is a popup with a window of its own, so its input goes to the list's viewport
    // in the viewport's coordinates and not through Win().
    QTest::mouseMove(list->viewport(), at);
    // A release too soon after the list opened is taken as the end of the
    // click that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The list closes once the row is taken. Waiting for that keeps the popup from swallowing the
    // input that follows.
    return QTest::qWaitFor([&] { return !list->isVisible(); }, 2000);
}

// A click on CALCULAR with the design-time texts: the fresh look and values.
bool TestEvents::CalculateFresh() {
    // Holds only while the fields have their design-time texts and profile. Tests use it both as a
    // starting point and at the end, to show that a change has been undone completely. A box
    // raised earlier and not yet cleared makes it false as well.
    ClickCalcular();
    return Look() == "fresh" && Captions() == kDesignResults && m_boxes.isEmpty();
}

EditField* TestEvents::Field(const QString& name) {
    EditField* fields[] = {W()->Edit1, W()->Edit2, W()->Edit3, W()->Edit4,
                           W()->Edit5, W()->Edit6, W()->Edit7, W()->Edit8};
    // Takes the digits after "Edit": "Edit4" gives 4 and so fields[3]. A name without a number
    // gives 0 and, like one outside 1 to 8, yields a null pointer.
    const int n = name.mid(4).toInt();
    return n >= 1 && n <= 8 ? fields[n - 1] : nullptr;
}

// "stale", "fresh", or the colours when the three readouts are in neither look.
QString TestEvents::Look() {
    Panel* panels[] = {W()->Panel3, W()->Panel4, W()->Panel5};
    // One panel out of step is enough to fail both looks. The result is then the list of actual
    // colours, which appears in the message of the failed comparison.
    auto all = [&](QColor text, QColor back) {
        for (Panel* p : panels)
            if (p->TextColor() != text || p->Color() != back) return false;
        return true;
    };
    if (all(kMoneyGreen, kTeal)) return "stale";
    if (all(kBlack, kWhite)) return "fresh";
    QString mixed;
    for (Panel* p : panels) mixed += p->TextColor().name() + " on " + p->Color().name() + "; ";
    return mixed;
}

QStringList TestEvents::Captions() {
    return {W()->Panel3->Caption(), W()->Panel4->Caption(), W()->Panel5->Caption()};
}

// ---- Clicks into the fields ------------------------------------------------------

void TestEvents::clickIntoField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label5");  // also Label18
    QTest::addColumn<double>("resultingImpedance");
    QTest::addColumn<QString>("edit6");
    QTest::addColumn<QString>("edit7");

    // Edit1 holds "12" when the click comes, so a refresh shows 12 / 4.
    QTest::newRow("Edit1 refreshes the impedance") << "Edit1"
                                                   << "3 ohms" << 3.0 << ""
                                                   << "4";
    // Edit4 and Edit5 do not enter into the quotient themselves, yet a click into either takes
    // over the new text of Edit1.
    QTest::newRow("Edit4 refreshes the impedance") << "Edit4"
                                                   << "3 ohms" << 3.0 << ""
                                                   << "4";
    QTest::newRow("Edit5 refreshes the impedance") << "Edit5"
                                                   << "3 ohms" << 3.0 << ""
                                                   << "4";
    QTest::newRow("Edit2 only marks stale") << "Edit2"
                                            << "2 ohms" << 2.0 << ""
                                            << "4";
    QTest::newRow("Edit3 only marks stale") << "Edit3"
                                            << "2 ohms" << 2.0 << ""
                                            << "4";
    // Edit7 held "4". Emptying it raises its change handler, and that is what marks the readouts
    // stale in this row.
    QTest::newRow("Edit6 empties Edit7") << "Edit6"
                                         << "2 ohms" << 2.0 << ""
                                         << "";
    // There is nothing to empty here, so the stale look comes from the click handler of Edit7
    // itself and the "4" survives.
    QTest::newRow("Edit7 with Edit6 empty") << "Edit7"
                                            << "2 ohms" << 2.0 << ""
                                            << "4";
}

void TestEvents::clickIntoField() {
    QFETCH(QString, field);
    QFETCH(QString, label5);
    QFETCH(double, resultingImpedance);
    QFETCH(QString, edit6);
    QFETCH(QString, edit7);

    // Starts from fresh results and 2 ohms, so that both the stale look and a refresh to 3 ohms
    // can only come from the click below.
    QVERIFY(CalculateFresh());
    W()->Edit1->SetText("12");  // no change handler: nothing is refreshed yet
    QCOMPARE(W()->Label5->Caption(), QString("2 ohms"));

    Click(Field(field));

    QCOMPARE(Look(), QString("stale"));
    QCOMPARE(Captions(), kHeadings);
    QCOMPARE(W()->Label5->Caption(), label5);
    QCOMPARE(W()->Label18->Caption(), label5);
    // The label shows rounded text; the state holds the number that later calculations use. Both
    // have to follow the refresh, or both stay at 2.
    QCOMPARE(W()->State().ResultingImpedance, resultingImpedance);
    QCOMPARE(W()->Edit6->text(), edit6);
    QCOMPARE(W()->Edit7->text(), edit7);
    QVERIFY(Field(field)->hasFocus());
}

// ---- Typing -------------------------------------------------------------------------

void TestEvents::typingIntoFieldWithoutChangeHandler_data() {
    QTest::addColumn<QString>("field");
    // The pairs follow the tab order of the window. A control inserted between two of them makes
    // TabInto() fail here before anything is typed.
    QTest::addColumn<QString>("previous");  // the control Tab leaves

    QTest::newRow("Edit1") << "Edit1"
                           << "Button1";
    QTest::newRow("Edit2") << "Edit2"
                           << "Edit1";
    QTest::newRow("Edit3") << "Edit3"
                           << "Edit2";
    QTest::newRow("Edit4") << "Edit4"
                           << "RadioButton2";
    QTest::newRow("Edit5") << "Edit5"
                           << "Edit6";
}

void TestEvents::typingIntoFieldWithoutChangeHandler() {
    QFETCH(QString, field);
    QFETCH(QString, previous);
    // The casts are needed because the branches have different pointer types; a conditional
    // expression needs a common one.
    QWidget* before = previous == "Button1"        ? static_cast<QWidget*>(W()->Button1)
                      : previous == "RadioButton2" ? static_cast<QWidget*>(W()->RadioButton2)
                                                   : Field(previous);

    QVERIFY(CalculateFresh());
    // A copy, not a reference: it has to keep the values from before the typing for the
    // comparisons at the end.
    const limitcalc::CalcState state = W()->State();
    QVERIFY(TabInto(before, Field(field)));
    // If typing alone refreshed anything, 16 in Edit1 would show as 4 ohms and 16 in Edit2 as 0.5
    // ohms. All labels and numbers have to stay at their old values instead.
    Type("16");

    QCOMPARE(Field(field)->text(), QString("16"));  // entered by Tab: the old text was selected
    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(Captions(), kDesignResults);
    QCOMPARE(W()->Label5->Caption(), QString("2 ohms"));
    QCOMPARE(W()->Label18->Caption(), QString("2 ohms"));
    QCOMPARE(W()->Label12->Caption(), QString("2400 W"));
    QCOMPARE(W()->State().ResultingImpedance, state.ResultingImpedance);
    QCOMPARE(W()->State().TotalPower, state.TotalPower);
    QCOMPARE(W()->State().SensitivityDbu, state.SensitivityDbu);
}

// On the gain route the sensitivity depends on the resulting impedance, which
// a refresh takes from the fields. A pointer movement over CALCULAR refreshes;
// a press without one (a key, an assistive technology's press action, a
// pointer resting on the button since before the typing) refreshes too, so
// every way of pressing computes with the count just typed.
void TestEvents::calcularComputesFromTheFieldsAsTheyAre_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // "pointer", "resting" (a click without a movement), "press" (the
    // accessibility action), or the key that clicks
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("label5");
    QTest::addColumn<QString>("label12");
    QTest::addColumn<double>("resultingImpedance");
    QTest::addColumn<double>("sensitivityDbu");
    QTest::addColumn<QString>("threshold");

    QTest::newRow("Edit1, pointer then click")
        << "Edit1"
        << "16"
        << "pointer"
        << "4 ohms"
        << "2400 W" << 4.0 << 17.2838939 << "THRESHOLD = 17.3dBu";
    QTest::newRow("Edit2, pointer then click")
        << "Edit2"
        << "1"
        << "pointer"
        << "8 ohms"
        << "600 W" << 8.0 << 20.2941939 << "THRESHOLD = 16dBu";
    // Without the refresh these gave 2 ohms and THRESHOLD = 10dBu.
    for (const char* how : {"space", "return", "enter", "press", "resting"}) {
        QTest::addRow("Edit2, %s", how) << "Edit2"
                                        << "1" << how << "8 ohms"
                                        << "600 W" << 8.0 << 20.2941939 << "THRESHOLD = 16dBu";
    }
    QTest::newRow("Edit1, Space") << "Edit1"
                                  << "16"
                                  << "space"
                                  << "4 ohms"
                                  << "2400 W" << 4.0 << 17.2838939 << "THRESHOLD = 17.3dBu";
}

void TestEvents::calcularComputesFromTheFieldsAsTheyAre() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, label5);
    QFETCH(QString, label12);
    QFETCH(double, resultingImpedance);
    QFETCH(double, sensitivityDbu);
    QFETCH(QString, threshold);

    Click(W()->Button4);  // "20x / 26dB": the gain route
    QCOMPARE(W()->Edit7->text(), QString());
    QCOMPARE(W()->Edit6->text(), QString("26"));
    ClickCalcular();
    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(W()->Panel3->Caption(), QString("THRESHOLD = 14.3dBu"));

    QVERIFY(
        TabInto(field == "Edit1" ? static_cast<QWidget*>(W()->Button1) : W()->Edit1, Field(field)));
    Type(typed);
    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(W()->Label5->Caption(), QString("2 ohms"));

    if (how == "pointer") {
        MoveOverCalcular();
        QCOMPARE(W()->Label5->Caption(), label5);
        QCOMPARE(W()->Label18->Caption(), label5);
        QCOMPARE(W()->Label12->Caption(), label12);
        QCOMPARE(Look(), QString("fresh"));  // the movement keeps the look
        QCOMPARE(W()->Panel3->Caption(), QString("THRESHOLD = 14.3dBu"));
        QTest::mouseClick(Win(), Qt::LeftButton, Qt::NoModifier, m_pointer);
    } else if (how == "resting") {
        // Still where the last click left it: no movement comes first.
        QTest::mouseClick(Win(), Qt::LeftButton, Qt::NoModifier, m_pointer);
    } else if (how == "press") {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(W()->Button1);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(W()->Panel3->Caption(), threshold);
    } else {
        for (int i = 0; i < 3 && !W()->Button1->hasFocus(); ++i)
            Key(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(W()->Button1->hasFocus());
        Key(how == "space" ? Qt::Key_Space : how == "return" ? Qt::Key_Return : Qt::Key_Enter);
    }

    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(W()->Label5->Caption(), label5);
    QCOMPARE(W()->Label12->Caption(), label12);
    QCOMPARE(W()->State().ResultingImpedance, resultingImpedance);
    QVERIFY2(std::abs(W()->State().SensitivityDbu - sensitivityDbu) < 1e-6,
             qPrintable(QString::number(W()->State().SensitivityDbu, 'g', 17)));
    QCOMPARE(Captions(), (QStringList{threshold, "ATTACK = 1ms", "RELEASE = 20 ms"}));
}

// Clicking into the gain field empties the dBu field, which marks the readouts
// stale through Edit7's change handler only; clicking into the dBu field
// empties the gain field and always marks them stale.
void TestEvents::clicksIntoSensitivityFields() {
    QVERIFY(CalculateFresh());

    // Edit7 changes from "4" to empty, so its change handler runs. The click also leaves the focus
    // in Edit6, which is where the following keys go.
    Click(W()->Edit6);
    QCOMPARE(W()->Edit7->text(), QString());
    QCOMPARE(Look(), QString("stale"));
    Type("26");
    QCOMPARE(W()->Edit6->text(), QString("26"));
    ClickCalcular();
    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(W()->Panel3->Caption(), QString("THRESHOLD = 14.3dBu"));

    // Edit7 is already empty: nothing changes.
    Click(W()->Edit6);
    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(W()->Panel3->Caption(), QString("THRESHOLD = 14.3dBu"));
    QCOMPARE(W()->Edit6->text(), QString("26"));
    QCOMPARE(W()->Edit7->text(), QString());

    // The gain 26 has to go, since with both fields filled the calculation would use neither of
    // them.
    Click(W()->Edit7);
    QCOMPARE(W()->Edit6->text(), QString());
    QCOMPARE(Look(), QString("stale"));
    Type("4");
    ClickCalcular();
    QCOMPARE(Captions(), kDesignResults);

    // Edit6 is already empty: the handler's own step marks the readouts stale.
    Click(W()->Edit7);
    QCOMPARE(Look(), QString("stale"));
    QCOMPARE(Captions(), kHeadings);
    QCOMPARE(W()->Edit7->text(), QString("4"));
}

// Fields reached with Tab are not emptied; with both filled, CALCULAR keeps the
// sensitivity it had.
void TestEvents::typedSensitivityFieldsKeepEachOther() {
    // The preset leaves 0 in Edit7 and Edit6 empty, a state with exactly one of the two filled.
    Click(W()->Button3);  // "0dBu / 775mV"
    ClickCalcular();
    QCOMPARE(Captions(), (QStringList{"THRESHOLD = 0dBu", "ATTACK = 1ms", "RELEASE = 20 ms"}));

    QVERIFY(TabInto(W()->Button3, W()->Edit7));
    Type("4");
    QCOMPARE(Look(), QString("stale"));  // Edit7's change handler
    ClickCalcular();
    QCOMPARE(Captions(), kDesignResults);

    // Tab does not empty the other field as a click would, so from here on Edit6 holds 26 beside
    // the 4 in Edit7.
    QVERIFY(TabInto(W()->Button4, W()->Edit6));
    Type("26");
    QCOMPARE(Look(), QString("stale"));  // Edit6's change handler
    QCOMPARE(W()->Edit7->text(), QString("4"));

    QVERIFY(TabInto(W()->Button3, W()->Edit7));
    Type("9");
    QCOMPARE(W()->Edit6->text(), QString("26"));
    ClickCalcular();
    // Neither the typed 9 nor the gain 26 is used. The 4 comes from the last calculation that
    // found only one field filled.
    QCOMPARE(W()->State().SensitivityDbu, 4.0);
    QCOMPARE(Captions(), kDesignResults);
}

// ---- Preset buttons ---------------------------------------------------------------

void TestEvents::presets_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("edit6Before");
    QTest::addColumn<QString>("edit7");
    QTest::addColumn<QString>("edit6");
    // The dBu presets write the sensitivity at once. The gain presets leave the 9 alone, as their
    // value is worked out only at the next calculation.
    QTest::addColumn<double>("sensitivityDbu");  // 9 before the click
    QTest::addColumn<int>("edit7Changes");
    QTest::addColumn<int>("edit6Changes");

    // Edit7 already holds "4", and setting an equal text emits no signal, hence 0 changes. Only
    // Edit6 changes, from "26" to empty.
    QTest::newRow("Button2 over 4 and 26") << 2 << "26"
                                           << "4"
                                           << "" << 4.0 << 0 << 1;
    // No text changes at all and so no change handler runs, yet the readouts must become stale:
    // the button has to see to that itself.
    QTest::newRow("Button2 over 4 and empty") << 2 << ""
                                              << "4"
                                              << "" << 4.0 << 0 << 0;
    // Exactly one change, from "4" to "0". Emptying the field before filling it would count as
    // two.
    QTest::newRow("Button3") << 3 << ""
                             << "0"
                             << "" << 0.0 << 1 << 0;
    QTest::newRow("Button4") << 4 << ""
                             << ""
                             << "26" << 9.0 << 1 << 1;
    QTest::newRow("Button5") << 5 << ""
                             << ""
                             << "32" << 9.0 << 1 << 1;
}

void TestEvents::presets() {
    QFETCH(int, button);
    QFETCH(QString, edit6Before);
    QFETCH(QString, edit7);
    QFETCH(QString, edit6);
    QFETCH(double, sensitivityDbu);
    QFETCH(int, edit7Changes);
    QFETCH(int, edit6Changes);

    W()->Edit6->SetText(edit6Before);
    ClickCalcular();
    QCOMPARE(Look(), QString("fresh"));
    // A marker that no preset produces, set after the calculation, which would otherwise overwrite
    // it. If it is still there after the click, the preset has not touched the sensitivity.
    W()->State().SensitivityDbu = 9;

    // The spies are created only now, so they count what the preset does and not the preparation
    // above.
    QSignalSpy edit7Spy(W()->Edit7, &QLineEdit::textChanged);
    QSignalSpy edit6Spy(W()->Edit6, &QLineEdit::textChanged);
    // The array begins with Button2, hence the index button - 2.
    limitcalc::ui::PushButton* buttons[] = {W()->Button2, W()->Button3, W()->Button4, W()->Button5};
    Click(buttons[button - 2]);

    QCOMPARE(W()->Edit7->text(), edit7);
    QCOMPARE(W()->Edit6->text(), edit6);
    QCOMPARE(W()->State().SensitivityDbu, sensitivityDbu);
    QCOMPARE(edit7Spy.count(), edit7Changes);
    QCOMPARE(edit6Spy.count(), edit6Changes);
    QCOMPARE(Look(), QString("stale"));
    QCOMPARE(Captions(), kHeadings);
}

// ---- Drop-down boxes ------------------------------------------------------------

void TestEvents::transducerRowChoice_data() {
    QTest::addColumn<bool>("backByArrowKey");
    QTest::newRow("back to the loudspeaker row from the list") << false;
    QTest::newRow("back to the loudspeaker row with Up") << true;
}

void TestEvents::transducerRowChoice() {
    QFETCH(bool, backByArrowKey);
    const QString driverCaptions[] = {"DADOS DO DRIVER",
                                      QStringLiteral("Número de drivers em paralelo"),
                                      QStringLiteral("Potência NBR / AES do Driver (Watts)"),
                                      QStringLiteral("Frequência de corte inferior"),
                                      "aplicada a estes drivers (Hz)",
                                      QStringLiteral("Potência total dos drivers = ")};
    const QString speakerCaptions[] = {"DADOS DO ALTO FALANTE",
                                       QStringLiteral("Número de falantes em paralelo"),
                                       QStringLiteral("Potência NBR / AES do falante (Watts)"),
                                       QStringLiteral("Frequência de corte superior"),
                                       "aplicada a estes alto falantes (Hz)",
                                       QStringLiteral("Potência total dos falantes = ")};
    // Reads the captions in the order of the two arrays above; the three orders must stay the
    // same.
    auto captions = [&] {
        return QStringList{W()->GroupBox1->Caption(), W()->Label4->Caption(),
                           W()->Label2->Caption(),    W()->Label10->Caption(),
                           W()->Label16->Caption(),   W()->Label9->Caption()};
    };

    QVERIFY(CalculateFresh());
    // Choosing the row switches the whole profile at once: state, captions, Edit8 and the radio
    // buttons. RadioButton1 is checked and both buttons are then locked, so the choice cannot be
    // changed while the driver row is active.
    QVERIFY(ChooseRowFromList(W()->ComboBox2, 1));
    QCOMPARE(W()->ComboBox2->Text(), QString("DRIVER / TWEETER"));
    QCOMPARE(W()->ComboBox2->ItemIndex(), 1);
    QCOMPARE(Look(), QString("stale"));
    QCOMPARE(Captions(), kHeadings);
    QCOMPARE(W()->State().TransducerIndex, 1.0);
    QCOMPARE(W()->State().PowerFactor, 1.6);
    QCOMPARE(captions(), QStringList(std::begin(driverCaptions), std::end(driverCaptions)));
    QCOMPARE(W()->Edit8->text(), QString("2"));
    QVERIFY(W()->RadioButton1->isChecked());
    QVERIFY(!W()->RadioButton2->isChecked());
    QVERIFY(!W()->RadioButton1->isEnabled());
    QVERIFY(!W()->RadioButton2->isEnabled());

    // The compression divisor is taken over only by the calculation and not by the choice of the
    // row, so it can be checked only after this click. Attack and release come out at half the
    // loudspeaker values.
    ClickCalcular();
    QCOMPARE(W()->State().CompressionDivisor, 1.0);
    QCOMPARE(Captions(), (QStringList{"THRESHOLD = 4dBu", "ATTACK = 0.5ms", "RELEASE = 10 ms"}));

    // Both ways back must raise the same event. Up moves from row 1 to row 0 without opening the
    // list.
    if (backByArrowKey) {
        W()->ComboBox2->setFocus(Qt::OtherFocusReason);
        Key(Qt::Key_Up);
    } else {
        QVERIFY(ChooseRowFromList(W()->ComboBox2, 0));
    }
    QCOMPARE(W()->ComboBox2->Text(), QString("    ALTO FALANTE"));
    QCOMPARE(W()->ComboBox2->ItemIndex(), 0);
    QCOMPARE(Look(), QString("stale"));
    QCOMPARE(Captions(), kHeadings);
    QCOMPARE(W()->State().TransducerIndex, 0.0);
    QCOMPARE(W()->State().PowerFactor, 4.0);
    QCOMPARE(captions(), QStringList(std::begin(speakerCaptions), std::end(speakerCaptions)));
    QCOMPARE(W()->Edit8->text(), QString("1"));
    QVERIFY(!W()->RadioButton1->isChecked());
    QVERIFY(W()->RadioButton2->isChecked());
    QVERIFY(W()->RadioButton1->isEnabled());
    QVERIFY(W()->RadioButton2->isEnabled());

    // The design-time results come back only if nothing of the driver profile is left over.
    QVERIFY(CalculateFresh());
}

void TestEvents::processorRowChoice() {
    QVERIFY(CalculateFresh());
    // Unit and offset reach the state with the choice, but the caption shows them only after a
    // calculation: 4 - 22 = -18, with "dB" for the unit.
    QVERIFY(ChooseRowFromList(W()->ComboBox1, 2));
    QCOMPARE(W()->ComboBox1->Text(), QString("BEHRINGER - DCX 2496"));
    QCOMPARE(W()->ComboBox1->ItemIndex(), 2);
    QCOMPARE(Look(), QString("stale"));
    QCOMPARE(W()->State().LevelUnit, std::string("dB"));
    QCOMPARE(W()->State().LevelOffset, 22.0);
    ClickCalcular();
    QCOMPARE(W()->Panel3->Caption(), QString("THRESHOLD = -18dB"));

    // Another row brings back dBu and offset 0, so that the design-time threshold of 4dBu returns.
    QVERIFY(ChooseRowFromList(W()->ComboBox1, 4));
    QCOMPARE(W()->ComboBox1->ItemIndex(), 4);
    QCOMPARE(W()->State().LevelUnit, std::string("dBu"));
    QCOMPARE(W()->State().LevelOffset, 0.0);
    QVERIFY(CalculateFresh());
}

// Typing into a box entered with Tab, so its whole text is highlighted first.
// `before` is typed first; then the readouts are given the fresh look, so the
// look after `keys` shows whether those raised the box's click event.
void TestEvents::typeAhead_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<QString>("look");
    QTest::addColumn<double>("transducerIndex");
    QTest::addColumn<double>("powerFactor");
    QTest::addColumn<QString>("groupBox1");
    QTest::addColumn<QString>("levelUnit");
    QTest::addColumn<double>("levelOffset");

    const QString speaker = "DADOS DO ALTO FALANTE";
    const QString driver = "DADOS DO DRIVER";
    // The text is completed with the first row that begins with it, and the added part is
    // highlighted so that the next key replaces it. Finding a row raises the click event, which
    // marks the readouts stale and loads the profile.
    QTest::newRow("D completes the driver row")
        << 2 << ""
        << "D"
        << "DRIVER / TWEETER"
        << "RIVER / TWEETER" << 1 << "stale" << 1.0 << 1.6 << driver << "dBu" << 0.0;
    QTest::newRow("d keeps its case")
        << 2 << ""
        << "d"
        << "dRIVER / TWEETER"
        << "RIVER / TWEETER" << 1 << "stale" << 1.0 << 1.6 << driver << "dBu" << 0.0;
    // Blanks count in the comparison, so "A" does not match "    ALTO FALANTE". Without a match
    // the transducer index becomes -1 although no click event is raised.
    QTest::newRow("A: the first row begins with blanks")
        << 2 << ""
        << "A"
        << "A"
        << "" << -1 << "fresh" << -1.0 << 4.0 << speaker << "dBu" << 0.0;
    QTest::newRow("blanks then A find the first row")
        << 2 << ""
        << "    A"
        << "    ALTO FALANTE"
        << "LTO FALANTE" << 0 << "stale" << 0.0 << 4.0 << speaker << "dBu" << 0.0;
    // Backspace removes only the highlighted part and must not complete the text again, or it
    // could never delete anything. The index drops to -1, while the power factor 1.6 and the
    // driver captions of the row found before stay in force.
    QTest::newRow("Backspace deletes the completion")
        << 2 << "D"
        << "\b"
        << "D"
        << "" << -1 << "fresh" << -1.0 << 1.6 << driver << "dBu" << 0.0;
    QTest::newRow("Backspace without highlight")
        << 2 << "Ax"
        << "\b"
        << "A"
        << "" << -1 << "fresh" << -1.0 << 4.0 << speaker << "dBu" << 0.0;
    QTest::newRow("b finds the first of two rows")
        << 1 << ""
        << "b"
        << "bEHRINGER - DCX 2496"
        << "EHRINGER - DCX 2496" << 2 << "stale" << 0.0 << 4.0 << speaker << "dB" << 22.0;
    // "b" stops at row 2, the first match; "bs" no longer fits that row and moves on to row 4. The
    // click event is raised again and replaces 22 dB by 0 dBu.
    QTest::newRow("bs moves on to the next row")
        << 1 << "b"
        << "s"
        << "bsS - OMNIDRIVE/MINIDRIVE"
        << "S - OMNIDRIVE/MINIDRIVE" << 4 << "stale" << 0.0 << 4.0 << speaker << "dBu" << 0.0;
    // Once the match is lost, the unit and offset of the row found last remain, because only a
    // click event loads a profile.
    QTest::newRow("a text no processor row begins with")
        << 1 << "b"
        << "x"
        << "bx"
        << "" << -1 << "fresh" << 0.0 << 4.0 << speaker << "dB" << 22.0;
    QTest::newRow("Backspace in the processor box")
        << 1 << "b"
        << "\b"
        << "b"
        << "" << -1 << "fresh" << 0.0 << 4.0 << speaker << "dB" << 22.0;
}

void TestEvents::typeAhead() {
    QFETCH(int, box);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);
    QFETCH(int, itemIndex);
    QFETCH(QString, look);
    QFETCH(double, transducerIndex);
    QFETCH(double, powerFactor);
    QFETCH(QString, groupBox1);
    QFETCH(QString, levelUnit);
    QFETCH(double, levelOffset);

    DropDown* dropDown = box == 1 ? W()->ComboBox1 : W()->ComboBox2;
    // Entering with Tab selects the design-time text, so the first key replaces it. Without the
    // selection the keys would be added to that text and would match no row.
    QVERIFY(TabInto(box == 1 ? static_cast<QWidget*>(W()->Edit5) : W()->Edit3, dropDown));
    QCOMPARE(dropDown->lineEdit()->selectedText(), dropDown->Text());
    Type(before);
    // Changes only the look and calculates nothing. Keys in `before` may already have made the
    // readouts stale, which would hide whether `keys` did so.
    W()->ApplyFreshLook();
    Type(keys);

    QCOMPARE(dropDown->Text(), text);
    QCOMPARE(dropDown->lineEdit()->selectedText(), highlighted);
    QCOMPARE(dropDown->ItemIndex(), itemIndex);
    QCOMPARE(Look(), look);
    QCOMPARE(W()->State().TransducerIndex, transducerIndex);
    QCOMPARE(W()->State().PowerFactor, powerFactor);
    QCOMPARE(W()->GroupBox1->Caption(), groupBox1);
    QCOMPARE(W()->State().LevelUnit, levelUnit.toStdString());
    QCOMPARE(W()->State().LevelOffset, levelOffset);
}

// Input that leaves every text and row as it was raises no event: with fresh
// readouts and the focus on CALCULAR, the readouts, the profiles and the focus
// stay as they are.
void TestEvents::inputThatChangesNothing_data() {
    QTest::addColumn<QString>("input");
    QTest::newRow("4 typed over the selected 4 of Edit7") << "retype Edit7";
    QTest::newRow("Edit7's text pasted over itself") << "paste Edit7";
    QTest::newRow("the wheel over ComboBox1 without the focus") << "wheel ComboBox1";
    QTest::newRow("the wheel over ComboBox2 without the focus") << "wheel ComboBox2";
}

void TestEvents::inputThatChangesNothing() {
    QFETCH(QString, input);
    QVERIFY(CalculateFresh());
    // The click on CALCULAR has left the focus there. The wheel rows rely on this, since they are
    // about a box that does not have the focus.
    QVERIFY(W()->Button1->hasFocus());
    const limitcalc::CalcState state = W()->State();
    QWidget* focused = W()->Button1;
    if (input == "retype Edit7") {
        QVERIFY(TabInto(W()->Button3, W()->Edit7));
        focused = W()->Edit7;
        Type("4");
    } else if (input == "paste Edit7") {
        QVERIFY(TabInto(W()->Button3, W()->Edit7));
        focused = W()->Edit7;
        // The selected "4" is replaced by an equal text, which must not count as a change even
        // though the paste goes through the normal editing path.
        QApplication::clipboard()->setText(W()->Edit7->text());
        Key(Qt::Key_V, Qt::ControlModifier);
    } else {
        DropDown* box = input.endsWith('1') ? W()->ComboBox1 : W()->ComboBox2;
        // One notch in each direction. Neither may choose a row or take the focus away from the
        // button.
        Wheel(box, -120);
        Wheel(box, 120);
    }
    QCOMPARE(W()->Edit7->text(), QString("4"));
    // The boxes show a text from the start although no row has been chosen, so the index is -1.
    // Any row picked by the input would show here, even one whose text looks the same.
    QCOMPARE(W()->ComboBox1->ItemIndex(), -1);
    QCOMPARE(W()->ComboBox2->ItemIndex(), -1);
    QCOMPARE(W()->ComboBox1->Text(), QString("Quorvent QX 8"));
    QCOMPARE(W()->ComboBox2->Text(), QString("    ALTO FALANTE"));
    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(Captions(), kDesignResults);
    QCOMPARE(W()->State().TransducerIndex, state.TransducerIndex);
    QCOMPARE(W()->State().LevelUnit, state.LevelUnit);
    QCOMPARE(QApplication::focusWidget(), focused);
}

// ---- Radio buttons ------------------------------------------------------------------

void TestEvents::radioButtons_data() {
    QTest::addColumn<bool>("driverRow");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("radio1Checked");
    QTest::addColumn<QString>("look");
    QTest::addColumn<double>("compressionDivisor");  // at the next CALCULAR

    // Clicking the button that is checked already changes nothing, so the results stay valid. Only
    // a real change of the choice makes them stale.
    QTest::newRow("the checked one") << false << 2 << false << "fresh" << 2.0;
    QTest::newRow("the other one") << false << 1 << true << "stale" << 1.0;
    QTest::newRow("driver row: the disabled checked one") << true << 1 << true << "fresh" << 1.0;
    QTest::newRow("driver row: the disabled other one") << true << 2 << true << "fresh" << 1.0;
}

void TestEvents::radioButtons() {
    QFETCH(bool, driverRow);
    QFETCH(int, clicked);
    QFETCH(bool, radio1Checked);
    QFETCH(QString, look);
    QFETCH(double, compressionDivisor);

    if (driverRow) {
        // Typing "D" finds the driver row, which checks RadioButton1 and disables both buttons.
        // The clicks below must then have no effect.
        QVERIFY(TabInto(W()->Edit3, W()->ComboBox2));
        Type("D");
        QCOMPARE(W()->ComboBox2->ItemIndex(), 1);
    }
    ClickCalcular();
    QCOMPARE(Look(), QString("fresh"));

    limitcalc::ui::RadioButton* radio = clicked == 1 ? W()->RadioButton1 : W()->RadioButton2;
    Click(radio, QPoint(8, radio->height() / 2));  // on the round mark

    QCOMPARE(W()->RadioButton1->isChecked(), radio1Checked);
    // The buttons exclude each other: exactly one of them is checked, whatever was clicked.
    QCOMPARE(W()->RadioButton2->isChecked(), !radio1Checked);
    QCOMPARE(Look(), look);
    if (look == "fresh")
        QCOMPARE(W()->Panel4->Caption(), QString(driverRow ? "ATTACK = 0.5ms" : "ATTACK = 1ms"));
    // The divisor in the state is still that of the earlier calculation; the choice of the radio
    // button reaches it only here, 1 for RadioButton1 and 2 for RadioButton2.
    ClickCalcular();
    QCOMPARE(W()->State().CompressionDivisor, compressionDivisor);
}

// ---- Failures ---------------------------------------------------------------------------

// Each row starts from the fresh design-time results, sets field texts from the
// program (Edit6 and Edit7 raise their change handlers) and then acts.
void TestEvents::errorBoxes_data() {
    QTest::addColumn<QStringList>("fields");  // "Edit1=abc"
    // "click EditN", "move", "calcular"; "space" and "press" (the accessibility
    // action) on CALCULAR, which come without a pointer movement
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("look");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("label5");
    QTest::addColumn<QString>("label12");

    const QString notNumber = "'%1' is not a valid floating point value.";
    const QString zeroDivide = "Floating point division by zero.";
    const QString invalidOp = "Invalid floating point operation.";

    QTest::newRow("letters in Edit1, click into Edit4")
        << QStringList{"Edit1=abc"} << "click Edit4" << QStringList{notNumber.arg("abc")} << "fresh"
        << kDesignResults << "2 ohms"
        << "2400 W";
    QTest::newRow("format directives in Edit1 are shown as they stand")
        << QStringList{"Edit1=%s%n%x"} << "click Edit1"
        << QStringList{"'%s%n%x' is not a valid floating point value."} << "fresh" << kDesignResults
        << "2 ohms"
        << "2400 W";
    QTest::newRow("a placeholder in Edit1 is shown as it stands")
        << QStringList{"Edit1='%1'"} << "click Edit1"
        << QStringList{"''%1'' is not a valid floating point value."} << "fresh" << kDesignResults
        << "2 ohms"
        << "2400 W";
    QTest::newRow("count 0, click into Edit1")
        << QStringList{"Edit2=0"} << "click Edit1" << QStringList{zeroDivide} << "fresh"
        << kDesignResults << "2 ohms"
        << "2400 W";
    QTest::newRow("count 0 and impedance 0, click into Edit5")
        << QStringList{"Edit1=0", "Edit2=0"} << "click Edit5" << QStringList{invalidOp} << "fresh"
        << kDesignResults << "2 ohms"
        << "2400 W";
    QTest::newRow("letters in Edit2, pointer over CALCULAR")
        << QStringList{"Edit2=x"} << "move" << QStringList{notNumber.arg("x")} << "fresh"
        << kDesignResults << "2 ohms"
        << "2400 W";
    QTest::newRow("unit power beyond the range, pointer over CALCULAR")
        << QStringList{"Edit1=16", "Edit3=1e309"} << "move"
        << QStringList{"Floating point overflow."} << "fresh" << kDesignResults << "4 ohms"
        << "2400 W";
    QTest::newRow("both sensitivity fields empty")
        << QStringList{"Edit7=", "Edit3=300"} << "calcular" << QStringList{notNumber.arg("")}
        << "fresh" << kHeadings << "2 ohms"
        << "1200 W";
    QTest::newRow("one blank in Edit7")
        << QStringList{"Edit7= "} << "calcular" << QStringList{notNumber.arg(" ")} << "fresh"
        << kHeadings << "2 ohms"
        << "2400 W";
    QTest::newRow("cut-off 0 keeps the earlier captions")
        << QStringList{"Edit5=0"} << "calcular" << QStringList{zeroDivide} << "fresh"
        << kDesignResults << "2 ohms"
        << "2400 W";
    // A press without a pointer movement refreshes first, and a failing
    // refresh ends it there with its own box, the only one: Calculate would
    // have computed without Edit1, or failed with a message of its own.
    QTest::newRow("letters in Edit1, Space on CALCULAR")
        << QStringList{"Edit1=abc"} << "space" << QStringList{notNumber.arg("abc")} << "fresh"
        << kDesignResults << "2 ohms"
        << "2400 W";
    QTest::newRow("count 0, Space on CALCULAR: the refresh's box, before the total power")
        << QStringList{"Edit2=0"} << "space" << QStringList{zeroDivide} << "fresh" << kDesignResults
        << "2 ohms"
        << "2400 W";
    QTest::newRow("letters in Edit1 and cut-off 0, the press action: one box, the refresh's")
        << QStringList{"Edit1=abc", "Edit5=0"} << "press" << QStringList{notNumber.arg("abc")}
        << "fresh" << kDesignResults << "2 ohms"
        << "2400 W";
    QTest::newRow("negative unit power after the attack and release")
        << QStringList{"Edit3=-600", "Edit5=500"} << "calcular" << QStringList{invalidOp} << "fresh"
        << QStringList{"THRESHOLD = 4dBu", "ATTACK = 2ms", "RELEASE = 40 ms"} << "2 ohms"
        << "-2400 W";
}

void TestEvents::errorBoxes() {
    QFETCH(QStringList, fields);
    QFETCH(QString, action);
    QFETCH(QStringList, boxes);
    QFETCH(QString, look);
    QFETCH(QStringList, captions);
    QFETCH(QString, label5);
    QFETCH(QString, label12);

    QVERIFY(CalculateFresh());
    for (const QString& assignment : fields) {
        const int eq = assignment.indexOf('=');
        Field(assignment.left(eq))->SetText(assignment.mid(eq + 1));
    }

    if (action == "move") {
        MoveOverCalcular();
    } else if (action == "calcular") {
        ClickCalcular();
    } else if (action == "space") {
        W()->Button1->setFocus(Qt::TabFocusReason);
        Key(Qt::Key_Space);
    } else if (action == "press") {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(W()->Button1);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press clicks from a timer; the whole click, with every box it
        // shows, runs in that one tick.
        QTRY_VERIFY(!m_boxes.isEmpty());
    } else {
        Click(Field(action.mid(6)));
    }

    QCOMPARE(m_boxes, boxes);
    m_boxes.clear();
    QCOMPARE(Look(), look);
    QCOMPARE(Captions(), captions);
    QCOMPARE(W()->Label5->Caption(), label5);
    QCOMPARE(W()->Label18->Caption(), label5);
    QCOMPARE(W()->Label12->Caption(), label12);
}

// The failure of a refresh comes again at every movement over CALCULAR for as
// long as the field stays as it is.
void TestEvents::failingPointerMoveRepeats() {
    QVERIFY(CalculateFresh());
    W()->Edit1->SetText("abc");
    // The first of the four boxes comes from this click and the other three from the movements
    // below.
    Click(W()->Edit4);
    const QString box = "'abc' is not a valid floating point value.";
    QCOMPARE(m_boxes, QStringList{box});
    for (int i = 0; i < 3; ++i) MoveOverCalcular();
    QCOMPARE(m_boxes, (QStringList{box, box, box, box}));
    QCOMPARE(Look(), QString("fresh"));
    QCOMPARE(W()->Label5->Caption(), QString("2 ohms"));
    m_boxes.clear();

    // A valid text is all it takes to recover: the next movement refreshes without a box and shows
    // 16 / 4 = 4 ohms.
    W()->Edit1->SetText("16");
    MoveOverCalcular();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(W()->Label5->Caption(), QString("4 ohms"));
}

// A press on CALCULAR held while a pointer movement fails ends without a click:
// the release clicks nothing, also after the pointer has moved on over the
// button, and Calculate does not run. The button works again afterwards.
void TestEvents::heldPressWithFailingMove_data() {
    QTest::addColumn<bool>("movesOnAfterFix");
    QTest::newRow("release right after the failure") << false;
    QTest::newRow("pointer moves on over the button, then release") << true;
}

void TestEvents::heldPressWithFailingMove() {
    QFETCH(bool, movesOnAfterFix);

    QVERIFY(CalculateFresh());
    W()->Edit5->SetText("500");  // a Calculate would now give "ATTACK = 2ms"
    // Every event lands where the pointer already is, so Qt adds no movement
    // of its own to the press and the release.
    QPoint at = CentreOf(W()->Button1);
    // The pointer reaches the button while all fields are still valid, so this movement raises no
    // box.
    QTest::mouseMove(Win(), at);
    QTest::mousePress(Win(), Qt::LeftButton, Qt::NoModifier, at);
    // The text is changed only while the button is held down, so that the next movement is the
    // first to fail.
    W()->Edit1->SetText("abc");
    at += QPoint(3, 0);
    QTest::mouseMove(Win(), at);
    QCOMPARE(m_boxes, QStringList{"'abc' is not a valid floating point value."});
    m_boxes.clear();
    if (movesOnAfterFix) {
        W()->Edit1->SetText("16");
        // Ends 3 pixels left of the centre, a new point inside the button, so this counts as a
        // movement. It refreshes again but must not bring the ended press back to life.
        at -= QPoint(6, 0);
        QTest::mouseMove(Win(), at);
        QCOMPARE(W()->Label5->Caption(), QString("4 ohms"));  // movements over it still refresh
        QVERIFY(m_boxes.isEmpty());
    }
    // In the first row Edit1 still holds "abc". The release comes at the pointer's last position
    // and so causes no refresh; another box would be found by the check for an empty list further
    // down.
    QTest::mouseRelease(Win(), Qt::LeftButton, Qt::NoModifier, at);

    QVERIFY(!W()->Button1->isDown());
    // A calculation would have read the 500 in Edit5 and shown 2ms. Captions, attack time and
    // cut-off frequency all still come from CalculateFresh().
    QCOMPARE(Captions(), kDesignResults);
    QCOMPARE(W()->State().AttackMs, 1.0);
    QCOMPARE(W()->State().CutoffFrequency, 1000.0);

    // A normal click must work again after the ended press. This time Edit5 is read, and half the
    // frequency gives twice the attack time.
    W()->Edit1->SetText("8");
    ClickCalcular();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(W()->Panel4->Caption(), QString("ATTACK = 2ms"));
}

// Written out because QTEST_MAIN would create a plain Qt application object instead of the
// program's own Application class. The fixed 96 dpi is set before init() creates the first window,
// so that control sizes do not depend on the screen. The number of failed tests becomes the exit
// code.
int main(int argc, char** argv) {
    limitcalc::ui::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestEvents test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_events.moc"
