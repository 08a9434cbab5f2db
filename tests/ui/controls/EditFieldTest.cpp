// Edit fields: the click event (press and release inside, one per double
// click) and the change event (every change to a different text, nested and
// synchronous when the program sets the text).

#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "Controls.h"
#include "Recorder.h"

using limitcalc::ui::Dispatch;
using limitcalc::ui::EditField;

// Drives two edit fields in a shown, active window with simulated mouse and keyboard input, then
// compares what their handlers logged with the expected entries. Qt Test runs init() before and
// cleanup() after each test function and each data row, so a case starts from a new window, a
// field holding "8" and an empty log. A slot ending in _data fills the table that the slot of the
// same name reads through QFETCH. Handlers append to the shared m_log as they run, so one list
// comparison checks both which events came and in what order. Cases with failing handlers create a
// BoxRecorder first and read the error boxes from it.
class EditFieldTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void click_data();
    void click();
    void realDoubleClickGivesOneClick();
    void errorBoxDuringAPressCancelsTheClick();
    void userEditsRaiseChange_data();
    void userEditsRaiseChange();
    void userEditsLeavingTheTextRaiseNothing_data();
    void userEditsLeavingTheTextRaiseNothing();
    void setTextRaisesChangeOnlyForADifferentText();
    void setTextRunsChangeNestedInsideTheHandler();
    void nestedChangeFailureEndsTheOuterHandler();
    void failureOfUserTypingGoesToTheBox();
    void keyboardEntrySelectsTheWholeText();
    void noLengthLimit();
    void keysWithAltOrCtrlTypeNothing_data();
    void keysWithAltOrCtrlTypeNothing();

private:
    // Owns both fields through Qt's parent-child tree; the raw pointers below dangle from
    // cleanup() until the next init() assigns them again.
    std::unique_ptr<QWidget> m_window;
    EditField* m_field = nullptr;
    EditField* m_other = nullptr;
    QStringList m_log;
};

void EditFieldTest::init() {
    m_log.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 120);
    // Created before m_field on purpose: Qt's default tab order follows creation, and two tests
    // rely on Tab leading from m_other to m_field.
    m_other = new EditField(m_window.get());
    m_other->setGeometry(10, 10, 100, 24);
    m_field = new EditField(m_window.get());
    m_field->setGeometry(10, 50, 100, 24);
    // Set before OnChange is assigned, so the starting text leaves no entry in m_log.
    m_field->setText(QStringLiteral("8"));
    m_field->OnClick = [this] { m_log << "click"; };
    // Logs the text as the handler sees it, which also proves that the new text is already in
    // place when the change event runs.
    m_field->OnChange = [this] { m_log << "change:" + m_field->text(); };
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // Focus and key input need an active window. If a check in init() fails, Qt Test skips the
    // test function instead of running it without focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void EditFieldTest::cleanup() { m_window.reset(); }

enum class Gesture {
    Click,
    PressInsideReleaseOutside,
    RightButton,
    TabAndType,
    ProgramText,
    Disabled
};
// Lets QTest::addColumn and QFETCH carry the enum in a QVariant; it has to stand at namespace
// scope, after the enum is complete.
Q_DECLARE_METATYPE(Gesture)

void EditFieldTest::click_data() {
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("clicks");
    QTest::newRow("press and release inside") << Gesture::Click << 1;
    QTest::newRow("press inside, release outside") << Gesture::PressInsideReleaseOutside << 0;
    QTest::newRow("secondary button") << Gesture::RightButton << 0;
    QTest::newRow("keyboard entry and typing") << Gesture::TabAndType << 0;
    QTest::newRow("text set by the program") << Gesture::ProgramText << 0;
    QTest::newRow("disabled field") << Gesture::Disabled << 0;
}

