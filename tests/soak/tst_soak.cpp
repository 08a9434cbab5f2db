// Long runs of the window as the program builds it: the clock and colour
// timers ticking for hours, many calculate / stale cycles, and a failing
// start-up refresh repeating behind an open error box. Time is simulated (each
// tick is delivered directly); the resident memory is read before and after
// each run and must stay within noise.
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "AboutWidgets.h"
#include "Clock.h"
#include "Controls.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"

#if defined(__SANITIZE_ADDRESS__)
#define LIMITCALC_SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIMITCALC_SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

// Growth of the resident set after a warm-up round that still counts as
// noise. After the warm-up, the growth measured here is a one-time step of
// 64 to 92 KiB that does not grow with the number of rounds (the same after
// 40,000 ticks as after 10,000); the bound leaves five times that. Each run
// repeats its step 1,000 to 10,000 times, so a loss of about 50 bytes per
// clock and colour tick, or of half a KiB per calculate / stale cycle, crosses
// it: one QObject, palette, pixmap or string buffer lost per step is enough.
constexpr long kNoiseBytes = 512 * 1024;

// Resident set size in bytes, from /proc/self/statm. Freed heap pages are
// handed back first, so that what stays resident is what is still in use.
long ResidentBytes() {
    malloc_trim(0);
    long sizePages = 0;
    long residentPages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &sizePages, &residentPages) != 2) residentPages = 0;
        std::fclose(statm);
    }
    return residentPages * sysconf(_SC_PAGESIZE);
}

// Under AddressSanitizer freed blocks sit in its quarantine, so the resident
// set grows with every allocation whether or not anything leaks; there the
// leak checker at exit is the judge, and the runs only report their figures.
#ifdef LIMITCALC_SOAK_UNDER_ASAN
constexpr bool kResidentSetIsMeaningful = false;
#else
constexpr bool kResidentSetIsMeaningful = true;
#endif

// Runs `round` once to warm up (caches, glyphs, first allocations), then
// `rounds` times more, and returns the growth of the resident set over those.
long GrowthAfterWarmUp(const std::function<void()>& round, int rounds) {
    round();
    const long before = ResidentBytes();
    for (int i = 0; i < rounds; ++i) round();
    return ResidentBytes() - before;
}

// Lets the window repaint what the last step changed, as the message loop
// would between two ticks.
void Repaint() { QCoreApplication::processEvents(); }

// Every message box that exists, shown or not.
QList<QMessageBox*> MessageBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) boxes << box;
    }
    return boxes;
}

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void clockAndColourTicks();
    void calculateStaleCycles();
    void failingRefreshBehindOpenBox_data();
    void failingRefreshBehindOpenBox();

private:
    void CheckGrowth(const char* what, long growth);
    TpnlVisorPri& Main() { return m_windows->Main(); }

    std::unique_ptr<limitcalc::ui::ProgramWindows> m_windows;
};

void SoakTest::initTestCase() {
    limitcalc::ui::SetUpApplication(*qApp, "limitcalc");
    m_windows = std::make_unique<limitcalc::ui::ProgramWindows>();
    Main().ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    // The reveal and the start-up refresh, tick by tick: all four areas show.
    for (limitcalc::ui::Timer* step : {Main().Timer1, Main().Timer3, Main().Timer4, Main().Timer5,
                                       Main().Timer6, Main().Timer7, Main().Timer2}) {
        step->Tick();
    }
    Repaint();
    for (QWidget* area : std::initializer_list<QWidget*>{
             Main().GroupBox1, Main().GroupBox2, Main().GroupBox3, Main().pnlmMolduraVisor}) {
        QVERIFY2(area->isVisible(), qPrintable(area->objectName()));
    }
    QVERIFY(!Main().Timer2->Enabled());
    // Time is simulated: the free-running clock and colour timers tick only
    // when a test delivers their ticks, so that the counts below are exact.
    Main().Timer8->SetEnabled(false);
    // The dialog is built at its first use; these tests use it hidden.
    QVERIFY(EnsureForm2());
    Form2->Timer1->stop();
}

void SoakTest::cleanup() {
    // Whatever a failed check left behind: no box stays open for the next test.
    for (QMessageBox* box : MessageBoxes()) box->reject();
    limitcalc::ui::SetErrorPresenter({});
}

void SoakTest::cleanupTestCase() { m_windows.reset(); }

void SoakTest::CheckGrowth(const char* what, long growth) {
    if (!kResidentSetIsMeaningful) {
        qInfo("%s: resident set grew by %ld KiB (not checked under AddressSanitizer)", what,
              growth / 1024);
        return;
    }
    qInfo("%s: resident set grew by %ld KiB (bound %ld KiB)", what, growth / 1024,
          kNoiseBytes / 1024);
    QVERIFY2(growth <= kNoiseBytes, what);
}

// Ten thousand ticks of the status bar clock and of the About dialog's colour
// timer, which runs while the dialog is hidden, each followed by a repaint.
void SoakTest::clockAndColourTicks() {
    TForm2* about = Form2;
    QVERIFY(about);
    QVERIFY(!about->isVisible());
    const std::uint32_t redBefore = RedCounter;
    int ticks = 0;
    const long growth = GrowthAfterWarmUp(
        [&] {
            for (int i = 0; i < 1000; ++i) {
                Main().Timer8->Tick();
                about->Timer1Timer();
                ++ticks;
                Repaint();
            }
        },
        10);
    CheckGrowth("10,000 clock and colour ticks", growth);
    // The ticks did their work: the clock shows a time, and the counters moved
    // on by ten per tick (wrapping, as they do).
    QVERIFY(!Main().StatusBar1->PanelText(0).isEmpty());
    QCOMPARE(Main().StatusBar1->PanelText(2), QString(limitcalc::ui::kCreditText));
    QCOMPARE(RedCounter - redBefore,
             static_cast<std::uint32_t>(10u * static_cast<unsigned>(ticks)));
    QCOMPARE(about->Panel1->Color(), TForm2::CounterColor());
}

