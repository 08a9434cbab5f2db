// The controls that only show something: a label sizing itself to its text,
// group box captions, panels with bevels and a centred, clipped caption, and
// the status bar's three panels; the sunken border of edit fields and
// drop-down boxes, and a long field text drawn around its caret.

#include <QImage>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "Controls.h"

using limitcalc::ui::DropDown;
using limitcalc::ui::EditField;
using limitcalc::ui::GroupBox;
using limitcalc::ui::Label;
using limitcalc::ui::Panel;
using limitcalc::ui::StatusBar;

namespace {

// The bounding box of the pixels of `image` inside `area` that are dark
// (text in black on a light ground).
QRect Ink(const QImage& image, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The pixels of the 2-px ring along the edges of `image`, row by row.
QList<QRgb> Ring(const QImage& image) {
    QList<QRgb> ring;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2) {
                ring << image.pixel(x, y);
            }
        }
    }
    return ring;
}

bool HasColour(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour.rgb()) return true;
        }
    }
    return false;
}

// Runs `onPaint` whenever `widget` receives a paint event, before it paints.
class PaintProbe : public QObject {
public:
    PaintProbe(QWidget* widget, std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_onPaint();
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

}  // namespace

class LooksTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void labelSizesItselfToItsCaption_data();
    void labelSizesItselfToItsCaption();
    void hiddenLabelIsFittedWhenItAppears();
    void labelShowsItsParentsColour();
    void groupBoxCaption();
    void panelBevels_data();
    void panelBevels();
    void panelCaptionCentredAndCut();
    void statusBarPanels();
    void statusBarRightJustifiesWithTrailingBlanks();
    void statusBarTextsWholeInLargeFonts_data();
    void statusBarTextsWholeInLargeFonts();
    void fieldsAndBoxesHaveThePanelsSunkenBorder_data();
    void fieldsAndBoxesHaveThePanelsSunkenBorder();
    void fieldTextStaysWhereTheStyleFrameHadIt();
    void longTextWithoutFocusShowsAroundTheCaret_data();
    void longTextWithoutFocusShowsAroundTheCaret();
    void tooLongRightToLeftTextStillShows();
    void longTextWithoutFocusFollowsChanges();
    void longTextLooksTheSameWithoutFocus_data();
    void longTextLooksTheSameWithoutFocus();

private:
    std::unique_ptr<QWidget> m_window;
};

void LooksTest::init() {
    m_window = std::make_unique<QWidget>();
    m_window->resize(720, 300);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void LooksTest::cleanup() { m_window.reset(); }

void LooksTest::labelSizesItselfToItsCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("start text") << QStringLiteral("Impedância nominal (Ohms)");
    QTest::newRow("trailing blank counts")
        << QStringLiteral("aplicada a estes alto falantes (Hz) ");
    QTest::newRow("empty is one blank wide") << QString();
    QTest::newRow("markup stays text") << QStringLiteral("<b>8</b> Ohms");
}

void LooksTest::labelSizesItselfToItsCaption() {
    QFETCH(QString, caption);
    auto* label = new Label(m_window.get());
    label->show();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    label->setGeometry(13, 71, 194, 18);
    label->SetCaption(caption);
    const QString shown = caption.isEmpty() ? QStringLiteral(" ") : caption;
    QCOMPARE(label->geometry(), QRect(13, 71, label->fontMetrics().horizontalAdvance(shown), 18));
    QCOMPARE(label->Caption(), caption);
    QVERIFY(!label->wordWrap());
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // A later font change keeps the width fitted.
    font.setPixelSize(23);
    label->setFont(font);
    QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(shown));
    QCOMPARE(label->height(), 18);
}

void LooksTest::hiddenLabelIsFittedWhenItAppears() {
    // Caption and font change while the label's area is hidden: the label
    // is as wide as its text by the time it is first drawn.
    auto* area = new QWidget(m_window.get());
    area->setGeometry(0, 0, 400, 100);
    auto* label = new Label(area);
    label->setGeometry(13, 31, 137, 18);
    label->SetCaption(QStringLiteral("Tipo de Transdutor"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    label->SetCaption(QStringLiteral("Impedância resultante = "));
    int widthWhenPainted = -1;
    PaintProbe probe(label, [&] { widthWhenPainted = label->width(); });
    area->show();
    const int fitted = label->fontMetrics().horizontalAdvance(label->Caption());
    QCOMPARE(label->geometry(), QRect(13, 31, fitted, 18));
    QTRY_VERIFY(widthWhenPainted >= 0);
    QCOMPARE(widthWhenPainted, fitted);
    // Shown, it follows every change at once.
    label->SetCaption(QStringLiteral("8"));
    QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("8")));
}

