// Timers: armed exactly while enabled with an interval and a handler, no
// restart when enabled again, ticks merged and never re-entered, failures to
// the error box without disarming, and the path without a platform timer.
//
// Waits here only order events (a tick has come or not); the margins are wide
// and nothing measures speed.

#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "Controls.h"
#include "Recorder.h"

using limitcalc::ui::Timer;

class TimerTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void armedExactlyWhenEnabledWithIntervalAndHandler_data();
    void armedExactlyWhenEnabledWithIntervalAndHandler();
    void armingStartsAFreshPeriod();
    void enablingAnEnabledTimerDoesNotRestartIt();
    void newIntervalRestartsOnlyWhenItDiffers();
    void disablingStopsAtOnce();
    void disablingFromItsOwnHandler();
    void ticksAreMerged();
    void failureGoesToTheBoxAndKeepsTheTimerArmed();
    void noReentryWhileItsBoxIsOpenButOthersTick();
    void ticksGoOnWhileARealBoxIsOpen();
    void noPlatformTimer();
    void chainStepWhoseNextTimerCannotBeArmed();
};

void TimerTest::cleanup() { Timer::SetArmingFailsForTesting(false); }

void TimerTest::armedExactlyWhenEnabledWithIntervalAndHandler_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<bool>("armed");
    QTest::newRow("all three") << true << 1000 << true << true;
    QTest::newRow("disabled") << false << 1000 << true << false;
    QTest::newRow("interval 0") << true << 0 << true << false;
    QTest::newRow("negative interval") << true << -5 << true << false;
    QTest::newRow("no handler") << true << 1000 << false << false;
}

void TimerTest::armedExactlyWhenEnabledWithIntervalAndHandler() {
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    QFETCH(bool, handler);
    QFETCH(bool, armed);
    Timer timer(nullptr, interval, enabled);
    QVERIFY(!timer.Armed());  // no handler yet
    if (handler) timer.SetOnTimer([] {});
    QCOMPARE(timer.Armed(), armed);
    QCOMPARE(timer.Enabled(), enabled);
    QCOMPARE(timer.Interval(), interval);
    // Whatever was missing, supplying it arms the timer; taking any away disarms it.
    timer.SetOnTimer([] {});
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    QVERIFY(timer.Armed());
    timer.SetOnTimer({});
    QVERIFY(!timer.Armed());
    timer.SetOnTimer([] {});
    timer.SetInterval(0);
    QVERIFY(!timer.Armed());
}

void TimerTest::armingStartsAFreshPeriod() {
    Timer timer(nullptr, 1000, false);
    timer.SetOnTimer([] {});
    QCOMPARE(timer.RemainingTime(), -1);
    timer.SetEnabled(true);
    QVERIFY(timer.RemainingTime() > 850);
    QTest::qWait(400);
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    QVERIFY(timer.RemainingTime() > 850);
}

void TimerTest::enablingAnEnabledTimerDoesNotRestartIt() {
    Timer timer(nullptr, 1000, true);
    timer.SetOnTimer([] {});
    QTest::qWait(400);
    timer.SetEnabled(true);
    timer.SetOnTimer([] {});  // a new handler keeps the period too
    const int remaining = timer.RemainingTime();
    QVERIFY2(remaining >= 0 && remaining < 750, qPrintable(QString::number(remaining)));
}

void TimerTest::newIntervalRestartsOnlyWhenItDiffers() {
    Timer timer(nullptr, 1000, true);
    timer.SetOnTimer([] {});
    QTest::qWait(400);
    timer.SetInterval(1000);
    QVERIFY(timer.RemainingTime() < 750);
    timer.SetInterval(2000);
    QVERIFY(timer.RemainingTime() > 1900);
    QCOMPARE(timer.Interval(), 2000);
}

void TimerTest::disablingStopsAtOnce() {
    int ticks = 0;
    Timer timer(nullptr, 10, true);
    timer.SetOnTimer([&ticks] { ++ticks; });
    QTRY_VERIFY(ticks > 0);
    // A tick that fell due is not delivered after the disarming either.
    QThread::msleep(30);
    timer.SetEnabled(false);
    const int before = ticks;
    QTest::qWait(100);
    QCOMPARE(ticks, before);
    QVERIFY(!timer.Armed());
}

void TimerTest::disablingFromItsOwnHandler() {
    // A one-shot step: does its work, then disables its own timer.
    int ticks = 0;
    Timer timer(nullptr, 10, true);
    timer.SetOnTimer([&] {
        ++ticks;
        timer.SetEnabled(false);
    });
    QTRY_COMPARE(ticks, 1);
    QTest::qWait(100);
    QCOMPARE(ticks, 1);
}

