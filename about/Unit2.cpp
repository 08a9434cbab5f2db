#include "Unit2.h"

#include "AboutWidgets.h"
#include "DesktopLooks.h"
#include "Logo.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <utility>

#include <array>

using limitcalc::about::BevelPanel;
using limitcalc::about::CaptionLabel;
using limitcalc::about::HatchBand;
using limitcalc::about::PreferredFamily;
using limitcalc::about::TransparentImage;

TForm2* Form2 = nullptr;

namespace {
std::function<TForm2*()>& Form2Builder() {
    static std::function<TForm2*()> builder;
    return builder;
}
}  // namespace

TForm2* EnsureForm2() {
    if (Form2 == nullptr && Form2Builder()) Form2 = Form2Builder()();
    return Form2;
}

void SetForm2Builder(std::function<TForm2*()> builder) { Form2Builder() = std::move(builder); }

std::uint32_t RedCounter = 0;
std::uint32_t GreenCounter = 0;
std::uint32_t BlueCounter = 0;

namespace {

const QColor kBlue(0, 0, 255);

constexpr int kTitleHeight = 54;
constexpr int kLineHeight = 16;
constexpr int kTitlePixels = 47;
constexpr int kTextPixels = 15;
constexpr int kDialogPixels = 11;
// Letter spacing, in percent, of the substitute for the texts' face.
constexpr qreal kSubstituteSpacing = 97;
// How far the drawn shadow of the substitute title font falls, down and right.
constexpr int kTitleShadow = 3;

// The title's face where it is installed; it carries its own shadow.
const QString kTitleFamily = QStringLiteral("Imprint MT Shadow");

QString SansFamily() {
    return PreferredFamily({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
}

QString TitleSubstituteFamily() {
    return PreferredFamily({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

enum class Look { Title, Text, BlueText };

struct LabelRow {
    CaptionLabel* TForm2::*member;
    const char* name;
    int left;
    int top;
    Look look;
    QString caption;
};

// The dialog's labels in the order they are created. The purpose statement
// reads across Label11 and Label13 on one line and Label12 on the next.
std::array<LabelRow, 16> LabelRows() {
    const QString article = QStringLiteral("Como calcular o limiter de pico");
    return {{
        {&TForm2::Label1, "Label1", 16, 5, Look::Title, QStringLiteral("Calculadora de ")},
        {&TForm2::Label2, "Label2", 67, 64, Look::Title, QStringLiteral("Limiter ")},
        {&TForm2::Label3, "Label3", 17, 132, Look::Text, QStringLiteral("Desenvolvido por: ")},
        {&TForm2::Label4, "Label4", 39, 153, Look::BlueText,
         QStringLiteral("==>Equipe limitcalc: Software")},
        {&TForm2::Label5, "Label5", 39, 172, Look::BlueText,
         QStringLiteral("==>Equipe limitcalc: Equações ")},
        {&TForm2::Label6, "Label6", 39, 191, Look::BlueText,
         QStringLiteral("==>Equipe limitcalc: Supervisão")},
        {&TForm2::Label8, "Label8", 17, 219, Look::Text, QStringLiteral("Apoio: ")},
        {&TForm2::Label9, "Label9", 39, 240, Look::BlueText,
         QStringLiteral("==>Projeto limitcalc - www.example.org")},
        {&TForm2::Label14, "Label14", 328, 241, Look::BlueText,
         QStringLiteral("contato@example.org")},
        {&TForm2::Label10, "Label10", 39, 260, Look::BlueText,
         QStringLiteral("==>Oficina limitcalc - oficina.example.org")},
        {&TForm2::Label15, "Label15", 13, 289, Look::Text, QStringLiteral("Créditos:")},
        {&TForm2::Label16, "Label16", 39, 311, Look::BlueText,
         QStringLiteral("==>Equipe limitcalc - ") + article},
        {&TForm2::Label11, "Label11", 17, 337, Look::Text,
         QStringLiteral("Este software foi desenvolvido para")},
        {&TForm2::Label13, "Label13", 273, 337, Look::Text,
         QStringLiteral("especificar os parâmetros de peaklimiter na")},
        {&TForm2::Label12, "Label12", 17, 353, Look::Text,
         QStringLiteral("proteção de alto falantes e drivers. ")},
        {&TForm2::Label7, "Label7", 17, 382, Look::Text,
         QStringLiteral("Leia o artigo - ") + article},
    }};
}

}  // namespace

ColourClock::ColourClock(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ColourClock::Tick);
    m_timer->start();
}

void ColourClock::Attach(TForm2* dialog) { m_dialog = dialog; }

void ColourClock::Tick() {
    m_ticked = true;
    if (m_dialog != nullptr) {
        m_dialog->Timer1Timer();
    } else {
        TForm2::AdvanceCounters();
    }
}

TForm2::TForm2(QWidget* parent, ColourClock* clock) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("SOBRE..."));
    // An ordinary resizable frame with system menu, minimise and maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);

    QPalette fill = palette();
    fill.setColor(QPalette::Window, limitcalc::ui::kMoneyGreen);
    setPalette(fill);
    setAutoFillBackground(true);

    // The position is the frame's top-left corner. Until a window manager
    // reports its frame, the classic one is assumed; FitOuterSize() corrects
    // the client size once the real frame is known.
    move(kFramePosition);
    resize(ClientSizeFor(kClassicFrame));

    CreateLabels();
    // The dialog's own font comes after the labels, whose fonts override all
    // of it: a new label sizes itself once in the inherited font before it
    // gets its own, and in the application's font, loaded already, that costs
    // nothing, where this one would be loaded from disk for that alone.
    QFont base(SansFamily());
    base.setPixelSize(kDialogPixels);
    setFont(base);

    Shape1 = new HatchBand(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(9, 119, 416, 9);

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(460, 16, 169, 113);
    // The design colour until the first tick, then the colour the ticks made.
    Panel1->SetColor(clock != nullptr && clock->Ticked() ? CounterColor() : kBlue);

    Image1 = new TransparentImage(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(6, 6, 156, 100);
    Image1->SetPicture(limitcalc::about::DrawLogo());

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(547, 378, 92, 33);
    QFont buttonFont(SansFamily());
    buttonFont.setPixelSize(kDialogPixels);
    buttonFont.setBold(true);
    BitBtn1->setFont(buttonFont);
    // Enter activates OK wherever the focus is; it is the only control that
    // can take the focus anyway.
    BitBtn1->setAutoDefault(true);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);

    // Armed at creation (or at the program's start, for the clock's) and never
    // stopped: the colour keeps cycling while the dialog is hidden, and the
    // modal loop keeps delivering its ticks.
    // Without the program's clock the dialog runs one of its own.
    if (clock == nullptr) clock = new ColourClock(this);
    m_clock = clock;
    Timer1 = clock->Timer();
    clock->Attach(this);
}

TForm2::~TForm2() {
    // The clock goes on with the counters alone.
    if (m_clock) m_clock->Attach(nullptr);
}

void TForm2::CreateLabels() {
    const bool titleFaceInstalled =
        QFontDatabase::families().contains(kTitleFamily, Qt::CaseInsensitive);
    QFont title(titleFaceInstalled ? kTitleFamily : TitleSubstituteFamily());
    title.setPixelSize(kTitlePixels);
    title.setBold(true);
    title.setItalic(true);

    QFont text(SansFamily());
    text.setPixelSize(kTextPixels);
    text.setBold(true);
    if (text.family() != QStringLiteral("MS Sans Serif")) {
        // The substitute runs wider than the bitmap face the layout was made
        // for; tightened a little, "...desenvolvido para" (Label11) keeps a
        // blank's width before "especificar..." (Label13) on the same line.
        text.setLetterSpacing(QFont::PercentageSpacing, kSubstituteSpacing);
    }

    for (const LabelRow& row : LabelRows()) {
        const bool isTitle = row.look == Look::Title;
        auto* label = new CaptionLabel(this, isTitle ? kTitleHeight : kLineHeight);
        label->setObjectName(QString::fromLatin1(row.name));
        label->setFont(isTitle ? title : text);
        if (row.look == Look::BlueText) {
            QPalette blue = label->palette();
            blue.setColor(QPalette::WindowText, kBlue);
            label->setPalette(blue);
        }
        if (isTitle && !titleFaceInstalled) label->SetDropShadow(kTitleShadow);
        label->move(row.left, row.top);
        label->SetCaption(row.caption);
        this->*row.member = label;
    }
}

int TForm2::ShowModal() {
    if (isVisible()) {
        raise();
        activateWindow();
        return QDialog::Rejected;
    }
    // Every way out (OK, the close box) closes with the cancel result.
    return exec();
}

void TForm2::BitBtn1Click() { close(); }

void TForm2::AdvanceCounters() {
    RedCounter += 10;
    BlueCounter -= 10;
    GreenCounter += 100;
}

void TForm2::Timer1Timer() {
    AdvanceCounters();
    Panel1->SetColor(CounterColor());  // repaints the panel and the logo over it
}

QColor TForm2::CounterColor() {
    return QColor(static_cast<int>(RedCounter & 0xffu), static_cast<int>(GreenCounter & 0xffu),
                  static_cast<int>(BlueCounter & 0xffu));
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // There is no cancel key: Escape must not close the dialog.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::setVisible(bool visible) {
    // Placed before Qt creates and maps the window: a window manager takes a
    // position given then as the frame's, where one given later may be taken
    // as the client area's.
    if (visible && !isVisible()) {
        m_wantedPosition = pos();
        if (m_frameKnown) {
            const limitcalc::ui::FramedPlace place = PlaceInFrame(m_frame);
            if (size() != place.client) resize(place.client);
            if (pos() != place.frameTopLeft) move(place.frameTopLeft);
        } else {
            // Until the frame is known, the outer size is the designed one
            // (the classic frame).
            KeepOnScreen(kOuterSize);
        }
    }
    QDialog::setVisible(visible);
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window manager reports its frame only once the window is mapped; the
    // dialog is then sized and placed again by it, at every showing (one
    // may move it elsewhere as it maps it).
    delete m_placer;  // a placer of the last showing still watching
    m_placer = new limitcalc::ui::FramePlacer(this, [this](const QMargins& frame) {
        m_frameKnown = true;
        m_frame = frame;
        return PlaceInFrame(frame);
    });
    BitBtn1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm2::KeepOnScreen(const QSize& outer) {
    // Its OK button and close box must stay reachable: the dialog is modal
    // and has no cancel key.
    const QScreen* screen = QGuiApplication::screenAt(m_wantedPosition);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QPoint place =
        limitcalc::ui::PlaceInside(screen->availableGeometry(), m_wantedPosition, outer);
    if (place != pos()) move(place);
}

limitcalc::ui::FramedPlace TForm2::PlaceInFrame(const QMargins& frame) const {
    const QSize client = FittedClientSize(frame);
    const QScreen* screen = QGuiApplication::screenAt(m_wantedPosition);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {client, m_wantedPosition};
    return limitcalc::ui::PlaceFramed(screen->availableGeometry(), m_wantedPosition, client, frame);
}

QSize TForm2::ClientSizeFor(const QMargins& frame) { return kOuterSize.shrunkBy(frame); }

QSize TForm2::FittedClientSize(const QMargins& frame) const {
    QRect controls;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) controls |= child->geometry();
    }
    return ClientSizeFor(frame).expandedTo(QSize(controls.right() + 1, controls.bottom() + 1));
}