void EditFieldTest::click() {
    QFETCH(Gesture, gesture);
    QFETCH(int, clicks);
    const QPoint inside(20, 12);
    switch (gesture) {
        case Gesture::Click:
            QTest::mouseClick(m_field, Qt::LeftButton, {}, inside);
            break;
        case Gesture::PressInsideReleaseOutside:
            QTest::mousePress(m_field, Qt::LeftButton, {}, inside);
            // The field is 100 wide, so x = 150 lies to its right while y = 12 stays within its
            // height of 24.
            QTest::mouseMove(m_field, QPoint(150, 12));
            QTest::mouseRelease(m_field, Qt::LeftButton, {}, QPoint(150, 12));
            break;
        case Gesture::RightButton:
            QTest::mouseClick(m_field, Qt::RightButton, {}, inside);
            break;
        case Gesture::TabAndType:
            m_other->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(m_other, Qt::Key_Tab);
            // Makes sure that Tab reached the field; otherwise the zero clicks expected below
            // would prove nothing about keyboard entry.
            QCOMPARE(QApplication::focusWidget(), m_field);
            QTest::keyClicks(m_field, QStringLiteral("12"));
            break;
        case Gesture::ProgramText:
            m_field->SetText(QStringLiteral("99"));
            break;
        case Gesture::Disabled:
            m_field->setEnabled(false);
            QTest::mouseClick(m_field, Qt::LeftButton, {}, inside);
            break;
    }
    // count() matches whole entries, so the "change:..." entries that typing and SetText() add to
    // the log do not disturb the number.
    QCOMPARE(m_log.count("click"), clicks);
}

void EditFieldTest::realDoubleClickGivesOneClick() {
    // Through the window, as real input comes: Press, Release, DblClick, Release.
    const QPoint inWindow = m_field->mapTo(m_window.get(), QPoint(20, 12));
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {}, inWindow);
    QCOMPARE(m_log.count("click"), 1);
    // A later single click is a click again.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(m_field, Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(m_log.count("click"), 2);
}

void EditFieldTest::errorBoxDuringAPressCancelsTheClick() {
    // A timer's failure shows its box while the button is held in the field.
    testing_controls::BoxRecorder boxes;
    QTest::mousePress(m_field, Qt::LeftButton, {}, QPoint(20, 12));
    // Runs after the press has returned, so it is an outermost event of its own and its failure
    // gets a box at once, before the release arrives.
    Dispatch([] { throw limitcalc::EOverflow(); });
    QTest::mouseRelease(m_field, Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(m_log.count("click"), 0);
    // A full press and release must count again: the cancellation applies to the interrupted press
    // alone.
    QTest::mouseClick(m_field, Qt::LeftButton, {}, QPoint(20, 12));
    QCOMPARE(m_log.count("click"), 1);
}

void EditFieldTest::userEditsRaiseChange_data() {
    QTest::addColumn<QString>("keys");  // '\b' stands for Backspace
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("each keystroke")
        << QStringLiteral("12") << QStringList{"change:81", "change:812"};
    QTest::newRow("backspace") << QStringLiteral("\b") << QStringList{"change:"};
    // The first Backspace turns "8" into an empty text and is logged; the second finds nothing to
    // delete.
    QTest::newRow("backspace on an empty field changes nothing")
        << QStringLiteral("\b\b") << QStringList{"change:"};
}

void EditFieldTest::userEditsRaiseChange() {
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);
    m_field->setFocus(Qt::MouseFocusReason);
    // Puts the caret after the "8" with nothing selected, so that typing "1" gives "81". With a
    // selection it would replace the "8".
    m_field->end(false);
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b')) {
            QTest::keyClick(m_field, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(m_field, QString(key));
        }
    }
    QCOMPARE(m_log, expected);
}

// QLineEdit signals these edits although the text ends as it was. Keys:
// '\x01' Ctrl+A, '\x03' Ctrl+C, '\x16' Ctrl+V, '\x18' Ctrl+X, '\x1a' Ctrl+Z,
// '\x19' Ctrl+Y; anything else is typed. The field starts with "8", not
// selected, and the clipboard holds "8".
void EditFieldTest::userEditsLeavingTheTextRaiseNothing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("expected");
    // The literal is split because a hex escape takes in all hex digits that follow: "\x018" would
    // be one character, not Ctrl+A and then "8".
    QTest::newRow("typed over the selected same text") << QStringLiteral(
                                                              "\x01"
                                                              "8")
                                                       << QStringList{};
    QTest::newRow("then another letter is a change") << QStringLiteral(
                                                            "\x01"
                                                            "87")
                                                     << QStringList{"change:87"};
    QTest::newRow("pasted over itself") << QStringLiteral("\x01\x16") << QStringList{};
    QTest::newRow("copied and pasted over itself")
        << QStringLiteral("\x01\x03\x16\x01\x16") << QStringList{};
    QTest::newRow("undo and redo of the same text") << QStringLiteral(
                                                           "\x01"
                                                           "8\x1a\x19")
                                                    << QStringList{};
    // Unlike the row above, each step here ends in another text: "8" becomes "9", undo brings "8"
    // back and redo "9", so all three are logged.
    QTest::newRow("undo and redo of a change") << QStringLiteral(
                                                      "\x01"
                                                      "9\x1a\x19")
                                               << QStringList{"change:9", "change:8", "change:9"};
    // Ends with the starting text, yet the cut passes through an empty text, and that makes two
    // real changes.
    QTest::newRow("cut, then pasted back")
        << QStringLiteral("\x01\x18\x16") << QStringList{"change:", "change:8"};
}

