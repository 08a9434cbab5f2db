// Edit fields: a click event on press and release inside the field, and a
// change event on every change to a different text, however it was made; a
// sunken 3-D border; and a long text drawn without laying out all of it at
// every repaint.

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <limits>

#include "Controls.h"
#include "DispatchInternal.h"

namespace limitcalc::ui {

EditField::EditField(QWidget* parent) : QLineEdit(parent) {
    // Any text can be typed: no length limit (Qt's default stops at 32767).
    setMaxLength(std::numeric_limits<int>::max());
    // The border is the field's own (paintEvent); the text keeps the place
    // the style's one-pixel frame gave it.
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    connect(this, &QLineEdit::textChanged, this, &EditField::TextChanged);
    // Qt's text engine of the field runs the caret's blink timer.
    for (QObject* child : children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0) {
            m_lineControl = child;
            child->installEventFilter(this);
        }
    }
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

namespace {
// The blank Qt leaves between the contents' edges and the text's line.
constexpr int kHorizontalMargin = 2;
}  // namespace

bool EditField::IsLong() const { return text().size() > kLongFieldText; }

bool EditField::eventFilter(QObject* watched, QEvent* event) {
    // A long text keeps its caret shown without blinking.
    if (watched == m_lineControl && event->type() == QEvent::Timer && IsLong()) return true;
    return QLineEdit::eventFilter(watched, event);
}

void EditField::paintEvent(QPaintEvent* event) {
    // With the focus Qt draws the field, caret, selection and scrolling
    // included; without it, a long text shows as it was left.
    if (hasFocus() || !IsLong()) {
        QLineEdit::paintEvent(event);
    } else {
        PaintLongText();
    }
    QPainter painter(this);
    DrawSunkenBorder(painter, rect(), palette());
}

void EditField::PaintLongText() {
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Base));

    // Where Qt last showed the caret (it scrolls the text so that the caret
    // shows); the characters around it fill the visible width whatever
    // their size, since none is narrower than one pixel.
    const QRect caret = cursorRect();
    const qsizetype caretPos = cursorPosition();
    const QString whole = text();
    const qsizetype reach = std::max<qsizetype>(64, width());
    qsizetype from = std::max<qsizetype>(0, caretPos - reach);
    if (from > 0 && whole[from].isLowSurrogate()) --from;
    const qsizetype to = std::min(whole.size(), caretPos + reach);

    QTextLayout layout(whole.mid(from, to - from), font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    QStyleOptionFrame contents;
    initStyleOption(&contents);
    const QRect clip = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &contents, this)
                           .marginsRemoved(textMargins());
    // cursorRect() reaches five pixels left of the caret. Where Qt has not
    // drawn the field since the caret moved out of sight, the caret goes to
    // the nearer end of the line, as Qt would scroll it there.
    const int lineLeft = clip.left() + kHorizontalMargin;
    const int lineRight = clip.right() - kHorizontalMargin;
    const qreal caretX = std::clamp(caret.x() + 5, lineLeft, std::max(lineLeft, lineRight));
    const QPointF origin(caretX - line.cursorToX(static_cast<int>(caretPos - from)), caret.y());

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype start = std::clamp<qsizetype>(selectionStart() - from, 0, to - from);
        const qsizetype end = std::clamp<qsizetype>(selectionEnd() - from, 0, to - from);
        if (end > start) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(start);
            range.length = static_cast<int>(end - start);
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections << range;
        }
    }
    painter.setClipRect(clip);
    painter.setPen(palette().color(QPalette::Text));
    layout.draw(&painter, origin, selections, clip);
}

}  // namespace limitcalc::ui