void LooksTest::labelShowsItsParentsColour() {
    auto* label = new Label(m_window.get());
    label->setGeometry(10, 10, 100, 18);
    label->SetCaption(QStringLiteral("."));
    label->show();
    const QImage image = m_window->grab(QRect(10, 10, label->width(), 18)).toImage();
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(240, 240, 240));
}

void LooksTest::groupBoxCaption() {
    auto* box = new GroupBox(m_window.get());
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    box->setFont(font);
    box->setGeometry(0, 0, 400, 100);
    box->show();
    const QColor caption(0, 0, 128);
    box->SetCaption(QStringLiteral("DADOS DO AMPLIFICADOR"));
    box->SetCaptionColor(caption);
    QCOMPARE(box->Caption(), QStringLiteral("DADOS DO AMPLIFICADOR"));
    QCOMPARE(box->CaptionColor(), caption);
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    const int lineHeight = box->fontMetrics().height();
    QImage image = box->grab().toImage();
    // The caption sits in the top edge at the left, in its colour; the frame
    // line is broken where it runs.
    const QRect title(0, 0, 8 + box->fontMetrics().horizontalAdvance(box->Caption()) + 4,
                      lineHeight);
    QVERIFY(HasColour(image, title, caption));
    QVERIFY(!HasColour(image, QRect(title.right() + 10, 0, 50, lineHeight), caption));
    QVERIFY(image.pixelColor(4, lineHeight / 2) != image.pixelColor(4, lineHeight / 2 + 5));
    // An empty caption is a plain frame.
    box->SetCaption(QString());
    image = box->grab().toImage();
    QVERIFY(!HasColour(image, title, caption));
    QVERIFY(image.pixelColor(20, lineHeight / 2) != image.pixelColor(20, lineHeight / 2 + 5));
}

void LooksTest::panelBevels_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<bool>("sunkenBorder");
    QTest::newRow("no bevel") << int(Panel::Bevel::None) << int(Panel::Bevel::None) << false;
    QTest::newRow("raised outer") << int(Panel::Bevel::Raised) << int(Panel::Bevel::None) << false;
    QTest::newRow("lowered both") << int(Panel::Bevel::Lowered) << int(Panel::Bevel::Lowered)
                                  << false;
    QTest::newRow("raised both in a sunken border")
        << int(Panel::Bevel::Raised) << int(Panel::Bevel::Raised) << true;
}

void LooksTest::panelBevels() {
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(bool, sunkenBorder);
    auto* panel = new Panel(m_window.get());
    panel->setGeometry(10, 10, 145, 49);
    panel->show();
    const QColor fill(0, 128, 128);
    panel->SetColor(fill);
    panel->SetBevels(static_cast<Panel::Bevel>(outer), static_cast<Panel::Bevel>(inner));
    panel->SetSunkenBorder(sunkenBorder);
    QCOMPARE(panel->Color(), fill);
    QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
    const QImage image = panel->grab().toImage();
    const QColor light = panel->palette().color(QPalette::Light);
    const QColor dark = panel->palette().color(QPalette::Dark);
    int at = sunkenBorder ? 2 : 0;
    if (sunkenBorder) QVERIFY(image.pixel(0, 0) != fill.rgb());
    for (const int bevel : {outer, inner}) {
        if (bevel == int(Panel::Bevel::None)) continue;
        const bool raised = bevel == int(Panel::Bevel::Raised);
        QCOMPARE(image.pixel(at, at + 10), (raised ? light : dark).rgb());
        QCOMPARE(image.pixel(image.width() - 1 - at, at + 10), (raised ? dark : light).rgb());
        ++at;
    }
    // Inside the bevels: the fill.
    QCOMPARE(image.pixel(at, at + 10), fill.rgb());
    QCOMPARE(image.pixel(image.width() / 2, image.height() / 2), fill.rgb());
}