void EditFieldTest::userEditsLeavingTheTextRaiseNothing() {
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);
    // The clipboard is shared by the whole application and init() does not reset it, so each row
    // sets it before pasting.
    QApplication::clipboard()->setText(QStringLiteral("8"));
    m_field->setFocus(Qt::MouseFocusReason);
    m_field->end(false);
    for (const QChar key : keys) {
        switch (key.unicode()) {
            case 0x01:
                QTest::keyClick(m_field, Qt::Key_A, Qt::ControlModifier);
                break;
            case 0x03:
                QTest::keyClick(m_field, Qt::Key_C, Qt::ControlModifier);
                break;
            case 0x16:
                QTest::keyClick(m_field, Qt::Key_V, Qt::ControlModifier);
                break;
            case 0x18:
                QTest::keyClick(m_field, Qt::Key_X, Qt::ControlModifier);
                break;
            case 0x1a:
                QTest::keyClick(m_field, Qt::Key_Z, Qt::ControlModifier);
                break;
            case 0x19:
                QTest::keyClick(m_field, Qt::Key_Y, Qt::ControlModifier);
                break;
            default:
                QTest::keyClicks(m_field, QString(key));
        }
    }
    QCOMPARE(m_log, expected);
}

void EditFieldTest::setTextRaisesChangeOnlyForADifferentText() {
    // The field already holds "8" from init(), so this sets an equal text.
    m_field->SetText(QStringLiteral("8"));
    QCOMPARE(m_log, QStringList{});
    m_field->SetText(QStringLiteral("16"));
    QCOMPARE(m_log, QStringList{"change:16"});
    m_field->SetText(QString());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(m_log, (QStringList{"change:16", "change:"}));
    m_field->SetText(QString());
    QCOMPARE(m_log.size(), 2);
}

void EditFieldTest::setTextRunsChangeNestedInsideTheHandler() {
    // A handler of another control empties the field: the field's change
    // event runs inside it, before the handler's next step.
    m_other->OnClick = [this] {
        m_log << "outer begins";
        m_field->SetText(QString());
        m_log << "outer ends";
    };
    QTest::mouseClick(m_other, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_log, (QStringList{"outer begins", "change:", "outer ends"}));
}

// Follows a failure through two levels: the click handler calls SetText(), which runs the throwing
// change handler. "outer ends" must be missing from the log, and the two levels together must give
// a single box.
void EditFieldTest::nestedChangeFailureEndsTheOuterHandler() {
    testing_controls::BoxRecorder boxes;
    m_field->OnChange = [this] {
        m_log << "change";
        throw limitcalc::EConvertError("abc");
    };
    m_other->OnClick = [this] {
        m_log << "outer begins";
        m_field->SetText(QStringLiteral("x"));
        m_log << "outer ends";
    };
    QTest::mouseClick(m_other, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_log, (QStringList{"outer begins", "change"}));
    // What was set before the failure stays.
    QCOMPARE(m_field->text(), QStringLiteral("x"));
    QCOMPARE(boxes.Texts(), QStringList{"'abc' is not a valid floating point value."});
}

