#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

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

FramedPlace PlaceFramed(const QRect& available, const QPoint& wanted, const QSize& client,
                        const QMargins& frame) {
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(0, 0));
    const QSize fitted = client.boundedTo(room);
    return {fitted, PlaceInside(available, wanted, fitted.grownBy(frame))};
}

bool PlatformReportsFrames() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

namespace {

// Corrections of the position beyond the first placing; a window manager
// that still puts the frame elsewhere after these will not be argued with.
constexpr int kCorrectionsAtMost = 3;
// How long the placer watches, from its creation, for the frame to be
// reported and to come to its place.
constexpr int kWatchMs = 4000;
// A window manager answers a request with a few configure notices; the
// frame's place is judged once they have stopped for this long.
constexpr int kSettleMs = 150;

QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

}  // namespace

FramePlacer::FramePlacer(QWidget* window, Rule rule)
    : QObject(window), m_window(window), m_rule(std::move(rule)), m_settle(new QTimer(this)) {
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &FramePlacer::Correct);
    window->installEventFilter(this);
    QTimer::singleShot(kWatchMs, this, [this] {
        m_window->removeEventFilter(this);
        deleteLater();
    });
    // The frame may be known already (a window shown again).
    QTimer::singleShot(0, this, [this] { Check(); });
}

bool FramePlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                event->type() == QEvent::Show)) {
        Check();
    }
    return false;
}

void FramePlacer::Check() {
    if (!m_window->isVisible()) return;
    if (m_placed) {
        m_settle->start();
        return;
    }
    const QMargins frame = FrameOf(m_window);
    if (frame.isNull()) return;  // no frame reported (yet)
    m_placed = true;
    PlaceBy(frame);
}

// The window sized and moved where the rule puts it inside this frame; the
// settling timer then checks where the window manager left it.
void FramePlacer::PlaceBy(const QMargins& frame) {
    m_frame = frame;
    m_target = m_rule(frame);
    m_requested = m_target.frameTopLeft;
    if (m_window->size() != m_target.client) m_window->resize(m_target.client);
    if (m_window->frameGeometry().topLeft() != m_requested) m_window->move(m_requested);
    m_settle->start();
}

void FramePlacer::Correct() {
    if (!m_window->isVisible()) return;
    // Some window managers report a frame of their own before the one they
    // decorate the window with: the place is worked out again by that one.
    const QMargins frame = FrameOf(m_window);
    if (frame != m_frame && m_corrections < kCorrectionsAtMost) {
        ++m_corrections;
        PlaceBy(frame);
        return;
    }
    const QPoint at = m_window->frameGeometry().topLeft();
    if (at == m_target.frameTopLeft && m_window->size() == m_target.client) {
        // In place: from now on the window is the user's to move.
        m_window->removeEventFilter(this);
        deleteLater();
        return;
    }
    if (m_corrections >= kCorrectionsAtMost) return;
    ++m_corrections;
    if (m_window->size() != m_target.client) m_window->resize(m_target.client);
    if (at != m_target.frameTopLeft) {
        m_requested += m_target.frameTopLeft - at;
        m_window->move(m_requested);
    }
}

}  // namespace limitcalc::ui
