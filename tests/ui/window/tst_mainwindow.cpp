// The main window as built: every control's place, font, colour, start text,
// tooltip, visibility and keyboard order; the two readout looks; display
// updates applied in order with their nested events; the error box; the layout
// on resizing; the menu; the first placement; and the program's end.

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "AboutWidgets.h"
#include "AppIcons.h"
#include "Controls.h"
#include "DisplayUpdate.h"
#include "Failures.h"
#include "NumberText.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowPlacement.h"

using limitcalc::Control;
using limitcalc::DisplayUpdate;
using namespace limitcalc::ui;

namespace {

// These are matched exactly against the painted or reported colours. Navy is the labels' text,
// teal the readouts' first fill and the text of Button1, and money green the readouts' first text.
// Black on white is the look of fresh results.
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kMoneyGreen(192, 220, 192);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// The window's design is for Arial; Liberation Sans has its metrics.
bool IsArialOrStandIn(const QString& family) {
    return family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans");
}

// The colour a control draws its text in.
QColor TextColour(QWidget* widget) {
    // The colour lives in a different place for each kind of control. Group boxes and panels
    // report it themselves, input fields keep it in the palette's Text role and push buttons in
    // ButtonText. What is left, such as labels and radio buttons, uses WindowText.
    if (auto* box = qobject_cast<GroupBox*>(widget)) return box->CaptionColor();
    if (auto* panel = qobject_cast<Panel*>(widget)) return panel->TextColor();
    if (qobject_cast<EditField*>(widget) || qobject_cast<DropDown*>(widget)) {
        return widget->palette().color(QPalette::Text);
    }
    if (qobject_cast<PushButton*>(widget)) return widget->palette().color(QPalette::ButtonText);
    return widget->palette().color(QPalette::WindowText);
}

// Reads the text through the accessor of the control's own class. A widget of another kind, such
// as the status bar, gives an empty string, which is what its row in controls_data expects.
QString TextOf(QWidget* widget) {
    if (auto* box = qobject_cast<GroupBox*>(widget)) return box->Caption();
    if (auto* label = qobject_cast<Label*>(widget)) return label->Caption();
    if (auto* panel = qobject_cast<Panel*>(widget)) return panel->Caption();
    if (auto* box = qobject_cast<DropDown*>(widget)) return box->Text();
    if (auto* field = qobject_cast<QLineEdit*>(widget)) return field->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return {};
}

// The named control that holds the focus (a drop-down box's inner field
// counts as the box).
QString FocusedControl() {
    // Climbs from the focus widget through its parents to the first usable name, so an unnamed
    // inner widget, or one of Qt's own with a "qt_" name, is reported as the control around it.
    // The result is empty when nothing has the focus.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) return name;
    }
    return {};
}

// Runs `action` once a modal box is up, then closes it; gives up after 5 s.
void WhenModalBoxOpens(std::function<void(QWidget*)> action) {
    // Must be called before the step that opens the box, because that step blocks in the box's own
    // event loop. The timer goes on firing inside that loop, which is how the action gets to run
    // and to close the box again.
    auto* poll = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action, started] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // The timer is released with deleteLater() because the lambda now running belongs to a
            // connection of that very timer; deleting it at once would destroy the captures still
            // in use.
            poll->deleteLater();
            action(box);
        } else if (started->elapsed() > 5000) {
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// The colour `menu` paints its item `item` with while it is the active one: a
// pixel right of the item's caption, read from the painted menu.
QColor PaintedMenuHighlight(QMenu* menu, QAction* item) {
    // The item has to be active and its events processed before the grab, or the menu would be
    // painted without the highlight. The sample is taken at right() - 4: for an item 60 pixels
    // wide at x 0, right() is 59 and the pixel read is at x 55.
    menu->popup(QPoint(0, 0));
    menu->setActiveAction(item);
    QApplication::processEvents();
    const QRect place = menu->actionGeometry(item);
    const QColor colour = menu->grab().toImage().pixelColor(place.right() - 4, place.center().y());
    menu->hide();
    return colour;
}

// Measures the highlight on a throwaway menu. controls_data needs this form, since Qt Test runs
// data functions before init(), when the window and its File menu do not exist yet.
QColor PaintedMenuHighlight() {
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("Exit"));
    return PaintedMenuHighlight(&menu, item);
}

// Whether `colour` is among the pixels of the caption line of a group box.
bool CaptionShows(GroupBox* box, const QColor& colour) {
    // The match is exact, so it needs at least one pixel that the text covers fully; blended edge
    // pixels do not count. The scan stops after one line height because the caption is at the top
    // and the colours of controls further down must not count.
    const QImage image = box->grab().toImage();
    const int lineHeight = QFontMetrics(box->font()).height();
    for (int y = 0; y < lineHeight; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot named with _data fills the table for the test of the same name, and init() and cleanup()
// run around each row. A test may therefore clear event handlers, retype fields or close the
// window without touching the next one. Globals such as Form2 and the error presenter outlive the
// window, so whatever sets them also has to put them back.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void applicationSetUp();
    void windowItself();
    void controls_data();
    void controls();
    void startStates();
    void keyboardOrder_data();
    void keyboardOrder();
    void arrowKeysFollowEachContainersOrder_data();
    void arrowKeysFollowEachContainersOrder();
    void nothingTakesFocusAtStart();
    void firstKeyAfterRevealStartsTheOrder_data();
    void firstKeyAfterRevealStartsTheOrder();
    void readoutLooks();
    void applyKinds_data();
    void applyKinds();
    void applyOrderWithNestedEvents();
    void applyFailureEndsTheSeries();
    void applyToWrongKindFails_data();
    void applyToWrongKindFails();
    void readFields();
    void errorBoxFromHandler_data();
    void errorBoxFromHandler();
    void realErrorBoxCloses();
    void resizeKeepsLayout_data();
    void resizeKeepsLayout();
    void menu();
    void menusByKeyboard_data();
    void menusByKeyboard();
    void qtTextsInTheLocalesLanguage_data();
    void qtTextsInTheLocalesLanguage();
    void captionsInTheFileMenusHighlight();
    void dropDownRowsAre16PixelsHigh();
    void fieldsOfHiddenAreasLayOutInTheirFont_data();
    void fieldsOfHiddenAreasLayOutInTheirFont();
    void sobreShowsAboutModally();
    void aboutBuiltAtFirstSobreWithTheColourSinceStart();
    void exitCloses();
    void centredTopLeft_data();
    void centredTopLeft();
    void clientSizeFor_data();
    void clientSizeFor();
    void fittedClientSize_data();
    void fittedClientSize();
    void placeInside_data();
    void placeInside();
    void placeFramed_data();
    void placeFramed();
    void firstShowingCentredLaterKept();
    void endsOnlyWhenMainWindowCloses_data();
    void endsOnlyWhenMainWindowCloses();
    void icons_data();
    void icons();

private:
    // A helper and not a test, as it is declared outside the private slots. It brings the window
    // to the state at the end of the reveal, with the four areas showing.
    void ShowAll();

    // The window under test, owned here and rebuilt by init() for each row. It is null while a
    // data function runs, and also once a test has reset it early to watch the window's
    // destruction or to build a different one.
    std::unique_ptr<TpnlVisorPri> m_window;
};

// Runs once, before the first data function and the first window. The application name set here is
// what later tests compare window titles and error box titles with.
void TestMainWindow::initTestCase() {
    // The program's own set-up, as main() does it.
    SetUpApplication(*qApp, qPrintable(QCoreApplication::applicationFilePath()));
}

void TestMainWindow::init() {
    m_window = std::make_unique<TpnlVisorPri>();
    // The start-up reveal and the clock are not under test here; stopped, they
    // cannot show areas or error boxes in the middle of a test.
    for (Timer* timer : {m_window->Timer1, m_window->Timer8}) timer->SetEnabled(false);
}

void TestMainWindow::cleanup() {
    // errorBoxFromHandler installs a presenter that refers to its local variables. It is removed
    // here and not at the end of that test, because a failed comparison returns early while
    // cleanup() still runs. With no presenter set, realErrorBoxCloses gets the real message box.
    SetErrorPresenter({});
    m_window.reset();
}

// Shows the window first, then the areas, and waits until the window is active. The wait matters
// to the tests that press keys or look at the focus: QApplication::focusWidget() stays null as
// long as no window of the program is active.
void TestMainWindow::ShowAll() {
    m_window->ShowCentred();
    // The casts give the list one element type, since the areas are group boxes and a panel and
    // the compiler cannot deduce a common base from them.
    for (QWidget* area :
         {static_cast<QWidget*>(m_window->GroupBox1), static_cast<QWidget*>(m_window->GroupBox2),
          static_cast<QWidget*>(m_window->GroupBox3),
          static_cast<QWidget*>(m_window->pnlmMolduraVisor)}) {
        area->show();
    }
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestMainWindow::applicationSetUp() {
    // The title comes from the executable's name, "tst_mainwindow".
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_mainwindow"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.limitcalc"));
    // The delay in milliseconds before a tooltip opens, asked of the style because widgets take it
    // from there.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    // Only the main window's closing ends the program (endsOnlyWhenMainWindowCloses).
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    // The regional settings' separator; the test runs under C.UTF-8.
    QCOMPARE(limitcalc::DecimalSeparator(), '.');

    // A valid LC_NUMERIC counts under a LANG that names no locale (the C
    // library then refuses the whole of setlocale(LC_ALL, "")).
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_NUMERIC"), qgetenv("LANG")};
    // LC_ALL overrides LC_NUMERIC, so it has to go before the value set for LC_NUMERIC can count.
    qunsetenv("LC_ALL");
    qputenv("LC_NUMERIC", "pt_BR.UTF-8");
    qputenv("LANG", "xx_YY");
    SetUpApplication(*qApp, qPrintable(QCoreApplication::applicationFilePath()));
    QCOMPARE(limitcalc::DecimalSeparator(), ',');
    // A variable that was unset before comes back as an empty one, which the C library treats as
    // unset when it looks for a locale.
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_NUMERIC", saved[1]);
    qputenv("LANG", saved[2]);
    // The separator follows the environment only when the set-up runs, so it is run once more.
    // Without this the later tests, which type and expect texts with a point, would go on with a
    // comma.
    SetUpApplication(*qApp, qPrintable(QCoreApplication::applicationFilePath()));
    QCOMPARE(limitcalc::DecimalSeparator(), '.');
}

