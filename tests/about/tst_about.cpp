// The About dialog: its logo bitmap, the colour tick, the modal showing and
// the ways it closes, and the layout of its labels.

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

#include "AboutWidgets.h"
#include "Logo.h"
#include "Unit2.h"

using limitcalc::about::CaptionLabel;
using limitcalc::about::DrawLogo;
using limitcalc::about::TransparentMask;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kMoneyGreen(192, 220, 192);

// Counts the blocking notices a top-level widget receives from a modal window.
class BlockWatcher : public QObject {
public:
    int blocked = 0;
    int unblocked = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked)
            ++blocked;
        else if (event->type() == QEvent::WindowUnblocked)
            ++unblocked;
        return QObject::eventFilter(watched, event);
    }
};

// A stand-in for the program's main window: one button whose clicks are
// counted, one fast timer whose ticks are counted.
struct DummyMainWindow {
    QMainWindow window;
    QPushButton* button = nullptr;
    QTimer timer;
    int clicks = 0;
    int ticks = 0;
    BlockWatcher watcher;

    DummyMainWindow() {
        window.resize(300, 200);
        window.move(10, 10);
        button = new QPushButton(QStringLiteral("press"), &window);
        button->setGeometry(20, 20, 100, 40);
        QObject::connect(button, &QPushButton::clicked, &window, [this] { ++clicks; });
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, &window, [this] { ++ticks; });
        window.installEventFilter(&watcher);
    }
    // A click delivered the way the window system delivers one, so that a
    // modal window can block it.
    void ClickButton() {
        const QPoint at = button->mapTo(&window, button->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }

// The colour of tick n counted from zero counters.
QColor TickColor(int n) {
    return Rgb((10 * n) % 256, (100 * n) % 256, (256 - (10 * n) % 256) % 256);
}

void ResetCounters() {
    RedCounter = 0;
    GreenCounter = 0;
    BlueCounter = 0;
}

// A row of the logo from x `from` to x `to` as '#' (black) and '.' (blue);
// any other colour shows as '?'.
QString RowPattern(const QImage& image, int y, int from, int to) {
    QString pattern;
    for (int x = from; x <= to; ++x) {
        const QColor c = image.pixelColor(x, y);
        pattern += c == kBlack  ? QLatin1Char('#')
                   : c == kBlue ? QLatin1Char('.')
                                : QLatin1Char('?');
    }
    return pattern;
}

QString Repeat(char c, int n) { return QString(n, QLatin1Char(c)); }

}  // namespace

class TestAbout : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm2> m_form;
    bool m_watchdogFired = false;

    // Shows the dialog modally and runs `inside` from within its modal loop.
    // `inside` must close the dialog; a watchdog closes it after 20 s so that
    // a fault ends in a failure, never in a hang. Returns ShowModal's result.
    int RunModal(const std::function<void()>& inside) {
        m_watchdogFired = false;
        QTimer::singleShot(0, m_form.get(), inside);
        QPointer<TForm2> form = m_form.get();
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [this, form] {
            m_watchdogFired = true;
            if (form) form->done(-1);
        });
        watchdog.start(20000);
        return m_form->ShowModal();
    }

    // The form with its colour timer stopped, so that only the test ticks.
    TForm2& QuietForm() {
        m_form->Timer1->stop();
        return *m_form;
    }

