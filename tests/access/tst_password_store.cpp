/*
 * Runs the password store, the login levels, the built-in passwords and the choice of data folder
 * against real files in temporary folders. Tests put a store in place through Change_Password or
 * write its bytes directly, then log in and compare the level, the problem text or the file's
 * content. Login goes through the separate steps of reading and matching, while Check_Login is
 * used where the problem text or a damaged file matters. Permission bits and a FIFO are checked
 * through POSIX calls.
 */
#include "access/Builtin_Passwords.h"
#include "app/Data_Folder.h"
#include "access/Login.h"
#include "access/Password_Store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace security;

namespace {
QByteArray Read_All(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison with expected content fails
    // rather than stops.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write_All(const QString& path, const QByteArray& bytes)
{
    // WriteOnly truncates, so earlier content is gone, and the bytes are on file once f is
    // destroyed at the end. A failed QVERIFY leaves this helper only; the calling test runs on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

// The levels compared below are 0 for no match, 1 operator, 2 technician, 3 engineer, 4 superuser
// and 5 special. The shared built-in passwords are the factory ones, whatever a test saves in its
// own folder. Hash_Cost::Minimal is used throughout to keep the many hashes cheap.
class Tst_Password_Store : public QObject {
    Q_OBJECT
    Builtin_Passwords builtin = Builtin_Passwords::Factory();

    // Reads the store anew for each attempt, so a change made just before is seen. A store that
    // cannot be read gives -1, which no expected level equals, so it cannot pass for a refused
    // password.
    int Login(Password_Store& store, const QString& typed)
    {
        Store_Lines lines;
        if (!store.Prepare_And_Read(lines, nullptr)) return -1;
        return Login_Level(lines, builtin, typed);
    }

private slots:
    void fresh_store_and_built_in_passwords()
    {
        QTemporaryDir dir;
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        // All three lines of a new store are empty, and an empty password matches an empty line;
        // the highest, engineer, wins. This login also creates the file checked next.
        QCOMPARE(Login(store, ""), 3);
        QVERIFY(QFile::exists(store.Store_Path()));
        QCOMPARE(QFileInfo(store.Store_Path()).size(), 0);
        QCOMPARE(Login(store, "secret"), 0);
        QCOMPARE(Login(store, "QOPAX"), 4);
        QCOMPARE(Login(store, "VELMUR"), 5);
        // The built-in passwords are compared with their case.
        QCOMPARE(Login(store, "qopax"), 0);
    }

    void named_data_folder_is_created()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("new/nested");
        // Neither "new" nor "new/nested" exists yet, so Data_Folder has to create both levels
        // before the store can write there.
        Password_Store store(app::Data_Folder(folder), Hash_Cost::Minimal);
        QCOMPARE(Login(store, ""), 3);
        QVERIFY(QFile::exists(QDir(folder).filePath("pw.dat")));
    }

    // One data folder for both programs: --data-dir, a portable program folder, else the user's own.
    void one_rule_chooses_the_data_folder_data()
    {
        QTest::addColumn<QString>("given");    // --data-dir, relative to the test's folder
        QTest::addColumn<QString>("program");  // the program's folder: "portable", "read-only" or a system path
        QTest::addColumn<QString>("chosen");   // relative to the test's folder; empty: refused
        QTest::newRow("--data-dir") << "named" << "portable" << "named";
        QTest::newRow("portable") << "" << "portable" << "portable";
        QTest::newRow("installed in /usr/bin") << "" << "/usr/bin" << "user/kplconfig";
        QTest::newRow("a read-only program folder") << "" << "read-only" << "user/kplconfig";
        QTest::newRow("--data-dir that is a file") << "a-file" << "portable" << "";
        QTest::newRow("--data-dir under a file") << "a-file/below" << "portable" << "";
    }
    void one_rule_chooses_the_data_folder()
    {
        QFETCH(QString, given);
        QFETCH(QString, program);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        // An empty name stays empty, so a row without --data-dir does not turn into the temporary
        // folder itself.
        const auto at = [&](const QString& name) { return name.isEmpty() ? QString() : dir.filePath(name); };
        QVERIFY(QDir().mkpath(at("portable")) && QDir().mkpath(at("read-only")));
        Write_All(at("a-file"), "x");
        // The write permission goes only after the folder exists; the owner may still list and
        // enter it.
        QVERIFY(QFile::setPermissions(at("read-only"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const bool as_root = ::geteuid() == 0;  // root writes anywhere: a read-only folder is no test there
        // In a data-driven test QSKIP leaves out the current row only; the other rows still run as
        // root.
        if (as_root && program == "read-only") QSKIP("root may write into a read-only folder");
        QString error;
        // A program path starting with "/" is passed as it stands, so the /usr/bin row tests the
        // system path and not a folder below dir.
        const QString folder = app::Choose_Data_Folder(at(given), program.startsWith('/') ? program : at(program), at("user"), &error);
        QCOMPARE(folder, at(chosen));
        // An error text is expected exactly when no folder is chosen.
        QCOMPARE(error.isEmpty(), !chosen.isEmpty());
        if (!chosen.isEmpty()) QVERIFY(QFileInfo(folder).isDir());
    }

    // The order checked is engineer, technician, operator, then the built-in passwords; the first
    // match decides the level.
    void comparison_order()
    {
        QTemporaryDir dir;
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        QVERIFY(store.Change_Password(Store_Line::Operator, "op", nullptr));
        QVERIFY(store.Change_Password(Store_Line::Technician, "tech", nullptr));
        // Only the engineer line is empty: an empty password still gets engineer.
        QCOMPARE(Login(store, ""), 3);
        QVERIFY(store.Change_Password(Store_Line::Engineer, "eng", nullptr));
        QCOMPARE(Login(store, "eng"), 3);
        QCOMPARE(Login(store, "tech"), 2);
        QCOMPARE(Login(store, "op"), 1);
        QCOMPARE(Login(store, "Op"), 0);
        // With all three lines set, no line is left for an empty password to match.
        QCOMPARE(Login(store, ""), 0);
        // The same password on two levels gives the higher one; a store line beats a built-in.
        QVERIFY(store.Change_Password(Store_Line::Technician, "op", nullptr));
        QCOMPARE(Login(store, "op"), 2);
        QVERIFY(store.Change_Password(Store_Line::Operator, "QOPAX", nullptr));
        // Level 1 and not 4: a match in the store ends the search, even when a built-in password
        // would give more.
        QCOMPARE(Login(store, "QOPAX"), 1);
    }

    // The file holds one line each for operator, technician and engineer, ended by CR LF, and then
    // a filler without a line end. Splitting at LF therefore gives four parts, and the first three
    // keep their CR.
    void store_layout_keeps_no_password_in_the_clear()
    {
        QTemporaryDir dir;
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        Write_All(store.Store_Path(), "");  // a short store grows to three lines
        QVERIFY(store.Change_Password(Store_Line::Technician, "Hunter2", nullptr));
        const QByteArray content = Read_All(store.Store_Path());
        QVERIFY(!content.contains("Hunter2"));
        const QList<QByteArray> parts = content.split('\n');
        // The operator line is empty, so the file opens with a bare CR LF and the technician's
        // hash follows at once.
        QVERIFY(content.startsWith("\r\n$argon2id$"));
        QCOMPARE(parts.size(), 4);
        QVERIFY(parts[1].endsWith('\r'));
        QCOMPARE(parts[2], QByteArray("\r"));
        // The filler is 1001 bytes long and holds no LF, or the part count above would differ.
        QCOMPARE(parts[3].size(), 1001);
        QCOMPARE(content.count('\n'), 3);
        // A rewrite keeps the other lines as they were and changes only the filler.
        QVERIFY(store.Change_Password(Store_Line::Engineer, "boss", nullptr));
        const QByteArray again = Read_All(store.Store_Path());
        // The technician's hash must come back byte for byte: it is copied, not made again with a
        // new salt.
        QCOMPARE(again.split('\n')[1], parts[1]);
        QVERIFY(again.split('\n')[3] != parts[3]);
        // An empty new password empties its line.
        QVERIFY(store.Change_Password(Store_Line::Engineer, "", nullptr));
        QCOMPARE(Read_All(store.Store_Path()).split('\n')[2], QByteArray("\r"));
    }

    void installer_log_step()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("ST6UNST.LOG");
        // The log must be there before the first login, because the entry is added when the store
        // is created. Its lines end in a bare LF, and the last one has no end at all.
        Write_All(log, "first\nsecond");
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        QCOMPARE(Login(store, ""), 3);
        // Both old lines now end in CR LF, and the new entry names the store with native
        // separators in the local 8-bit encoding.
        const QByteArray expected = "first\r\nsecond\r\nACTION: PrivateFile:  \"" +
                                    QDir::toNativeSeparators(dir.filePath("pw.dat")).toLocal8Bit() + "\"\r\n";
        QCOMPARE(Read_All(log), expected);
        QCOMPARE(Login(store, ""), 3);  // the store exists now: the log is left alone
        QCOMPARE(Read_All(log), expected);
        // On a case-sensitive file system, a log written under this other spelling would show up
        // as a second file.
        QVERIFY(!QFile::exists(dir.filePath("ST6UNST.LoG")));
    }

    void unreadable_and_unwritable_store()
    {
        QTemporaryDir dir;
        // A directory is used because permission bits alone would not stop a test run as root.
        QVERIFY(QDir(dir.path()).mkdir("pw.dat"));  // not a file: cannot be read or replaced
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        Store_Lines lines;
        QString error;
        QVERIFY(!store.Prepare_And_Read(lines, &error));
        QVERIFY(error.contains("pw.dat"));
        // Emptied so that the next check cannot pass on the text left by the failed read.
        error.clear();
        QVERIFY(!store.Change_Password(Store_Line::Engineer, "x", &error));
        QVERIFY(error.contains("pw.dat"));
    }

    // Each row damages the store in one way and names a part of the problem text it must cause.
    // The last three rows are well-formed hashes whose cost numbers are too high, so they must be
    // refused for the cost and not for the format.
    void damaged_stores_let_only_the_built_in_passwords_in_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray hash = Hash_Password("eng", Hash_Cost::Minimal)->toLatin1();
        // Searching from position 20 skips the "$" at 0, 9 and 14 ("$argon2id$v=19$") and lands on
        // the one that ends the cost numbers.
        const QByteArray salt_and_digest = hash.mid(hash.indexOf("$", 20));  // "$<salt>$<digest>"
        QTest::newRow("cut in a hash") << "\r\n\r\n" + hash.left(40) << "line 3 is not a password";
        QTest::newRow("overwritten") << QByteArray("hello\r\n\r\n\r\n") << "line 1 is not a password";
        // 4194304 KiB is 4 GiB, so the limit has to be applied before any hashing starts.
        QTest::newRow("huge memory") << "\r\n\r\n$argon2id$v=19$m=4194304,t=2,p=1" + salt_and_digest + "\r\n"
                                     << "4194304 KiB of memory, more than the 65536 KiB";
        QTest::newRow("many passes") << "\r\n\r\n$argon2id$v=19$m=8,t=4000,p=1" + salt_and_digest + "\r\n"
                                     << "4000 passes, more than the 2";
        QTest::newRow("many lanes") << "\r\n\r\n$argon2id$v=19$m=8,t=1,p=8" + salt_and_digest + "\r\n" << "8 lanes";
    }

    void damaged_stores_let_only_the_built_in_passwords_in()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        Write_All(store.Store_Path(), content);
        QString problem;
        QCOMPARE(Check_Login(store, builtin, "", &problem), 0);
        QVERIFY2(problem.contains("damaged") && problem.contains(reason), qPrintable(problem));
        QCOMPARE(Check_Login(store, builtin, "QOPAX", nullptr), 4);
        // A change is refused too, rather than write a store on top of what cannot be read.
        QVERIFY(!store.Change_Password(Store_Line::Operator, "op", nullptr));
        // The refused change must leave the damaged bytes untouched.
        QCOMPARE(Read_All(store.Store_Path()), content);
    }

    void line_endings_and_odd_files()
    {
        QTemporaryDir dir;
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        const QByteArray op = Hash_Password("op", Hash_Cost::Minimal)->toLatin1();
        const QByteArray eng = Hash_Password("eng", Hash_Cost::Minimal)->toLatin1();
        for (const QByteArray& end : {QByteArray("\r"), QByteArray("\n"), QByteArray("\r\n")}) {
            Write_All(store.Store_Path(), op + end + end + eng + end + "filler");
            QCOMPARE(Check_Login(store, builtin, "", nullptr), 2);  // only the technician line is empty
            QCOMPARE(Check_Login(store, builtin, "eng", nullptr), 3);
            QCOMPARE(Check_Login(store, builtin, "op", nullptr), 1);
        }

        // A FIFO in the store's place answers at once instead of hanging the login.
        QVERIFY(QFile::remove(store.Store_Path()));
        // mkfifo fails on an existing path, hence the removal before it. Opening a FIFO to read
        // normally blocks until a writer comes, and none does here.
        QCOMPARE(::mkfifo(QFile::encodeName(store.Store_Path()).constData(), 0600), 0);
        QString problem;
        QCOMPARE(Check_Login(store, builtin, "", &problem), 0);
        QVERIFY2(problem.contains("not a regular file"), qPrintable(problem));
    }

    void store_and_settings_are_private()
    {
        QTemporaryDir dir;
        Password_Store store(dir.path(), Hash_Cost::Minimal);
        // Gives the permission bits without the file type, or -1 when stat fails, which can never
        // equal 0600.
        const auto mode = [](const QString& path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
        };
        QCOMPARE(Check_Login(store, builtin, "", nullptr), 3);
        QCOMPARE(mode(store.Store_Path()), 0600);
        QVERIFY(store.Change_Password(Store_Line::Engineer, "x", nullptr));
        // Checked again because the change rewrites the store, and the rewrite must not widen
        // access.
        QCOMPARE(mode(store.Store_Path()), 0600);
        QVERIFY(Save_Builtin_Password(dir.path(), Builtin_Kind::Special, "Sp", Hash_Cost::Minimal, nullptr));
        QCOMPARE(mode(Builtin_Settings_Path(dir.path())), 0600);
    }

    void built_in_passwords_are_a_setting()
    {
        QTemporaryDir dir;
        QVERIFY(Save_Builtin_Password(dir.path(), Builtin_Kind::Superuser, "NewSuper", Hash_Cost::Minimal, nullptr));
        const Builtin_Passwords loaded = Builtin_Passwords::Load(dir.path());
        Store_Lines set;
        // No password typed below matches these lines, and none is empty, so the levels come from
        // the built-in passwords alone.
        set.line.fill("$argon2id$unused");
        QCOMPARE(Login_Level(set, loaded, "NewSuper"), 4);
        // The factory superuser password is replaced, not kept beside the new one.
        QCOMPARE(Login_Level(set, loaded, "QOPAX"), 0);
        QCOMPARE(Login_Level(set, loaded, "VELMUR"), 5);  // the other one keeps its factory value
        // Setting the other one keeps the first.
        QVERIFY(Save_Builtin_Password(dir.path(), Builtin_Kind::Special, "NewSpecial", Hash_Cost::Minimal, nullptr));
        const Builtin_Passwords both = Builtin_Passwords::Load(dir.path());
        QCOMPARE(Login_Level(set, both, "NewSuper"), 4);
        QCOMPARE(Login_Level(set, both, "NewSpecial"), 5);
        // The settings file, like the store, must not hold the password in the clear.
        QVERIFY(!Read_All(Builtin_Settings_Path(dir.path())).contains("NewSuper"));
    }
};

QTEST_GUILESS_MAIN(Tst_Password_Store)
#include "tst_password_store.moc"
