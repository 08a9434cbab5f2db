// The event boundary: Dispatch() nesting, the error box (text, title, one at a
// time, mouse capture, focus afterwards), the application's last-resort net and
// the application title.

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "Controls.h"
#include "Recorder.h"

using limitcalc::ui::Dispatch;
using limitcalc::ui::EditField;
using limitcalc::ui::PushButton;
using limitcalc::ui::ShowError;

namespace {

// An object whose event handling fails outside any Dispatch().
class FailingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw limitcalc::EOverflow();
        return QObject::event(event);
    }
};

// The text without the left-to-right mark and the Unicode isolates (U+2066
// to U+2069) that keep its direction: what the box's text reads.
QString WithoutIsolates(QString text) {
    static const QRegularExpression isolates(QStringLiteral("[\u200E\u2066-\u2069]"));
    return text.remove(isolates);
}

// Where the text's characters [from, from + size) begin, left to right, when
// laid out on one line: their leftmost x.
qreal LeftmostX(const QTextLayout& layout, qsizetype from, qsizetype size) {
    const QTextLine line = layout.lineAt(0);
    qreal left = line.naturalTextWidth();
    for (qsizetype at = from; at < from + size; ++at) {
        left = std::min(
            {left, line.cursorToX(static_cast<int>(at)), line.cursorToX(static_cast<int>(at + 1))});
    }
    return left;
}

}  // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nestedFailureEndsTheOuterHandlerWithOneBox();
    void eventsOfAModalLoopAreOutermost();
    void emptyHandlerDoesNothing();
    void failureThatIsNoStdExceptionStillGetsABox();
    void boxTextAndTitle();
    void hugeTextShortenedInTheMiddle_data();
    void hugeTextShortenedInTheMiddle();
    void boxTextFitsItsRoom_data();
    void boxTextFitsItsRoom();
    void hugeTextReadableWholeInTheRealBox();
    void messageReadsLeftToRight_data();
    void messageReadsLeftToRight();
    void oneBoxAtATime();
    void captureIsCancelledBeforeTheBox();
    void activeWindowAndFocusComeBack();
    void realMessageBox();
    void applicationNetCatchesWhatEscapes();
    void applicationTitleFromPath_data();
    void applicationTitleFromPath();

private:
    std::unique_ptr<QWidget> m_window;
    EditField* m_first = nullptr;
    EditField* m_second = nullptr;
    QStringList m_log;
};

void ErrorBoxTest::init() {
    m_log.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 120);
    m_first = new EditField(m_window.get());
    m_first->setGeometry(10, 10, 100, 24);
    m_second = new EditField(m_window.get());
    m_second->setGeometry(10, 50, 100, 24);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void ErrorBoxTest::cleanup() { m_window.reset(); }

void ErrorBoxTest::nestedFailureEndsTheOuterHandlerWithOneBox() {
    testing_controls::BoxRecorder boxes;
    Dispatch([this] {
        m_log << "outer begins";
        Dispatch([this] {
            m_log << "inner";
            throw limitcalc::EZeroDivide();
        });
        m_log << "outer ends";
    });
    QCOMPARE(m_log, (QStringList{"outer begins", "inner"}));
    QCOMPARE(boxes.Texts(), QStringList{"Floating point division by zero."});
    // The boundary is reset: the next event is an outermost one again.
    Dispatch([] { throw limitcalc::EInvalidOp(); });
    QCOMPARE(boxes.boxes.size(), 2);
}

void ErrorBoxTest::eventsOfAModalLoopAreOutermost() {
    // A handler shows a modal dialog; the user types into a field meanwhile.
    // That event is the user's, not nested in the handler: its failure gets
    // its box at once and leaves the handler running.
    testing_controls::BoxRecorder boxes;
    boxes.whileOpen = [this] { m_log << "box"; };
    m_first->OnChange = [] { throw limitcalc::EZeroDivide(); };
    Dispatch([this] {
        m_log << "dialog opens";
        QEventLoop dialogLoop;
        QTimer::singleShot(0, &dialogLoop, [this, &dialogLoop] {
            QTest::keyClicks(m_first, QStringLiteral("1"));
            dialogLoop.quit();
        });
        dialogLoop.exec();
        m_log << "dialog closed";
    });
    QCOMPARE(m_log, (QStringList{"dialog opens", "box", "dialog closed"}));
    QCOMPARE(boxes.Texts(), QStringList{"Floating point division by zero."});
}

