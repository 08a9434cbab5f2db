#pragma once

#include <QColor>
#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>

#include "WindowPlacement.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMoveEvent;
class QPushButton;
class QShowEvent;
class QTimer;
class TForm2;

namespace limitcalc::about {
class BevelPanel;
class CaptionLabel;
class HatchBand;
class TransparentImage;
}  // namespace limitcalc::about

// The colour counters of the logo panel: one set for the whole program, 0 at
// start, changed only by the colour tick. They wrap modulo 2^32 (unsigned, so
// wrapping is defined); only their low 8 bits are used.
extern std::uint32_t RedCounter;
extern std::uint32_t GreenCounter;
extern std::uint32_t BlueCounter;

// The logo's colour timer, armed when the clock is made (at program start,
// right after the main window) and ticking every 1000 ms until it is
// destroyed, whether the dialog has been built yet or not: before, each tick
// advances the colour counters alone; once a dialog is attached, its
// Timer1Timer() takes the ticks, so the panel shows the colour the cycle has
// reached as if the dialog had existed all along.
//   clock made at t = 0, dialog built at t = 3.5 s -> Panel1 shows tick 3's
//   colour RGB(30, 44, 226), tick 4 comes at t = 4 s.
class ColourClock : public QObject {
    Q_OBJECT
public:
    explicit ColourClock(QObject* parent = nullptr);
    QTimer* Timer() const { return m_timer; }
    // Whether the timer has ticked at least once.
    bool Ticked() const { return m_ticked; }
    // The dialog that takes the ticks from now on; nullptr: the counters alone.
    void Attach(TForm2* dialog);

private:
    void Tick();
    QTimer* m_timer;
    TForm2* m_dialog = nullptr;
    bool m_ticked = false;
};

// The About dialog: created once, hidden, and shown modally by Help > Sobre,
// hidden again by OK or the close box. Its colour timer runs from creation to
// the end of the program, shown or hidden. Given a running ColourClock, the
// dialog takes the clock's timer as its Timer1, and its panel starts in the
// colour the clock's ticks have reached (pure blue before the first one);
// without one it arms a clock of its own and starts pure blue.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr, ColourClock* clock = nullptr);
    ~TForm2() override;

    // Shows the dialog modally; every other window takes no input meanwhile,
    // while all timers keep ticking. Returns when the dialog is closed (by OK
    // or the close box), always with the cancel result QDialog::Rejected.
    // Called while the dialog is already showing, it only raises it.
    int ShowModal();

    // Click of OK: closes the dialog, as the close box does.
    void BitBtn1Click();

    // The colour tick, every 1000 ms: RedCounter += 10, BlueCounter -= 10,
    // GreenCounter += 100, then Panel1 takes the colour of their low 8 bits.
    //   after tick 1 from zero counters: RGB(10, 100, 246); tick 128: black.
    void Timer1Timer();

    // The counters' step of the colour tick alone, without a panel to colour.
    static void AdvanceCounters();

    // The colour of the counters' low 8 bits (red, green, blue).
    static QColor CounterColor();

    // The outer size and screen position of the dialog's window frame.
    static constexpr QSize kOuterSize{656, 458};
    // Where the dialog does not fit at that position in the screen's
    // available area, it is moved the least that puts it inside.
    static constexpr QPoint kFramePosition{244, 146};

    // The frame assumed while the desktop has told of none, the main
    // window's (no window manager, the offscreen platform).
    static constexpr QMargins kClassicFrame = limitcalc::ui::kClassicFrame;

    // The client size for a frame of the given thickness, so that the outer
    // size is kOuterSize.
    //   ClientSizeFor(kClassicFrame) == QSize(648, 435)
    //   ClientSizeFor(QMargins()) == QSize(656, 458)
    static QSize ClientSizeFor(const QMargins& frame);
    // The client size inside a frame of the given thickness: ClientSizeFor(),
    // grown where that would cut off a control (a tall caption bar), so that
    // every control shows whole, OK included (547, 378, 92 x 33).
    //   FittedClientSize(kClassicFrame) == QSize(648, 435)
    //   FittedClientSize(QMargins(4, 66, 4, 4)) == QSize(648, 411)
    QSize FittedClientSize(const QMargins& frame) const;

    // ---- Controls, by their names in the dialog ----
    limitcalc::about::CaptionLabel* Label1 = nullptr;  // title, first line
    limitcalc::about::CaptionLabel* Label2 = nullptr;  // title, second line
    limitcalc::about::CaptionLabel* Label3 = nullptr;
    limitcalc::about::CaptionLabel* Label4 = nullptr;
    limitcalc::about::CaptionLabel* Label5 = nullptr;
    limitcalc::about::CaptionLabel* Label6 = nullptr;
    limitcalc::about::CaptionLabel* Label7 = nullptr;
    limitcalc::about::CaptionLabel* Label8 = nullptr;
    limitcalc::about::CaptionLabel* Label9 = nullptr;
    limitcalc::about::CaptionLabel* Label10 = nullptr;
    limitcalc::about::CaptionLabel* Label11 = nullptr;
    limitcalc::about::CaptionLabel* Label12 = nullptr;
    limitcalc::about::CaptionLabel* Label13 = nullptr;
    limitcalc::about::CaptionLabel* Label14 = nullptr;
    limitcalc::about::CaptionLabel* Label15 = nullptr;
    limitcalc::about::CaptionLabel* Label16 = nullptr;
    limitcalc::about::HatchBand* Shape1 = nullptr;
    limitcalc::about::BevelPanel* Panel1 = nullptr;
    limitcalc::about::TransparentImage* Image1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Showing keeps the dialog on the screen (KeepOnScreen).
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateLabels();
    // Moves the dialog, of outer size `outer`, from where it was wanted at
    // its showing the least that puts it inside its screen's available area;
    // where it fits, it stays there (at first kFramePosition).
    void KeepOnScreen(const QSize& outer);
    // Its client size and place inside the reported frame: fitted, then
    // narrowed and moved as PlaceFramed() does from where it was wanted.
    limitcalc::ui::FramedPlace PlaceInFrame(const QMargins& frame) const;
    bool m_frameKnown = false;
    QMargins m_frame;
    QPointer<QObject> m_placer;
    QPoint m_wantedPosition = kFramePosition;
    QPointer<ColourClock> m_clock;
};

// The single instance: built at its first use (EnsureForm2), then kept until
// the program ends.
extern TForm2* Form2;

// Form2, built first by the builder the program's start has set when it does
// not exist yet; nullptr when there is neither.
TForm2* EnsureForm2();

// Sets the builder EnsureForm2() calls (an empty function: none). It returns
// the dialog it built, which EnsureForm2() keeps in Form2.
void SetForm2Builder(std::function<TForm2*()> builder);
