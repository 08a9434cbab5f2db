#pragma once

// Where the main window goes and how big it is, as pure functions of the
// desktop's and the frame's sizes, so the rules can be checked without a
// window manager.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QTimer;
class QWidget;

namespace limitcalc::ui {

// The window's designed outer size, frame, caption bar and menu bar included.
inline constexpr QSize kOuterSize{738, 558};

// The frame assumed while the desktop has told us of none (no window manager,
// the offscreen platform): 4-px borders left, right and below, and above the
// client area the 19-px caption bar, which takes in the top border. That
// leaves 730 x 535 for the menu bar and the controls.
inline constexpr QMargins kClassicFrame{4, 19, 4, 4};

// The area of the client that the controls span, below the menu bar.
inline constexpr QSize kControlArea{705, 510};

// The size of the inside of the frame (menu bar and controls) for a frame of
// the given thickness, so that the outer size is kOuterSize.
//   ClientSizeFor(kClassicFrame) == QSize(730, 535)
//   ClientSizeFor(QMargins(1, 30, 1, 1)) == QSize(736, 527)
QSize ClientSizeFor(const QMargins& frame);

// The inside of the frame for a frame of the given thickness and a menu bar
// of the given height: ClientSizeFor(frame) where the whole control area fits
// below the menu bar in it, else grown just enough that it does (a tall
// caption bar, a large menu font).
//   FittedClientSize(kClassicFrame, 19) == QSize(730, 535)
//   FittedClientSize(QMargins(1, 36, 1, 1), 19) == QSize(736, 529)
//   FittedClientSize(kClassicFrame, 30) == QSize(730, 540)
QSize FittedClientSize(const QMargins& frame, int menuBarHeight);

// The top-left corner of a window of outer size `outer` that wants to be at
// `wanted`, inside `available` (the screen's area that panels leave free):
// `wanted` where the window fits there, else moved the least that puts it
// inside; a window larger than `available` keeps its top-left corner (its
// caption bar) inside.
//   PlaceInside(QRect(0, 0, 1280, 1024), QPoint(244, 146), QSize(656, 458)) == QPoint(244, 146)
//   PlaceInside(QRect(0, 0, 800, 600), QPoint(244, 146), QSize(656, 458)) == QPoint(144, 142)
//   PlaceInside(QRect(0, 0, 640, 400), QPoint(244, 146), QSize(656, 458)) == QPoint(0, 0)
QPoint PlaceInside(const QRect& available, const QPoint& wanted, const QSize& outer);

// The top-left corner of a window of outer size `outer` centred on `desktop`
// (the area all monitors span together): half the spare width and height,
// integer division, raised to the desktop's own corner when the window is
// larger than the desktop.
//   CentredTopLeft(QRect(0, 0, 1920, 1080), QSize(738, 558)) == QPoint(591, 261)
//   CentredTopLeft(QRect(0, 0, 640, 480), QSize(738, 558)) == QPoint(0, 0)
QPoint CentredTopLeft(const QRect& desktop, const QSize& outer);

// Where a framed window goes once the window manager has reported its frame:
// the size of its client area and its frame's top-left corner.
struct FramedPlace {
    QSize client;
    QPoint frameTopLeft;
    bool operator==(const FramedPlace&) const = default;
};

// A window whose client is to be `client` inside a frame of the given
// thickness, wanted with the frame's top-left corner at `wanted`: made
// smaller where the frame would not fit into `available`, so that its
// caption bar, the buttons on it and the frame's edges lie on the screen
// (some window managers move a window taller than the screen's free area up
// until its caption bar leaves the screen), and placed as PlaceInside()
// places it.
//   PlaceFramed(QRect(0, 0, 1280, 1024), QPoint(271, 233), QSize(728, 529),
//               QMargins(5, 24, 5, 5)) == {QSize(728, 529), QPoint(271, 233)}
//   PlaceFramed(QRect(0, 0, 640, 454), QPoint(0, 0), QSize(728, 529),
//               QMargins(5, 24, 5, 5)) == {QSize(630, 425), QPoint(0, 0)}
FramedPlace PlaceFramed(const QRect& available, const QPoint& wanted, const QSize& client,
                        const QMargins& frame);

// Whether the platform reports real window frames: the offscreen and minimal
// platforms make theirs up, and there the classic frame stands.
bool PlatformReportsFrames();

// Places a shown top-level window by the frame its window manager reports
// (_NET_FRAME_EXTENTS on X11): once the frame is known, the rule gives the
// client size and the frame's corner for it, and the window takes them. A
// window manager that takes the position for the client's rather than the
// frame's, or moves the window once more as it maps it, is answered with a
// correction by the difference, a few times at most; then, or once the frame
// has come to stand where it should (the window is then the user's to move),
// or after a few seconds, the placer goes away.
class FramePlacer : public QObject {
public:
    using Rule = std::function<FramedPlace(const QMargins& frame)>;
    FramePlacer(QWidget* window, Rule rule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Check();
    void Correct();
    void PlaceBy(const QMargins& frame);

    QWidget* m_window;
    Rule m_rule;
    QTimer* m_settle;
    bool m_placed = false;
    QMargins m_frame;  // the one the target was worked out for
    FramedPlace m_target;
    QPoint m_requested;
    int m_corrections = 0;
};

}  // namespace limitcalc::ui