void TimerTest::ticksAreMerged() {
    int ticks = 0;
    Timer timer(nullptr, 10, true);
    timer.SetOnTimer([&ticks] { ++ticks; });
    QTRY_VERIFY(ticks > 0);
    const int before = ticks;
    // Twenty intervals pass without the message loop: one tick follows.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    QCOMPARE(ticks, before + 1);
}

void TimerTest::failureGoesToTheBoxAndKeepsTheTimerArmed() {
    testing_controls::BoxRecorder boxes;
    Timer timer(nullptr, 60000, true);
    QStringList log;
    timer.SetOnTimer([&log] {
        log << "step";
        throw limitcalc::EConvertError("x");
        log << "not reached";
    });
    timer.Tick();
    QCOMPARE(boxes.Texts(), QStringList{"'x' is not a valid floating point value."});
    QVERIFY(timer.Armed());
    QVERIFY(timer.Enabled());
    // The next tick runs the whole handler again.
    timer.Tick();
    QCOMPARE(log, (QStringList{"step", "step"}));
}

void TimerTest::noReentryWhileItsBoxIsOpenButOthersTick() {
    testing_controls::BoxRecorder boxes;
    int failing = 0;
    int other = 0;
    Timer failingTimer(nullptr, 10, true);
    Timer otherTimer(nullptr, 10, true);
    otherTimer.SetOnTimer([&other] { ++other; });
    // While the box is open, the loop goes on: ticks are due for both timers.
    boxes.whileOpen = [&] {
        const int otherBefore = other;
        QTest::qWait(150);
        failingTimer.Tick();
        QVERIFY(other > otherBefore);
    };
    failingTimer.SetOnTimer([&failing] {
        ++failing;
        throw limitcalc::EOverflow();
    });
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(failing, 1);
    // Closed, it ticks (and fails) again.
    boxes.whileOpen = {};
    QTRY_VERIFY(failing > 1);
}

void TimerTest::ticksGoOnWhileARealBoxIsOpen() {
    int ticks = 0;
    Timer timer(nullptr, 10, true);
    timer.SetOnTimer([&ticks] { ++ticks; });
    // Presses OK once the timer has ticked a few times behind the box.
    int ticksBehindTheBox = -1;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || ticks < 5) return;
        ticksBehindTheBox = ticks;
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    limitcalc::ui::ShowError(limitcalc::EOverflow());
    QVERIFY(ticksBehindTheBox >= 5);
}

void TimerTest::noPlatformTimer() {
    Timer::SetArmingFailsForTesting(true);
    Timer timer(nullptr, 200, false);
    timer.SetOnTimer([] {});
    try {
        timer.SetEnabled(true);
        QFAIL("arming did not fail");
    } catch (const limitcalc::ui::EOutOfResources& failure) {
        QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("Not enough timers available"));
    }
    QVERIFY(timer.Enabled());
    QVERIFY(!timer.Armed());
    // Enabled already: enabling again changes nothing and fails no more.
    timer.SetEnabled(true);
    QVERIFY(!timer.Armed());
    // A timer enabled from its creation fails when its handler arms it.
    Timer other(nullptr, 200, true);
    QVERIFY_THROWS_EXCEPTION(limitcalc::ui::EOutOfResources, other.SetOnTimer([] {}));
    QVERIFY(other.Enabled());
    QVERIFY(!other.Armed());
}

void TimerTest::chainStepWhoseNextTimerCannotBeArmed() {
    testing_controls::BoxRecorder boxes;
    Timer step(nullptr, 60000, true);
    Timer next(nullptr, 200, false);
    next.SetOnTimer([] {});
    step.SetOnTimer([&] {
        next.SetEnabled(true);
        step.SetEnabled(false);
    });
    Timer::SetArmingFailsForTesting(true);
    step.Tick();
    // The step failed before disabling its own timer.
    QCOMPARE(boxes.Texts(), QStringList{"Not enough timers available."});
    QVERIFY(step.Armed());
    QVERIFY(next.Enabled());
    QVERIFY(!next.Armed());
    // Its next tick finds the next timer enabled already: the chain ends here.
    step.Tick();
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(!step.Enabled());
    QVERIFY(!step.Armed());
    QVERIFY(!next.Armed());
}

QTEST_MAIN(TimerTest)
#include "TimerTest.moc"