void TestMainWindow::windowItself() {
    TpnlVisorPri& window = *m_window;
    QCOMPARE(window.objectName(), QStringLiteral("pnlVisorPri"));
    // The global pointer to the main window is set by building the window and is null again after
    // its destruction, which the end of this test checks.
    QCOMPARE(pnlVisorPri, &window);
    QCOMPARE(window.windowTitle(), QCoreApplication::applicationName());
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));

    // Default font "MS Sans Serif" 11 px, which must not fall to the wider DejaVu Sans.
    const QFontInfo font(window.font());
    // QFontInfo tells the font that was really found, not the one asked for, so a silent
    // replacement by another family shows up here.
    QVERIFY2(font.family() == "MS Sans Serif" || font.family() == "Liberation Sans",
             qPrintable(font.family()));
    QCOMPARE(font.pixelSize(), 11);
    QVERIFY(!font.bold());

    // A plain surface for absolute positions: no layout, no scroll area.
    QCOMPARE(window.centralWidget()->metaObject()->className(), "QWidget");
    QVERIFY(window.centralWidget()->layout() == nullptr);
    QVERIFY(window.findChildren<QScrollArea*>().isEmpty());
    // The menu bar has the desktop's menu font, not the window's.
    const QFont menuFont = window.MainMenu1->font();
    const QFont desktopMenuFont = QApplication::font(window.MainMenu1);
    QCOMPARE(menuFont.family(), desktopMenuFont.family());
    QCOMPARE(menuFont.pointSizeF(), desktopMenuFont.pointSizeF());

    // Without a window manager the classic frame is assumed.
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The designed outer size of 738 x 558 less the classic frame, which takes 8 pixels of width
    // and 23 of height: 738 - 8 = 730 and 558 - 23 = 535.
    QCOMPARE(window.size(), QSize(730, 535));
    const QWidget* client = window.centralWidget();
    // The client area begins directly under the menu bar, so the positions in controls_data count
    // from there and not from the window's top edge.
    QCOMPARE(client->mapTo(&window, QPoint(0, 0)), QPoint(0, window.menuBar()->height()));
    QCOMPARE(client->width(), 730);

    // Destroyed here and not in cleanup(), to see the global pointer cleared. The reset in
    // cleanup() then finds a null pointer and does nothing.
    m_window.reset();
    QVERIFY(pnlVisorPri == nullptr);
}

// One row for each named control, with the control's object name as the row's name, which
// controls() uses to find it. Positions are relative to the parent named in the row, so a box can
// be moved without changing the rows of its children.
void TestMainWindow::controls_data() {
    QTest::addColumn<QString>("parent");  // "" for the client area
    QTest::addColumn<QRect>("geometry");  // width -1: an empty label, one blank wide
    QTest::addColumn<int>("pixelSize");   // 0: not checked
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");  // invalid: not checked
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("visible");

    // The expected colours come from the running palette and style, so the rows hold on any
    // desktop theme; fixed numbers would tie them to one.
    const QPalette system = QApplication::palette();
    const QColor highlight = system.color(QPalette::Active, QPalette::Highlight);
    const QColor menuHighlight = PaintedMenuHighlight();
    const QColor windowText = system.color(QPalette::Active, QPalette::WindowText);
    // A default-built QColor is invalid, which is the mark by which controls() skips the colour
    // check.
    const QColor none;
    const QString c = "";

    // Texts pass through fromUtf8 because many captions have accented letters. The geometry is
    // given as x, y, width, height.
    auto row = [](const char* name, const QString& parent, QRect geometry, int px, bool bold,
                  QColor colour, const char* text, const char* tooltip, bool visible) {
        QTest::newRow(name) << parent << geometry << px << bold << colour << QString::fromUtf8(text)
                            << QString::fromUtf8(tooltip) << visible;
    };
    // clang-format off
    row("GroupBox1", c, {11, 2, 693, 176}, 13, true, highlight, "DADOS DO ALTO FALANTE", "", false);
    row("Label20", "GroupBox1", {13, 31, 137, 18}, 15, true, kNavy, "Tipo de Transdutor", "", true);
    row("ComboBox2", "GroupBox1", {182, 29, 177, 24}, 13, true, menuHighlight, "    ALTO FALANTE", "SELECIONE tipo de transdutor", true);
    row("Label3", "GroupBox1", {13, 71, 194, 18}, 15, true, kNavy, "Impedância nominal (Ohms)", "", true);
    row("Edit1", "GroupBox1", {295, 68, 65, 24}, 13, true, highlight, "8", "DIGITE a impedância do alto falante", true);
    row("Label4", "GroupBox1", {13, 111, 224, 18}, 15, true, kNavy, "Número de falantes em paralelo", "", true);
    row("Edit2", "GroupBox1", {295, 107, 65, 24}, 13, true, highlight, "4", "DIGITE o numero de falantes em paralelo", true);
    row("Label2", "GroupBox1", {13, 149, 267, 18}, 15, true, kNavy, "Potência NBR / AES do falante (Watts)", "", true);
    row("Edit3", "GroupBox1", {295, 145, 65, 24}, 13, true, highlight, "600", "DIGITE a potência de cada falante", true);
    row("Label1", "GroupBox1", {374, 112, 173, 18}, 15, true, kNavy, "Impedância resultante = ", "", true);
    row("Label5", "GroupBox1", {567, 112, -1, 18}, 15, true, windowText, "", "", true);
    row("Label9", "GroupBox1", {373, 150, 204, 18}, 15, true, kNavy, "Potência total dos falantes = ", "", true);
    row("Label12", "GroupBox1", {586, 150, -1, 16}, 13, true, windowText, "", "", true);
    row("GroupBox4", "GroupBox1", {374, 24, 305, 81}, 15, true, highlight, "    Compressão Térmica no Alto-falante    ", "", true);
    row("RadioButton1", "GroupBox4", {12, 32, 249, 17}, 15, true, kNavy, "Compressão térmica máxima", "", true);
    row("RadioButton2", "GroupBox4", {12, 52, 287, 25}, 15, true, kNavy, "Metade da compressão térmica max. ", "", true);
    row("GroupBox2", c, {8, 248, 697, 155}, 13, true, menuHighlight, "DADOS DO AMPLIFICADOR", "", false);
    row("Label7", "GroupBox2", {13, 32, 160, 18}, 15, true, kNavy, "Potência por canal em ", "", true);
    row("Label18", "GroupBox2", {175, 32, -1, 18}, 15, true, windowText, "", "", true);
    row("Edit4", "GroupBox2", {228, 29, 61, 24}, 13, true, menuHighlight, "3200", "DIGITE a potência final do amplificador por canal", true);
    row("Label15", "GroupBox2", {295, 32, 39, 18}, 15, true, kNavy, "Watts", "", true);
    // Label17 and Edit8 are hidden on their own account. Showing GroupBox2 does not bring them up,
    // which is why they are marked false among siblings that are marked true.
    row("Label17", "GroupBox2", {560, 32, 52, 18}, 15, true, kNavy, "CT ==>", "", false);
    row("Edit8", "GroupBox2", {617, 29, 57, 24}, 13, true, menuHighlight, "1", "", false);
    row("GroupBox7", "GroupBox2", {4, 62, 689, 91}, 15, true, menuHighlight, "___________________Sensibilidade (Escolha uma opção ou digite o valor)__________________ ", "", true);
    row("GroupBox6", "GroupBox7", {6, 16, 340, 73}, 15, true, none, "", "", true);
    row("Button2", "GroupBox6", {10, 14, 113, 23}, 13, true, menuHighlight, "4dBu / 1,228V", "", true);
    row("Button3", "GroupBox6", {10, 43, 113, 23}, 13, true, menuHighlight, "0dBu / 775mV", "", true);
    row("Label11", "GroupBox6", {135, 26, 58, 26}, 23, false, kNavy, "==>> ", "", true);
    row("Edit7", "GroupBox6", {191, 28, 57, 26}, 15, true, menuHighlight, "4", "DIGITE a sensibilidade do amplificador em dBu", true);
    row("Label13", "GroupBox6", {254, 29, 32, 19}, 16, true, kNavy, "dBu", "", true);
    row("GroupBox5", "GroupBox7", {344, 16, 335, 73}, 15, true, none, "", "", true);
    row("Button4", "GroupBox5", {9, 14, 113, 23}, 13, true, menuHighlight, "20x / 26dB", "", true);
    row("Button5", "GroupBox5", {9, 43, 113, 23}, 13, true, menuHighlight, "40x / 32dB", "", true);
    row("Label6", "GroupBox5", {136, 26, 58, 26}, 23, false, kNavy, "==>> ", "", true);
    row("Edit6", "GroupBox5", {192, 28, 57, 26}, 15, true, menuHighlight, "", "DIGITE a sensibilidade em dB do amplificador", true);
    row("Label14", "GroupBox5", {261, 29, 22, 19}, 16, true, kNavy, "dB", "", true);
    row("GroupBox3", c, {10, 179, 695, 70}, 13, true, menuHighlight, "DADOS DO CROSSOVER / GERENCIADOR", "", false);
    row("Label19", "GroupBox3", {13, 36, 93, 18}, 15, true, kNavy, "Equipamento", "", true);
    row("ComboBox1", "GroupBox3", {112, 32, 225, 24}, 13, true, menuHighlight, "Quorvent QX 8", "SELECIONE marca do gerenciador empregado", true);
    row("Label10", "GroupBox3", {349, 26, 207, 18}, 15, true, kNavy, "Frequência de corte superior", "", true);
    row("Label16", "GroupBox3", {349, 42, 240, 18}, 15, true, kNavy, "aplicada a estes alto falantes (Hz) ", "", true);
    row("Edit5", "GroupBox3", {601, 32, 60, 24}, 13, true, menuHighlight, "1000", "", true);
    // The two frame panels have no text of their own to check, so the font size of 0 and the
    // invalid colour switch both checks off.
    row("pnlmMolduraVisor", c, {8, 404, 697, 85}, 0, false, none, "", "", false);
    row("Panel1", "pnlmMolduraVisor", {6, 7, 678, 68}, 0, false, none, "", "", true);
    row("Button1", "Panel1", {11, 10, 178, 49}, 15, true, kTeal, "CALCULAR", "", true);
    row("Panel3", "Panel1", {213, 9, 145, 49}, 13, true, kMoneyGreen, "THRESHOLD", "", true);
    row("Panel4", "Panel1", {369, 9, 145, 49}, 13, true, kMoneyGreen, "ATTACK", "", true);
    row("Panel5", "Panel1", {524, 9, 145, 49}, 13, true, kMoneyGreen, "RELEASE", "", true);
    // The bar ends at 486 + 24 = 510 and is 705 wide. These are the limits of the 705 x 510
    // control area that fittedClientSize_data keeps room for.
    row("StatusBar1", c, {0, 486, 705, 24}, 0, false, none, "", "", true);
    // clang-format on
}