void ErrorBoxTest::emptyHandlerDoesNothing() {
    testing_controls::BoxRecorder boxes;
    Dispatch({});
    QVERIFY(boxes.boxes.isEmpty());
}

void ErrorBoxTest::failureThatIsNoStdExceptionStillGetsABox() {
    testing_controls::BoxRecorder boxes;
    Dispatch([] { throw 42; });
    QCOMPARE(boxes.Texts(), QStringList{"Unknown failure."});
}

void ErrorBoxTest::boxTextAndTitle() {
    testing_controls::BoxRecorder boxes;
    Dispatch([] { throw limitcalc::EConvertError(""); });
    Dispatch([] { throw limitcalc::Exception("Already ends in a full stop."); });
    QCOMPARE(boxes.Texts(), (QStringList{"'' is not a valid floating point value.",
                                         "Already ends in a full stop."}));
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("limitcalc"));
    // On the monitor of the window that was active: it is the box's parent.
    QCOMPARE(boxes.boxes[0].parent, m_window.get());
}

void ErrorBoxTest::hugeTextShortenedInTheMiddle_data() {
    QTest::addColumn<QString>("field");      // the field text of a conversion failure
    QTest::addColumn<qsizetype>("leftOut");  // 0: shown whole

    const qsizetype limit = limitcalc::ui::kBoxTextLimit;
    const qsizetype fixed = 39;  // the quotes, " is not a valid floating point value" and '.'
    // clang-format off
    QTest::newRow("a few digits") << QString("12a") << qsizetype(0);
    QTest::newRow("at the limit") << QString(limit - fixed, u'7') << qsizetype(0);
    QTest::newRow("one beyond") << QString(limit - fixed + 1, u'7') << limit + 1 - 3000;
    QTest::newRow("a million") << QString(1000000, u'1') << 1000000 + fixed - 3000;
    // A character outside the BMP counts once and is never split.
    QTest::newRow("surrogate pairs") << QString(QStringLiteral("\U0001D11E")).repeated(5000) << 5000 + fixed - 3000;
    // clang-format on
}

void ErrorBoxTest::hugeTextShortenedInTheMiddle() {
    QFETCH(QString, field);
    QFETCH(qsizetype, leftOut);
    testing_controls::BoxRecorder boxes;
    const std::string text = field.toStdString();
    Dispatch([&text] { throw limitcalc::EConvertError(text); });
    QCOMPARE(boxes.boxes.size(), 1);
    const QString shown = boxes.boxes[0].text;
    const QString whole = "'" + field + "' is not a valid floating point value.";
    if (leftOut == 0) {
        QCOMPARE(shown, whole);
        return;
    }
    // The message's start and end as the rule gives them, the note between.
    const QString note = QStringLiteral(" [... %1 characters left out ...] ").arg(leftOut);
    const qsizetype at = shown.indexOf(note);
    QVERIFY2(at > 0, qPrintable(shown.left(80)));
    QVERIFY(whole.startsWith(shown.left(at)));
    QVERIFY(whole.endsWith(shown.mid(at + note.size())));
    QVERIFY(shown.endsWith(QStringLiteral("' is not a valid floating point value.")));
    QVERIFY(!shown.at(at - 1).isHighSurrogate());
    QVERIFY(!shown.at(at + note.size()).isLowSurrogate());
    QCOMPARE(shown.left(at).toUcs4().size(), 1500);
    QCOMPARE(shown.mid(at + note.size()).toUcs4().size(), 1500);
}

void ErrorBoxTest::boxTextFitsItsRoom_data() {
    QTest::addColumn<QString>("field");  // the field text of a conversion failure
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<qsizetype>("kept");  // code points kept at each end; 0: shown whole

    const QString digits = QString(210000, u'7');
    const QString words = QStringLiteral("12 345 6789 ").repeated(40);
    // clang-format off
    QTest::newRow("short: one line") << QString("12a") << 400 << 40 << qsizetype(0);
    QTest::newRow("within the limit, wrapped whole") << QString(3000, u'1') << 400 << 400 << qsizetype(0);
    QTest::newRow("beyond the limit, the usual 1500 where they fit") << digits << 400 << 400 << qsizetype(1500);
    QTest::newRow("210,000 digits on a small screen") << digits << 280 << 24 << qsizetype(-1);
    QTest::newRow("within the limit but taller than the screen") << QString(3000, u'1') << 280 << 10 << qsizetype(-1);
    QTest::newRow("blanks: broken after a blank") << words << 300 << 100 << qsizetype(0);
    QTest::newRow("right to left and mixed") << (QStringLiteral("\u05D0") + QString("abcdefgh,").repeated(560)) << 300 << 20 << qsizetype(-1);
    QTest::newRow("pairs of surrogates never split") << QString(QStringLiteral("\U0001D11E")).repeated(5000) << 300 << 30 << qsizetype(-1);
    // clang-format on
}

