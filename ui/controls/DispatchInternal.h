#pragma once

// Shared by the controls' sources: how a handler that Qt calls from inside one
// of its own signals passes a failure on without throwing through Qt's frames.

#include <exception>

#include "Controls.h"

namespace limitcalc::ui::detail {

// True while a handler runs at the current event-loop level, that is when an
// event now would be one the program raised itself inside that handler.
bool InsideHandler();

// Runs a handler that Qt calls from inside one of its signals (textChanged,
// toggled, clicked). Outside any handler it is an ordinary Dispatch(). Inside
// one, its failure is kept instead of thrown: the innermost QtCall() around the
// Qt call rethrows it once Qt has returned, or else the enclosing Dispatch()
// does when its handler returns.
void RunFromSignal(const Event& handler);

// Runs a handler of an event that only the message loop delivers (a mouse
// movement, a timer tick): its failure always goes to the error box.
void RunFromLoop(const Event& handler);

// Counts the mouse captures cancelled by the error box: a press taken before
// a change of it ends without a click.
unsigned CaptureEpoch();

// Makes a Qt call that may raise nested events and rethrows the first failure
// one of them kept.
class QtCall {
public:
    QtCall();
    ~QtCall();
    QtCall(const QtCall&) = delete;
    QtCall& operator=(const QtCall&) = delete;
    // Ends the call; throws the kept failure, if any.
    void Finish();

private:
    bool m_finished = false;
};

template <typename F>
void CallQt(F&& call) {
    QtCall scope;
    call();
    scope.Finish();
}

}  // namespace limitcalc::ui::detail
