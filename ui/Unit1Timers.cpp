// The start-up reveal chain and the status bar clock of the main window.
//
// The reveal is a chain of one-shot timers: each handler does its step, then
// enables the next timer, then disables its own. The chain keeps no variable of
// its own; its progress is the timers' Enabled flags and the visibility of the
// four areas. A step that fails (the next timer cannot be armed, a refresh
// fails) leaves its own timer armed, so the step comes again at its next tick.
#include <QDate>
#include <QEvent>
#include <QTime>

#include "Accessibility.h"
#include "Clock.h"
#include "LocaleEnvironment.h"
#include "NumberText.h"
#include "Unit1.h"

using limitcalc::ui::Timer;

namespace {

struct TimerRow {
    Timer* TpnlVisorPri::*member;
    const char* name;
    int intervalMs;
    bool enabled;
    void (TpnlVisorPri::*handler)();
};

// Timer1 and Timer8 run from the window's creation; the others wait for the
// step before them.
const TimerRow kTimerRows[] = {
    {&TpnlVisorPri::Timer1, "Timer1", 1700, true, &TpnlVisorPri::Timer1Timer},
    {&TpnlVisorPri::Timer2, "Timer2", 1500, false, &TpnlVisorPri::Timer2Timer},
    {&TpnlVisorPri::Timer3, "Timer3", 200, false, &TpnlVisorPri::Timer3Timer},
    {&TpnlVisorPri::Timer4, "Timer4", 200, false, &TpnlVisorPri::Timer4Timer},
    {&TpnlVisorPri::Timer5, "Timer5", 200, false, &TpnlVisorPri::Timer5Timer},
    {&TpnlVisorPri::Timer6, "Timer6", 200, false, &TpnlVisorPri::Timer6Timer},
    {&TpnlVisorPri::Timer7, "Timer7", 200, false, &TpnlVisorPri::Timer7Timer},
    {&TpnlVisorPri::Timer8, "Timer8", 1000, true, &TpnlVisorPri::Timer8Timer},
};

// The core works with a one-byte separator; anything else falls back to '.'.
char SeparatorOf(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 0x80)
        return static_cast<char>(point[0].unicode());
    return '.';
}

}  // namespace

void TpnlVisorPri::BuildTimers() {
    // The formats must be there before the clock's first tick.
    ReadRegionalSettings();
    for (const TimerRow& row : kTimerRows) {
        auto* timer = new Timer(this, row.intervalMs, row.enabled);
        timer->setObjectName(QString::fromLatin1(row.name));
        this->*row.member = timer;
        // Setting the handler arms the timers enabled at creation.
        timer->SetOnTimer([this, handler = row.handler] { (this->*handler)(); });
    }
}

void TpnlVisorPri::Timer1Timer() {
    // Exact comparison: any other row of the transducer box holds the chain.
    if (State().TransducerIndex == 0) {
        Timer3->SetEnabled(true);
        Timer1->SetEnabled(false);
    }
}

void TpnlVisorPri::Timer3Timer() {
    GroupBox1->setVisible(true);
    limitcalc::ui::TellShownLater(GroupBox1);
    Timer4->SetEnabled(true);
    Timer3->SetEnabled(false);
}

void TpnlVisorPri::Timer4Timer() {
    // A pause: nothing becomes visible at this step.
    Timer5->SetEnabled(true);
    Timer4->SetEnabled(false);
}

void TpnlVisorPri::Timer5Timer() {
    GroupBox3->setVisible(true);
    limitcalc::ui::TellShownLater(GroupBox3);
    Timer6->SetEnabled(true);
    Timer5->SetEnabled(false);
}

void TpnlVisorPri::Timer6Timer() {
    GroupBox2->setVisible(true);
    limitcalc::ui::TellShownLater(GroupBox2);
    Timer7->SetEnabled(true);
    Timer6->SetEnabled(false);
}

void TpnlVisorPri::Timer7Timer() {
    pnlmMolduraVisor->setVisible(true);
    limitcalc::ui::TellShownLater(pnlmMolduraVisor);
    Timer2->SetEnabled(true);
    Timer7->SetEnabled(false);
}

void TpnlVisorPri::Timer2Timer() {
    // The start-up refresh. Timer2 disarms only once all three have completed,
    // so a refresh that fails on a field text comes again 1.5 s later.
    limitcalc::ResetProfile(State());
    limitcalc::RefreshImpedance(State(), ReadFields(), *this);
    limitcalc::RefreshTotalPower(State(), ReadFields(), *this);
    Timer2->SetEnabled(false);
    // The whole window is there now: a screen reader user hears so.
    limitcalc::ui::AnnounceReady(this);
}

void TpnlVisorPri::Timer8Timer() {
    const limitcalc::ui::ClockFormats& formats = m_clockFormats;
    const QLocale regional = locale();
    StatusBar1->SetPanelText(
        0, limitcalc::ui::FormatClockTime(QTime::currentTime(), formats, regional));
    StatusBar1->SetPanelText(
        1, limitcalc::ui::FormatClockDate(QDate::currentDate(), formats, regional));
    StatusBar1->SetPanelText(2, limitcalc::ui::kCreditText);
}

// The regional settings are the window's locale, which follows the system's
// unless a locale was set on the window itself. The clock's formats come from
// the C library's LC_TIME, read without touching the process's locale: of the
// environment while the window follows the system, of the window's own
// locale once one was set on it. The decimal separator comes from the numeric
// locale that the environment names (also read without touching the
// process's locale, which Qt's threads may be using) while the window follows
// the system, and from the window's own locale once one was set on it, so
// that a locale set through QWidget::setLocale changes every number text the
// same way.
void TpnlVisorPri::ReadRegionalSettings() {
    m_clockFormats = limitcalc::ui::ClockFormatsFromCLibrary(
        testAttribute(Qt::WA_SetLocale) ? (locale().name() + QStringLiteral(".UTF-8")).toUtf8()
                                        : QByteArray());
    if (testAttribute(Qt::WA_SetLocale)) {
        limitcalc::SetDecimalSeparator(SeparatorOf(locale()));
    } else {
        limitcalc::SetDecimalSeparator(limitcalc::platform::SeparatorFromEnvironment());
    }
}

bool TpnlVisorPri::event(QEvent* event) {
    // The platform's notice that the regional settings have changed: the next
    // clock tick and every later number text use the new ones.
    if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
    return QMainWindow::event(event);
}
