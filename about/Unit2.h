#pragma once

#include <QColor>
#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <QSize>

#include <cstdint>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMoveEvent;
class QPushButton;
class QShowEvent;
class QTimer;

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

// The About dialog: created once, hidden, right after the main window; shown
// modally by Help > Sobre and hidden again by OK or the close box. Its colour
// timer runs from creation to the end of the program, shown or hidden.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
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

    // The colour of the counters' low 8 bits (red, green, blue).
    static QColor CounterColor();

    // The outer size and screen position of the dialog's window frame.
    static constexpr QSize kOuterSize{656, 458};
    // Where the dialog does not fit at that position in the screen's
    // available area, it is moved the least that puts it inside.
    static constexpr QPoint kFramePosition{244, 146};

    // The frame assumed while the desktop has told of none (no window
    // manager, the offscreen platform): 4-px borders left, right and below,
    // and a 19-px caption bar above that takes in the top border. The main
    // window assumes the same.
    static constexpr QMargins kClassicFrame{4, 19, 4, 4};

    // The client size for a frame of the given thickness, so that the outer
    // size is kOuterSize.
    //   ClientSizeFor(kClassicFrame) == QSize(648, 435)
    //   ClientSizeFor(QMargins()) == QSize(656, 458)
    static QSize ClientSizeFor(const QMargins& frame);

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
    void moveEvent(QMoveEvent* event) override;

private:
    void CreateLabels();
    void FitOuterSize();
    // Moves the dialog, of outer size `outer`, from where it was wanted at
    // its showing the least that puts it inside its screen's available area;
    // where it fits, it stays there (at first kFramePosition).
    void KeepOnScreen(const QSize& outer);
    bool m_frameKnown = false;
    QPoint m_wantedPosition = kFramePosition;
};

// The single instance, created at program start.
extern TForm2* Form2;
