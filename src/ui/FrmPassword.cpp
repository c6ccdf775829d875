/*
 * Builds a small dialog with two masked fields and accepts it only when both hold the same text.
 * The outcome is left in SetPassword, and the text is fetched with New_Password() afterwards. OK
 * compares the fields and either closes the dialog or keeps it open for another try; Cancel closes
 * it with the flag false. Nothing is stored or sent here: that is left to the caller.
 */
#include "ui/FrmPassword.h"

#include "i18n/Language.h"
#include "ui/Widgets.h"

#include <QGridLayout>
#include <QLineEdit>

namespace ui {

namespace {
const i18n::Bilingual Window_Caption{"Change Password", "修改密码"};
const i18n::Bilingual Enter_Caption{"Enter new password:", "输入新密码"};
const i18n::Bilingual Reenter_Caption{"Re-Enter new password:", "再次输入新密码"};
const i18n::Bilingual Ok_Caption{"OK", "确定"};
const i18n::Bilingual Cancel_Caption{"Cancel", "取消"};
const i18n::Bilingual For_Level{"The password of the %1 level", "%1级别的密码"};
const i18n::Bilingual Mismatch_Title{"Warning", "警告"};
const i18n::Bilingual Mismatch_Text{"New passwords error, Please try again!", "新密码输入不一致, 请重新输入"};
}  // namespace

// These window flags give a title bar without a close button, so the dialog is left by its buttons
// or the keyboard. Escape rejects it without passing through On_OK(), and SetPassword keeps its
// initial false.
FrmPassword::FrmPassword(i18n::Language Language, comlink::Prompter& prompter, QWidget* parent, const QString& level)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), language_(Language), prompter_(prompter)
{
    setObjectName(QStringLiteral("FrmPassword"));
    setWindowTitle(Window_Caption.Pick(Language));
    setMinimumWidth(320);  // the whole title shows
    auto* layout = new QGridLayout(this);
    if (!level.isEmpty()) {
        // Which password this changes: the level the user logged in with.
        QLabel* which = Label(this, QStringLiteral("Level_Label"), For_Level.Pick(Language).arg(level));
        which->setStyleSheet(QStringLiteral("font-weight: bold;"));
        // Row 5 lies below the buttons in row 4: the grid goes by these numbers, not by the order
        // of the calls.
        layout->addWidget(which, 5, 0, 1, 2);
    }
    layout->addWidget(Label(this, Indexed("Label1", 0), Enter_Caption.Pick(Language)), 0, 0, 1, 2);
    txtPassword_ = Named<QLineEdit>(this, QStringLiteral("txtPassword"));
    layout->addWidget(txtPassword_, 1, 0, 1, 2);
    layout->addWidget(Label(this, Indexed("Label1", 1), Reenter_Caption.Pick(Language)), 2, 0, 1, 2);
    txtPassword_Re_ = Named<QLineEdit>(this, QStringLiteral("txtPassword_Re"));
    layout->addWidget(txtPassword_Re_, 3, 0, 1, 2);
    for (QLineEdit* field : {txtPassword_, txtPassword_Re_}) {
        field->setEchoMode(QLineEdit::Password);
        field->setMaxLength(16);
    }
    auto* ok = Button(this, QStringLiteral("cmdOK"), Ok_Caption.Pick(Language));
    auto* cancel = Button(this, QStringLiteral("cmdCancel"), Cancel_Caption.Pick(Language));
    ok->setDefault(true);
    layout->addWidget(ok, 4, 0);
    layout->addWidget(cancel, 4, 1);
    connect(ok, &QPushButton::clicked, this, &FrmPassword::On_OK);
    connect(cancel, &QPushButton::clicked, this, [this] {
        SetPassword = false;
        reject();
    });
}

// Returns whatever the first field holds, even after a cancel, so SetPassword has to be checked
// first.
QString FrmPassword::New_Password() const { return txtPassword_->text(); }

void FrmPassword::On_OK()
{
    // The comparison is exact, including case. Two empty fields count as equal, so the confirmed
    // password can be empty.
    if (txtPassword_Re_->text() != txtPassword_->text()) {
        prompter_.Information(Mismatch_Title.Pick(language_), Mismatch_Text.Pick(language_));
        txtPassword_->setFocus();
        return;
    }
    // Set before accept(), so that whoever reacts to the dialog's end already finds it true.
    SetPassword = true;
    accept();
}

}  // namespace ui