// Place and height are checked on the window as built. A label's width is checked only after the
// areas are shown, since it follows the text and the font in use.
void TestMainWindow::controls() {
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    QFETCH(bool, visible);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // Searches the whole window and asks for exactly one hit, so a name used twice fails here and
    // does not leave the later checks to whichever widget comes first.
    const QList<QWidget*> found = m_window->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.first();

    const QWidget* expectedParent =
        parent.isEmpty() ? m_window->centralWidget() : m_window->findChild<QWidget*>(parent);
    QCOMPARE(widget->parentWidget(), expectedParent);

    QCOMPARE(widget->pos(), geometry.topLeft());
    QCOMPARE(widget->height(), geometry.height());
    // ShowAll() is called only for labels. The rows of the four areas expect them still hidden at
    // the end of this test, so showing them for each row would break the visibility check below.
    if (qobject_cast<Label*>(widget) && !visible) {
        // Never shown ("CT ==>"): no width of it is ever seen.
    } else if (qobject_cast<Label*>(widget)) {
        // A label is as wide as its text once its area shows: the design
        // widths are Arial's, which the stand-in font matches to a few pixels.
        ShowAll();
        // A design width of -1 stands for one blank. The first check allows 8 pixels either way,
        // so Label20, designed 137 wide, passes from 129 to 145. The second then asks for exactly
        // the advance of the text in the font in use.
        const int designWidth = geometry.width() < 0
                                    ? widget->fontMetrics().horizontalAdvance(QLatin1Char(' '))
                                    : geometry.width();
        QVERIFY2(
            qAbs(widget->width() - designWidth) <= 8,
            qPrintable(QString("width %1, designed %2").arg(widget->width()).arg(designWidth)));
        QCOMPARE(widget->width(),
                 widget->fontMetrics().horizontalAdvance(text.isEmpty() ? " " : text));
    } else {
        QCOMPARE(widget->width(), geometry.width());
    }

    if (pixelSize != 0) {
        // Compares the font that was found and not the one requested, so a missing family or a
        // scaled size is noticed.
        const QFontInfo font(widget->font());
        QVERIFY2(IsArialOrStandIn(font.family()), qPrintable(font.family()));
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
    }
    if (colour.isValid()) {
        QCOMPARE(TextColour(widget), colour);
    }
    QCOMPARE(TextOf(widget), text);
    QCOMPARE(widget->toolTip(), tooltip);
    if (!tooltip.isEmpty()) {
        // Milliseconds the tooltip stays up. It is checked only where there is a tooltip, because
        // the duration means nothing without one.
        QCOMPARE(widget->toolTipDuration(), 2500);
    }
    // isHidden() looks at the control's own state and not at its parents'. Edit1 therefore counts
    // as visible although GroupBox1 around it is hidden; isVisible() would be false for it until
    // the area shows.
    QCOMPARE(!widget->isHidden(), visible);

    // Only input controls take the focus; panels, labels and frames never.
    const bool input = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                       qobject_cast<QAbstractButton*>(widget);
    QCOMPARE(widget->focusPolicy() != Qt::NoFocus, input);
}

void TestMainWindow::startStates() {
    TpnlVisorPri& w = *m_window;
    // Both boxes show a text but have no selected row.
    QCOMPARE(w.ComboBox2->ItemIndex(), -1);
    // The box already shows the text of its first row, yet its index is -1: the shown text and the
    // selected row are separate states, and code that reads the index must cope with -1.
    QCOMPARE(w.ComboBox2->Rows(), QStringList({"    ALTO FALANTE", "DRIVER / TWEETER"}));
    QCOMPARE(w.ComboBox1->ItemIndex(), -1);
    QCOMPARE(w.ComboBox1->Rows(),
             QStringList({"Quorvent - QX 8", "XTA - DP 4xx", "BEHRINGER - DCX 2496",
                          "KLARK TEKNIK - DN 9848E", "BSS - OMNIDRIVE/MINIDRIVE"}));
    // The start text "Quorvent QX 8" lacks the dash of the row "Quorvent - QX 8", so looking up a
    // row by the shown text finds nothing at start.
    QVERIFY(!w.ComboBox1->Rows().contains(w.ComboBox1->Text()));
    QCOMPARE(w.ComboBox1->maxVisibleItems(), 8);

    QVERIFY(w.RadioButton2->isChecked());
    QVERIFY(!w.RadioButton1->isChecked());
    QVERIFY(w.RadioButton1->isEnabled());
    QVERIFY(w.RadioButton2->isEnabled());

    // No button is the window's default button.
    for (PushButton* button : {w.Button1, w.Button2, w.Button3, w.Button4, w.Button5}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    for (int panel = 0; panel < 3; ++panel) {
        QCOMPARE(w.StatusBar1->PanelText(panel), QString());
    }
}

// The full Tab cycle has 15 stops. It begins in the amplifier area, goes on to the crossover area
// and Button1, and ends in the transducer area. The two radio buttons are a single stop, on the
// checked one, so each row has a different last name. Edit8 is absent because it is hidden.
void TestMainWindow::keyboardOrder_data() {
    QTest::addColumn<bool>("firstRadioChecked");
    QTest::addColumn<QStringList>("order");
    const QStringList common{"Edit4",   "Button2", "Button3", "Edit7",     "Button5",
                             "Button4", "Edit6",   "Edit5",   "ComboBox1", "Button1",
                             "Edit1",   "Edit2",   "Edit3",   "ComboBox2"};
    QTest::newRow("second radio checked") << false << (common + QStringList{"RadioButton2"});
    QTest::newRow("first radio checked") << true << (common + QStringList{"RadioButton1"});
}

void TestMainWindow::keyboardOrder() {
    QFETCH(bool, firstRadioChecked);
    QFETCH(QStringList, order);
    // Checking a radio button raises its click event. The handlers are taken off so that the
    // form's own reaction cannot change fields or focus while the order is measured.
    m_window->RadioButton1->OnClick = nullptr;
    m_window->RadioButton2->OnClick = nullptr;
    if (firstRadioChecked) m_window->RadioButton1->SetChecked();
    ShowAll();

    m_window->Edit4->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(FocusedControl(), QStringLiteral("Edit4"));
    QStringList forward{FocusedControl()};
    // As many key presses as there are stops, so the walk has to end where it began: 15 presses
    // give 16 names, with Edit4 at both ends.
    for (int i = 0; i < order.size(); ++i) {
        // The receiver is looked up again for each press, because each press moves the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << FocusedControl();
    }
    QCOMPARE(forward, order + QStringList{"Edit4"});

    QStringList backward{FocusedControl()};
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << FocusedControl();
    }
    // The expected way back: Edit4 first, then the order from its last entry to its first, which
    // is Edit4 again. That makes the same 16 names as the forward walk, mirrored.
    QStringList reversed{"Edit4"};
    for (auto it = order.crbegin(); it != order.crend(); ++it) reversed << *it;
    QCOMPARE(backward, reversed);
}

void TestMainWindow::arrowKeysFollowEachContainersOrder_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // Inside each group box the order of its Tab values, wrapping around.
    QTest::newRow("Button2 right") << "Button2" << int(Qt::Key_Right) << "Button3";
    QTest::newRow("Button3 down") << "Button3" << int(Qt::Key_Down) << "Edit7";
    QTest::newRow("Button2 left wraps") << "Button2" << int(Qt::Key_Left) << "Edit7";
    // Button5 comes before Button4 although it stands below it (y 43 against 14). The arrows
    // follow the Tab order within the box and not the positions on the screen.
    QTest::newRow("Button5 right") << "Button5" << int(Qt::Key_Right) << "Button4";
    QTest::newRow("Button4 down") << "Button4" << int(Qt::Key_Down) << "Edit6";
    QTest::newRow("Button5 up wraps") << "Button5" << int(Qt::Key_Up) << "Edit6";
    QTest::newRow("Button4 up") << "Button4" << int(Qt::Key_Up) << "Button5";
    // Button1 has no neighbour that takes the focus in Panel1, so the key has to leave the focus
    // where it is and not carry it into another area.
    QTest::newRow("Button1 alone") << "Button1" << int(Qt::Key_Right) << "Button1";
    QTest::newRow("RadioButton2 down") << "RadioButton2" << int(Qt::Key_Down) << "RadioButton1";
}

void TestMainWindow::arrowKeysFollowEachContainersOrder() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    // With the handlers off, a key that also checks a radio button or presses a button can do
    // nothing but move the focus, which is all that is compared.
    for (PushButton* button : m_window->findChildren<PushButton*>()) button->OnClick = nullptr;
    m_window->RadioButton1->OnClick = nullptr;
    m_window->RadioButton2->OnClick = nullptr;
    ShowAll();
    QWidget* start = m_window->findChild<QWidget*>(from);
    start->setFocus(Qt::TabFocusReason);
    // The focus is waited for before the key goes out; a key sent earlier would be judged from the
    // wrong starting control.
    QTRY_COMPARE(FocusedControl(), from);
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(FocusedControl(), to);
}

