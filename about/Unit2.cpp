#include "Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName("Form2");
    setWindowTitle("SOBRE...");
}

int TForm2::ShowModal() {
    exec();
    return QDialog::Rejected;
}
