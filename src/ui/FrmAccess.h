#pragma once
#include "access/Builtin_Passwords.h"
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "link/Prompter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace ui {

// The login window: language choice and password. A successful login emits Logged_In with the
// level; the caller opens the main window for levels 1 to 4 and ends the program at level 5.
class FrmAccess : public QDialog {
    Q_OBJECT
public:
    FrmAccess(app::Global_State& global, security::Password_Store& store, security::Builtin_Passwords builtin,
              comlink::Prompter& prompter, QWidget* parent = nullptr);

    // Pressing OK.
    void Try_Login();

signals:
    void Logged_In(int level);

private:
    void On_Language_Option();
    void Apply_Captions(bool chinese);

    app::Global_State& global_;
    security::Password_Store& store_;
    security::Builtin_Passwords builtin_;
    comlink::Prompter& prompter_;
    QGroupBox* frame1_;
    QRadioButton* option_[2];
    QLabel* label1_;
    QLineEdit* txtPassword_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace ui