void EditFieldTest::failureOfUserTypingGoesToTheBox() {
    testing_controls::BoxRecorder boxes;
    // Here the change comes from a keystroke and no program handler surrounds it, so the failure
    // has no outer handler to end and goes straight to a box.
    m_field->OnChange = [] { throw limitcalc::EZeroDivide(); };
    m_field->setFocus(Qt::MouseFocusReason);
    m_field->end(false);
    QTest::keyClicks(m_field, QStringLiteral("1"));
    QCOMPARE(boxes.Texts(), QStringList{"Floating point division by zero."});
    QCOMPARE(m_field->text(), QStringLiteral("81"));
    // The field goes on working.
    QTest::keyClicks(m_field, QStringLiteral("2"));
    // The second keystroke fails in the same way and gets a second box, which shows that the first
    // failure did not detach the handler.
    QCOMPARE(boxes.boxes.size(), 2);
}

void EditFieldTest::keyboardEntrySelectsTheWholeText() {
    m_field->setText(QStringLiteral("600"));
    m_other->setFocus(Qt::MouseFocusReason);
    // Focus has to arrive by Tab: QLineEdit selects its text on keyboard focus, but not when
    // setFocus() gives a mouse reason.
    QTest::keyClick(m_other, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_field);
    QCOMPARE(m_field->selectedText(), QStringLiteral("600"));
    // Typing replaces the whole text.
    QTest::keyClicks(m_field, QStringLiteral("7"));
    QCOMPARE(m_field->text(), QStringLiteral("7"));
}

void EditFieldTest::noLengthLimit() {
    // 40000 is above QLineEdit's default maximum length of 32767, at which a longer text would be
    // cut off.
    const QString longText(40000, QLatin1Char('9'));
    m_field->SetText(longText);
    QCOMPARE(m_field->text().size(), longText.size());
}

// A key with Alt, Ctrl or the logo key held is a command: it never types its
// character (Alt+H once turned "8" into "8h"), and the editing shortcuts go on
// working. The field holds "8", the caret at its end, the clipboard "x".
void EditFieldTest::keysWithAltOrCtrlTypeNothing_data() {
    QTest::addColumn<QString>("strokes");  // testing_controls::PressKeys
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Alt+H") << "alt+h"
                           << "8" << QStringList{};
    QTest::newRow("Alt+Shift+H") << "alt+shift+H"
                                 << "8" << QStringList{};
    QTest::newRow("Ctrl+Alt+H") << "ctrl+alt+h"
                                << "8" << QStringList{};
    QTest::newRow("logo key+H") << "meta+h"
                                << "8" << QStringList{};
    QTest::newRow("Alt+digit") << "alt+1"
                               << "8" << QStringList{};
    QTest::newRow("Ctrl+digit") << "ctrl+1"
                                << "8" << QStringList{};
    QTest::newRow("Shift alone types") << "shift+H"
                                       << "8H" << QStringList{"change:8H"};
    // Ctrl+X empties the field and replaces the clipboard's "x" with "8"; the two pastes then give
    // "8" and "88".
    QTest::newRow("Ctrl+A, Ctrl+X, Ctrl+V still cut and paste")
        << "ctrl+a ctrl+x ctrl+v ctrl+v"
        << "88" << QStringList{"change:", "change:8", "change:88"};
    // End drops the selection and leaves the text alone. That the copy worked shows only in the
    // clipboard, which the test checks separately.
    QTest::newRow("Ctrl+A, Ctrl+C copy") << "ctrl+a ctrl+c End"
                                         << "8" << QStringList{};
    // Typing "1" gives "81" and Ctrl+Z returns to "8". Had Alt+H left a step of its own, the undo
    // would have taken back that step instead.
    QTest::newRow("Ctrl+Z undoes the typing, and Alt+H left nothing to undo")
        << "1 alt+h ctrl+z"
        << "8" << QStringList{"change:81", "change:8"};
}

void EditFieldTest::keysWithAltOrCtrlTypeNothing() {
    QFETCH(QString, strokes);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Differs from the field's "8", so a copy that did nothing would leave "x" behind and fail the
    // last check.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    m_field->setFocus(Qt::MouseFocusReason);
    m_field->end(false);
    testing_controls::PressKeys(m_field, strokes);
    QCOMPARE(m_field->text(), text);
    QCOMPARE(m_log, expected);
    if (strokes.contains(QLatin1String("ctrl+c")))
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("8"));
}

// Generates main() with a plain QApplication, so the tests do not depend on the application's own
// net for escaping failures. The moc include below is needed because the Q_OBJECT class is defined
// in this source file.
QTEST_MAIN(EditFieldTest)
#include "EditFieldTest.moc"
