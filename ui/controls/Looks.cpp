// The controls that only show something: labels, group boxes, panels and the
// status bar.

#include <qdrawutil.h>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>

#include "Controls.h"

namespace limitcalc::ui {

// ---- Label ------------------------------------------------------------------

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The parent's colour shows through.
    setAutoFillBackground(false);
}

void Label::SetCaption(const QString& caption) {
    setText(caption);
    FitToText();
}

QString Label::Caption() const { return text(); }

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToText();
}

void Label::showEvent(QShowEvent* event) {
    if (m_fitPending) FitToText();
    QLabel::showEvent(event);
}

void Label::FitToText() {
    // Measured when it can be seen: a label in a hidden area is fitted as the
    // area appears, before it is drawn, so that the window's start loads no
    // font for texts that do not show yet.
    m_fitPending = !isVisible();
    if (m_fitPending) return;
    // The width follows the text; the place and the height stay as the window
    // set them. An empty label keeps the width of one blank.
    const QString shown = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(fontMetrics().horizontalAdvance(shown), height());
}

// ---- GroupBox ---------------------------------------------------------------

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) { setFocusPolicy(Qt::NoFocus); }

void GroupBox::SetCaption(const QString& caption) {
    m_caption = caption;
    // Qt measures a new title at once; hidden, the box takes it when shown.
    if (isVisible()) ApplyTitle();
    update();
}

void GroupBox::ApplyTitle() {
    // The title is kept for accessibility only; '&' must not become a mnemonic.
    const QString title = QString(m_caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (title != this->title()) setTitle(title);
}

void GroupBox::showEvent(QShowEvent* event) {
    ApplyTitle();
    QGroupBox::showEvent(event);
}

QString GroupBox::Caption() const { return m_caption; }

void GroupBox::SetCaptionColor(const QColor& color) {
    m_captionColor = color;
    update();
}

QColor GroupBox::CaptionColor() const {
    return m_captionColor.isValid() ? m_captionColor : palette().color(QPalette::WindowText);
}

void GroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The frame's top edge runs through the middle of the caption's line.
    const int top = metrics.height() / 2;
    const QRect frame(0, top, width(), height() - top);
    // Etched: a dark line with a light one one pixel below and to the right.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -2, -2));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
    if (m_caption.isEmpty()) return;

    const int left = 8;
    const int textWidth = metrics.horizontalAdvance(m_caption);
    const QRect textRect(left, 0, std::min(textWidth, width() - left), metrics.height());
    painter.fillRect(textRect, palette().brush(backgroundRole()));
    painter.setPen(CaptionColor());
    painter.setClipRect(textRect);
    painter.drawText(QPoint(left, metrics.ascent()), m_caption);
}

// ---- Panel ------------------------------------------------------------------

void DrawSunkenBorder(QPainter& painter, const QRect& rect, const QPalette& palette) {
    qDrawWinPanel(&painter, rect, palette, true);
}

namespace {

// A 1-px bevel around `rect`, which then shrinks by one pixel on each side.
void DrawBevel(QPainter& painter, QRect& rect, Panel::Bevel bevel, const QPalette& palette) {
    if (bevel == Panel::Bevel::None) return;
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = bevel == Panel::Bevel::Raised ? light : dark;
    const QColor bottomRight = bevel == Panel::Bevel::Raised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
}

}  // namespace

Panel::Panel(QWidget* parent) : QFrame(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
}

void Panel::SetBevels(Bevel outer, Bevel inner) {
    m_outer = outer;
    m_inner = inner;
    update();
}

void Panel::SetSunkenBorder(bool on) {
    m_sunkenBorder = on;
    update();
}

void Panel::SetCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    update();
}

QString Panel::Caption() const { return m_caption; }

void Panel::SetColor(const QColor& fill) {
    m_color = fill;
    update();
}

QColor Panel::Color() const {
    return m_color.isValid() ? m_color : palette().color(QPalette::Button);
}

void Panel::SetTextColor(const QColor& text) {
    m_textColor = text;
    update();
}