void ErrorBoxTest::boxTextFitsItsRoom() {
    QFETCH(QString, field);
    QFETCH(int, lineWidth);
    QFETCH(int, maxLines);
    QFETCH(qsizetype, kept);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString whole = "'" + field + "' is not a valid floating point value.";
    const std::string message = limitcalc::EConvertError(field.toStdString()).what();
    const QString fitted = limitcalc::ui::FitBoxText(message, metrics, lineWidth, maxLines);

    // Readable whole: laid out as the box's label wraps it (after blanks, at
    // its breaks), no line is wider than the room and no more lines come
    // than fit.
    QTextLayout layout(QString(fitted).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        ++lines;
        QVERIFY2(line.naturalTextWidth() <= lineWidth,
                 qPrintable(fitted.mid(line.textStart(), 60)));
    }
    layout.endLayout();
    QVERIFY2(lines <= maxLines, qPrintable(QString::number(lines)));
    // Breaks only inside words, and never inside a pair of surrogates.
    for (qsizetype at = fitted.indexOf(QLatin1Char('\n')); at >= 0;
         at = fitted.indexOf(QLatin1Char('\n'), at + 1)) {
        QVERIFY(at > 0 && at + 1 < fitted.size());
        QVERIFY(fitted[at - 1] != QLatin1Char(' ') && fitted[at + 1] != QLatin1Char(' '));
        QVERIFY(!fitted[at - 1].isHighSurrogate());
    }
    // The message's start and its end, apostrophe and full stop, are there
    // (the isolates that keep its direction aside).
    const QString joined = WithoutIsolates(QString(fitted).remove(QLatin1Char('\n')));
    QVERIFY(joined.startsWith(QLatin1Char('\'')));
    QVERIFY(joined.endsWith(QStringLiteral("' is not a valid floating point value.")));
    if (kept == 0) {
        QCOMPARE(joined, whole);
        return;
    }
    const QRegularExpression note(
        QStringLiteral(" \\[\\.\\.\\. (\\d+) characters left out \\.\\.\\.\\] "));
    const QRegularExpressionMatch match = note.match(joined);
    QVERIFY2(match.hasMatch(), qPrintable(joined.left(80)));
    const QString head = joined.left(match.capturedStart());
    const QString tail = joined.mid(match.capturedEnd());
    QVERIFY(whole.startsWith(head));
    QVERIFY(whole.endsWith(tail));
    QCOMPARE(head.toUcs4().size(), tail.toUcs4().size());
    QCOMPARE(head.toUcs4().size() + tail.toUcs4().size() + match.captured(1).toLongLong(),
             whole.toUcs4().size());
    if (kept > 0) {
        QCOMPARE(head.toUcs4().size(), kept);
    } else {
        // As many as fit: the room is filled to within a few lines.
        QVERIFY2(lines >= maxLines - 2, qPrintable(QString::number(lines)));
    }
}

void ErrorBoxTest::messageReadsLeftToRight_data() {
    QTest::addColumn<QString>("field");    // the field text of a conversion failure
    QTest::addColumn<bool>("isolated");    // the box sets it apart
    QTest::addColumn<QString>("leftOut");  // the note's count; empty: shown whole

    const QString arabic = QStringLiteral("\u0645\u0631\u062D\u0628\u0627");
    // clang-format off
    QTest::newRow("latin: as it is") << QString("abc") << false << QString();
    QTest::newRow("digits: as they are") << QString("12,5,") << false << QString();
    QTest::newRow("arabic word") << arabic << true << QString();
    QTest::newRow("hebrew and digits") << QString("\u05D0\u05D1 12") << true << QString();
    QTest::newRow("arabic then latin") << (arabic + " abc") << true << QString();
    QTest::newRow("a right-to-left override left open") << QString("\u202Eabc") << true << QString();
    QTest::newRow("an isolate closed that was never opened") << QString("\u2069\u05D0") << true << QString();
    QTest::newRow("an isolate left open") << QString("\u2067\u05D0") << true << QString();
    QTest::newRow("a large arabic paste") << (arabic + " ").repeated(2000) << true << QString("9039");
    // clang-format on
}