private slots:
    void init() {
        ResetCounters();
        m_form = std::make_unique<TForm2>();
    }
    void cleanup() { m_form.reset(); }

    // ---- The logo bitmap -------------------------------------------------------

    void logoFormat() {
        const QImage logo = DrawLogo();
        QCOMPARE(logo.size(), QSize(156, 100));
        QCOMPARE(logo.format(), QImage::Format_RGB888);
        QCOMPARE(logo.depth(), 24);
        QCOMPARE(logo.pixelColor(0, 99), kBlue);
        QSet<QRgb> colours;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x) colours.insert(logo.pixel(x, y));
        QCOMPARE(colours, (QSet<QRgb>{kBlue.rgb(), kBlack.rgb()}));
    }

    void logoPixels_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("black");
        // Frame: outer edge x 2..153, y 2..96, 2 px wide, blue margin outside.
        QTest::newRow("frame left outer") << 2 << 50 << true;
        QTest::newRow("frame left inner") << 3 << 50 << true;
        QTest::newRow("margin left") << 1 << 50 << false;
        QTest::newRow("inside left") << 4 << 50 << false;
        QTest::newRow("frame right inner") << 152 << 50 << true;
        QTest::newRow("frame right outer") << 153 << 50 << true;
        QTest::newRow("margin right") << 154 << 50 << false;
        QTest::newRow("frame top outer") << 80 << 2 << true;
        QTest::newRow("frame top inner") << 80 << 3 << true;
        QTest::newRow("margin top") << 80 << 1 << false;
        QTest::newRow("frame bottom inner") << 80 << 95 << true;
        QTest::newRow("frame bottom outer") << 80 << 96 << true;
        QTest::newRow("margin bottom") << 80 << 97 << false;
        QTest::newRow("corner top left") << 2 << 2 << true;
        QTest::newRow("corner bottom right") << 153 << 96 << true;
        QTest::newRow("outer corner") << 0 << 0 << false;
        // Flat line: rows 20..23 up to x 146.
        QTest::newRow("above flat line") << 120 << 19 << false;
        QTest::newRow("flat line top") << 120 << 20 << true;
        QTest::newRow("flat line bottom") << 120 << 23 << true;
        QTest::newRow("below flat line") << 120 << 24 << false;
        QTest::newRow("flat line end") << 146 << 21 << true;
        QTest::newRow("after flat line") << 147 << 21 << false;
        // Rising line at 45 degrees, 6 px along a row, from the inner corner.
        QTest::newRow("rising foot first") << 4 << 94 << true;
        QTest::newRow("rising foot last") << 9 << 94 << true;
        QTest::newRow("rising foot after") << 10 << 94 << false;
        QTest::newRow("rising mid before") << 37 << 60 << false;
        QTest::newRow("rising mid first") << 38 << 60 << true;
        QTest::newRow("rising mid last") << 43 << 60 << true;
        QTest::newRow("rising mid after") << 44 << 60 << false;
        QTest::newRow("nothing above the curve") << 100 << 10 << false;
    }
    void logoPixels() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, black);
        QCOMPARE(DrawLogo().pixelColor(x, y), black ? kBlack : kBlue);
    }

    void dashColumns_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("pattern");  // x 89..147
        // First dash ends at 89, then 4-px gaps and dashes of 14, 11, 7, 4, 1 px,
        // the last at x 146; the same columns on all three lines and all rows.
        const QString dashes = QStringLiteral("#") + Repeat('.', 4) + Repeat('#', 14) +
                               Repeat('.', 4) + Repeat('#', 11) + Repeat('.', 4) + Repeat('#', 7) +
                               Repeat('.', 4) + Repeat('#', 4) + Repeat('.', 4) +
                               QStringLiteral("#.");
        const QString blank = Repeat('.', 59);
        for (const int top : {32, 45, 58}) {
            QTest::addRow("above line %d", top) << top - 1 << blank;
            for (int y = top; y < top + 4; ++y)
                QTest::addRow("line %d row %d", top, y) << y << dashes;
            QTest::addRow("below line %d", top) << top + 4 << blank;
        }
    }
    void dashColumns() {
        QFETCH(int, y);
        QFETCH(QString, pattern);
        QCOMPARE(RowPattern(DrawLogo(), y, 89, 147), pattern);
    }

    void dashesStartRightOfRisingLine_data() {
        QTest::addColumn<int>("y");
        for (const int y : {32, 35, 45, 48, 58, 61}) QTest::addRow("row %d", y) << y;
    }
    void dashesStartRightOfRisingLine() {
        // Along the row: the rising line, a blank gap of a few pixels, then
        // the first dash running without a break to x 89.
        QFETCH(int, y);
        const QImage logo = DrawLogo();
        const QString row = RowPattern(logo, y, 4, 89);
        static const QRegularExpression shape(QStringLiteral("^\\.*#{6}(\\.{3,8})#+$"));
        const QRegularExpressionMatch match = shape.match(row);
        QVERIFY2(match.hasMatch(), qPrintable(row));
    }

    void monogramBounds() {
        // The monogram's black pixels fill exactly x 99..142, y 74..85 within
        // the lower right of the frame.
        const QImage logo = DrawLogo();
        QRect bounds;
        for (int y = 64; y <= 94; ++y)
            for (int x = 90; x <= 151; ++x)
                if (logo.pixelColor(x, y) == kBlack) bounds |= QRect(x, y, 1, 1);
        QCOMPARE(bounds, QRect(QPoint(99, 74), QPoint(142, 85)));
    }

    void maskKeysOnBottomLeftPixel_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QColor>("key");
        QTest::newRow("logo") << DrawLogo() << kBlue;
        // The key is whatever the bottom-left pixel holds, not blue as such.
        QImage other(3, 2, QImage::Format_RGB888);
        other.fill(Qt::green);
        other.setPixelColor(1, 0, kBlue);
        other.setPixelColor(2, 1, kBlack);
        QTest::newRow("green key") << other << QColor(Qt::green);
    }
    void maskKeysOnBottomLeftPixel() {
        // Drawn with its mask over red, the picture leaves exactly its key
        // pixels red and shows every other pixel as it is.
        QFETCH(QImage, picture);
        QFETCH(QColor, key);
        QPixmap masked = QPixmap::fromImage(picture);
        masked.setMask(TransparentMask(picture));
        QImage canvas(picture.size(), QImage::Format_RGB32);
        canvas.fill(Qt::red);
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, masked);
        painter.end();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor source = picture.pixelColor(x, y);
                const QColor expected = source == key ? QColor(Qt::red) : source;
                if (canvas.pixelColor(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
    }

    // ---- The colour tick ------------------------------------------------------------

    void timerArmedAtCreation() {
        ResetCounters();
        RedCounter = 77;  // counters left by an earlier tick do not colour a new panel
        TForm2 fresh;
        QVERIFY(!fresh.isVisible());
        QVERIFY(fresh.Timer1->isActive());
        QCOMPARE(fresh.Timer1->interval(), 1000);
        QCOMPARE(fresh.Timer1->isSingleShot(), false);
        QCOMPARE(fresh.Panel1->Color(), kBlue);
    }

    void colourSequence_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("tick 1") << 1 << Rgb(10, 100, 246);
        QTest::newRow("tick 2") << 2 << Rgb(20, 200, 236);
        QTest::newRow("tick 3") << 3 << Rgb(30, 44, 226);
        QTest::newRow("tick 4") << 4 << Rgb(40, 144, 216);
        QTest::newRow("tick 128 is black") << 128 << Rgb(0, 0, 0);
        QTest::newRow("tick 129 starts over") << 129 << Rgb(10, 100, 246);
        QTest::newRow("tick 256 black again") << 256 << Rgb(0, 0, 0);
    }
    void colourSequence() {
        QFETCH(int, ticks);
        QFETCH(QColor, expected);
        TForm2& form = QuietForm();
        for (int i = 0; i < ticks; ++i) form.Timer1Timer();
        QCOMPARE(form.Panel1->Color(), expected);
        QCOMPARE(TForm2::CounterColor(), expected);
        QCOMPARE(RedCounter, std::uint32_t(10 * ticks));
        QCOMPARE(GreenCounter, std::uint32_t(100 * ticks));
    }

    void countersWrapAround() {
        // 32-bit wrap in both directions; only the low 8 bits colour the panel.
        TForm2& form = QuietForm();
        RedCounter = 0xfffffffbu;
        GreenCounter = 0xffffffc0u;
        BlueCounter = 5;
        form.Timer1Timer();
        QCOMPARE(RedCounter, 5u);
        QCOMPARE(GreenCounter, 36u);
        QCOMPARE(BlueCounter, 0xfffffffbu);
        QCOMPARE(form.Panel1->Color(), Rgb(5, 36, 251));
    }

    void countersAreProgramWide() {
        // Two dialogs share one set of counters: each tick of either advances it.
        TForm2& first = QuietForm();
        TForm2 second;
        second.Timer1->stop();
        first.Timer1Timer();
        second.Timer1Timer();
        QCOMPARE(second.Panel1->Color(), TickColor(2));
        QCOMPARE(RedCounter, 20u);
    }

    void ticksWhileHidden() {
        // The real timer, with the dialog never shown.
        QVERIFY(!m_form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(RedCounter >= 10u, 5000);
        QCOMPARE(m_form->Panel1->Color(), TForm2::CounterColor());
        QVERIFY(m_form->Timer1->isActive());
    }

    // ---- Built at first use: the colour clock of the program's start -------------

    void dialogBuiltLaterShowsTheClocksColour_data() {
        QTest::addColumn<int>("ticksBefore");  // clock ticks before the dialog is built
        QTest::newRow("before the first tick: design blue") << 0;
        QTest::newRow("after one tick") << 1;
        QTest::newRow("after two ticks") << 2;
    }
    void dialogBuiltLaterShowsTheClocksColour() {
        QFETCH(int, ticksBefore);
        m_form.reset();
        ResetCounters();
        ColourClock clock;
        QTimer* timer = clock.Timer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        // The real ticks, with no dialog: the counters alone move on.
        QTRY_COMPARE_WITH_TIMEOUT(RedCounter, std::uint32_t(10 * ticksBefore),
                                  1000 * ticksBefore + 900);
        if (ticksBefore > 0) QVERIFY(clock.Ticked());

        m_form = std::make_unique<TForm2>(nullptr, &clock);
        // The same timer, still armed: its period goes on from program start.
        QCOMPARE(m_form->Timer1, timer);
        QVERIFY(timer->isActive());
        QCOMPARE(m_form->Panel1->Color(), ticksBefore == 0 ? kBlue : TickColor(ticksBefore));

        // The next tick reaches the panel, and advances the counters once.
        QTRY_COMPARE_WITH_TIMEOUT(RedCounter, std::uint32_t(10 * (ticksBefore + 1)), 1900);
        QCOMPARE(m_form->Panel1->Color(), TickColor(ticksBefore + 1));
        m_form.reset();  // before the clock whose timer it uses
    }

    void clockGoesOnWhenTheDialogIsGone() {
        m_form.reset();
        ResetCounters();
        ColourClock clock;
        { TForm2 dialog(nullptr, &clock); }
        QTRY_COMPARE_WITH_TIMEOUT(RedCounter, 10u, 1900);
        QVERIFY(clock.Ticked());
    }

    void ensureForm2BuildsOnce() {
        m_form.reset();
        QCOMPARE(Form2, nullptr);
        QCOMPARE(EnsureForm2(), nullptr);  // no builder: nothing to show
        int built = 0;
        std::unique_ptr<TForm2> kept;
        SetForm2Builder([&] {
            ++built;
            kept = std::make_unique<TForm2>();
            Form2 = kept.get();
            return Form2;
        });
        TForm2* first = EnsureForm2();
        QVERIFY(first != nullptr);
        QVERIFY(!first->isVisible());
        QCOMPARE(EnsureForm2(), first);
        QCOMPARE(built, 1);
        SetForm2Builder({});
        Form2 = nullptr;
    }

    void panelShowsThroughLogo_data() {
        QTest::addColumn<int>("ticks");
        QTest::newRow("design blue") << 0;
        QTest::newRow("tick 1") << 1;
        QTest::newRow("tick 3") << 3;
        QTest::newRow("tick 128 black") << 128;
    }
    void panelShowsThroughLogo() {
        QFETCH(int, ticks);
        TForm2& form = QuietForm();
        for (int i = 0; i < ticks; ++i) form.Timer1Timer();
        const QColor fill = ticks == 0 ? kBlue : TickColor(ticks);
        const QImage panel = form.Panel1->grab().toImage();
        QCOMPARE(panel.size(), QSize(169, 113));
        // The strip between bevels and picture: 4 px left and top, 5 px right
        // and bottom.
        QCOMPARE(panel.pixelColor(2, 50), fill);
        QCOMPARE(panel.pixelColor(5, 50), fill);
        QCOMPARE(panel.pixelColor(80, 2), fill);
        QCOMPARE(panel.pixelColor(162, 50), fill);
        QCOMPARE(panel.pixelColor(166, 50), fill);
        QCOMPARE(panel.pixelColor(80, 110), fill);
        // The logo's blue is transparent, its black line art is drawn.
        QCOMPARE(panel.pixelColor(6 + 0, 6 + 99), fill);
        QCOMPARE(panel.pixelColor(6 + 120, 6 + 19), fill);
        QCOMPARE(panel.pixelColor(6 + 2, 6 + 2), kBlack);
        QCOMPARE(panel.pixelColor(6 + 120, 6 + 21), kBlack);
        // Lowered bevels: shadow at top and left, highlight at bottom and right.
        const QColor shadow = QColor::fromRgb(form.Panel1->palette().color(QPalette::Dark).rgb());
        const QColor highlight =
            QColor::fromRgb(form.Panel1->palette().color(QPalette::Light).rgb());
        QCOMPARE(panel.pixelColor(0, 50), shadow);
        QCOMPARE(panel.pixelColor(1, 50), shadow);
        QCOMPARE(panel.pixelColor(80, 0), shadow);
        QCOMPARE(panel.pixelColor(168, 50), highlight);
        QCOMPARE(panel.pixelColor(167, 50), highlight);
        QCOMPARE(panel.pixelColor(80, 112), highlight);
    }

    // ---- Modal showing --------------------------------------------------------------

    void modalBlocksMainWindowWhileTimersTick() {
        DummyMainWindow main;
        main.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.window));
        main.ClickButton();
        QCOMPARE(main.clicks, 1);  // the click route works while nothing is modal
        main.timer.start();

        bool blocked = false;
        QWidget* modal = nullptr;
        QWidget* focused = nullptr;
        int clicksWhileModal = -1;
        int mainTicks = 0;
        std::uint32_t dialogTicks = 0;
        const std::uint32_t redBefore = RedCounter;
        const int result = RunModal([&] {
            blocked = main.watcher.blocked > main.watcher.unblocked;
            modal = QApplication::activeModalWidget();
            focused = m_form->focusWidget();
            const int clicksBefore = main.clicks;
            main.ClickButton();
            clicksWhileModal = main.clicks - clicksBefore;
            const int ticksBefore = main.ticks;
            (void)QTest::qWaitFor([&] { return RedCounter - redBefore >= 20u; }, 8000);
            dialogTicks = (RedCounter - redBefore) / 10u;
            mainTicks = main.ticks - ticksBefore;
            QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
        });
        QVERIFY(!m_watchdogFired);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(blocked);
        QCOMPARE(modal, m_form.get());
        QCOMPARE(focused, m_form->BitBtn1);
        QCOMPARE(clicksWhileModal, 0);
        QVERIFY(dialogTicks >= 2u);
        QVERIFY(mainTicks > 0);
        QCOMPARE(m_form->Panel1->Color(), TForm2::CounterColor());

        // Afterwards the main window takes input again.
        QVERIFY(!m_form->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(main.watcher.blocked, main.watcher.unblocked);
        const int clicksAfter = main.clicks;
        main.ClickButton();
        QCOMPARE(main.clicks, clicksAfter + 1);
    }

    void closingEndsModalShowing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK clicked") << QStringLiteral("click");
        QTest::newRow("Enter on OK") << QStringLiteral("return");
        QTest::newRow("keypad Enter on OK") << QStringLiteral("enter");
        QTest::newRow("Enter on the dialog") << QStringLiteral("return-dialog");
        QTest::newRow("close box") << QStringLiteral("close-box");
        QTest::newRow("close event") << QStringLiteral("close-event");
    }
    void closingEndsModalShowing() {
        QFETCH(QString, how);
        TForm2& form = QuietForm();
        QPointer<TForm2> instance = &form;
        bool visibleInside = false;
        const int result = RunModal([&] {
            visibleInside = form.isVisible();
            if (how == QLatin1String("click")) {
                QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            } else if (how == QLatin1String("return")) {
                QTest::keyClick(form.BitBtn1, Qt::Key_Return);
            } else if (how == QLatin1String("enter")) {
                QTest::keyClick(form.BitBtn1, Qt::Key_Enter, Qt::KeypadModifier);
            } else if (how == QLatin1String("return-dialog")) {
                QTest::keyClick(&form, Qt::Key_Return);
            } else if (how == QLatin1String("close-box")) {
                form.windowHandle()->close();
            } else {
                QCloseEvent event;
                QApplication::sendEvent(&form, &event);
            }
        });
        QVERIFY(!m_watchdogFired);
        QVERIFY(visibleInside);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(instance);  // hidden, not destroyed
        QVERIFY(!form.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // The same instance shows again and closes again.
        bool visibleAgain = false;
        QCOMPARE(RunModal([&] {
                     visibleAgain = form.isVisible();
                     QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
                 }),
                 int(QDialog::Rejected));
        QVERIFY(!m_watchdogFired);
        QVERIFY(visibleAgain);
        QVERIFY(!form.isVisible());
    }

    void escapeDoesNothing() {
        TForm2& form = QuietForm();
        bool visibleAfterEscape = false;
        QWidget* modalAfterEscape = nullptr;
        RunModal([&] {
            QTest::keyClick(form.BitBtn1, Qt::Key_Escape);
            QTest::keyClick(&form, Qt::Key_Escape);
            QTest::qWait(50);
            visibleAfterEscape = form.isVisible();
            modalAfterEscape = QApplication::activeModalWidget();
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        QVERIFY(!m_watchdogFired);
        QVERIFY(visibleAfterEscape);
        QCOMPARE(modalAfterEscape, &form);
    }

    void showModalWhileShowingOnlyRaises() {
        TForm2& form = QuietForm();
        int nested = -1;
        bool stillVisible = false;
        RunModal([&] {
            nested = form.ShowModal();  // returns at once, no second loop
            stillVisible = form.isVisible();
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        QVERIFY(!m_watchdogFired);
        QCOMPARE(nested, int(QDialog::Rejected));
        QVERIFY(stillVisible);
        QVERIFY(!form.isVisible());
    }

    void reopenedShowsColourOfLatestTick() {
        TForm2& form = QuietForm();
        QPointer<TForm2> instance = &form;
        auto colourInside = [&] {
            QColor seen;
            RunModal([&] {
                seen = form.Panel1->grab().toImage().pixelColor(3, 3);
                QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            });
            return seen;
        };
        // Ticks while hidden before the first opening, then between openings:
        // nothing is reset by showing or hiding.
        for (int i = 0; i < 5; ++i) form.Timer1Timer();
        QCOMPARE(colourInside(), TickColor(5));
        for (int i = 0; i < 2; ++i) form.Timer1Timer();
        QCOMPARE(colourInside(), TickColor(7));
        QVERIFY(!m_watchdogFired);
        QVERIFY(instance);
    }

    // ---- Window and layout -------------------------------------------------------------

    void windowSettings() {
        TForm2& form = QuietForm();
        QCOMPARE(form.windowTitle(), QStringLiteral("SOBRE..."));
        QCOMPARE(form.palette().color(QPalette::Window), kMoneyGreen);
        QVERIFY(form.autoFillBackground());
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The frame's top-left corner at the given screen position where the
        // dialog fits on the screen, else moved the least that puts it inside
        // (the test runs on three screens: the classic desktop, the platform's
        // default one and a small one); the frame measures the outer size once
        // the platform reports it (offscreen reports a thin one), else the
        // classic frame is assumed.
        const std::pair<QSize, QPoint> placeOnScreen[] = {
            {QSize(1280, 1024), QPoint(244, 146)},
            {QSize(800, 800), QPoint(144, 146)},
            {QSize(800, 600), QPoint(144, 142)},
        };
        const QSize screen = form.screen()->availableGeometry().size();
        const auto place = std::find_if(std::begin(placeOnScreen), std::end(placeOnScreen),
                                        [&](const auto& entry) { return entry.first == screen; });
        QVERIFY2(place != std::end(placeOnScreen), "a screen this test has no place for");
        QCOMPARE(form.frameGeometry().topLeft(), place->second);
        if (form.frameGeometry() != form.geometry())
            QCOMPARE(form.frameGeometry().size(), QSize(656, 458));
        else
            QCOMPARE(form.size(), QSize(648, 435));
        QCOMPARE(form.focusWidget(), form.BitBtn1);
        QVERIFY(form.BitBtn1->isDefault());
        QCOMPARE(form.BitBtn1->geometry(), QRect(547, 378, 92, 33));
        QCOMPARE(form.BitBtn1->text(), QStringLiteral("OK"));
        QVERIFY(form.BitBtn1->font().bold());
        QCOMPARE(form.BitBtn1->font().pixelSize(), 11);
        QCOMPARE(form.Shape1->geometry(), QRect(9, 119, 416, 9));
        QCOMPARE(form.Panel1->geometry(), QRect(460, 16, 169, 113));
        QCOMPARE(form.Image1->geometry(), QRect(6, 6, 156, 100));
        QCOMPARE(form.Image1->parentWidget(), form.Panel1);
        // The labels and the panel never take the focus.
        for (QWidget* child : form.findChildren<QWidget*>())
            if (child != form.BitBtn1) QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        form.close();
    }

    void clientSizeFor_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");
        QTest::newRow("classic") << TForm2::kClassicFrame << QSize(648, 435);
        QTest::newRow("thin frame, tall caption") << QMargins(1, 30, 1, 1) << QSize(654, 427);
        QTest::newRow("no frame") << QMargins() << QSize(656, 458);
    }
    void clientSizeFor() {
        QFETCH(QMargins, frame);
        QFETCH(QSize, client);
        QCOMPARE(TForm2::ClientSizeFor(frame), client);
    }

    void fittedClientSize_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");
        // The designed outer size wherever every control fits into it.
        QTest::newRow("classic") << TForm2::kClassicFrame << QSize(648, 435);
        QTest::newRow("no frame") << QMargins() << QSize(656, 458);
        // Grown just enough that OK (547,378, 92 x 33) shows whole.
        QTest::newRow("xfwm4 Default-xhdpi") << QMargins(12, 58, 12, 12) << QSize(639, 411);
        QTest::newRow("28-pt caption bar") << QMargins(5, 58, 5, 5) << QSize(646, 411);
        QTest::newRow("thick side borders") << QMargins(20, 19, 20, 4) << QSize(639, 435);
    }
    void fittedClientSize() {
        QFETCH(QMargins, frame);
        QFETCH(QSize, client);
        QCOMPARE(QuietForm().FittedClientSize(frame), client);
    }

    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QString>("caption");  // empty: checked by texts()
        QTest::addColumn<bool>("title");
        QTest::addColumn<bool>("blue");
        auto row = [](const char* name, int left, int top, const QString& caption, bool title,
                      bool blue) {
            QTest::newRow(name) << QString::fromLatin1(name) << QPoint(left, top) << caption
                                << title << blue;
        };
        row("Label1", 16, 5, {}, true, false);
        row("Label2", 67, 64, {}, true, false);
        row("Label3", 17, 132, QStringLiteral("Desenvolvido por: "), false, false);
        row("Label4", 39, 153, {}, false, true);
        row("Label5", 39, 172, {}, false, true);
        row("Label6", 39, 191, {}, false, true);
        row("Label8", 17, 219, QStringLiteral("Apoio: "), false, false);
        row("Label9", 39, 240, {}, false, true);
        row("Label14", 328, 241, {}, false, true);
        row("Label10", 39, 260, {}, false, true);
        row("Label15", 13, 289, QStringLiteral("Créditos:"), false, false);
        row("Label16", 39, 311, {}, false, true);
        row("Label11", 17, 337, QStringLiteral("Este software foi desenvolvido para"), false,
            false);
        row("Label13", 273, 337, QStringLiteral("especificar os parâmetros de peaklimiter na"),
            false, false);
        row("Label12", 17, 353, QStringLiteral("proteção de alto falantes e drivers. "), false,
            false);
        row("Label7", 17, 382, {}, false, false);
    }
    void labels() {
        QFETCH(QString, name);
        QFETCH(QPoint, place);
        QFETCH(QString, caption);
        QFETCH(bool, title);
        QFETCH(bool, blue);
        TForm2& form = QuietForm();
        auto* label = form.findChild<CaptionLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->pos(), place);
        if (!caption.isEmpty()) QCOMPARE(label->text(), caption);
        // Sized to its caption: the caption's advance (plus a drawn shadow),
        // 54 px high for the title, 16 px for the others.
        const QFontMetrics metrics(label->font());
        QCOMPARE(label->width(), metrics.horizontalAdvance(label->text()) + label->DropShadow());
        QCOMPARE(label->height(), title ? 54 : 16);
        const QFont font = label->font();
        QVERIFY(font.bold());
        QCOMPARE(font.italic(), title);
        QCOMPARE(font.pixelSize(), title ? 47 : 15);
        const QString family = QFontInfo(font).family();
        if (title) {
            // The title face carries its own shadow; a substitute gets one drawn.
            QCOMPARE(label->DropShadow() > 0, family != QStringLiteral("Imprint MT Shadow"));
        } else {
            QCOMPARE(label->DropShadow(), 0);
            QVERIFY2(family == QStringLiteral("MS Sans Serif") ||
                         family == QStringLiteral("Liberation Sans"),
                     qPrintable(family));
        }
        const QColor text = label->palette().color(QPalette::WindowText);
        QCOMPARE(text.rgb(),
                 blue ? kBlue.rgb() : QApplication::palette().color(QPalette::WindowText).rgb());
    }

    void labelsFitTheLayout() {
        // Texts too long for their places would run into their neighbours.
        TForm2& form = QuietForm();
        auto right = [](QWidget* w) { return w->x() + w->width(); };
        // Label11 and Label13 read as one sentence: a blank's width between.
        const int blank = QFontMetrics(form.Label11->font()).horizontalAdvance(QLatin1Char(' '));
        QVERIFY(right(form.Label11) + blank <= form.Label13->x());
        QVERIFY(right(form.Label9) + blank <= form.Label14->x());
        QVERIFY(right(form.Label7) <= form.BitBtn1->x());
        QVERIFY(right(form.Label1) <= form.Panel1->x());
        QVERIFY(right(form.Label2) <= form.Panel1->x());
        QVERIFY(form.Label2->y() + form.Label2->height() <= form.Shape1->y());
        // Everything fits into the client area inside a classic frame.
        const QSize inside = TForm2::ClientSizeFor(TForm2::kClassicFrame);
        QVERIFY(right(form.BitBtn1) <= inside.width());
        QVERIFY(form.BitBtn1->y() + form.BitBtn1->height() <= inside.height());
        QVERIFY(right(form.Panel1) <= inside.width());
        for (CaptionLabel* label : form.findChildren<CaptionLabel*>())
            QVERIFY2(right(label) <= inside.width(), qPrintable(label->objectName()));
    }

    void texts() {
        TForm2& form = QuietForm();
        // The title over two lines, each ending in one blank.
        for (CaptionLabel* title : {form.Label1, form.Label2}) {
            QVERIFY(title->text().endsWith(QLatin1Char(' ')));
            QVERIFY(!title->text().endsWith(QStringLiteral("  ")));
        }
        // Credits: "==>" name ": " role, the roles in this order.
        const QStringList roles = {QStringLiteral("Software"), QStringLiteral("Equações "),
                                   QStringLiteral("Supervisão")};
        const QList<CaptionLabel*> credits = {form.Label4, form.Label5, form.Label6};
        for (int i = 0; i < 3; ++i) {
            const QString text = credits[i]->text();
            QVERIFY2(text.startsWith(QStringLiteral("==>")) &&
                         text.endsWith(QStringLiteral(": ") + roles[i]) &&
                         text.size() > 3 + 2 + roles[i].size(),
                     qPrintable(text));
        }
        // Sponsors: "==>" firm " - " web address, on the documentation domain.
        static const QRegularExpression sponsor(
            QStringLiteral("^==>[^ ].* - (www\\.)?([a-z0-9-]+\\.)*example\\.org(/\\S*)?$"));
        for (CaptionLabel* line : {form.Label9, form.Label10})
            QVERIFY2(sponsor.match(line->text()).hasMatch(), qPrintable(line->text()));
        static const QRegularExpression mail(QStringLiteral("^[a-z0-9.]+@example\\.org$"));
        QVERIFY2(mail.match(form.Label14->text()).hasMatch(), qPrintable(form.Label14->text()));

        // The reference and the reading suggestion name the same article.
        const QString reading = form.Label7->text();
        const QString prefix = QStringLiteral("Leia o artigo - ");
        QVERIFY(reading.startsWith(prefix));
        const QString article = reading.mid(prefix.size());
        QVERIFY(!article.isEmpty());
        QVERIFY(form.Label16->text().startsWith(QStringLiteral("==>")));
        QVERIFY(form.Label16->text().endsWith(article));
        QVERIFY(form.Label16->text().size() > 3 + article.size());
    }

    void articleExistsUnderItsTitle() {
        // The article the dialog recommends is the one shipped in docs/.
        TForm2& form = QuietForm();
        const QString article = form.Label7->text().mid(QStringLiteral("Leia o artigo - ").size());
        QFile file(QStringLiteral(LIMITCALC_ARTICLE));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        const QString firstLine = QString::fromUtf8(file.readLine()).trimmed();
        QCOMPARE(firstLine, QStringLiteral("# ") + article);
    }

    void hatchedBand() {
        TForm2& form = QuietForm();
        const QImage band = form.grab(form.Shape1->geometry()).toImage();
        QCOMPARE(band.size(), QSize(416, 9));
        int blue = 0;
        int green = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x) {
                const QColor c = band.pixelColor(x, y);
                if (c == kBlue)
                    ++blue;
                else if (c == kMoneyGreen)
                    ++green;
                else
                    QFAIL(qPrintable(
                        QStringLiteral("colour %1 at %2,%3").arg(c.name()).arg(x).arg(y)));
            }
        QVERIFY(blue > 0);
        QVERIFY(green > blue);  // thin lines, the dialog's fill between them
        // No outline: the edge rows and columns show the fill between the
        // lines like the inside does, instead of a solid blue border.
        auto showsFill = [&](int x0, int y0, int dx, int dy, int n) {
            for (int i = 0; i < n; ++i)
                if (band.pixelColor(x0 + i * dx, y0 + i * dy) == kMoneyGreen) return true;
            return false;
        };
        QVERIFY(showsFill(0, 0, 1, 0, band.width()));
        QVERIFY(showsFill(0, 8, 1, 0, band.width()));
        QVERIFY(showsFill(0, 0, 0, 1, band.height()));
        QVERIFY(showsFill(415, 0, 0, 1, band.height()));
    }

    void resizeMovesNothing() {
        TForm2& form = QuietForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QList<QRect> before;
        const QList<QWidget*> children = form.findChildren<QWidget*>();
        for (QWidget* child : children) before << child->geometry();
        for (const QSize size : {QSize(300, 200), QSize(1000, 800), QSize(648, 435)}) {
            form.resize(size);
            QTest::qWait(10);
            for (int i = 0; i < children.size(); ++i) QCOMPARE(children[i]->geometry(), before[i]);
        }
        form.close();
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
