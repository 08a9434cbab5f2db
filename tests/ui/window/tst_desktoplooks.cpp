// What the program takes from the desktop: its palette only where the
// windows' fixed text colours read on it, and fonts kept to the layout's
// scale where the screen's density differs without Qt's scaling.

#include <QApplication>
#include <QFont>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include "DesktopLooks.h"
#include "Unit1.h"
#include "Unit2.h"

using namespace limitcalc::ui;

namespace {

// A desktop palette: its button face and window text; everything else as
// the classic palette has it.
QPalette Desktop(const QColor& face, const QColor& windowText) {
    QPalette palette = ClassicPalette();
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, windowText);
    return palette;
}

// A style that paints push buttons in a colour of its own, whatever the
// palette says, as a dark theme's style does.
class OwnButtonColours : public QProxyStyle {
public:
    explicit OwnButtonColours(const QColor& face)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_face(face) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelButtonCommand) {
            painter->fillRect(option->rect, m_face);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    QColor m_face;
};

}  // namespace

class TestDesktopLooks : public QObject {
    Q_OBJECT
private slots:
    void contrastRatio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same") << QColor(50, 50, 50) << QColor(50, 50, 50) << 1.0;
        QTest::newRow("navy on the light face")
            << QColor(0, 0, 128) << QColor(239, 239, 239) << 13.92;
        QTest::newRow("navy on the dark face") << QColor(0, 0, 128) << QColor(50, 50, 50) << 1.25;
        QTest::newRow("teal on the light face")
            << QColor(0, 128, 128) << QColor(239, 239, 239) << 4.15;
    }
    void contrastRatio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(ContrastRatio(a, b))));
    }

    void fixedColoursRead_data() {
        QTest::addColumn<QPalette>("desktop");
        QTest::addColumn<bool>("read");
        QTest::newRow("classic") << ClassicPalette() << true;
        QTest::newRow("white face, black text") << Desktop(Qt::white, Qt::black) << true;
        // Teal on this face is 4.0:1, a little less than on the classic face.
        QTest::newRow("slightly darker face") << Desktop(QColor(232, 232, 232), Qt::black) << false;
        QTest::newRow("GTK Adwaita dark")
            << Desktop(QColor(50, 50, 50), QColor(240, 240, 240)) << false;
        QTest::newRow("navy face") << Desktop(QColor(0, 0, 100), Qt::white) << false;
        // The face reads, but the About dialog's texts would be light on its
        // money-green fill.
        QTest::newRow("light face, light window text")
            << Desktop(QColor(245, 245, 245), QColor(200, 200, 200)) << false;
    }
    void fixedColoursRead() {
        QFETCH(QPalette, desktop);
        QFETCH(bool, read);
        QCOMPARE(FixedColoursRead(desktop), read);
    }

    // The classic palette's highlight, in which fields, lists, presets and
    // group captions draw their texts, reads on white and on the face.
    void classicHighlightReads() {
        const QPalette classic = ClassicPalette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = classic.color(group, QPalette::Highlight);
            QVERIFY(ContrastRatio(highlight, classic.color(group, QPalette::Base)) >= 4.5);
            QVERIFY(ContrastRatio(highlight, classic.color(group, QPalette::Button)) >= 4.5);
            QVERIFY(ContrastRatio(classic.color(group, QPalette::HighlightedText), highlight) >=
                    4.5);
        }
    }

    // Judged on a rendered button: a style that paints its own faces is
    // caught whatever the palette; one that paints from it, or its own light
    // faces, is not.
    void styleDrawsFixedColoursReadably_data() {
        QTest::addColumn<QColor>("face");  // invalid: Fusion itself
        QTest::addColumn<bool>("reads");
        QTest::newRow("Fusion") << QColor() << true;
        QTest::newRow("own dark faces (Adwaita-Dark)") << QColor(57, 57, 57) << false;
        QTest::newRow("own mid-grey faces") << QColor(150, 150, 150) << false;
        QTest::newRow("own white faces") << QColor(255, 255, 255) << true;
    }
    void styleDrawsFixedColoursReadably() {
        QFETCH(QColor, face);
        QFETCH(bool, reads);
        QStyle* style = face.isValid() ? static_cast<QStyle*>(new OwnButtonColours(face))
                                       : QStyleFactory::create(QStringLiteral("Fusion"));
        const QPalette before = QApplication::palette();
        QApplication::setStyle(style);
        QApplication::setPalette(ClassicPalette());
        QCOMPARE(StyleDrawsFixedColoursReadably(QApplication::palette()), reads);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(before);
    }

    // The palette chosen is the whole program's: the window's face, its
    // edit fields, menus and the About dialog's texts all take it.
    void unreadableDesktopGetsTheClassicPalette() {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(Desktop(QColor(50, 50, 50), QColor(240, 240, 240)));
        ChooseReadablePalette();
        const QPalette classic = ClassicPalette();
        for (const QPalette::ColorRole role :
             {QPalette::Button, QPalette::Window, QPalette::WindowText, QPalette::Base,
              QPalette::Text, QPalette::Highlight, QPalette::ButtonText}) {
            QCOMPARE(QApplication::palette().color(role), classic.color(role));
        }
        QCOMPARE(QApplication::palette("QMenu").color(QPalette::Highlight),
                 classic.color(QPalette::Highlight));
        {
            TpnlVisorPri window;
            QCOMPARE(window.palette().color(QPalette::Window), classic.color(QPalette::Button));
            TForm2 about;
            QCOMPARE(about.findChild<QWidget*>(QStringLiteral("Label3"))
                         ->palette()
                         .color(QPalette::WindowText),
                     QColor(Qt::black));
        }
        // A desktop whose colours read keeps them.
        const QPalette white = Desktop(Qt::white, Qt::black);
        QApplication::setPalette(white);
        ChooseReadablePalette();
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(Qt::white));
        QApplication::setPalette(before);
    }

    // Run on a screen of 192 logical dpi without Qt's scaling (see the test's
    // registration), and on the platform's 96-dpi screen.
    void fontsKeepTheLayoutsScale() {
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        QFont menu = QApplication::font();
        menu.setPointSize(10);
        QApplication::setFont(menu, "QMenuBar");
        QFont status = QApplication::font();
        status.setPixelSize(15);
        QApplication::setFont(status, "QStatusBar");
        KeepFontsToTheLayoutsScale();
        const QFont menuAfter = QApplication::font("QMenuBar");
        if (dpi > 96) {
            QCOMPARE(menuAfter.pixelSize(), 13);
            QVERIFY(QApplication::font().pixelSize() > 0);
        } else {
            QCOMPARE(menuAfter.pointSize(), 10);
        }
        QCOMPARE(QApplication::font("QStatusBar").pixelSize(), 15);
        // The menu bar is as tall as on a 96-dpi screen.
        TpnlVisorPri window;
        QVERIFY2(window.MainMenu1->sizeHint().height() < 26,
                 qPrintable(QString::number(window.MainMenu1->sizeHint().height())));
    }
};

QTEST_MAIN(TestDesktopLooks)
#include "tst_desktoplooks.moc"