// With the areas hidden there is no control that could take the focus. Two Tabs are pressed so
// that a focus chain running through a hidden control would show. The window itself or its bare
// client area may hold the focus.
void TestMainWindow::nothingTakesFocusAtStart() {
    m_window->ShowCentred();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    const QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus == nullptr || focus == m_window.get() || focus == m_window->centralWidget(),
             qPrintable(FocusedControl()));
}

// Nothing has the focus when the areas appear (they were hidden when the
// window became active), so the first Tab or Shift+Tab starts at one end of
// the keyboard order, and a field entered so selects its whole text.
void TestMainWindow::firstKeyAfterRevealStartsTheOrder_data() {
    QTest::addColumn<bool>("allShown");  // else only the transducer data, as early in the reveal
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("selected");
    // Edit4 is the first stop, and its whole start text is expected to be selected.
    QTest::newRow("Tab") << true << int(Qt::Key_Tab) << "Edit4"
                         << "3200";
    // Going backwards starts at the last stop, the checked radio button. It has no text, so the
    // empty last column is never compared.
    QTest::newRow("Shift+Tab") << true << int(Qt::Key_Backtab) << "RadioButton2"
                               << "";
    // With only GroupBox1 showing, the stops before Edit1 in the order are hidden and have to be
    // passed over.
    QTest::newRow("Tab, one area shown") << false << int(Qt::Key_Tab) << "Edit1"
                                         << "8";
}

void TestMainWindow::firstKeyAfterRevealStartsTheOrder() {
    QFETCH(bool, allShown);
    QFETCH(int, key);
    QFETCH(QString, focused);
    QFETCH(QString, selected);
    // ShowAll() cannot be used here. It shows the areas before the window becomes active, and this
    // test is about areas that appear after it.
    m_window->ShowCentred();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->GroupBox1->show();
    if (allShown) {
        m_window->GroupBox3->show();
        m_window->GroupBox2->show();
        m_window->pnlmMolduraVisor->show();
    }
    // The key goes to the window because no control has the focus yet. Shift is added for the back
    // tab, as a keyboard would deliver it.
    QTest::keyClick(m_window.get(), Qt::Key(key),
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(FocusedControl(), focused);
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        QCOMPARE(field->selectedText(), selected);
    }
}

void TestMainWindow::readoutLooks() {
    TpnlVisorPri& w = *m_window;
    Panel* const readouts[] = {w.Panel3, w.Panel4, w.Panel5};
    const QStringList headings{"THRESHOLD", "ATTACK", "RELEASE"};
    // Checks text colour, fill and caption of the three readouts together, since the two looks are
    // told apart by the combination and not by one property.
    auto look = [&](const QColor& text, const QColor& fill, const QStringList& captions) {
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(readouts[i]->TextColor(), text);
            QCOMPARE(readouts[i]->Color(), fill);
            QCOMPARE(readouts[i]->Caption(), captions[i]);
        }
    };
    look(kMoneyGreen, kTeal, headings);  // at start

    const QStringList values{"THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms"};
    for (int i = 0; i < 3; ++i) readouts[i]->SetCaption(values[i]);
    // The fresh look arrives here as an update through Apply(); further down ApplyFreshLook() is
    // called directly and has to give the same result.
    w.Apply(DisplayUpdate::Fresh());
    look(kBlack, kWhite, values);  // the fresh look keeps the captions

    w.MarkResultsStale();
    look(kMoneyGreen, kTeal, headings);  // the stale look puts the headings back

    w.ApplyFreshLook();
    // The headings stay: the fresh look changes colours only, so captions that the stale look has
    // reset do not come back by themselves.
    look(kBlack, kWhite, headings);
    // The fresh look also reaches the panel behind the readouts, which turns black.
    QCOMPARE(w.Panel1->Color(), kBlack);
}

// One update of each kind on each kind of control it applies to.
struct ApplyCase {
    DisplayUpdate update;
    // Reads back, as text, the state the update is meant to change, so that a single comparison
    // serves captions, field texts, checks and enabling alike.
    std::function<QString(TpnlVisorPri&)> result;
    QString expected;
};

static const std::vector<ApplyCase>& ApplyCases() {
    // Built once at the first call and kept, so the index that applyKinds_data stores in a row
    // points to the same case when applyKinds looks it up.
    static const std::vector<ApplyCase> cases{
        {DisplayUpdate::Caption(Control::Label5, "2 ohms"),
         [](TpnlVisorPri& w) { return w.Label5->Caption(); }, "2 ohms"},
        {DisplayUpdate::Caption(Control::Label16, "aplicada a estes drivers (Hz)"),
         [](TpnlVisorPri& w) { return w.Label16->Caption(); }, "aplicada a estes drivers (Hz)"},
        {DisplayUpdate::Caption(Control::GroupBox1, "DADOS DO DRIVER"),
         [](TpnlVisorPri& w) { return w.GroupBox1->Caption(); }, "DADOS DO DRIVER"},
        {DisplayUpdate::Caption(Control::Panel4, "ATTACK = 0,5ms"),
         [](TpnlVisorPri& w) { return w.Panel4->Caption(); }, "ATTACK = 0,5ms"},
        {DisplayUpdate::Text(Control::Edit8, "2"), [](TpnlVisorPri& w) { return w.Edit8->text(); },
         "2"},
        {DisplayUpdate::Text(Control::Edit7, "–1,5 Ω"),
         [](TpnlVisorPri& w) { return w.Edit7->text(); }, QString::fromUtf8("–1,5 Ω")},
        {DisplayUpdate::Check(Control::RadioButton1),
         [](TpnlVisorPri& w) {
             // Both radio buttons in one string, so that the exclusive pair is checked as a whole:
             // "10" means the first is checked and the second is not.
             return QString("%1%2")
                 .arg(w.RadioButton1->isChecked())
                 .arg(w.RadioButton2->isChecked());
         },
         "10"},
        {DisplayUpdate::Enable(Control::RadioButton2, false),
         [](TpnlVisorPri& w) { return QString::number(w.RadioButton2->isEnabled()); }, "0"},
    };
    return cases;
}

void TestMainWindow::applyKinds_data() {
    QTest::addColumn<int>("index");
    // A row carries only the index, since a case holds a function that a table column could not
    // take without registering its type. The row's name is made from the kind's number and the
    // control's name.
    for (std::size_t i = 0; i < ApplyCases().size(); ++i) {
        const DisplayUpdate& u = ApplyCases()[i].update;
        QTest::addRow("%d %s", int(u.kind), limitcalc::ControlName(u.control)) << int(i);
    }
}

void TestMainWindow::applyKinds() {
    QFETCH(int, index);
    const ApplyCase& c = ApplyCases()[std::size_t(index)];
    // The window is new for each case, so an update is judged against the start state and not
    // against what an earlier case left.
    m_window->Apply(c.update);
    QCOMPARE(c.result(*m_window), c.expected);
}

void TestMainWindow::applyOrderWithNestedEvents() {
    TpnlVisorPri& w = *m_window;
    QStringList log;
    // Each nested event records what the earlier updates had already done.
    w.Edit7->OnChange = [&] { log << "Edit7Change after Label5=" + w.Label5->Caption(); };
    w.Edit6->OnChange = [&] { log << "Edit6Change with Edit6=" + w.Edit6->text(); };
    // Logs the state of the other button at the moment of the click: it has to be unchecked
    // already, so a handler never sees both checked.
    w.RadioButton1->OnClick = [&] {
        log << QString("RadioButton1Click with RadioButton2 %1")
                   .arg(w.RadioButton2->isChecked() ? "checked" : "unchecked");
    };
    // This line must not turn up in the log: a button that loses its check because the other one
    // gained it raises no click.
    w.RadioButton2->OnClick = [&] { log << "RadioButton2Click"; };

    // Sets changes beside repeats of the same value. Only a real change may raise an event, so the
    // second empty text and the second check leave nothing in the log between their own number and
    // the next.
    const std::vector<DisplayUpdate> series{
        DisplayUpdate::Caption(Control::Label5, "2 ohms"),
        DisplayUpdate::Text(Control::Edit7, ""),    // "4" -> "": a change
        DisplayUpdate::Text(Control::Edit6, ""),    // already empty: nothing
        DisplayUpdate::Text(Control::Edit6, "26"),  // a change
        DisplayUpdate::Check(Control::RadioButton1),
        DisplayUpdate::Check(Control::RadioButton1),  // already checked: nothing
        DisplayUpdate::Enable(Control::RadioButton1, false),
        DisplayUpdate::Fresh(),
        DisplayUpdate::Caption(Control::Panel3, "THRESHOLD = 4dBu"),
    };
    // The number is logged before the update is applied, so the line of a nested event falls
    // between its own update's number and the next one. This shows that the event has run by the
    // time Apply() returns and was not queued.
    for (std::size_t i = 0; i < series.size(); ++i) {
        log << QString("apply %1").arg(i);
        w.Apply(series[i]);
    }
    QCOMPARE(log, QStringList({"apply 0", "apply 1", "Edit7Change after Label5=2 ohms", "apply 2",
                               "apply 3", "Edit6Change with Edit6=26", "apply 4",
                               "RadioButton1Click with RadioButton2 unchecked", "apply 5",
                               "apply 6", "apply 7", "apply 8"}));
    QVERIFY(!w.RadioButton1->isEnabled());
    // The last caption came after the fresh look, and both are still in force: white fill and the
    // new text.
    QCOMPARE(w.Panel3->Color(), kWhite);
    QCOMPARE(w.Panel3->Caption(), QStringLiteral("THRESHOLD = 4dBu"));
}

