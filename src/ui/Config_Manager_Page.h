#pragma once
#include "i18n/Language.h"
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {

// " Config Manager ": what is loaded, who is logged in, and the configuration commands.
class Config_Manager_Page : public QWidget {
    Q_OBJECT
public:
    explicit Config_Manager_Page(i18n::Language Language, QWidget* parent = nullptr);
    QLabel* Module_Label;
    QLabel* Access_Label;
    QLabel* FileLoad_Label;
    QPushButton* Read_Command;
    QPushButton* Write_Command;
    QCheckBox* Fast_Write_Check;  // off: the documented write, a full reply window per register
    QPushButton* Save_Command;
    QPushButton* Load_Command;
    QPushButton* Compare_Command;  // a menu: with a file, with the controller
    QAction* Compare_File_Action;
    QAction* Compare_Controller_Action;
    QPushButton* Report_Command;   // "Print / Export PDF...": a menu of the two
    QAction* Report_Pdf_Action;
    QAction* Report_Print_Action;
    QPushButton* History_Command;  // the journal of changes, and the configurations kept before writes
    QPushButton* Exit_Command;
};

}  // namespace ui
