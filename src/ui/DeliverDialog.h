#pragma once
#include "i18n/Language.h"
#include <QDialog>

class QLabel;
class QProgressBar;

namespace ui {

// The progress of a configuration write, with a Cancel that stops it after the register in flight.
class DeliverDialog : public QDialog {
    Q_OBJECT
public:
    DeliverDialog(i18n::Language Language, bool& CancelWrite, QWidget* parent = nullptr);

    // The percentage; 100 closes the window (and starts it again from 0). While a cancel is pending
    // every new value reads 0.
    void Set_Progress(int percent);
    int Progress() const { return DeliverProgress; }

private:
    bool& CancelWrite;
    int DeliverProgress = 0;
    QLabel* Label1;
    QProgressBar* Deliver_ProgressBar;
};

}  // namespace ui