void TestMainWindow::applyFailureEndsTheSeries() {
    TpnlVisorPri& w = *m_window;
    // A nested event that fails ends the update inside Apply: the text was set,
    // the failure goes on out to the handler that applied it.
    w.Edit7->OnChange = [] { throw limitcalc::EConvertError("x"); };
    // The exception has to come out of Apply() with its own type, because the error box takes its
    // message from the failure.
    QVERIFY_THROWS_EXCEPTION(limitcalc::EConvertError,
                             w.Apply(DisplayUpdate::Text(Control::Edit7, "x")));
    QCOMPARE(w.Edit7->text(), QStringLiteral("x"));

    // The same for a check. The pair has already switched over when the handler fails, and nothing
    // switches it back.
    w.RadioButton1->OnClick = [] { throw limitcalc::EInvalidOp(); };
    QVERIFY_THROWS_EXCEPTION(limitcalc::EInvalidOp,
                             w.Apply(DisplayUpdate::Check(Control::RadioButton1)));
    QVERIFY(w.RadioButton1->isChecked());
    QVERIFY(!w.RadioButton2->isChecked());
}

// Kinds and controls travel as plain integers, which a table column holds without registering the
// enumerations; the test casts them back.
void TestMainWindow::applyToWrongKindFails_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("control");
    QTest::newRow("caption of an edit field")
        << int(limitcalc::UpdateKind::Caption) << int(Control::Edit6);
    QTest::newRow("text of a label") << int(limitcalc::UpdateKind::Text) << int(Control::Label5);
    QTest::newRow("check of a panel") << int(limitcalc::UpdateKind::Check) << int(Control::Panel3);
}

void TestMainWindow::applyToWrongKindFails() {
    QFETCH(int, kind);
    QFETCH(int, control);
    // Built member by member because the row chooses the kind at run time, while the named makers
    // each fix one.
    const DisplayUpdate update{limitcalc::UpdateKind(kind), Control(control), "x", false};
    const QString before =
        TextOf(m_window->findChild<QWidget*>(limitcalc::ControlName(Control(control))));
    // The misfit has to be reported before anything is touched: the control's text is the same
    // after the exception as before it.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_window->Apply(update));
    QCOMPARE(TextOf(m_window->findChild<QWidget*>(limitcalc::ControlName(Control(control)))),
             before);
}

void TestMainWindow::readFields() {
    TpnlVisorPri& w = *m_window;
    const limitcalc::FieldTexts start = w.ReadFields();
    // A default-built record holds the design-time texts, so the window and the calculation are
    // held to the same start values.
    const limitcalc::FieldTexts design;  // the design-time values
    QCOMPARE(start.Edit1, design.Edit1);
    QCOMPARE(start.Edit4, design.Edit4);
    QCOMPARE(start.Edit5, design.Edit5);
    QCOMPARE(start.Edit6, design.Edit6);
    QCOMPARE(start.Edit7, design.Edit7);
    QCOMPARE(start.Edit8, design.Edit8);
    QCOMPARE(start.RadioButton2Checked, true);

    EditField* const fields[] = {w.Edit1, w.Edit2, w.Edit3, w.Edit4,
                                 w.Edit5, w.Edit6, w.Edit7, w.Edit8};
    // The fields are filled one after another, and a change handler run in between could rewrite
    // one that has been filled already. The click handler of the radio button is taken off for the
    // same reason.
    for (EditField* field : fields) field->OnChange = nullptr;
    w.RadioButton1->OnClick = nullptr;
    // Each field gets a different text, so two fields swapped in ReadFields() would be noticed:
    // the first holds "1 ç " and the eighth "8 ç ". The accent tests the encoding, and the blank
    // at the end tests that nothing is trimmed.
    for (int i = 0; i < 8; ++i) fields[i]->SetText(QString::fromUtf8("%1 ç ").arg(i + 1));
    w.RadioButton1->SetChecked();
    const limitcalc::FieldTexts read = w.ReadFields();
    const std::string texts[] = {read.Edit1, read.Edit2, read.Edit3, read.Edit4,
                                 read.Edit5, read.Edit6, read.Edit7, read.Edit8};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(texts[i], std::to_string(i + 1) + " \xc3\xa7 ");  // UTF-8, blanks kept
    }
    QVERIFY(read.RadioButton1Checked);
    QVERIFY(!read.RadioButton2Checked);
}

// Each row names the two field texts, the control whose click starts the calculation, and the
// message. 8 with 0 gives the division message and 0 with 0 the invalid-operation one, so the two
// failures must stay apart.
void TestMainWindow::errorBoxFromHandler_data() {
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("edit2");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("text");
    QTest::newRow("not a number") << "abc"
                                  << "4"
                                  << "Edit4"
                                  << "'abc' is not a valid floating point value.";
    QTest::newRow("division by zero") << "8"
                                      << "0"
                                      << "Edit1"
                                      << "Floating point division by zero.";
    QTest::newRow("zero by zero") << "0"
                                  << "0"
                                  << "Edit5"
                                  << "Invalid floating point operation.";
}

void TestMainWindow::errorBoxFromHandler() {
    QFETCH(QString, edit1);
    QFETCH(QString, edit2);
    QFETCH(QString, clicked);
    QFETCH(QString, text);
    // Holds one call of the presenter, so that the number of boxes and their contents can be
    // checked after the click.
    struct Shown {
        QWidget* parent;
        QString title;
        QString text;
    };
    std::vector<Shown> shown;
    // Stands in for the message box, so the click returns at once with nothing to close. It refers
    // to the local list, and cleanup() takes it off again.
    SetErrorPresenter([&](QWidget* parent, const QString& title, const QString& message) {
        shown.push_back({parent, title, message});
    });
    ShowAll();
    m_window->Edit1->setText(edit1);
    m_window->Edit2->setText(edit2);
    // A recognisable text in the result label; if the failing handler still wrote its result, this
    // would be gone.
    m_window->Label5->SetCaption("2 ohms");

    QTest::mouseClick(m_window->findChild<QWidget*>(clicked), Qt::LeftButton);

    // One failure gives one box, not none and not one for each handler on the way out.
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].title, QCoreApplication::applicationName());
    QCOMPARE(shown[0].title, m_window->windowTitle());
    QCOMPARE(shown[0].text, text);
    // The handler ended at its failure: the label and the readouts are as they were.
    QCOMPARE(m_window->Label5->Caption(), QStringLiteral("2 ohms"));
    QCOMPARE(m_window->Panel3->Color(), kTeal);
}

void TestMainWindow::realErrorBoxCloses() {
    ShowAll();
    m_window->Edit1->setText("abc");
    // The values are copied while the box is open, because the box may be gone once the click has
    // returned. The defaults differ from the expected values, so a box that never opens is
    // noticed.
    struct Seen {
        bool box = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    } seen;
    // Arranged before the click, which blocks until the box is closed. A modal window of another
    // kind is closed as well, so the test fails on its checks and does not hang.
    WhenModalBoxOpens([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen = {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
            box->button(QMessageBox::Ok)->click();
        } else {
            modal->close();
        }
    });
    // The click runs Edit1Click, whose refresh fails; the box is modal, so the
    // click returns only once it is closed.
    QTest::mouseClick(m_window->Edit4, Qt::LeftButton);

    QVERIFY(seen.box);
    QCOMPARE(seen.title, QCoreApplication::applicationName());
    QCOMPARE(seen.text, QStringLiteral("'abc' is not a valid floating point value."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The window goes on: the focus is back in the field that had it.
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QTRY_COMPARE(FocusedControl(), QStringLiteral("Edit4"));
}

// Sizes on both sides of the 730 x 535 start: smaller both ways, smaller in one direction, and
// larger both ways.
void TestMainWindow::resizeKeepsLayout_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller") << QSize(320, 240);
    QTest::newRow("narrower") << QSize(500, 535);
    QTest::newRow("lower") << QSize(730, 300);
    QTest::newRow("larger") << QSize(1200, 900);
}

void TestMainWindow::resizeKeepsLayout() {
    QFETCH(QSize, size);
    ShowAll();
    // Positions are taken in window coordinates, so a parent that moved shows up in its children
    // too. Unnamed widgets and Qt's own "qt_" ones are left out, since they are inner parts of
    // other controls.
    auto places = [&] {
        QList<QPair<QString, QRect>> result;
        for (QWidget* widget : m_window->centralWidget()->findChildren<QWidget*>()) {
            if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_")) continue;
            result.append({widget->objectName(),
                           QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size())});
        }
        return result;
    };
    const auto before = places();
    // The same 49 as there are rows in controls_data; a control added to the window needs a row
    // there and a new count here.
    QCOMPARE(before.size(), 49);  // every control of the window

    m_window->resize(size);
    // The size is waited for because a window system may apply it later. The pending events are
    // then handled, so that any layout work set off by the resize is done before the places are
    // compared.
    QTRY_COMPARE(m_window->size(), size);
    QCoreApplication::processEvents();

    QCOMPARE(places(), before);
    const QWidget* bar = m_window->StatusBar1;
    // The bar keeps its place and its 705 pixels of width in a window of 1200 as well as in one of
    // 320: it does not follow the bottom edge or the window's width.
    QCOMPARE(bar->geometry(), QRect(0, 486, 705, 24));
    QCOMPARE(m_window->centralWidget()->pos(), QPoint(0, m_window->menuBar()->height()));
    // In a smaller window the controls are cut off at its edge and not made scrollable.
    for (const QScrollBar* scrollBar : m_window->findChildren<QScrollBar*>()) {
        QVERIFY2(!scrollBar->isVisible(), qPrintable(scrollBar->parentWidget()->objectName()));
    }
}

