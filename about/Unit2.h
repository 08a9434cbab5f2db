#pragma once

#include <QDialog>

// The About dialog: created once, hidden, right after the main window; shown
// modally by Help > Sobre and hidden again by OK or the close box.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    // Shows the dialog modally; returns when it is closed (the cancel result).
    int ShowModal();
};

// The single instance, created at program start.
extern TForm2* Form2;
