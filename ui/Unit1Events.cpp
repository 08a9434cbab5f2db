// The input-event handlers of the main window.
#include "Unit1.h"

void TpnlVisorPri::ConnectEvents() {}
void TpnlVisorPri::Edit1Click() {}
void TpnlVisorPri::Edit2Click() {}
void TpnlVisorPri::Edit3Click() {}
void TpnlVisorPri::Edit6Click() {}
void TpnlVisorPri::Edit6Change() {}
void TpnlVisorPri::Edit7Click() {}
void TpnlVisorPri::Edit7Change() {}
void TpnlVisorPri::ComboBox1Click() {}
void TpnlVisorPri::ComboBox1Change() {}
void TpnlVisorPri::ComboBox2Click() {}
void TpnlVisorPri::ComboBox2Change() {}
void TpnlVisorPri::RadioButton1Click() {}
void TpnlVisorPri::RadioButton2Click() {}
void TpnlVisorPri::Button1Click() {}
void TpnlVisorPri::Button1MouseMove() {}
void TpnlVisorPri::Button2Click() {}
void TpnlVisorPri::Button3Click() {}
void TpnlVisorPri::Button4Click() {}
void TpnlVisorPri::Button5Click() {}
