#include "AboutWidgets.h"

#include "Logo.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace limitcalc::about {

QString PreferredFamily(const QStringList& families) {
    // Looked up in the plain list of installed families, as the main window
    // does: hasFamily() would first run each name through fontconfig's alias
    // rules, a full substitution pass per name and a visible share of the
    // start-up time.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) return family;
    }
    return families.isEmpty() ? QString() : families.back();
}

// ---- CaptionLabel -----------------------------------------------------------

CaptionLabel::CaptionLabel(QWidget* parent, int height) : QLabel(parent), m_height(height) {
    // Bottom-aligned: where the font is a pixel taller than the label, the
    // blank leading above the letters is cut rather than the descenders.
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    FitToCaption();
}

void CaptionLabel::SetCaption(const QString& caption) {
    setText(caption);
    FitToCaption();
}

void CaptionLabel::SetDropShadow(int offset) {
    m_shadow = offset < 0 ? 0 : offset;
    FitToCaption();
    update();
}

void CaptionLabel::FitToCaption() {
    // An empty caption still takes one blank's width, so the label stays
    // visible as a place.
    const QFontMetrics metrics(font());
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    resize(metrics.horizontalAdvance(measured) + m_shadow, m_height);
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    if (m_shadow == 0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = rect().adjusted(0, 0, -m_shadow, -m_shadow);
    QColor shade = palette().color(QPalette::WindowText);
    shade.setAlpha(90);
    painter.setPen(shade);
    painter.drawText(area.translated(m_shadow, m_shadow), Qt::AlignLeft | Qt::AlignBottom, text());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, text());
}

// ---- HatchBand ----------------------------------------------------------------

HatchBand::HatchBand(QWidget* parent) : QWidget(parent) {}

void HatchBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(QColor(0, 0, 255), Qt::DiagCrossPattern));
    painter.drawRect(rect());
}

// ---- BevelPanel ---------------------------------------------------------------

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {}

void BevelPanel::SetColor(const QColor& fill) {
    if (fill == m_fill) return;
    m_fill = fill;
    update();
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // Two lowered bevels, the outer one on the edge, the inner one just inside.
    for (int inset = 0; inset < 2; ++inset) {
        const QRect r = rect().adjusted(inset, inset, -inset, -inset);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), shadow);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), shadow);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), highlight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), highlight);
    }
}

// ---- TransparentImage ---------------------------------------------------------

TransparentImage::TransparentImage(QWidget* parent) : QWidget(parent) {}

void TransparentImage::SetPicture(const QImage& picture) {
    m_picture = picture;
    m_masked = QPixmap::fromImage(picture);
    if (!m_masked.isNull()) m_masked.setMask(TransparentMask(picture));
    update();
}

void TransparentImage::paintEvent(QPaintEvent*) {
    if (m_masked.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_masked);
}

}  // namespace limitcalc::about
