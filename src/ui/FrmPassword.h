#pragma once
#include "i18n/Language.h"
#include "link/Prompter.h"

#include <QDialog>

class QLineEdit;

namespace ui {

// Asks for a new password twice. SetPassword is true when the user confirmed two equal entries.
class FrmPassword : public QDialog {
    Q_OBJECT
public:
    // `level`: the access level whose password changes, named in the window.
    FrmPassword(i18n::Language Language, comlink::Prompter& prompter, QWidget* parent = nullptr, const QString& level = {});

    bool SetPassword = false;
    QString New_Password() const;

private:
    void On_OK();
    i18n::Language language_ = i18n::Language::English;
    comlink::Prompter& prompter_;
    QLineEdit* txtPassword_;
    QLineEdit* txtPassword_Re_;
};

}  // namespace ui
