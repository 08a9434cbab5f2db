#include "WindowPlacement.h"

#include <algorithm>

namespace limitcalc::ui {

QSize ClientSizeFor(const QMargins& frame) {
    return {kOuterSize.width() - frame.left() - frame.right(),
            kOuterSize.height() - frame.top() - frame.bottom()};
}

QPoint CentredTopLeft(const QRect& desktop, const QSize& outer) {
    const int left = std::max(0, (desktop.width() - outer.width()) / 2);
    const int top = std::max(0, (desktop.height() - outer.height()) / 2);
    return {desktop.left() + left, desktop.top() + top};
}

}  // namespace limitcalc::ui
