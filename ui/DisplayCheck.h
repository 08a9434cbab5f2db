#pragma once

// Whether the window has a display to open on, checked before the
// application object exists: without one Qt's platform plugin aborts the
// program and advises reinstalling it, which is no help to the user.

namespace limitcalc::ui {

// True when one of the platforms Qt is about to try can open a window. Those
// are the ';'-separated names of QT_QPA_PLATFORM in order ("wayland;xcb"),
// or, where it names none, Wayland in a Wayland session (or with
// WAYLAND_DISPLAY set), then X11, in any case ("XCB" is xcb). X11 opens when
// an X server accepts a connection on DISPLAY; Wayland when a compositor
// accepts one while Qt's Wayland platform is installed. Any other platform
// is left to Qt, whose start is then watched until DisplayStarted(): where
// Qt would abort (no platform started, no DRM device, no frame buffer), the
// program prints the same message, naming what is known of each platform,
// and exits with status 1. Otherwise prints on stderr what is wrong with
// each, and what to do, and returns false.
//   DISPLAY unset -> false, "limitcalc: no display could be opened: DISPLAY is not set. ..."
//   WAYLAND_DISPLAY=none, DISPLAY unset -> false, "...: no Wayland compositor accepts a
//       connection on WAYLAND_DISPLAY=\"none\", and DISPLAY is not set. ..."
//   QT_QPA_PLATFORM="wayland;xcb", WAYLAND_DISPLAY=none, DISPLAY unset -> false, the same
//   QT_QPA_PLATFORM=offscreen -> true
//   QT_QPA_PLATFORM="xcb;foo", DISPLAY unset -> true, then in Qt's start: status 1,
//       "...: DISPLAY is not set, and Qt has no platform named \"foo\". ..."
//   QT_QPA_PLATFORM=eglfs, no DRM device -> true, then status 1,
//       "...: Qt's platform \"eglfs\" could not start (Could not find DRM device!). ..."
// The connection it opened stays open until EndDisplayCheck(), to be called
// once the application object has opened its own (a server may refuse a
// connection that follows a disconnection at once).
bool DisplayAvailable();
void EndDisplayCheck();

// The main window is shown: Qt's platform has started. Qt's messages held
// back since DisplayAvailable() are printed now, and no longer held.
void DisplayStarted();

}  // namespace limitcalc::ui
