#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ui {

// " Setup ": the serial port, remote control and password settings.
class Setup_Page : public QWidget {
    Q_OBJECT
public:
    explicit Setup_Page(QWidget* parent = nullptr);
    QLabel* Parity_Label;  // "No": the line has no parity
    QPushButton* Comm_Log_Command;  // opens the communication log
    QComboBox* COM_Combo;
    QCheckBox* Control_Check;
    QGroupBox* Frame2_82;
    QGroupBox* Frame2_83;
    QGroupBox* Frame2_84;
    QPushButton* OperatorPass_Command;
    QPushButton* TechnicianPass_Command;
    QPushButton* EngineerPass_Command;
    QSpinBox* ModulePass_text[4];
    QPushButton* ModulePassSet_Command;
};

}  // namespace ui
