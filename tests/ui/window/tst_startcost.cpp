// What the start builds and loads: nothing of what the shown window does not
// show, and the look of what is put off stays the style's own. A process of
// its own, since what one test loads stays loaded for the next.

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

#include "Controls.h"
#include "Startup.h"
#include "Unit1.h"

using namespace limitcalc::ui;

namespace {

// The shared objects mapped into this process whose path contains `part`.
QStringList Mapped(const QString& part) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(part) && !found.contains(path)) found << path;
    }
    return found;
}

}  // namespace

class TestStartCost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp, "limitcalc"); }

    void shownWindowLoadsNoImagePluginAndBuildsNoList() {
        if (!QFile::exists(QStringLiteral("/proc/self/maps"))) QSKIP("no /proc/self/maps");
        ProgramWindows windows;
        TpnlVisorPri& main = windows.Main();
        main.ShowCentred();
        for (QWidget* area :
             {static_cast<QWidget*>(main.GroupBox1), static_cast<QWidget*>(main.GroupBox2),
              static_cast<QWidget*>(main.GroupBox3),
              static_cast<QWidget*>(main.pnlmMolduraVisor)}) {
            area->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.grab();  // every control painted once
        QCoreApplication::processEvents();

        // The menu bar's overflow icon is read from image files only when
        // the button shows.
        QCOMPARE(Mapped(QStringLiteral("/imageformats/")), QStringList());
        // The drop-down boxes' lists are built when they first open.
        for (DropDown* box : {main.ComboBox1, main.ComboBox2}) {
            QCOMPARE(box->findChild<QAbstractItemView*>(), nullptr);
        }
    }

    void overflowIconIsTheStylesOwn_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void overflowIconIsTheStylesOwn() {
        // Drawn, the menu bar's overflow button shows the icon the desktop's
        // style gives, for the direction of the program's text.
        QFETCH(Qt::LayoutDirection, direction);
        QGuiApplication::setLayoutDirection(direction);
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        QToolButton* overflow = bar.findChild<QToolButton*>();
        QVERIFY(overflow != nullptr);
        const QStyle* desktop = static_cast<QProxyStyle*>(QApplication::style())->baseStyle();
        const QIcon own = desktop->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!own.isNull());
        for (const int side : {16, 32}) {
            QCOMPARE(overflow->icon().pixmap(side).toImage(), own.pixmap(side).toImage());
        }
        QVERIFY(!overflow->icon().isNull());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

QTEST_MAIN(TestStartCost)
#include "tst_startcost.moc"
