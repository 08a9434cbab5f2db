// Push buttons, radio buttons and the arrow-key order within a container.

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "Controls.h"
#include "DispatchInternal.h"

namespace limitcalc::ui {

namespace {

// The declared keyboard order of one container, kept as a child object so it
// goes with the container.
class KeyboardOrder : public QObject {
public:
    explicit KeyboardOrder(QWidget* container) : QObject(container) { setObjectName(kName); }
    static KeyboardOrder* Of(const QWidget* container) {
        for (QObject* child : container->children()) {
            if (child->objectName() == kName) {
                if (auto* order = dynamic_cast<KeyboardOrder*>(child)) return order;
            }
        }
        return nullptr;
    }
    std::vector<QPointer<QWidget>> controls;

private:
    static constexpr const char* kName = "limitcalc_keyboard_order";
};

bool TakesArrowFocus(const QWidget* widget, const QWidget* container) {
    return widget && widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(container) &&
           widget->isEnabled();
}

// Right/Down and Left/Up on a button or a radio button: our order replaces
// Qt's, which goes by geometry, does not wrap and checks radio buttons only
// when leaving a checked one. Returns false for every other key.
bool MoveByArrow(QWidget* from, QKeyEvent* event) {
    bool forward;
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            forward = true;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            forward = false;
            break;
        default:
            return false;
    }
    event->accept();
    QWidget* next = NextInKeyboardOrder(from, forward);
    if (!next) return true;
    // Arriving by keyboard, as by Tab: an edit field selects its whole text.
    next->setFocus(Qt::TabFocusReason);
    if (auto* radio = qobject_cast<RadioButton*>(next)) {
        detail::RunFromLoop([radio] { radio->SetChecked(); });
    }
    return true;
}

// Only the checked radio button of a group is a Tab stop; with none checked,
// every one of them is.
void UpdateRadioTabStops(QWidget* container) {
    if (!container) return;
    const QList<RadioButton*> group =
        container->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly);
    bool anyChecked = false;
    for (const RadioButton* radio : group) anyChecked = anyChecked || radio->isChecked();
    for (RadioButton* radio : group) {
        radio->setFocusPolicy(anyChecked && !radio->isChecked() ? Qt::ClickFocus : Qt::StrongFocus);
    }
}

QPointer<PushButton>& HeldButton() {
    static QPointer<PushButton> held;
    return held;
}

}  // namespace

// ---- Keyboard order ---------------------------------------------------------

void SetKeyboardOrder(QWidget* container, const std::vector<QWidget*>& order) {
    KeyboardOrder* stored = KeyboardOrder::Of(container);
    if (!stored) stored = new KeyboardOrder(container);
    stored->controls.assign(order.begin(), order.end());
}

QWidget* NextInKeyboardOrder(QWidget* from, bool forward) {
    QWidget* container = from ? from->parentWidget() : nullptr;
    if (!container) return nullptr;
    std::vector<QWidget*> order;
    if (const KeyboardOrder* declared = KeyboardOrder::Of(container)) {
        for (const QPointer<QWidget>& control : declared->controls) {
            if (control) order.push_back(control);
        }
    } else {
        for (QObject* child : container->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) {
                order.push_back(widget);
            }
        }
    }
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const auto at = std::find(order.begin(), order.end(), from) - order.begin();
    if (at == n) return nullptr;
    for (std::ptrdiff_t step = 1; step < n; ++step) {
        const std::ptrdiff_t index = ((at + (forward ? step : -step)) % n + n) % n;
        if (TakesArrowFocus(order[index], container)) return order[index];
    }
    return nullptr;
}

// ---- Radio buttons ------------------------------------------------------------

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
    setAutoExclusive(true);
    connect(this, &QAbstractButton::toggled, this, &RadioButton::Toggled);
    UpdateRadioTabStops(parent);
}

void RadioButton::SetChecked() {
    if (isChecked()) return;
    detail::CallQt([this] { setChecked(true); });
}

void RadioButton::Toggled(bool checked) {
    UpdateRadioTabStops(parentWidget());
    // Qt unchecks the other button of the group first; only becoming checked
    // is an event.
    if (checked) detail::RunFromSignal(OnClick);
}

void RadioButton::keyPressEvent(QKeyEvent* event) {
    if (!MoveByArrow(this, event)) QRadioButton::keyPressEvent(event);
}

// ---- Push buttons -------------------------------------------------------------

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    // Movements over the button without a button held are events too.
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, [this] { detail::RunFromSignal(OnClick); });
}

PushButton* PushButton::HeldPress() { return HeldButton(); }

void PushButton::CancelPress() {
    m_pressCancelled = true;
    setDown(false);
    if (HeldButton() == this) HeldButton() = nullptr;
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    // Qt clicks on Enter only for default buttons; here Enter on the focused
    // button clicks it, and nothing else does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        if (!event->isAutoRepeat()) click();
        return;
    }
    if (!MoveByArrow(this, event)) QPushButton::keyPressEvent(event);
}

void PushButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_pressCancelled = false;
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown()) HeldButton() = this;
}

void PushButton::mouseMoveEvent(QMouseEvent* event) {
    const bool over = rect().contains(event->position().toPoint());
    const bool held = HeldButton() == this && (event->buttons() & Qt::LeftButton);
    // A cancelled press stays cancelled: coming back over the button must not
    // press it again.
    if (!m_pressCancelled) QPushButton::mouseMoveEvent(event);
    if (over || held) detail::RunFromLoop(OnMouseMove);
}

void PushButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (HeldButton() == this) HeldButton() = nullptr;
        if (m_pressCancelled) {
            m_pressCancelled = false;
            // Not down: Qt's release ends the press without a click.
            setDown(false);
        }
    }
    QPushButton::mouseReleaseEvent(event);
}

}  // namespace limitcalc::ui