void LooksTest::panelCaptionCentredAndCut() {
    auto* panel = new Panel(m_window.get());
    panel->setGeometry(10, 10, 145, 49);
    panel->SetBevels(Panel::Bevel::None, Panel::Bevel::None);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    panel->setFont(font);
    panel->show();
    panel->SetColor(Qt::white);
    panel->SetTextColor(Qt::black);
    QCOMPARE(panel->TextColor(), QColor(Qt::black));
    panel->SetCaption(QStringLiteral("ATTACK"));
    QRect ink = Ink(panel->grab().toImage(), panel->rect());
    QVERIFY(!ink.isEmpty());
    // Centred both ways, to a pixel or two of rounding.
    QVERIFY(qAbs(ink.left() - (panel->width() - 1 - ink.right())) <= 2);
    QVERIFY(qAbs(ink.top() - (panel->height() - 1 - ink.bottom())) <= 4);
    // Wider than the panel: one line, cut at both edges.
    const QString wide(30, QLatin1Char('M'));
    panel->SetCaption(wide);
    QCOMPARE(panel->Caption(), wide);
    ink = Ink(panel->grab().toImage(), panel->rect());
    QVERIFY(ink.left() <= 1);
    QVERIFY(ink.right() >= panel->width() - 2);
    QVERIFY(ink.height() <= panel->fontMetrics().height());
}

void LooksTest::statusBarPanels() {
    auto* bar = new StatusBar(m_window.get());
    bar->setGeometry(0, 250, 705, 24);
    bar->show();
    QCOMPARE(bar->PanelRect(0).left(), 0);
    QVERIFY(bar->PanelRect(0).right() < 100);
    QCOMPARE(bar->PanelRect(1).left(), 100);
    QVERIFY(bar->PanelRect(1).right() < 200);
    QCOMPARE(bar->PanelRect(2).left(), 200);
    QCOMPARE(bar->PanelRect(2).right(), 704);
    QCOMPARE(bar->font(), QApplication::font("QStatusBar"));
    QCOMPARE(bar->palette().color(QPalette::Window), bar->palette().color(QPalette::Button));
    QCOMPARE(bar->PanelText(0), QString());
    bar->SetPanelText(0, QStringLiteral("14:05:09"));
    bar->SetPanelText(1, QStringLiteral("22/12/2026"));
    QCOMPARE(bar->PanelText(1), QStringLiteral("22/12/2026"));
    QCOMPARE(bar->PanelText(7), QString());
    bar->SetPanelText(7, QStringLiteral("ignored"));
    const QImage image = bar->grab().toImage();
    for (const int panel : {0, 1}) {
        const QRect inside = bar->PanelRect(panel).adjusted(2, 2, -2, -2);
        const QRect ink = Ink(image, inside);
        QVERIFY(!ink.isEmpty());
        QVERIFY(qAbs((ink.left() - inside.left()) - (inside.right() - ink.right())) <= 2);
    }
}

void LooksTest::statusBarRightJustifiesWithTrailingBlanks() {
    auto* bar = new StatusBar(m_window.get());
    bar->setGeometry(0, 250, 705, 24);
    bar->show();
    const QRect inside = bar->PanelRect(2).adjusted(2, 2, -2, -2);
    bar->SetPanelText(2, QStringLiteral("credits"));
    const int flush = Ink(bar->grab().toImage(), inside).right();
    bar->SetPanelText(2, QStringLiteral("credits       "));
    const int short_ = Ink(bar->grab().toImage(), inside).right();
    // Seven blanks keep the visible text seven blank widths from the end.
    const int blanks = bar->fontMetrics().horizontalAdvance(QStringLiteral("       "));
    QVERIFY(flush >= inside.right() - 4);
    QVERIFY2(qAbs((flush - short_) - blanks) <= 1,
             qPrintable(QStringLiteral("%1 %2 %3").arg(flush).arg(short_).arg(blanks)));
}

void LooksTest::statusBarTextsWholeInLargeFonts_data() {
    QTest::addColumn<int>("pixels");  // the bar's font
    QTest::addColumn<bool>("own");    // every text drawn at that size
    // clang-format off
    QTest::newRow("the layout's size") << 12 << true;
    QTest::newRow("DejaVu Sans 16 pt") << 21 << false;
    QTest::newRow("DejaVu Sans 28 pt") << 37 << false;
    QTest::newRow("a huge font") << 120 << false;
    // clang-format on
}

