#pragma once

// The few painted pieces of the About dialog. Each keeps the place and size it
// is given: the dialog positions everything absolutely and never lays out.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPaintEvent;

namespace limitcalc::about {

// The first installed family of the list, else the last one (the one the
// program can count on: fonts-liberation2 and fonts-dejavu-core).
//   PreferredFamily({"MS Sans Serif", "Liberation Sans"}) == "Liberation Sans"
//   on a machine without "MS Sans Serif".
QString PreferredFamily(const QStringList& families);

// A one-line label that sizes itself to its caption: as wide as the caption's
// advance in the label's font, of a fixed height. With a drop shadow (for a
// title font that has none of its own), the caption is painted twice, a faint
// copy offset down and right, then the caption itself; the label grows by the
// offset so the shadow is never cut.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    CaptionLabel(QWidget* parent, int height);
    void SetCaption(const QString& caption);
    void SetDropShadow(int offset);
    int DropShadow() const { return m_shadow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FitToCaption();
    int m_height;
    int m_shadow = 0;
};

// A band hatched with blue diagonal cross lines and no outline; the parent's
// fill shows between the lines.
class HatchBand : public QWidget {
    Q_OBJECT
public:
    explicit HatchBand(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A panel filled with its colour, framed by a 1-px lowered outer bevel and a
// 1-px lowered inner bevel (shadow at top and left, highlight at bottom and
// right), in the system's 3-D colours.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    explicit BevelPanel(QWidget* parent);
    void SetColor(const QColor& fill);
    QColor Color() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::white;
};

// A picture drawn transparent: pixels of the key colour (the picture's
// bottom-left pixel) are left undrawn, so whatever lies below shows through.
// The mask is built once, when the picture is set.
class TransparentImage : public QWidget {
    Q_OBJECT
public:
    explicit TransparentImage(QWidget* parent);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QPixmap m_masked;
};

}  // namespace limitcalc::about
