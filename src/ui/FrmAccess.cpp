/*
 * Shows the password dialog, switches its captions as a language is picked, and turns the entered
 * password into an access level. The language choice is written at once to the shared global state
 * and the password store, so messages after it follow the new language. OK runs the login, which
 * journals the attempt and stores the level before it either keeps the dialog open for another try
 * or hides it and emits Logged_In. The exit button quits the application without a login.
 */
#include "ui/FrmAccess.h"

#include "access/Login.h"
#include "app/Command_Line.h"
#include "journal/Journal.h"
#include "i18n/Language.h"
#include "ui/Qt_Translations.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

namespace {
const i18n::Bilingual Window_Caption{"Security Access", "登录"};
const i18n::Bilingual Language_Caption{"Language", "语言"};
const i18n::Bilingual Prompt_Caption{"Enter password:", "输入口令："};
const i18n::Bilingual Ok_Caption{"&OK", "确定(&O)"};
const i18n::Bilingual Exit_Caption{"&EXIT", "退出(&E)"};
const i18n::Bilingual Password_Error{"Password error! Please try again!", "口令错误！ 请重试！"};
// The password field takes no more characters than this; further typing is refused and a longer
// paste is cut.
constexpr int Password_Length = 16;

// The picture beside a language option: the language's own word in the options' brown.
class Language_Picture final : public QLabel {
public:
    Language_Picture(QWidget* parent, const QString& name, const QString& word, QRadioButton* option)
        : QLabel(word, parent), option_(option)
    {
        setObjectName(name);
        setStyleSheet(QStringLiteral("color: rgb(128, 64, 0); font-weight: bold;"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // click() acts like the user's own click and emits clicked, which the dialog listens to.
        // setChecked() would move the mark without changing the language.
        if (event->button() == Qt::LeftButton) option_->click();
    }

private:
    QRadioButton* option_;
};
}  // namespace

// The window flags ask for a title bar without a close button. The global state, store and
// prompter are held by reference and must outlive the dialog; the built-in passwords are moved in
// and belong to it.
FrmAccess::FrmAccess(app::Global_State& global, security::Password_Store& store, security::Builtin_Passwords builtin,
                     comlink::Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      global_(global),
      store_(store),
      builtin_(std::move(builtin)),
      prompter_(prompter)
{
    setObjectName(QStringLiteral("FrmAccess"));
    frame1_ = Frame(this, QStringLiteral("Frame1"), QStringLiteral("Language"));
    auto* language_layout = new QGridLayout(frame1_);
    const QString words[2] = {QStringLiteral("English"), QString::fromUtf8("中文")};
    // The option buttons share the frame as parent, which makes them exclusive: checking one
    // unchecks the other.
    for (int i = 0; i < 2; ++i) {
        option_[i] = Named<QRadioButton>(frame1_, Indexed("Language_Option", i));
        language_layout->addWidget(option_[i], i, 0);
        language_layout->addWidget(new Language_Picture(frame1_, Indexed("Image1", i), words[i], option_[i]), i, 1);
        connect(option_[i], &QRadioButton::clicked, this, &FrmAccess::On_Language_Option);
    }
    // Checking by code does not emit clicked, so On_Language_Option does not run here and the
    // global language stays as it was until the user picks one.
    option_[0]->setChecked(true);
    language_layout->setColumnStretch(2, 1);

    label1_ = Label(this, QStringLiteral("Label1"), QStringLiteral("Enter password:"));
    txtPassword_ = Named<QLineEdit>(this, QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtPassword_->setMaxLength(Password_Length);
    cmdOK_ = Button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    // Enter in the password field presses the default button and so tries the login.
    cmdOK_->setDefault(true);
    cmdCancel_ = Button(this, QStringLiteral("cmdCancel"), QStringLiteral("&EXIT"));
    connect(cmdOK_, &QPushButton::clicked, this, &FrmAccess::Try_Login);
    connect(cmdCancel_, &QPushButton::clicked, qApp, &QApplication::quit);

    auto* layout = new QGridLayout(this);
    layout->addWidget(frame1_, 0, 0, 1, 2);
    layout->addWidget(label1_, 1, 0, 1, 2);
    layout->addWidget(txtPassword_, 2, 0, 1, 2);
    layout->addWidget(cmdOK_, 3, 0);
    layout->addWidget(cmdCancel_, 3, 1);
    setWindowTitle(QStringLiteral("Security Access"));
    // The size is fixed while the English captions are set, so the Chinese ones must fit into it.
    // The width is at least 300 and the height is the layout's own: a hint of 220 by 180 becomes
    // 300 by 180.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    txtPassword_->setFocus();
}

void FrmAccess::On_Language_Option()
{
    // One of the two options is always checked, so English unchecked means Chinese.
    const bool chinese = !option_[0]->isChecked();
    global_.Language = chinese ? i18n::Language::Chinese : i18n::Language::English;
    Use_Qt_Translations(global_.Language);
    store_.Set_Language(global_.Language);
    Apply_Captions(chinese);
}

void FrmAccess::Apply_Captions(bool chinese)
{
    setWindowTitle(Window_Caption.Pick(chinese));
    frame1_->setTitle(Language_Caption.Pick(chinese));
    label1_->setText(Prompt_Caption.Pick(chinese));
    cmdOK_->setText(Ok_Caption.Pick(chinese));
    cmdCancel_->setText(Exit_Caption.Pick(chinese));
}

void FrmAccess::Try_Login()
{
    QString store_problem;
    // The lockout is made anew from the store's folder at each attempt; the dialog itself keeps no
    // count of failures.
    security::Login_Lockout lockout(store_.Folder());
    const security::Login_Outcome login = security::Guarded_Login(store_, builtin_, txtPassword_->text(), lockout, &store_problem);
    const int level = login.level;
    // A problem with the store is reported whether or not the login succeeds, and before any
    // message about the password.
    if (!store_problem.isEmpty()) prompter_.Information(QStringLiteral("Error"), store_problem);
    {
        // Every login of the window is journaled with how it ended (never the password).
        journal::Context context;
        // The caption is taken in English whatever the window's language, so journal entries do
        // not vary with it.
        context.access_level = app::Access_Level_Caption(static_cast<app::Access_Level>(level), i18n::Language::English);
        context.tool = QStringLiteral("kplconfig ") + app::Version_Text();
        journal::Record_Login(store_.Folder(), context, login.wait_seconds, level != 0);
    }
    // The level is stored before Logged_In is emitted, so receivers can read it from the global
    // state. A failed attempt stores 0.
    global_.AccessLevel = static_cast<app::Access_Level>(level);
    if (level == 0) {
        txtPassword_->clear();
        // The test is whether a wait is present, not how long it is: a wait of 30 seconds gives
        // the wait message with 30, none gives the password error.
        const QString why = login.wait_seconds ? security::Login_Lockout::Wait_Message(*login.wait_seconds, global_.Language)
                                               : Password_Error.Pick(global_.Language);
        prompter_.Information(QStringLiteral("Error"), why);
        return;
    }
    hide();
    emit Logged_In(level);
}

}  // namespace ui