// A thousand presses of "CALCULAR" with the mouse, each followed by a click
// into the number-of-units field, which gives the readouts the stale look.
void SoakTest::calculateStaleCycles() {
    QStringList errors;
    limitcalc::ui::SetErrorPresenter(
        [&errors](QWidget*, const QString&, const QString& text) { errors << text; });
    int freshSeen = 0;
    int staleSeen = 0;
    const long growth = GrowthAfterWarmUp(
        [&] {
            for (int i = 0; i < 100; ++i) {
                QTest::mouseClick(Main().Button1, Qt::LeftButton);
                Repaint();
                if (Main().Panel3->Caption() == QLatin1String("THRESHOLD = 4dBu")) ++freshSeen;
                QTest::mouseClick(Main().Edit2, Qt::LeftButton);
                Repaint();
                if (Main().Panel3->Caption() == QLatin1String("THRESHOLD")) ++staleSeen;
            }
        },
        10);
    CheckGrowth("1,000 calculate / stale cycles", growth);
    QCOMPARE(errors, QStringList());
    QCOMPARE(freshSeen, 1100);
    QCOMPARE(staleSeen, 1100);
}

void SoakTest::failingRefreshBehindOpenBox_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("message");
    QTest::newRow("no units in parallel")
        << QStringLiteral("0") << QStringLiteral("Floating point division by zero.");
    // The field's text reaches the real box as data, never as a format.
    QTest::newRow("format directives as the count")
        << QStringLiteral("'%1' %s%n%x")
        << QStringLiteral("''%1' %s%n%x' is not a valid floating point value.");
}

// A start-up refresh that fails on the number of units in parallel opens the
// real error box; further failing refreshes while it is open add no second box
// and no memory, the clock goes on behind it, and accepting it closes it.
void SoakTest::failingRefreshBehindOpenBox() {
    QFETCH(QString, units);
    QFETCH(QString, message);
    limitcalc::ui::SetErrorPresenter({});
    Main().Edit2->SetText(units);
    // As before the start-up refresh has completed: its timer armed.
    Main().Timer2->SetEnabled(true);

    QList<qsizetype> boxCounts;  // boxes that exist after each round of ticks
    QString boxText;
    long growth = 0;
    bool clockWentOn = false;
    bool ranInsideBox = false;
    // Should a second box open all the same, it would block the ticks below
    // in its own loop: this closes it at once so that the test ends and fails.
    // Once the first box is accepted, the armed refresh may really tick again
    // (1.5 s have passed on a slow machine) and open a box of its own, as it
    // should: that one is closed too.
    qsizetype mostBoxes = 0;
    bool firstBoxDone = false;
    QTimer stackGuard;
    stackGuard.setInterval(10);
    connect(&stackGuard, &QTimer::timeout, this, [&mostBoxes, &firstBoxDone] {
        const QList<QMessageBox*> boxes = MessageBoxes();
        if (firstBoxDone) {
            for (QMessageBox* box : boxes) box->reject();
            return;
        }
        mostBoxes = std::max(mostBoxes, boxes.size());
        if (boxes.size() > 1) {
            if (QWidget* top = QApplication::activeModalWidget()) top->close();
        }
    });
    stackGuard.start();
    QTimer::singleShot(0, this, [&] {
        const QList<QMessageBox*> boxes = MessageBoxes();
        if (boxes.isEmpty()) return;  // no box: checked below
        ranInsideBox = true;
        boxText = boxes.first()->text();
        growth = GrowthAfterWarmUp(
            [&] {
                for (int i = 0; i < 100; ++i) {
                    // The refresh's own timer, as the loop delivers it...
                    Main().Timer2->Tick();
                    // ...and the same failing refresh from another event.
                    limitcalc::ui::Dispatch([&] { Main().Timer2Timer(); });
                    Repaint();
                }
                boxCounts << MessageBoxes().size();
            },
            3);
        Main().StatusBar1->SetPanelText(0, QString());
        Main().Timer8->Tick();
        clockWentOn = !Main().StatusBar1->PanelText(0).isEmpty();
        firstBoxDone = true;
        for (QMessageBox* box : MessageBoxes()) box->accept();
    });
    // Opens the box and returns once it is closed.
    Main().Timer2->Tick();
    QCoreApplication::processEvents();

    QVERIFY2(ranInsideBox, "the failing refresh opened no error box");
    QCOMPARE(boxText, message);
    QCOMPARE(boxCounts, QList<qsizetype>({1, 1, 1, 1}));
    QVERIFY2(mostBoxes <= 1, "a second error box opened");
    QVERIFY(clockWentOn);
    CheckGrowth("600 failing refreshes behind an open box", growth);
    QTRY_COMPARE(MessageBoxes().size(), 0);
    // A failed refresh leaves its timer armed to try again.
    QVERIFY(Main().Timer2->Enabled());

    // Once the field holds a number again, the next refresh completes.
    Main().Edit2->SetText(QStringLiteral("4"));
    Main().Timer2->Tick();
    QVERIFY(!Main().Timer2->Enabled());
    QCOMPARE(MessageBoxes().size(), 0);
}

int main(int argc, char** argv) {
    limitcalc::ui::Application app(argc, argv);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"
