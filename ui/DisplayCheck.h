#pragma once

// Whether the window has a display to open on, checked before the
// application object exists: without one Qt's platform plugin aborts the
// program and advises reinstalling it, which is no help to the user.

namespace limitcalc::ui {

// True when one of the platforms Qt is about to try can open a window. Those
// are the ';'-separated names of QT_QPA_PLATFORM in order ("wayland;xcb"),
// or, where it names none, Wayland in a Wayland session (or with
// WAYLAND_DISPLAY set), then X11. X11 opens when an X server accepts a
// connection on DISPLAY; Wayland when a compositor accepts one while Qt's
// Wayland platform is installed; any other platform is taken to open (Qt
// reports its own problems there). Otherwise prints on stderr what is wrong
// with each, and what to do, and returns false.
//   DISPLAY unset -> false, "limitcalc: no display could be opened: DISPLAY is not set. ..."
//   WAYLAND_DISPLAY=none, DISPLAY unset -> false, "...: no Wayland compositor accepts a
//       connection on WAYLAND_DISPLAY=\"none\", and DISPLAY is not set. ..."
//   QT_QPA_PLATFORM="wayland;xcb", WAYLAND_DISPLAY=none, DISPLAY unset -> false, the same
//   QT_QPA_PLATFORM=offscreen -> true
// The connection it opened stays open until EndDisplayCheck(), to be called
// once the application object has opened its own (a server may refuse a
// connection that follows a disconnection at once).
bool DisplayAvailable();
void EndDisplayCheck();

}  // namespace limitcalc::ui
