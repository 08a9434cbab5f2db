// Edit fields: a click event on press and release inside the field, and a
// change event on every change to a different text, however it was made; a
// sunken 3-D border; and a long text without the focus drawn from a picture
// rather than laid out and drawn whole at every repaint.

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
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
    ++m_textVersion;
    const QString current = text();
    if (current == m_lastText) return;
    m_lastText = current;
    detail::RunFromSignal(OnChange);
}

void DeliverKeyPress(QKeyEvent* key, const std::function<void(QKeyEvent*)>& deliver) {
    constexpr Qt::KeyboardModifiers command =
        Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    if (!(key->modifiers() & command) || key->text().isEmpty()) {
        deliver(key);
        return;
    }
    QKeyEvent withoutText(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                          key->nativeVirtualKey(), key->nativeModifiers(), QString(),
                          key->isAutoRepeat(), key->count(), key->device());
    withoutText.setAccepted(key->isAccepted());
    deliver(&withoutText);
    key->setAccepted(withoutText.isAccepted());
}

void HighlightFirstItemOfKeyboardMenu(const QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) return;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || menu->activeAction() != nullptr) return;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
            menu->setActiveAction(action);
            return;
        }
    }
}

void EditField::contextMenuEvent(QContextMenuEvent* event) {
    QLineEdit::contextMenuEvent(event);
    HighlightFirstItemOfKeyboardMenu(event);
}

void EditField::keyPressEvent(QKeyEvent* event) {
    DeliverKeyPress(event, [this](QKeyEvent* key) { QLineEdit::keyPressEvent(key); });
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
    // With the focus, and for a text that is not long, Qt draws the field:
    // caret, selection and scrolling included. Without the focus a long text
    // shows from a picture of Qt's own drawing, made once: the same pixels
    // Qt would draw, while Qt lays out and draws the whole line at every
    // repaint.
    if (hasFocus() || !IsLong() || m_paintingPicture) {
        QLineEdit::paintEvent(event);
        if (m_paintingPicture) return;
    } else if (text().size() <= kPicturedFieldText) {
        PaintLongText(event);
    } else {
        PaintAroundCaret();
    }
    QPainter painter(this);
    DrawSunkenBorder(painter, rect(), palette());
}

void EditField::changeEvent(QEvent* event) {
    // A new font, style or direction: Qt draws anew. (Colours and the
    // enabled state are part of the picture's state; the window's turning
    // active or inactive alone changes nothing.)
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
            m_picture = QPixmap();
            break;
        default:
            break;
    }
    QLineEdit::changeEvent(event);
}

void EditField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Taken now, the first paint without the focus is from the picture too.
    TakePicture();
}

EditField::PictureState EditField::CurrentPictureState() const {
    // The colours rather than the palette's group: a window that turns
    // inactive (an error box over it) usually draws the field alike.
    const QPalette colours = palette();
    return {size(),
            devicePixelRatio(),
            m_textVersion,
            cursorPosition(),
            selectionStart(),
            selectionLength(),
            {colours.color(QPalette::Base).rgba(), colours.color(QPalette::Text).rgba(),
             colours.color(QPalette::Highlight).rgba(),
             colours.color(QPalette::HighlightedText).rgba()},
            isEnabled(),
            isReadOnly(),
            echoMode()};
}

void EditField::PaintLongText(QPaintEvent* event) {
    if (!m_picture.isNull() && CurrentPictureState() == m_pictureState) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    // Qt draws this once itself; the picture is taken after this paint, as a
    // widget cannot be drawn into a picture while it is being painted.
    QLineEdit::paintEvent(event);
    if (!m_picturePending) {
        m_picturePending = true;
        QMetaObject::invokeMethod(this, &EditField::TakePicture, Qt::QueuedConnection);
    }
}

// A text too long for Qt to draw whole at every change without the focus: the
// characters around the caret, where Qt last showed it.
void EditField::PaintAroundCaret() {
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
    // The stretch is ordered as a part of the whole line, whose direction
    // its first letter with a direction gives.
    option.setTextDirection(whole.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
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

void EditField::TakePicture() {
    m_picturePending = false;
    if (hasFocus() || !IsLong() || text().size() > kPicturedFieldText || !isVisible() ||
        m_paintingPicture) {
        return;
    }
    const PictureState state = CurrentPictureState();
    if (!m_picture.isNull() && state == m_pictureState) return;
    // Qt's own drawing without the focus, on the field's opaque colour as on
    // the screen (text on a see-through picture is smoothed differently).
    // Its scrolling is the one it kept from the focused field, or moved to
    // show a caret set since: the same stretch shows, and a click maps to
    // the caret as drawn.
    QPixmap picture(size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(palette().color(QPalette::Base));
    m_paintingPicture = true;
    render(&picture, QPoint(), QRegion(rect()), QWidget::RenderFlags());
    m_paintingPicture = false;
    m_picture = picture;
    m_pictureState = state;
}

}  // namespace limitcalc::ui