void ErrorBoxTest::messageReadsLeftToRight() {
    QFETCH(QString, field);
    QFETCH(bool, isolated);
    QFETCH(QString, leftOut);
    const std::string message = limitcalc::EConvertError(field.toStdString()).what();
    const QString shown = limitcalc::ui::BoxText(message);
    const QString tail = QStringLiteral("' is not a valid floating point value.");
    QVERIFY(WithoutIsolates(shown).startsWith(QLatin1Char('\'')) && shown.endsWith(tail));
    QCOMPARE(shown != WithoutIsolates(shown), isolated);
    if (leftOut.isEmpty()) QCOMPARE(WithoutIsolates(shown), WithoutIsolates("'" + field + tail));
    if (!isolated) return;

    // As Qt lays it out: a left-to-right line, the quoted text left of the
    // program's words, and a note of what is left out in its own order.
    QVERIFY(!shown.isRightToLeft());
    QCOMPARE(QTextDocument(shown).firstBlock().textDirection(), Qt::LeftToRight);
    QTextLayout layout(shown, QFont(QStringLiteral("DejaVu Sans")));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const qsizetype opening = shown.indexOf(QLatin1Char('\''));
    const qsizetype closing = shown.size() - tail.size();
    const qsizetype fieldSize = closing - opening - 1;
    const qreal words = LeftmostX(layout, closing + 1, tail.size() - 1);
    QVERIFY(LeftmostX(layout, opening, 1) < LeftmostX(layout, opening + 1, fieldSize));
    QVERIFY(LeftmostX(layout, opening + 1, fieldSize) < words);
    QVERIFY(LeftmostX(layout, closing, 1) < words);
    if (leftOut.isEmpty()) return;
    const QString note = " [... " + leftOut + " characters left out ...] ";
    const qsizetype at = shown.indexOf(note);
    QVERIFY2(at > 0, qPrintable(WithoutIsolates(shown).mid(2990, 60)));
    qreal previous = -1;
    for (const QString& piece :
         {QStringLiteral("[..."), leftOut, QStringLiteral("characters"), QStringLiteral("left"),
          QStringLiteral("out"), QStringLiteral("...]")}) {
        const qsizetype from = shown.indexOf(piece, at);
        const qreal x = LeftmostX(layout, from, piece.size());
        QVERIFY2(x > previous, qPrintable(piece));
        previous = x;
    }
}

void ErrorBoxTest::hugeTextReadableWholeInTheRealBox() {
    // The real box for a pasted 210,000 characters: inside the screen, and
    // its text laid out within the label, the message's end on its last line.
    QRect screen, frame, label;
    QString text;
    int widest = 0;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen || !box->isVisible()) return;
        seen = true;
        screen = box->screen()->availableGeometry();
        frame = box->frameGeometry();
        auto* shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        label = QRect(shown->mapTo(box, QPoint(0, 0)), shown->size());
        text = box->text();
        // The label wraps after blanks; a word must fit its width whole.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            for (const QString& word : line.split(QLatin1Char(' '))) {
                widest = std::max(widest, shown->fontMetrics().horizontalAdvance(word));
            }
        }
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    ShowError(limitcalc::EConvertError(std::string(210000, '9')));
    poll.stop();
    QVERIFY(seen);
    QVERIFY2(screen.contains(frame), qPrintable(QString("%1,%2 %3x%4")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())));
    QVERIFY2(widest <= label.width(),
             qPrintable(QString("%1 > %2").arg(widest).arg(label.width())));
    QVERIFY(text.endsWith(QStringLiteral("' is not a valid floating point value.")));
    QVERIFY(text.contains(QStringLiteral(" characters left out ...] ")));
}

