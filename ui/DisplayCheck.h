#pragma once

// Whether the window has a display to open on, checked before the
// application object exists: without one Qt's platform plugin aborts the
// program and advises reinstalling it, which is no help to the user.

namespace limitcalc::ui {

// True when the platform Qt is about to use can open a window: another
// platform than X11 chosen through QT_QPA_PLATFORM (Qt reports its own
// problems there), a Wayland compositor that accepts a connection (in a
// Wayland session or with WAYLAND_DISPLAY set) while Qt's Wayland platform is
// installed, or an X server that accepts a connection on DISPLAY. Otherwise
// prints on stderr what is wrong and what to do, and returns false.
//   DISPLAY unset -> false, "limitcalc: no display could be opened: DISPLAY is not set. ..."
//   WAYLAND_DISPLAY=none, DISPLAY unset -> false, "...: no Wayland compositor accepts a
//       connection on WAYLAND_DISPLAY=\"none\", and DISPLAY is not set. ..."
//   QT_QPA_PLATFORM=offscreen -> true
// The connection it opened stays open until EndDisplayCheck(), to be called
// once the application object has opened its own (a server may refuse a
// connection that follows a disconnection at once).
bool DisplayAvailable();
void EndDisplayCheck();

}  // namespace limitcalc::ui