void TestMainWindow::captionsInTheFileMenusHighlight() {
    // The captions in the menu-highlight colour are painted in exactly the
    // colour the window's own File menu highlights Exit with, and so are
    // those in the highlight colour here; nothing shows the palette's link blue.
    ShowAll();
    // Sampled from the window's own menu, which has to be showing for that; the helper hides it
    // again before the captions are grabbed.
    const QColor menu = PaintedMenuHighlight(m_window->File1, m_window->Exit1);
    QVERIFY(menu.isValid());
    const QColor link = QApplication::palette().color(QPalette::Active, QPalette::Link);
    for (GroupBox* box : {m_window->GroupBox2, m_window->GroupBox3, m_window->GroupBox7,
                          m_window->GroupBox1, m_window->GroupBox4}) {
        QVERIFY2(CaptionShows(box, menu), qPrintable(box->objectName()));
        QVERIFY2(!CaptionShows(box, link), qPrintable(box->objectName()));
    }
}

void TestMainWindow::fieldsOfHiddenAreasLayOutInTheirFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("areaShown");  // else drawn (grabbed) while hidden
    // A mix of plain fields and drop-down boxes from the three data areas, each tested in both
    // ways of being drawn for the first time.
    for (const char* name : {"Edit1", "Edit5", "Edit7", "Edit8", "ComboBox1", "ComboBox2"}) {
        QTest::addRow("%s shown", name) << name << true;
        QTest::addRow("%s drawn hidden", name) << name << false;
    }
}

void TestMainWindow::fieldsOfHiddenAreasLayOutInTheirFont() {
    // The fields of the hidden areas are built under another font than their
    // own and lay their text out in their own when first seen: by then the
    // caret must sit where a field built in that font puts it.
    QFETCH(QString, name);
    QFETCH(bool, areaShown);
    QWidget* widget = m_window->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    auto* box = qobject_cast<QComboBox*>(widget);
    // A drop-down box is tested through its inner field, which lays out the text just as a plain
    // field does.
    QLineEdit* field = box != nullptr ? box->lineEdit() : qobject_cast<QLineEdit*>(widget);
    QVERIFY(field != nullptr);
    // Digits, whose widths differ between the fonts; the caret inside the
    // field's width, so that no scrolling hides the difference.
    const QString text = QStringLiteral("0123456789");
    // The caret stands after "0123", so its place is the width of four digits and shows which font
    // they were laid out in.
    constexpr int kCaret = 4;
    {
        // Signals are held back so that the ten digits do not run the form's change handlers.
        const QSignalBlocker quiet(field);
        field->setText(text);
        field->setCursorPosition(kCaret);
    }
    if (areaShown) {
        ShowAll();
        // Edit8 is hidden on its own account, so showing its area is not enough.
        if (name == "Edit8") field->show();  // shown only for some processors
        QVERIFY(field->isVisible());
    } else {
        (void)field->grab();
        // Confirms that grabbing the field painted it without showing it, which is the case this
        // row is for.
        QVERIFY(!field->isVisible());
    }

    // A field that had the right font before it got its text. Frame, margins, alignment and size
    // are copied from the tested one, so the font used for the layout is what can still move the
    // caret.
    QLineEdit reference;
    reference.setFont(field->font());
    reference.setFrame(field->hasFrame());
    reference.setTextMargins(field->textMargins());
    reference.setAlignment(field->alignment());
    reference.resize(field->size());
    reference.setText(text);
    reference.setCursorPosition(kCaret);
    // Where the caret stands across the field (its height and the text's
    // vertical place follow the widget's own geometry, not the layout).
    const auto caret = [](const QLineEdit* edit) {
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    QCOMPARE(caret(field), caret(&reference));
}

void TestMainWindow::dropDownRowsAre16PixelsHigh() {
    // As high as the boxes' 13 px bold font needs, also in the opened list.
    ShowAll();
    for (DropDown* box : {m_window->ComboBox1, m_window->ComboBox2}) {
        box->showPopup();
        QVERIFY(box->view()->isVisible());
        // The rows are measured in the open list, where the view has laid them out. Each row is
        // checked, since a single row with a taller size hint would push the ones below it down.
        for (int row = 0; row < box->count(); ++row) {
            const QRect place = box->view()->visualRect(box->model()->index(row, 0));
            QCOMPARE(place.height(), 16);
        }
        // The list is closed before the next box opens its own, as an open popup holds the input.
        box->hidePopup();
    }
}

void TestMainWindow::menu() {
    QMenuBar* bar = m_window->MainMenu1;
    QCOMPARE(bar->objectName(), QStringLiteral("MainMenu1"));
    QCOMPARE(m_window->menuBar(), bar);
    // The bar has to be drawn inside the window: its height is part of the layout, and the
    // keyboard tests send their keys to the window.
    QVERIFY(!bar->isNativeMenuBar());
    const QList<QAction*> menus = bar->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->menu(), m_window->File1);
    QCOMPARE(menus[1]->menu(), m_window->Help1);
    // Object names, captions and items together, because the keyboard tests name menus and items
    // by these object names.
    const struct {
        QMenu* menu;
        const char* name;
        const char* caption;
        QAction* item;
        const char* itemName;
        const char* itemCaption;
    } expected[] = {
        {m_window->File1, "File1", "File", m_window->Exit1, "Exit1", "Exit"},
        {m_window->Help1, "Help1", "Help", m_window->Sobre1, "Sobre1", "Sobre"},
    };
    for (const auto& e : expected) {
        QCOMPARE(e.menu->objectName(), QString(e.name));
        QCOMPARE(e.menu->title(), QString(e.caption));  // no '&': no mnemonic
        // Compares the whole list of actions, so an extra item or a separator would fail too.
        QCOMPARE(e.menu->actions(), QList<QAction*>({e.item}));
        QCOMPARE(e.item->objectName(), QString(e.itemName));
        QCOMPARE(e.item->text(), QString(e.itemCaption));
        QVERIFY(e.item->shortcut().isEmpty());
        QVERIFY(e.item->shortcuts().isEmpty());
    }
}

// The menus have no mnemonic letters: F10 opens the first menu, a lone Alt
// puts the bar under the keyboard, the arrows and Enter work from there.
// Shift+F10 opens the focused field's context menu. Keys are pressed on the
// window as the platform delivers them, starting in Edit2.
void TestMainWindow::menusByKeyboard_data() {
    QTest::addColumn<bool>("shown");  // false: during the reveal, nothing shown yet
    // Key names: F10, shift+F10, Alt (a lone press and release), alt+H,
    // Down, Right, Return, Escape, Tab; "focus Name" moves the focus, "show"
    // shows the four areas as the reveal's end does.
    QTest::addColumn<QStringList>("keys");
    // "Menu:Item" (the open menu and its highlighted item), "bar:Menu" (the
    // bar under the keyboard), "context:Item" (a context menu, its first
    // enabled item highlighted, the whole text being selected), "closed" (the
    // window), "none:Control" (nothing open, the focus there)
    QTest::addColumn<QString>("outcome");
    QTest::newRow("F10: File, Exit highlighted") << true << QStringList{"F10"} << "File1:Exit1";
    QTest::newRow("F10 during the reveal") << false << QStringList{"F10"} << "File1:Exit1";
    QTest::newRow("F10, Right: Help, Sobre highlighted")
        << true << QStringList{"F10", "Right"} << "Help1:Sobre1";
    // Two Escapes are needed: the first closes the menu and leaves the bar under the keyboard, the
    // second gives the focus back to the field.
    QTest::newRow("F10, Escape, Escape: back to the field")
        << true << QStringList{"F10", "Escape", "Escape"} << "none:Edit2";
    QTest::newRow("F10, Return: File > Exit closes the window")
        << true << QStringList{"F10", "Return"} << "closed";
    QTest::newRow("a lone Alt: the bar, no menu open") << true << QStringList{"Alt"} << "bar:File1";
    QTest::newRow("a lone Alt during the reveal") << false << QStringList{"Alt"} << "bar:File1";
    QTest::newRow("Alt, Down: File, Exit highlighted")
        << true << QStringList{"Alt", "Down"} << "File1:Exit1";
    QTest::newRow("Alt, Right, Down: Help, Sobre highlighted")
        << true << QStringList{"Alt", "Right", "Down"} << "Help1:Sobre1";
    QTest::newRow("Alt, Escape: back to the field")
        << true << QStringList{"Alt", "Escape"} << "none:Edit2";
    // H is pressed between the press and the release of Alt, so the release may not count as a
    // lone Alt. Help has no letter of its own either, so nothing opens.
    QTest::newRow("Alt+H is no lone Alt") << true << QStringList{"alt+H"} << "none:Edit2";
    QTest::newRow("Shift+F10 in a field: its context menu")
        << true << QStringList{"shift+F10"} << "context:Cut";
    QTest::newRow("Shift+F10 in a drop-down box: its text's context menu")
        << true << QStringList{"focus ComboBox1", "shift+F10"} << "context:Cut";
    // The areas appear only after the menus have been left. The bar must not keep or restore a
    // focus of its own, or Tab would not begin at Edit4.
    QTest::newRow("the menus left during the reveal: Tab then starts the keyboard order")
        << false << QStringList{"F10", "Escape", "Escape", "show", "Tab"} << "none:Edit4";
    // The name after the colon is empty, as no control can have the focus while the areas are
    // hidden.
    QTest::newRow("Shift+F10 with nothing shown opens nothing")
        << false << QStringList{"shift+F10"} << "none:";
}

