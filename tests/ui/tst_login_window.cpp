/*
 * Drives the login window, the window for a new password and the self-closing reminder without a
 * user: fields are filled through their object names, and a scripted prompter records the messages
 * that would otherwise be shown. For the login tests a temporary folder holds the password store,
 * and a global state object receives the chosen language and the access level. A login attempt
 * reads the password field, checks it against the store and the built-in passwords, and then
 * either reports an error or raises the level and emits Logged_In. The spies on signals are
 * therefore set up before the action they watch.
 */
#include "common/Scripted_Prompter.h"
#include "i18n/Language.h"
#include "ui/FrmAccess.h"
#include "ui/FrmPassword.h"
#include "ui/Reminder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ui;

class Tst_Login_Window : public QObject {
    Q_OBJECT
private slots:
    void language_choice_switches_captions_back_and_forth()
    {
        // The folder is declared before the store that uses its path. Locals are destroyed in
        // reverse order, so the folder is removed only after the store is gone.
        QTemporaryDir dir;
        app::Global_State global;
        security::Password_Store store(dir.path(), security::Hash_Cost::Minimal);
        Scripted_Prompter prompter;
        FrmAccess login(global, store, security::Builtin_Passwords::Factory(), prompter);
        QCOMPARE(global.Language, i18n::Language::English);  // until a language is chosen
        auto* chinese = login.findChild<QRadioButton*>("Language_Option(1)");
        auto* english = login.findChild<QRadioButton*>("Language_Option(0)");
        QVERIFY(english->isChecked());
        // Choosing a language acts at once, on the shared state as well as on the captions of the
        // open window, with no need to log in first.
        chinese->click();
        QCOMPARE(global.Language, i18n::Language::Chinese);
        QCOMPARE(login.windowTitle(), QStringLiteral("登录"));
        QCOMPARE(login.findChild<QLabel*>("Label1")->text(), QStringLiteral("输入口令："));
        QCOMPARE(login.findChild<QPushButton*>("cmdOK")->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(login.findChild<QGroupBox*>("Frame1")->title(), QStringLiteral("语言"));
        // Qt's own standard buttons follow the language too.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        // The picture beside an option selects it like the option itself.
        QTest::mouseClick(login.findChild<QLabel*>("Image1(0)"), Qt::LeftButton);
        QVERIFY(english->isChecked());
        QCOMPARE(global.Language, i18n::Language::English);
        QCOMPARE(login.windowTitle(), QStringLiteral("Security Access"));
        QCOMPARE(login.findChild<QPushButton*>("cmdCancel")->text(), QStringLiteral("&EXIT"));
        // Going back to English has to withdraw the Chinese translation of Qt's own texts too.
        // Otherwise standard buttons would stay Chinese beside English captions.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void wrong_then_right_password()
    {
        QTemporaryDir dir;
        app::Global_State global;
        security::Password_Store store(dir.path(), security::Hash_Cost::Minimal);
        // The password is stored before the login window is built, and in the Engineer line, which
        // is what decides the level granted at the end.
        QVERIFY(store.Change_Password(security::Store_Line::Engineer, "eng", nullptr));
        Scripted_Prompter prompter;
        FrmAccess login(global, store, security::Builtin_Passwords::Factory(), prompter);
        QSignalSpy logged_in(&login, &FrmAccess::Logged_In);
        auto* field = login.findChild<QLineEdit*>("txtPassword");
        QCOMPARE(field->maxLength(), 16);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        field->setText("nope");
        login.Try_Login();
        QCOMPARE(prompter.asked, QStringList{"Error|Password error! Please try again!"});
        // A refused password is cleared from the field, which is why the text is set again before
        // each further attempt.
        QCOMPARE(field->text(), QString());
        // A refusal must leave no trace of a login: no signal and no access level.
        QCOMPARE(logged_in.count(), 0);
        QCOMPARE(global.AccessLevel, app::Access_Level::None);

        // The language is changed between two attempts on the same window, so the error text has
        // to be chosen when it is shown and not when the window is built.
        login.findChild<QRadioButton*>("Language_Option(1)")->click();
        field->setText("nope");
        login.Try_Login();
        QCOMPARE(prompter.asked.last(), QStringLiteral("Error|口令错误！ 请重试！"));

        field->setText("eng");
        login.Try_Login();
        QCOMPARE(logged_in.count(), 1);
        // The signal carries the level as a number. The Engineer level is 3, and the shared state
        // must agree with it.
        QCOMPARE(logged_in.first().first().toInt(), 3);
        QCOMPARE(global.AccessLevel, app::Access_Level::Engineer);
    }

    void unreadable_store_allows_only_built_in_passwords()
    {
        QTemporaryDir dir;
        // A folder takes the place of the password file, so opening it as a file fails even for a
        // user with full rights, where a change of file permissions might have no effect.
        QVERIFY(QDir(dir.path()).mkdir("pw.dat"));
        app::Global_State global;
        security::Password_Store store(dir.path(), security::Hash_Cost::Minimal);
        Scripted_Prompter prompter;
        FrmAccess login(global, store, security::Builtin_Passwords::Factory(), prompter);
        QSignalSpy logged_in(&login, &FrmAccess::Logged_In);
        login.Try_Login();  // empty password
        QCOMPARE(logged_in.count(), 0);
        // Two messages are recorded, and the one about the unreadable store comes first, so the
        // user learns the cause before anything else is said.
        QCOMPARE(prompter.asked.size(), 2);
        QVERIFY(prompter.asked.first().contains("cannot be read"));
    }

    void password_window_requires_two_equal_entries()
    {
        Scripted_Prompter prompter;
        FrmPassword window(i18n::Language::Chinese, prompter);
        QCOMPARE(window.windowTitle(), QStringLiteral("修改密码"));
        QCOMPARE(window.findChild<QPushButton*>("cmdCancel")->text(), QStringLiteral("取消"));
        window.findChild<QLineEdit*>("txtPassword")->setText("Secret");
        // The entries differ only in the case of one letter, so they count as equal only if the
        // comparison ignores case, which it must not.
        window.findChild<QLineEdit*>("txtPassword_Re")->setText("secret");
        window.findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(!window.SetPassword);
        QCOMPARE(prompter.asked, QStringList{"警告|新密码输入不一致, 请重新输入"});
        // After a mismatch the second entry is kept, so it can be corrected instead of typed
        // again. The test then changes this field alone.
        QCOMPARE(window.findChild<QLineEdit*>("txtPassword_Re")->text(), QStringLiteral("secret"));
        window.findChild<QLineEdit*>("txtPassword_Re")->setText("Secret");
        window.findChild<QPushButton*>("cmdOK")->click();
        // SetPassword tells the caller whether New_Password may be used. It turns true only once
        // OK finds both entries equal, and Cancel leaves it false, as the second window below
        // shows.
        QVERIFY(window.SetPassword);
        QCOMPARE(window.New_Password(), QStringLiteral("Secret"));

        // The last argument names the level whose password is being changed, and the window builds
        // its caption from it.
        FrmPassword english(i18n::Language::English, prompter, nullptr, QStringLiteral("Technician"));
        QCOMPARE(english.findChild<QPushButton*>("cmdCancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(english.findChild<QLabel*>("Level_Label")->text(), QStringLiteral("The password of the Technician level"));
        english.findChild<QPushButton*>("cmdCancel")->click();
        QVERIFY(!english.SetPassword);
    }

    void reminder_closes_itself()
    {
        // The last argument is the time in milliseconds after which the note closes.
        Reminder note(i18n::Language::Chinese, nullptr, 50);
        QCOMPARE(note.windowTitle(), QStringLiteral("提示"));
        QCOMPARE(note.findChild<QLabel*>("Label110")->text(), QStringLiteral("写入完成"));
        QSignalSpy finished(&note, &QDialog::finished);
        note.show();
        // wait runs the event loop, without which the timer of the note could not fire. It returns
        // at the first signal, so the 2000 ms are an upper limit for a slow machine and not a
        // fixed delay.
        QVERIFY(finished.wait(2000));
        QVERIFY(!note.isVisible());
    }
};

QTEST_MAIN(Tst_Login_Window)
#include "tst_login_window.moc"
