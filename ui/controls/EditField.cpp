// Edit fields: a click event on press and release inside the field, and a
// change event on every change to a different text, however it was made.

#include <QMouseEvent>

#include <limits>

#include "Controls.h"
#include "DispatchInternal.h"

namespace limitcalc::ui {

EditField::EditField(QWidget* parent) : QLineEdit(parent) {
    // Any text can be typed: no length limit (Qt's default stops at 32767).
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &EditField::TextChanged);
}

void EditField::SetText(const QString& text) {
    if (text == this->text()) return;
    detail::CallQt([&] { setText(text); });
}

void EditField::TextChanged() {
    // QLineEdit reports every edit, also one that leaves the text as it was
    // (a "4" typed over the selected "4", the same text pasted over itself, an
    // undo back to it, a drop that leaves it so): only a change to a different
    // text is an event.
    const QString current = text();
    if (current == m_lastText) return;
    m_lastText = current;
    detail::RunFromSignal(OnChange);
}

void EditField::mousePressEvent(QMouseEvent* event) {
    // A disabled field still sees presses through filters; Qt's own delivery
    // stops them, but the check keeps the rule in one place.
    m_pressInside = isEnabled() && event->button() == Qt::LeftButton &&
                    rect().contains(event->position().toPoint());
    m_pressEpoch = detail::CaptureEpoch();
    QLineEdit::mousePressEvent(event);
}

void EditField::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives as this event: its release
    // gives no second click.
    m_pressInside = false;
    QLineEdit::mouseDoubleClickEvent(event);
}

void EditField::mouseReleaseEvent(QMouseEvent* event) {
    // An error box in between cancelled the press.
    const bool click = m_pressInside && m_pressEpoch == detail::CaptureEpoch() &&
                       event->button() == Qt::LeftButton && isEnabled() &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) m_pressInside = false;
    QLineEdit::mouseReleaseEvent(event);
    if (click) detail::RunFromLoop(OnClick);
}

}  // namespace limitcalc::ui