void LooksTest::statusBarTextsWholeInLargeFonts() {
    QFETCH(int, pixels);
    QFETCH(bool, own);
    auto* bar = new StatusBar(m_window.get());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    bar->setFont(font);
    bar->setGeometry(0, 250, 705, 24);
    bar->show();
    const QString texts[] = {QStringLiteral("14:05:09"), QStringLiteral("02/01/2027"),
                             QStringLiteral("limitcalc - calculadora de limiter")};
    for (int panel = 0; panel < 3; ++panel) bar->SetPanelText(panel, texts[panel]);
    const QImage image = bar->grab().toImage();
    for (int panel = 0; panel < 3; ++panel) {
        // Ink inside the panel, clear of the inside's edges, where the text
        // would be cut (the right-justified last one may end at its edge).
        const QRect inside = bar->PanelRect(panel).adjusted(2, 1, -2, -1);
        const QRect ink = Ink(image, inside);
        QVERIFY2(!ink.isEmpty(), qPrintable(texts[panel]));
        QVERIFY2(ink.left() > inside.left() && ink.top() > inside.top() &&
                     ink.bottom() < inside.bottom(),
                 qPrintable(texts[panel]));
        if (panel < 2) QVERIFY2(ink.right() < inside.right(), qPrintable(texts[panel]));
        // At the bar's own size where it fits: as tall as that font draws it.
        const int height = QFontMetrics(font).tightBoundingRect(texts[panel]).height();
        if (own) QVERIFY(qAbs(ink.height() - height) <= 1);
        // The date, 10 characters in 95 px, is too wide for the large ones.
        if (!own && panel == 1) QVERIFY(ink.height() < height);
    }
}

void LooksTest::fieldsAndBoxesHaveThePanelsSunkenBorder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("edit field") << "field" << QSize(65, 24);
    QTest::newRow("drop-down box") << "box" << QSize(177, 24);
}

void LooksTest::fieldsAndBoxesHaveThePanelsSunkenBorder() {
    // The same 3-D border as a panel's, pixel for pixel, in the same palette.
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QWidget* control = nullptr;
    if (kind == "field") {
        auto* field = new EditField(m_window.get());
        field->setText(QStringLiteral("8"));
        control = field;
    } else {
        auto* box = new DropDown(m_window.get());
        box->SetRows({QStringLiteral("DRIVER / TWEETER")});
        box->SetText(QStringLiteral("    ALTO FALANTE"));
        control = box;
    }
    control->setGeometry(QRect(QPoint(10, 10), size));
    auto* panel = new Panel(m_window.get());
    panel->SetBevels(Panel::Bevel::None, Panel::Bevel::None);
    panel->SetSunkenBorder(true);
    panel->setGeometry(QRect(QPoint(10, 60), size));
    m_window->show();
    const QList<QRgb> border = Ring(panel->grab().toImage());
    QCOMPARE(Ring(control->grab().toImage()), border);
    // A sunken edge: darker at the top-left than at the bottom-right.
    const QImage image = control->grab().toImage();
    QVERIFY(qGray(image.pixel(0, 0)) < qGray(image.pixel(size.width() - 1, size.height() - 1)));
}

void LooksTest::fieldTextStaysWhereTheStyleFrameHadIt() {
    // Only the border changed: the text sits where it sat in Qt's framed field.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    auto* field = new EditField(m_window.get());
    auto* framed = new QLineEdit(m_window.get());
    for (QLineEdit* edit : {static_cast<QLineEdit*>(field), framed}) {
        edit->setFont(font);
        edit->setText(QStringLiteral("3200"));
        edit->resize(61, 24);
        edit->setCursorPosition(0);
    }
    field->move(10, 10);
    framed->move(10, 60);
    const QRect inside(3, 3, 55, 18);
    QCOMPARE(Ink(field->grab().toImage(), inside), Ink(framed->grab().toImage(), inside));
}

void LooksTest::longTextWithoutFocusShowsAroundTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");  // from the end
    QString digits;
    for (int i = 0; i < 1000000; ++i) digits += QLatin1Char(static_cast<char>('0' + i % 10));
    digits += QStringLiteral("W7");
    QTest::newRow("left to right") << digits << 1;  // between 'W' and '7'
}

