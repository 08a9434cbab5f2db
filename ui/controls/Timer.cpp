// Timers that are armed exactly while enabled with an interval and a handler,
// and whose ticks go through the event boundary.

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QTimerEvent>

#include "Controls.h"
#include "DispatchInternal.h"

namespace limitcalc::ui {

namespace {
bool g_armingFails = false;
}

Timer::Timer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), m_intervalMs(intervalMs), m_enabled(enabled) {}

void Timer::SetOnTimer(Event handler) {
    m_handler = std::move(handler);
    UpdateArming();
}

void Timer::SetEnabled(bool enabled) {
    // The same value again changes nothing: no fresh period.
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    UpdateArming();
}

bool Timer::Enabled() const { return m_enabled; }

void Timer::SetInterval(int intervalMs) {
    if (intervalMs == m_intervalMs) return;
    m_intervalMs = intervalMs;
    // A new interval on an armed timer starts a fresh period with it.
    Disarm();
    UpdateArming();
}

int Timer::Interval() const { return m_intervalMs; }

bool Timer::Armed() const { return m_timerId != 0; }

int Timer::RemainingTime() const {
    if (!Armed()) return -1;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    return dispatcher ? dispatcher->remainingTime(m_timerId) : -1;
}

void Timer::SetArmingFailsForTesting(bool fail) { g_armingFails = fail; }

void Timer::UpdateArming() {
    // A negative interval is no period: treated as 0.
    const bool wanted = m_enabled && m_intervalMs > 0 && m_handler;
    if (wanted && !Armed()) Arm();
    if (!wanted && Armed()) Disarm();
}

void Timer::Arm() {
    const int id = g_armingFails ? 0 : startTimer(m_intervalMs, Qt::PreciseTimer);
    // Enabled stays as set: the timer is enabled without ticking.
    if (id == 0) throw EOutOfResources();
    m_timerId = id;
}

void Timer::Disarm() {
    if (!Armed()) return;
    killTimer(m_timerId);
    m_timerId = 0;
}

void Timer::Tick() {
    // No re-entry: while a tick's handler runs (an error box open from it),
    // further ticks of this timer are merged away.
    if (m_ticking || !m_handler) return;
    m_ticking = true;
    QPointer<Timer> alive(this);
    // A copy: the handler may replace itself.
    const Event handler = m_handler;
    detail::RunFromLoop(handler);
    if (alive) m_ticking = false;
}

void Timer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId && m_timerId != 0) {
        Tick();
        return;
    }
    QObject::timerEvent(event);
}

}  // namespace limitcalc::ui
