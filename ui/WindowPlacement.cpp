/*
 * Computes the main window's size and position by arithmetic on the arguments and the header's
 * constants, keeping no state.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace limitcalc::ui {

QSize ClientSizeFor(const QMargins& frame) {
    return {kOuterSize.width() - frame.left() - frame.right(),
            kOuterSize.height() - frame.top() - frame.bottom()};
}

QSize FittedClientSize(const QMargins& frame, int menuBarHeight) {
    const QSize designed = ClientSizeFor(frame);
    // expandedTo() takes the larger value per dimension: with a 36 px top, height 521 grows to 19
    // + 510 = 529, width stays 736.
    return designed.expandedTo(QSize(kControlArea.width(), menuBarHeight + kControlArea.height()));
}

QPoint PlaceInside(const QRect& available, const QPoint& wanted, const QSize& outer) {
    // max() comes last so the left edge wins for an oversized window: 640 - 656 = -16 becomes 0.
    // QRect::right() would be one pixel short here.
    const int left =
        std::max(available.left(),
                 std::min(wanted.x(), available.left() + available.width() - outer.width()));
    const int top =
        std::max(available.top(),
                 std::min(wanted.y(), available.top() + available.height() - outer.height()));
    return {left, top};
}

QPoint CentredTopLeft(const QRect& desktop, const QSize& outer) {
    // Negative spare space, such as (640 - 738) / 2 = -49, becomes 0 before the desktop's offset
    // is added.
    const int left = std::max(0, (desktop.width() - outer.width()) / 2);
    const int top = std::max(0, (desktop.height() - outer.height()) / 2);
    return {desktop.left() + left, desktop.top() + top};
}

}  // namespace limitcalc::ui