void LooksTest::longTextWithoutFocusShowsAroundTheCaret() {
    // A field with a text too long to be drawn whole shows, after losing the
    // focus, the same characters as Qt showed them with the focus, within a
    // pixel of their places.
    QFETCH(QString, text);
    QFETCH(int, caret);
    auto* field = new EditField(m_window.get());
    auto* other = new EditField(m_window.get());
    field->setGeometry(10, 10, 65, 24);
    other->setGeometry(10, 60, 65, 24);
    field->show();
    other->show();
    QVERIFY(text.size() > limitcalc::ui::kPicturedFieldText);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    field->setFocus();
    field->setText(text);
    field->setCursorPosition(static_cast<int>(text.size()) - caret);
    const QImage focused = field->grab().toImage();
    other->setFocus();
    QVERIFY(field->hasFocus() == false && other->hasFocus());
    const QImage unfocused = field->grab().toImage();
    // Left of the caret the same characters show, within a pixel of where
    // Qt drew them (Qt places them from the line's start, this from the caret).
    const QRect left(2, 2, 40, 20);
    const QRect before = Ink(focused, left);
    const QRect after = Ink(unfocused, left);
    QVERIFY(before.isValid());
    QVERIFY2(std::abs(before.left() - after.left()) <= 1 &&
                 std::abs(before.right() - after.right()) <= 1 && before.top() == after.top() &&
                 before.bottom() == after.bottom(),
             qPrintable(QString("ink %1,%2-%3,%4 became %5,%6-%7,%8")
                            .arg(before.left())
                            .arg(before.top())
                            .arg(before.right())
                            .arg(before.bottom())
                            .arg(after.left())
                            .arg(after.top())
                            .arg(after.right())
                            .arg(after.bottom())));
}

void LooksTest::tooLongRightToLeftTextStillShows() {
    // Beyond what is drawn whole, a text that begins with a Hebrew letter
    // keeps the direction of its whole line: without the focus the field
    // shows its letters, as it did with the focus.
    auto* field = new EditField(m_window.get());
    auto* other = new EditField(m_window.get());
    field->setGeometry(10, 10, 65, 24);
    other->setGeometry(10, 60, 65, 24);
    field->show();
    other->show();
    const QString text = QStringLiteral("\u05D0") + QString("abcdefgh,").repeated(111200);
    QVERIFY(text.size() > limitcalc::ui::kPicturedFieldText);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    field->setFocus();
    field->setText(text);
    const QRect inside(3, 3, 59, 18);
    const QRect before = Ink(field->grab().toImage(), inside);
    other->setFocus();
    const QRect after = Ink(field->grab().toImage(), inside);
    QVERIFY(before.isValid());
    QVERIFY2(after.isValid() && after.width() >= before.width() - 4,
             qPrintable(QString("ink %1 wide became %2").arg(before.width()).arg(after.width())));
}

void LooksTest::longTextWithoutFocusFollowsChanges() {
    // Changes made to a long field without the focus show as Qt itself
    // draws them: here beside a plain line edit set up alike.
    auto* field = new EditField(m_window.get());
    auto* plain = new QLineEdit(m_window.get());
    plain->setFrame(false);
    plain->setTextMargins(1, 1, 1, 1);
    plain->setMaxLength(field->maxLength());
    QString text = QStringLiteral("\u05D0");
    for (int i = 0; i < 1200; ++i) text += QStringLiteral("abc %1 ").arg(i);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(field), plain}) {
        edit->resize(65, 24);
        edit->setText(text);
        edit->show();
    }
    field->move(10, 10);
    plain->move(10, 60);
    auto same = [&](const char* what) {
        // Inside the field's own sunken border.
        const QRect inside = field->rect().adjusted(2, 2, -2, -2);
        QCoreApplication::processEvents();  // the picture is taken after a paint
        for (int round = 0; round < 2; ++round) {
            const QImage mine = field->grab().toImage().copy(inside);
            QVERIFY2(mine == plain->grab().toImage().copy(inside), what);
        }
    };
    const std::pair<const char*, std::function<void(QLineEdit*)>> changes[] = {
        {"caret moved", [](QLineEdit* e) { e->setCursorPosition(3000); }},
        {"caret to the start", [](QLineEdit* e) { e->setCursorPosition(0); }},
        {"selection", [](QLineEdit* e) { e->setSelection(2, 9); }},
        {"text changed", [](QLineEdit* e) { e->setText(e->text() + QStringLiteral("xyz")); }},
        {"font",
         [](QLineEdit* e) {
             QFont font(QStringLiteral("Liberation Sans"));
             font.setPixelSize(15);
             font.setBold(true);
             e->setFont(font);
         }},
        {"text colour",
         [](QLineEdit* e) {
             QPalette colours = e->palette();
             colours.setColor(QPalette::Text, QColor(0, 0, 128));
             e->setPalette(colours);
         }},
        {"disabled", [](QLineEdit* e) { e->setEnabled(false); }},
        {"resized", [](QLineEdit* e) { e->resize(61, 24); }},
    };
    same("at first");
    for (const auto& [what, change] : changes) {
        change(field);
        change(plain);
        same(what);
    }
}

