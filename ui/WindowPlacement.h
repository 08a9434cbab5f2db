#pragma once

// Where the main window goes and how big it is, as pure functions of the
// desktop's and the frame's sizes, so the rules can be checked without a
// window manager.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace limitcalc::ui {

// The window's designed outer size, frame, caption bar and menu bar included.
inline constexpr QSize kOuterSize{738, 558};

// The frame assumed while the desktop has told us of none (no window manager,
// the offscreen platform): 4-px borders left, right and below, and above the
// client area the 19-px caption bar, which takes in the top border. That
// leaves 730 x 535 for the menu bar and the controls.
inline constexpr QMargins kClassicFrame{4, 19, 4, 4};

// The size of the inside of the frame (menu bar and controls) for a frame of
// the given thickness, so that the outer size is kOuterSize.
//   ClientSizeFor(kClassicFrame) == QSize(730, 535)
//   ClientSizeFor(QMargins(1, 30, 1, 1)) == QSize(736, 527)
QSize ClientSizeFor(const QMargins& frame);

// The top-left corner of a window of outer size `outer` centred on `desktop`
// (the area all monitors span together): half the spare width and height,
// integer division, raised to the desktop's own corner when the window is
// larger than the desktop.
//   CentredTopLeft(QRect(0, 0, 1920, 1080), QSize(738, 558)) == QPoint(591, 261)
//   CentredTopLeft(QRect(0, 0, 640, 480), QSize(738, 558)) == QPoint(0, 0)
QPoint CentredTopLeft(const QRect& desktop, const QSize& outer);

}  // namespace limitcalc::ui
