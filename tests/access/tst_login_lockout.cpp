// Guessed passwords: five wrong in a row lock the login for 30 s, each further lockout doubles the
// wait up to 15 minutes, the right password after a wait starts again; the count is shared by every
// program on the data folder and survives a restart. On a clock the test moves.
#include "access/Login.h"
#include "access/Login_Lockout.h"
#include "access/Password_Store.h"

#include <QTemporaryDir>
#include <QTest>

using namespace security;

class Tst_Login_Lockout : public QObject {
    Q_OBJECT
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC);
    std::function<QDateTime()> Clock() { return [this] { return now; }; }

private slots:
    void five_failures_lock_and_the_wait_doubles()
    {
        QTemporaryDir dir;
        Login_Lockout lockout(dir.path(), Clock());
        for (int i = 1; i < Login_Lockout::Max_Failures; ++i) QCOMPARE(lockout.Record(false), std::nullopt);
        QCOMPARE(lockout.Wait_Seconds(), std::nullopt);
        QCOMPARE(lockout.Record(false), std::optional(30));  // the fifth
        QCOMPARE(lockout.Wait_Seconds(), std::optional(30));
        now = now.addSecs(29);
        QCOMPARE(lockout.Wait_Seconds(), std::optional(1));
        // Each wrong password after a wait locks again, for twice as long, up to 15 minutes.
        const int waits[] = {60, 120, 240, 480, 900, 900};
        for (const int wait : waits) {
            now = now.addSecs(Login_Lockout::Longest_Wait_S);
            QCOMPARE(lockout.Wait_Seconds(), std::nullopt);
            QCOMPARE(lockout.Record(false), std::optional(wait));
        }
        // The right password after the wait: the count starts again.
        now = now.addSecs(Login_Lockout::Longest_Wait_S);
        QCOMPARE(lockout.Record(true), std::nullopt);
        for (int i = 1; i < Login_Lockout::Max_Failures; ++i) QCOMPARE(lockout.Record(false), std::nullopt);
        QCOMPARE(lockout.Record(false), std::optional(30));
    }

    void the_count_is_shared_and_survives_a_restart()
    {
        QTemporaryDir dir;
        for (int run = 0; run < Login_Lockout::Max_Failures - 1; ++run)  // one wrong password per program run
            QCOMPARE(Login_Lockout(dir.path(), Clock()).Record(false), std::nullopt);
        QCOMPARE(Login_Lockout(dir.path(), Clock()).Record(false), std::optional(30));
        QCOMPARE(Login_Lockout(dir.path(), Clock()).Wait_Seconds(), std::optional(30));
        QVERIFY(QFile(dir.filePath("login-lockout.json")).permissions() ==
                (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
    }

    // The login refuses during a lockout, the right password too, and names the wait; the built-in
    // superuser password counts like any other.
    void a_locked_login_refuses_every_password()
    {
        QTemporaryDir dir;
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        QVERIFY(store.Change_Password(Store_Line::Engineer, "right", nullptr));
        Login_Lockout lockout(dir.path(), Clock());
        const Builtin_Passwords builtin = Builtin_Passwords::Load(dir.path());
        Login_Outcome outcome;
        for (int i = 0; i < Login_Lockout::Max_Failures; ++i) outcome = Guarded_Login(store, builtin, "guess", lockout, nullptr);
        QCOMPARE(outcome.level, 0);
        QCOMPARE(outcome.wait_seconds, std::optional(30));
        outcome = Guarded_Login(store, builtin, "right", lockout, nullptr);
        QCOMPARE(outcome.level, 0);
        QVERIFY(outcome.wait_seconds);
        now = now.addSecs(31);
        outcome = Guarded_Login(store, builtin, "right", lockout, nullptr);
        QCOMPARE(outcome.level, 3);
        QCOMPARE(outcome.wait_seconds, std::nullopt);
        QVERIFY(Login_Lockout::Wait_Message(30, i18n::Language::Chinese).contains("30"));
    }
};

QTEST_GUILESS_MAIN(Tst_Login_Lockout)
#include "tst_login_lockout.moc"