void LooksTest::longTextLooksTheSameWithoutFocus_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");  // -1: the end, as after a paste

    const QString rightToLeft = QStringLiteral("\u05D0") + QString("abcdefgh,").repeated(560);
    QString digits;
    for (int i = 0; i < 5000; ++i) digits += QString::number(i % 10);
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD ").repeated(900);
    QString mixed;
    for (int i = 0; i < 500; ++i) mixed += QStringLiteral("abc \u05D0\u05D1\u05D2 %1 ").arg(i);
    // clang-format off
    QTest::newRow("left to right, caret at the end") << digits << -1;
    QTest::newRow("left to right, caret at the start") << digits << 0;
    QTest::newRow("left to right, caret in the middle") << digits << 2503;
    QTest::newRow("one Hebrew letter first, caret at the end") << rightToLeft << -1;
    QTest::newRow("one Hebrew letter first, caret at the start") << rightToLeft << 0;
    QTest::newRow("one Hebrew letter first, caret in the middle") << rightToLeft << 2600;
    QTest::newRow("Hebrew, caret at the end") << hebrew << -1;
    QTest::newRow("Hebrew, caret in the middle") << hebrew << 1800;
    QTest::newRow("mixed, caret at the end") << mixed << -1;
    QTest::newRow("mixed, caret in the middle") << mixed << 4001;
    // clang-format on
}

void LooksTest::longTextLooksTheSameWithoutFocus() {
    // Edit3 as the window has it: after a long text was typed or pasted and
    // the focus moved on, the field shows pixel for pixel what it showed with
    // the focus (the caret aside), and a click puts the caret where the same
    // click would have put it then.
    QFETCH(QString, text);
    QFETCH(int, caret);
    QVERIFY(text.size() > limitcalc::ui::kLongFieldText);
    auto* field = new EditField(m_window.get());
    auto* other = new EditField(m_window.get());
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    field->setFont(font);
    field->setGeometry(295, 145, 65, 24);
    other->setGeometry(10, 60, 65, 24);
    field->show();
    other->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    field->setFocus();
    field->setText(text);
    field->setCursorPosition(caret < 0 ? static_cast<int>(text.size()) : caret);
    QImage focused = field->grab().toImage();
    const int caretX = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    QList<int> expectedCaret;
    const QList<int> clickXs{4, 20, 33, 47, 60};
    for (int x : clickXs) expectedCaret << field->cursorPositionAt(QPoint(x, 12));

    other->setFocus();
    QVERIFY(!field->hasFocus());
    QImage unfocused = field->grab().toImage();
    QCOMPARE(unfocused.size(), focused.size());
    // Later paints, from the picture taken once, show the same again.
    QCoreApplication::processEvents();
    QCOMPARE(field->grab().toImage(), unfocused);
    QCOMPARE(field->grab().toImage(), unfocused);
    // The caret is a line a pixel or two wide at the caret's place.
    for (QImage* image : {&focused, &unfocused}) {
        for (int y = 0; y < image->height(); ++y) {
            for (int x = std::max(0, caretX - 2); x <= std::min(image->width() - 1, caretX + 2);
                 ++x) {
                image->setPixel(x, y, qRgb(255, 0, 255));
            }
        }
    }
    QVERIFY2(Ink(focused, focused.rect().adjusted(2, 2, -2, -2)).isValid(), "nothing drawn");
    int differing = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) ++differing;
        }
    }
    QCOMPARE(differing, 0);

    // Clicking back: the caret lands where the click would have put it with
    // the focus.
    for (qsizetype i = 0; i < clickXs.size(); ++i) {
        other->setFocus();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(clickXs[i], 12));
        QVERIFY(field->hasFocus());
        QCOMPARE(field->cursorPosition(), expectedCaret[i]);
        // Put back as it was for the next click.
        field->setCursorPosition(caret < 0 ? static_cast<int>(text.size()) : caret);
        (void)field->grab();
    }
}

QTEST_MAIN(LooksTest)
#include "LooksTest.moc"