void TestMainWindow::menusByKeyboard() {
    QFETCH(bool, shown);
    QFETCH(QStringList, keys);
    QFETCH(QString, outcome);
    TpnlVisorPri& window = *m_window;
    if (shown) {
        ShowAll();
        // The tests with the areas shown start in Edit2, the field that "back to the field" refers
        // to; during the reveal there is no such field.
        window.Edit2->setFocus(Qt::TabFocusReason);
    } else {
        window.ShowCentred();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // The native window exists only once the widget has been shown. Keys sent to it go through the
    // application's usual dispatch to focus widget, popup and shortcuts, which sending them to a
    // widget would bypass.
    QWindow* win = window.windowHandle();
    auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    for (const QString& key : keys) {
        if (key == QLatin1String("show")) {
            for (QWidget* area :
                 {static_cast<QWidget*>(window.GroupBox1), static_cast<QWidget*>(window.GroupBox2),
                  static_cast<QWidget*>(window.GroupBox3),
                  static_cast<QWidget*>(window.pnlmMolduraVisor)}) {
                area->show();
            }
        } else if (key.startsWith(QLatin1String("focus "))) {
            window.findChild<QWidget*>(key.mid(6))->setFocus(Qt::TabFocusReason);
        } else if (key == QLatin1String("Alt")) {
            // Alt counts as a modifier while it is down and no longer when it is released, the way
            // a platform reports it.
            QTest::keyPress(win, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(win, Qt::Key_Alt, Qt::NoModifier);
        } else if (key == QLatin1String("alt+H")) {
            QTest::keyPress(win, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyClick(win, Qt::Key_H, Qt::AltModifier);
            QTest::keyRelease(win, Qt::Key_Alt, Qt::NoModifier);
        } else {
            // Splits a name such as "shift+F10" into key and modifiers; the check rejects an entry
            // that holds no key or more than one.
            const QKeySequence sequence(key);
            QVERIFY2(sequence.count() == 1, qPrintable(key));
            QTest::keyClick(win, sequence[0].key(), sequence[0].keyboardModifiers());
        }
        // A menu opens as a popup of its own, once the event loop runs.
        QApplication::processEvents();
    }

    QString got;
    // The order of these questions matters. An open menu usually leaves its title active in the
    // bar as well, so the popup is asked about before the bar, and the focus counts only when
    // neither is in use.
    if (!window.isVisible()) {
        got = QStringLiteral("closed");
    } else if (QMenu* menu = openMenu()) {
        if (menu == window.File1 || menu == window.Help1) {
            got = menu->objectName() + ':' +
                  (menu->activeAction() ? menu->activeAction()->objectName() : QString());
        } else {
            // Strips the mnemonic mark and the shortcut after the tab, so a text like "Cu&t"
            // followed by a tab and "Ctrl+X" is compared as "Cut".
            got = "context:" + (menu->activeAction()
                                    ? menu->activeAction()->text().remove('&').section('\t', 0, 0)
                                    : QString());
        }
    } else if (QAction* active = window.MainMenu1->activeAction()) {
        got = "bar:" + active->menu()->objectName();
    } else {
        got = "none:" + FocusedControl();
    }
    // Popups are closed before the comparison, which returns from the test when it fails and would
    // leave a popup open for the next row. The count of three keeps a popup that refuses to close
    // from looping for ever.
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    QCOMPARE(got, outcome);
    // Nothing was typed into the field.
    QCOMPARE(window.Edit2->text(), QStringLiteral("4"));
}

// Qt's own texts (here a field's context menu) follow the locale's language
// where Qt has a translation for it; the program's own texts never change.
void TestMainWindow::qtTextsInTheLocalesLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("menu");  // the context menu's items, '&' left out
    const QStringList portuguese{"Desfazer", "Refazer", "Recortar",       "Copiar",
                                 "Colar",    "Excluir", "Selecionar tudo"};
    const QStringList english{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
    // Only the Portuguese row expects translated items; the other two show that the English texts
    // stay when the locale calls for no translation.
    QTest::newRow("pt_BR") << QLocale(QStringLiteral("pt_BR")) << portuguese;
    QTest::newRow("C") << QLocale::c() << english;
    QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << english;
}

void TestMainWindow::qtTextsInTheLocalesLanguage() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, menu);
    // The same file is looked for in each row, so without the installed translations the English
    // rows are skipped as well.
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm";
    if (!QFileInfo::exists(qm))
        QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
    LoadQtTranslations(*qApp, locale);
    ShowAll();
    // createStandardContextMenu() hands the menu to its caller, so it is held here and deleted at
    // the end of the test.
    std::unique_ptr<QMenu> context(m_window->Edit1->createStandardContextMenu());
    QStringList items;
    for (QAction* action : context->actions()) {
        if (!action->isSeparator()) items << action->text().remove('&').section('\t', 0, 0);
    }
    // The program's texts stay as they are.
    const QString caption = m_window->File1->title() + '/' + m_window->Exit1->text() + '/' +
                            m_window->Label3->Caption() + '/' + m_window->Panel3->Caption();
    // Deleting a translator also removes it from the application. It happens before the
    // comparisons, because a failed one returns at once and would leave Portuguese texts to the
    // following tests.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) delete translator;
    QCOMPARE(items, menu);
    QCOMPARE(caption, QStringLiteral("File/Exit/Impedância nominal (Ohms)/THRESHOLD"));
}

void TestMainWindow::sobreShowsAboutModally() {
    TForm2 about;
    // The menu item uses the global dialog pointer, which here points to a local dialog; it has to
    // be cleared again before that dialog goes out of scope.
    Form2 = &about;
    ShowAll();
    QPointer<QWidget> modal;
    bool windowBlocked = false;
    WhenModalBoxOpens([&](QWidget* box) {
        modal = box;
        // Application-modal: the main window takes no input while it is open.
        windowBlocked = box->windowModality() == Qt::ApplicationModal;
        box->close();
    });
    m_window->Edit2->setFocus(Qt::OtherFocusReason);
    m_window->Sobre1->trigger();  // returns once the dialog is closed
    // Cleared before the checks, since a failed check returns at once and the pointer would then
    // outlive the dialog.
    Form2 = nullptr;
    QCOMPARE(modal.data(), static_cast<QWidget*>(&about));
    QVERIFY(windowBlocked);
    QVERIFY(!about.isVisible());
    QVERIFY(m_window->isVisible());
    // The main window has the keyboard again, on the control that had it.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_window.get()));
    QCOMPARE(FocusedControl(), QStringLiteral("Edit2"));
}

void TestMainWindow::aboutBuiltAtFirstSobreWithTheColourSinceStart() {
    // The program's own start: nothing of the dialog is built until Help >
    // Sobre, yet its logo shows the colour of every tick since the start.
    m_window.reset();
    // The counters are globals that earlier windows may have advanced; from zero, the colour after
    // a single tick is a known one.
    RedCounter = GreenCounter = BlueCounter = 0;
    ProgramWindows windows;
    TpnlVisorPri& main = windows.Main();
    // Only the reveal and the clock are stopped. The timer behind the colour has to run, as the
    // test waits for its tick.
    for (Timer* timer : {main.Timer1, main.Timer8}) timer->SetEnabled(false);
    QCOMPARE(Form2, nullptr);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QVERIFY2(qobject_cast<TForm2*>(window) == nullptr, "About dialog built at start");
    }
    main.ShowCentred();
    // The limit of 1900 ms ends before a second tick at 2 s, so a red value of 10 means exactly
    // one tick.
    QTRY_COMPARE_WITH_TIMEOUT(RedCounter, 10u, 1900);  // the first colour tick, at 1 s

    QList<QPointer<QWidget>> shown;
    QList<QColor> colours;
    for (int opening = 0; opening < 2; ++opening) {
        // Set up anew for each opening, because a poll serves one box and then deletes itself. The
        // colour is read while the dialog is open.
        WhenModalBoxOpens([&](QWidget* box) {
            shown << box;
            colours << Form2->Panel1->Color();
            box->close();
        });
        main.Sobre1->trigger();  // returns once the dialog is closed
    }
    QVERIFY(Form2 != nullptr);
    QCOMPARE(shown.size(), 2);
    // The list holds guarded pointers, which turn null if the dialog is destroyed. Both being
    // equal to Form2 shows that it was kept and not built again.
    QCOMPARE(shown[0].data(), static_cast<QWidget*>(Form2));
    QCOMPARE(shown[1].data(), static_cast<QWidget*>(Form2));  // one instance for every opening
    // Red is the 10 of the one tick, which came before the dialog existed, so the colour was
    // carried over when it was built. The second opening's colour is not compared, as another tick
    // may have come by then.
    QCOMPARE(colours[0], QColor(10, 100, 246));
    QVERIFY(!Form2->isVisible());
}

// The window is hidden as soon as trigger() returns. No event loop is being ended here;
// endsOnlyWhenMainWindowCloses covers that.
void TestMainWindow::exitCloses() {
    ShowAll();
    QVERIFY(m_window->isVisible());
    m_window->Exit1->trigger();
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::centredTopLeft_data() {
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("expected");
    // Half the spare room on each side: (1920 - 738) / 2 = 591 and (1080 - 558) / 2 = 261.
    QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << QPoint(591, 261);
    QTest::newRow("offscreen default") << QRect(0, 0, 800, 600) << QPoint(31, 21);
    // An odd remainder is rounded down: 1025 - 738 = 287 gives 143, and 769 - 558 = 211 gives 105.
    QTest::newRow("odd spare pixel") << QRect(0, 0, 1025, 769) << QPoint(143, 105);
    QTest::newRow("exact fit") << QRect(0, 0, 738, 558) << QPoint(0, 0);
    // Where the window is larger than the desktop the result stops at the desktop's edge and does
    // not go negative; the next row shows that each direction is treated by itself.
    QTest::newRow("too small") << QRect(0, 0, 640, 480) << QPoint(0, 0);
    QTest::newRow("too narrow only") << QRect(0, 0, 700, 1000) << QPoint(0, 221);
    QTest::newRow("two monitors side by side") << QRect(0, 0, 3840, 1080) << QPoint(1551, 261);
    // The desktop's own origin is added: -1920 + (3840 - 738) / 2 = -1920 + 1551 = -369.
    QTest::newRow("monitor left of the primary")
        << QRect(-1920, 0, 3840, 1080) << QPoint(-369, 261);
}

void TestMainWindow::centredTopLeft() {
    QFETCH(QRect, desktop);
    QFETCH(QPoint, expected);
    QCOMPARE(CentredTopLeft(desktop, kOuterSize), expected);
}

void TestMainWindow::clientSizeFor_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("client");
    QTest::newRow("classic") << kClassicFrame << QSize(730, 535);
    // The frame's sides are taken off the outer size: 738 - 1 - 1 = 736 and 558 - 30 - 1 = 527.
    QTest::newRow("thin frame, tall caption") << QMargins(1, 30, 1, 1) << QSize(736, 527);
    QTest::newRow("no frame") << QMargins() << QSize(738, 558);
}