QColor Panel::TextColor() const {
    return m_textColor.isValid() ? m_textColor : palette().color(QPalette::WindowText);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect rect = this->rect();
    painter.fillRect(rect, Color());
    if (m_sunkenBorder) {
        // The 3-D border: a 2-px sunken edge around the bevels.
        DrawSunkenBorder(painter, rect, palette());
        rect.adjust(2, 2, -2, -2);
    }
    DrawBevel(painter, rect, m_outer, palette());
    DrawBevel(painter, rect, m_inner, palette());
    if (m_caption.isEmpty()) return;
    // One line, centred both ways, cut at the inside of the bevels.
    painter.setClipRect(rect);
    painter.setPen(TextColor());
    painter.setFont(font());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

// ---- StatusBar ----------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFont(QApplication::font("QStatusBar"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ButtonText));
    setPalette(colours);
    setAutoFillBackground(true);
}

void StatusBar::SetPanelText(int panel, const QString& text) {
    if (panel < 0 || panel > 2 || m_texts[panel] == text) return;
    m_texts[panel] = text;
    update(PanelRect(panel));
}

QString StatusBar::PanelText(int panel) const {
    return panel >= 0 && panel <= 2 ? m_texts[panel] : QString();
}

QRect StatusBar::PanelRect(int panel) const {
    // Panels begin at 0, 100 and 200 px; the last runs to the bar's right end.
    // A thin gap above and between them, as around sunken status panels.
    static constexpr int kStarts[] = {0, 100, 200};
    if (panel < 0 || panel > 2) return {};
    const int left = kStarts[panel];
    const int right = panel < 2 ? kStarts[panel + 1] - 2 : width() - 1;
    return QRect(QPoint(left, 2), QPoint(right, height() - 1));
}

namespace {

// The baseline of a text in `metrics` centred by its line height in `inside`.
int CentredBaseline(const QRect& inside, const QFontMetrics& metrics) {
    return inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
}

// Whether `text` drawn in `metrics` at its place in the panel (centred, or
// right-justified for the last panel) shows whole inside `inside`: as wide
// as its advance, and its ink clear of the inside's top and bottom rows.
bool ShowsWhole(const QString& text, const QFontMetrics& metrics, const QRect& inside) {
    if (metrics.horizontalAdvance(text) > inside.width()) return false;
    const QRect ink =
        metrics.tightBoundingRect(text).translated(0, CentredBaseline(inside, metrics));
    // A row to spare at either end, for the edges that antialiasing blurs.
    return ink.isEmpty() || (ink.top() > inside.top() && ink.bottom() < inside.bottom());
}

// Pixel sizes the status bar's font may come down to, to show a text whole.
constexpr int kSmallestFittedPixels = 6;

}  // namespace

QFont StatusBar::PanelFont(int panel, const QRect& inside) const {
    const QString& text = m_texts[panel];
    const QFont bar = font();
    if (ShowsWhole(text, QFontMetrics(bar), inside)) return bar;
    // A desktop font larger than the layout's: the largest size at which the
    // text shows whole (a few sizes tried, once a second for the clock).
    QFont trial = bar;
    int size = QFontInfo(bar).pixelSize() - 1;
    for (; size > kSmallestFittedPixels; --size) {
        trial.setPixelSize(size);
        if (ShowsWhole(text, QFontMetrics(trial), inside)) break;
    }
    trial.setPixelSize(size);
    return trial;
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int panel = 0; panel < 3; ++panel) {
        const QRect frame = PanelRect(panel);
        qDrawShadePanel(&painter, frame, palette(), true, 1);
        const QRect inside = frame.adjusted(2, 1, -2, -1);
        const QString& text = m_texts[panel];
        if (text.isEmpty()) continue;
        const QFont shown = PanelFont(panel, inside);
        const QFontMetrics metrics(shown);
        // Positions from the full advance, so trailing blanks count: a
        // right-justified text ending in blanks stops short of the edge.
        const int advance = metrics.horizontalAdvance(text);
        const int x = panel == 2 ? inside.right() + 1 - advance
                                 : inside.left() + (inside.width() - advance) / 2;
        painter.save();
        painter.setClipRect(inside);
        painter.setFont(shown);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPoint(x, CentredBaseline(inside, metrics)), text);
        painter.restore();
    }
}

}  // namespace limitcalc::ui
