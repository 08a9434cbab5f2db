#pragma once

// The main window: every input field of the calculator, the three readout
// panels, "CALCULAR", the menu and the status bar. Its handlers are named after
// the control and the event (Button1Click, Edit7Change, Timer3Timer) and stay
// thin: they call the core's operations and apply the display updates those
// give back.

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <vector>

#include "CalcState.h"
#include "Calculation.h"
#include "Clock.h"
#include "Controls.h"
#include "DisplayUpdate.h"

class QAction;
class QKeyEvent;

class TpnlVisorPri : public QMainWindow, public limitcalc::DisplaySink {
    Q_OBJECT
public:
    explicit TpnlVisorPri(QWidget* parent = nullptr);
    ~TpnlVisorPri() override;

    // The calculator's one state, owned by the window.
    limitcalc::CalcState& State() { return m_state; }
    const limitcalc::CalcState& State() const { return m_state; }

    // The current texts of the input fields and the radio buttons' states.
    limitcalc::FieldTexts ReadFields() const;

    // Applies one display update of the core at once (DisplaySink).
    void Apply(const limitcalc::DisplayUpdate& update) override;

    // Readout looks of Panel3, Panel4, Panel5.
    void MarkResultsStale();  // money green on teal, the three headings
    void ApplyFreshLook();    // black on white, captions kept

    // Shows the window, centred on the whole desktop on its first showing.
    void ShowCentred();

    // ---- Handlers: input events ----
    void Edit1Click();  // Edit1, Edit4, Edit5
    void Edit2Click();
    void Edit3Click();
    void Edit6Click();
    void Edit6Change();
    void Edit7Click();
    void Edit7Change();
    void ComboBox1Click();
    void ComboBox1Change();
    void ComboBox2Click();
    void ComboBox2Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void Button1Click();
    void Button1MouseMove();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    // ---- Handlers: menu ----
    void exit1Click();
    void Sobre1Click();
    // ---- Handlers: timers (start-up reveal and clock) ----
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void Timer6Timer();
    void Timer7Timer();
    void Timer8Timer();

    // Re-reads the regional formats of the clock and the decimal separator.
    void ReadRegionalSettings();

    // ---- Controls, by their names in the window ----
    limitcalc::ui::GroupBox* GroupBox1 = nullptr;
    limitcalc::ui::GroupBox* GroupBox2 = nullptr;
    limitcalc::ui::GroupBox* GroupBox3 = nullptr;
    limitcalc::ui::GroupBox* GroupBox4 = nullptr;
    limitcalc::ui::GroupBox* GroupBox5 = nullptr;
    limitcalc::ui::GroupBox* GroupBox6 = nullptr;
    limitcalc::ui::GroupBox* GroupBox7 = nullptr;
    limitcalc::ui::Label* Label1 = nullptr;
    limitcalc::ui::Label* Label2 = nullptr;
    limitcalc::ui::Label* Label3 = nullptr;
    limitcalc::ui::Label* Label4 = nullptr;
    limitcalc::ui::Label* Label5 = nullptr;
    limitcalc::ui::Label* Label6 = nullptr;
    limitcalc::ui::Label* Label7 = nullptr;
    limitcalc::ui::Label* Label9 = nullptr;
    limitcalc::ui::Label* Label10 = nullptr;
    limitcalc::ui::Label* Label11 = nullptr;
    limitcalc::ui::Label* Label12 = nullptr;
    limitcalc::ui::Label* Label13 = nullptr;
    limitcalc::ui::Label* Label14 = nullptr;
    limitcalc::ui::Label* Label15 = nullptr;
    limitcalc::ui::Label* Label16 = nullptr;
    limitcalc::ui::Label* Label17 = nullptr;
    limitcalc::ui::Label* Label18 = nullptr;
    limitcalc::ui::Label* Label19 = nullptr;
    limitcalc::ui::Label* Label20 = nullptr;
    limitcalc::ui::EditField* Edit1 = nullptr;
    limitcalc::ui::EditField* Edit2 = nullptr;
    limitcalc::ui::EditField* Edit3 = nullptr;
    limitcalc::ui::EditField* Edit4 = nullptr;
    limitcalc::ui::EditField* Edit5 = nullptr;
    limitcalc::ui::EditField* Edit6 = nullptr;
    limitcalc::ui::EditField* Edit7 = nullptr;
    limitcalc::ui::EditField* Edit8 = nullptr;
    limitcalc::ui::DropDown* ComboBox1 = nullptr;
    limitcalc::ui::DropDown* ComboBox2 = nullptr;
    limitcalc::ui::RadioButton* RadioButton1 = nullptr;
    limitcalc::ui::RadioButton* RadioButton2 = nullptr;
    limitcalc::ui::PushButton* Button1 = nullptr;
    limitcalc::ui::PushButton* Button2 = nullptr;
    limitcalc::ui::PushButton* Button3 = nullptr;
    limitcalc::ui::PushButton* Button4 = nullptr;
    limitcalc::ui::PushButton* Button5 = nullptr;
    limitcalc::ui::Panel* pnlmMolduraVisor = nullptr;
    limitcalc::ui::Panel* Panel1 = nullptr;
    limitcalc::ui::Panel* Panel3 = nullptr;
    limitcalc::ui::Panel* Panel4 = nullptr;
    limitcalc::ui::Panel* Panel5 = nullptr;
    limitcalc::ui::StatusBar* StatusBar1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Sobre1 = nullptr;
    limitcalc::ui::Timer* Timer1 = nullptr;
    limitcalc::ui::Timer* Timer2 = nullptr;
    limitcalc::ui::Timer* Timer3 = nullptr;
    limitcalc::ui::Timer* Timer4 = nullptr;
    limitcalc::ui::Timer* Timer5 = nullptr;
    limitcalc::ui::Timer* Timer6 = nullptr;
    limitcalc::ui::Timer* Timer7 = nullptr;
    limitcalc::ui::Timer* Timer8 = nullptr;

protected:
    bool event(QEvent* event) override;  // the regional settings' change notice
    // F10 opens the menu bar, Shift+F10 the focused control's context menu.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab with no control focused yet starts at one end of the keyboard order.
    bool focusNextPrevChild(bool next) override;

private:
    void OpenMenuBar();             // the first menu, its first item highlighted
    void OpenContextMenuOfFocus();  // as the Menu key opens it
    void BuildControls();
    void BuildMenu();
    void BuildTimers();    // the timers and their handlers (with the clock)
    void ConnectEvents();  // the input events to their handlers

    limitcalc::CalcState m_state;
    std::vector<QWidget*> m_keyboardOrder;  // every control that takes the focus, in Tab order
    bool m_shownBefore = false;
    limitcalc::ui::ClockFormats m_clockFormats;
};

// The program's one main window.
extern TpnlVisorPri* pnlVisorPri;