void TestMainWindow::clientSizeFor() {
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);
    QCOMPARE(ClientSizeFor(frame), client);
}

void TestMainWindow::fittedClientSize_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<int>("menuBar");
    QTest::addColumn<QSize>("client");
    // The designed outer size wherever the 705 x 510 control area fits below
    // the menu bar.
    QTest::newRow("classic frame and menu bar") << kClassicFrame << 19 << QSize(730, 535);
    // The last menu bar height that needs no growth: 535 - 25 leaves exactly the 510 pixels of the
    // control area.
    QTest::newRow("exact fit") << kClassicFrame << 25 << QSize(730, 535);
    QTest::newRow("no frame") << QMargins() << 19 << QSize(738, 558);
    // Grown just enough that it does.
    QTest::newRow("one pixel too tall a menu bar") << kClassicFrame << 26 << QSize(730, 536);
    // 558 - 37 = 521 less the menu bar's 19 would leave 502, so the height grows to 510 + 19 =
    // 529, while the width stays 738 - 2 = 736.
    QTest::newRow("36-px caption bar") << QMargins(1, 36, 1, 1) << 19 << QSize(736, 529);
    QTest::newRow("large menu font") << kClassicFrame << 30 << QSize(730, 540);
    // 738 - 40 = 698 is under 705, so the width grows to 705. The height is judged separately: 535
    // - 19 = 516 is enough and stays.
    QTest::newRow("thick side borders") << QMargins(20, 19, 20, 4) << 19 << QSize(705, 535);
}

void TestMainWindow::fittedClientSize() {
    QFETCH(QMargins, frame);
    QFETCH(int, menuBar);
    QFETCH(QSize, client);
    QCOMPARE(FittedClientSize(frame, menuBar), client);
}

void TestMainWindow::placeInside_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");
    // An outer size, frame included: 646 + 10 by 429 + 29, the client and frame that
    // placeFramed_data uses too.
    const QSize about(656, 458);
    QTest::newRow("fits") << QRect(0, 0, 1280, 1024) << about << QPoint(244, 146);
    // The wanted corner plus the size just reaches the edges: 244 + 656 = 900 and 146 + 458 = 604.
    QTest::newRow("exact fit") << QRect(0, 0, 900, 604) << about << QPoint(244, 146);
    // Moved back by just what sticks out: 800 - 656 = 144 and 600 - 458 = 142.
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << about << QPoint(144, 142);
    QTest::newRow("too low only") << QRect(0, 0, 1280, 560) << about << QPoint(244, 102);
    // The near edges count as well: a corner above or left of the free area moves to its edge, in
    // this direction alone.
    QTest::newRow("panel on top") << QRect(0, 200, 1280, 824) << about << QPoint(244, 200);
    QTest::newRow("panel on the left") << QRect(300, 0, 980, 1024) << about << QPoint(300, 146);
    // Larger than the screen: the top-left corner (the caption bar) inside.
    QTest::newRow("larger than the screen") << QRect(0, 0, 640, 400) << about << QPoint(0, 0);
    QTest::newRow("larger, screen right of another")
        << QRect(1280, 24, 640, 400) << about << QPoint(1280, 24);
}

void TestMainWindow::placeInside() {
    QFETCH(QRect, available);
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceInside(available, QPoint(244, 146), outer), expected);
}

// The client size goes in without its frame, while the returned place is the corner of the frame.
// Moving comes first; the client shrinks only when frame and client together exceed the free area.
void TestMainWindow::placeFramed_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("placedClient");
    QTest::addColumn<QPoint>("frameTopLeft");
    const QMargins icewm(5, 24, 5, 5);
    const QMargins xhdpi(12, 58, 12, 12);
    // clang-format off
    QTest::newRow("fits: as wanted") << QRect(0, 0, 1280, 1024) << QPoint(271, 233) << QSize(728, 529) << icewm << QSize(728, 529) << QPoint(271, 233);
    // The outer size is 639 + 24 = 663 by 411 + 70 = 481, so the corner moves to 800 - 663 = 137
    // and 600 - 481 = 119 and the client keeps its size.
    QTest::newRow("too low: moved up") << QRect(0, 0, 800, 600) << QPoint(244, 146) << QSize(639, 411) << xhdpi << QSize(639, 411) << QPoint(137, 119);
    // Larger than the free area: made smaller, so that the frame's right
    // edge (the close box) and bottom edge are on it.
    QTest::newRow("640 x 480 with a task bar") << QRect(0, 0, 640, 454) << QPoint(0, 0) << QSize(728, 529) << icewm << QSize(630, 425) << QPoint(0, 0);
    // Only the width is cut, to 640 - 10 = 630. The height of 429 + 29 = 458 fits below y 146, so
    // neither it nor y changes.
    QTest::newRow("wider only") << QRect(0, 0, 640, 1024) << QPoint(244, 146) << QSize(646, 429) << icewm << QSize(630, 429) << QPoint(0, 146);
    QTest::newRow("exact fit") << QRect(0, 0, 656, 458) << QPoint(244, 146) << QSize(646, 429) << icewm << QSize(646, 429) << QPoint(0, 0);
    // The client becomes 640 - 10 = 630 by 450 - 29 = 421, and the frame starts at the free area's
    // corner, not at the screen's.
    QTest::newRow("free area beside a panel") << QRect(100, 30, 640, 450) << QPoint(0, 0) << QSize(728, 529) << icewm << QSize(630, 421) << QPoint(100, 30);
    // The frame alone is larger than the area, and 8 - 10 would be negative; the size stops at
    // zero.
    QTest::newRow("a frame wider than the screen") << QRect(0, 0, 8, 8) << QPoint(0, 0) << QSize(728, 529) << icewm << QSize(0, 0) << QPoint(0, 0);
    // clang-format on
}

void TestMainWindow::placeFramed() {
    QFETCH(QRect, available);
    QFETCH(QPoint, wanted);
    QFETCH(QSize, client);
    QFETCH(QMargins, frame);
    QFETCH(QSize, placedClient);
    QFETCH(QPoint, frameTopLeft);
    const limitcalc::ui::FramedPlace place =
        limitcalc::ui::PlaceFramed(available, wanted, client, frame);
    QCOMPARE(place.client, placedClient);
    QCOMPARE(place.frameTopLeft, frameTopLeft);
}

void TestMainWindow::firstShowingCentredLaterKept() {
    // Taken over the whole virtual desktop, so with several monitors the expected place is the
    // middle of them all together.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    m_window->ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->pos(), CentredTopLeft(desktop, kOuterSize));

    // The window is moved away from the centre and hidden, so a second centring could not go
    // unnoticed. pos() is the corner with the frame, as the user last left it.
    m_window->move(5, 7);
    m_window->hide();
    m_window->ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->pos(), QPoint(5, 7));
}

void TestMainWindow::endsOnlyWhenMainWindowCloses_data() {
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("File > Exit") << false;
    QTest::newRow("close button of the frame") << true;
}

void TestMainWindow::endsOnlyWhenMainWindowCloses() {
    QFETCH(bool, byFrame);
    // As in the program: the loop ends when the main window closes, not when a
    // box is closed while no window is visible, and a hidden dialog keeps
    // nothing alive.
    TForm2 about;
    Form2 = &about;
    // Ties the end of the event loop to this window alone, since the application's own rule of
    // quitting with the last window has been switched off by the set-up.
    QuitWhenClosed(m_window.get());
    bool loopWentOnAfterBox = false;
    bool timedOut = false;

    // Runs as soon as the loop starts, before the main window has ever been shown, so the box is
    // the only visible window when it closes.
    QTimer::singleShot(0, m_window.get(), [&] {
        WhenModalBoxOpens([](QWidget* box) { box->close(); });
        QMessageBox::critical(nullptr, "title", "no window is visible");
    });
    // If closing the box had ended the loop, this step would never run and the flag would stay
    // false.
    QTimer::singleShot(300, m_window.get(), [&] {
        loopWentOnAfterBox = true;
        m_window->ShowCentred();
    });
    QTimer::singleShot(500, m_window.get(), [&] {
        if (byFrame) {
            // What the platform sends to the window for its close button or
            // the close key.
            QCloseEvent close;
            QCoreApplication::sendEvent(m_window->windowHandle(), &close);
        } else {
            // The other way out, through the menu item; both rows have to end the loop with the
            // same exit code.
            m_window->Exit1->trigger();
        }
    });
    // Ends a loop that nothing else ends, so the test fails after 10 seconds and does not hang.
    // Its exit code of 1 and the flag keep this apart from a normal end with 0.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);

    const int result = QCoreApplication::exec();
    // Cleared before the first check, because the local dialog is destroyed on an early return as
    // well.
    Form2 = nullptr;
    QVERIFY(!timedOut);
    QCOMPARE(result, 0);
    QVERIFY(loopWentOnAfterBox);
    QVERIFY(!m_window->isVisible());
}

// The images are made by the program's own functions. The second column is the size of the colour
// table, not the number of colours that appear in the picture.
void TestMainWindow::icons_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("colours");
    QTest::newRow("window") << WindowIconImage() << 256;
    QTest::newRow("task bar") << TaskbarIconImage() << 16;
}

void TestMainWindow::icons() {
    QFETCH(QImage, image);
    QFETCH(int, colours);
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    // For an indexed image this is the length of the colour table; the colours really used are
    // counted below.
    QCOMPARE(image.colorCount(), colours);
    // Rounded corners show the desktop through; the picture itself is opaque.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);
    QSet<QRgb> used;
    // pixel() looks the index up in the colour table, so the set holds distinct colours with their
    // alpha. Eight or more of them rule out a blank or nearly blank picture.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) used.insert(image.pixel(x, y));
    QVERIFY(used.size() >= 8);
    QVERIFY(!QApplication::windowIcon().isNull());
}

// Builds the QApplication and runs the slots. The class with Q_OBJECT is defined in this source
// file, so the generated meta-object code has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