void ErrorBoxTest::oneBoxAtATime() {
    testing_controls::BoxRecorder boxes;
    // A failure while the box is open (a timer ticking behind it) is dropped;
    // the handler that failed still ends at its failure.
    boxes.whileOpen = [this] {
        Dispatch([this] {
            m_log << "behind the box";
            throw limitcalc::EOverflow();
            m_log << "not reached";
        });
        ShowError(limitcalc::EInvalidOp());
    };
    ShowError(limitcalc::EZeroDivide());
    QCOMPARE(boxes.Texts(), QStringList{"Floating point division by zero."});
    QCOMPARE(m_log, QStringList{"behind the box"});
    // Closed, the next failure gets its box.
    ShowError(limitcalc::EOverflow());
    QCOMPARE(boxes.boxes.size(), 2);
}

void ErrorBoxTest::captureIsCancelledBeforeTheBox() {
    auto* button = new PushButton(m_window.get());
    button->setGeometry(150, 10, 100, 30);
    button->show();
    int clicks = 0;
    button->OnClick = [&clicks] { ++clicks; };
    testing_controls::BoxRecorder boxes;
    bool heldWhileOpen = true;
    QWidget* grabberWhileOpen = m_first;
    boxes.whileOpen = [&] {
        heldWhileOpen = button->isDown();
        grabberWhileOpen = QWidget::mouseGrabber();
    };
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    m_second->grabMouse();
    ShowError(limitcalc::EOverflow());
    QVERIFY(!heldWhileOpen);
    QCOMPARE(grabberWhileOpen, nullptr);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks, 0);
}

void ErrorBoxTest::activeWindowAndFocusComeBack() {
    m_second->setFocus(Qt::MouseFocusReason);
    testing_controls::BoxRecorder boxes;
    // The box takes the activation and the focus while it is open.
    boxes.whileOpen = [] {
        QWidget box;
        auto* field = new QLineEdit(&box);
        box.show();
        box.activateWindow();
        field->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&box));
    };
    ShowError(limitcalc::EOverflow());
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QCOMPARE(QApplication::focusWidget(), m_second);
}

void ErrorBoxTest::realMessageBox() {
    m_second->setFocus(Qt::MouseFocusReason);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool seen = false;
    // Looks for the modal box from inside its own loop and presses OK.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen) return;
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    // A field text that looks like markup is shown as typed.
    ShowError(limitcalc::EConvertError("<b>abc</b>"));
    poll.stop();
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("limitcalc"));
    QCOMPARE(text, QStringLiteral("'<b>abc</b>' is not a valid floating point value."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(format, Qt::PlainText);
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QCOMPARE(QApplication::focusWidget(), m_second);
}

void ErrorBoxTest::applicationNetCatchesWhatEscapes() {
    testing_controls::BoxRecorder boxes;
    FailingObject failing;
    QEvent event(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&failing, &event));
    QCOMPARE(boxes.Texts(), QStringList{"Floating point overflow."});
}

void ErrorBoxTest::applicationTitleFromPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("installed") << "/usr/bin/limitcalc"
                               << "limitcalc";
    QTest::newRow("no folder") << "limitcalc"
                               << "limitcalc";
    QTest::newRow("cut at the first full stop") << "/opt/LimitCalc.Setup.exe"
                                                << "Limitcalc";
    QTest::newRow("first character unchanged, the rest lower case") << "./LIMITCALC"
                                                                    << "Limitcalc";
    QTest::newRow("lower-case first character stays") << "/x/lIMIT"
                                                      << "limit";
    QTest::newRow("full stops in folders do not count") << "/home/a.b/build.dir/limitcalc"
                                                        << "limitcalc";
    QTest::newRow("digits and blanks kept") << "/x/My Calc2.bin"
                                            << "My calc2";
    QTest::newRow("non-ASCII letters")
        << QStringLiteral("/x/\u00C9LAN\u00C7A") << QStringLiteral("\u00C9lan\u00E7a");
    QTest::newRow("name that begins with a full stop") << "/x/.limitcalc"
                                                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorBoxTest::applicationTitleFromPath() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(limitcalc::ui::ApplicationTitleFromPath(path), title);
}

int main(int argc, char** argv) {
    limitcalc::ui::Application app(argc, argv);
    QCoreApplication::setApplicationName(
        limitcalc::ui::ApplicationTitleFromPath(QStringLiteral("/usr/bin/limitcalc")));
    ErrorBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorBoxTest.moc"
