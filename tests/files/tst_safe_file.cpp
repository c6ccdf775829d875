// Saving and reading back files: a failed write never replaces the old file and is never reported as
// success; reads refuse what is not a small regular file without waiting on it.
#include "files/Safe_File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace files;

namespace {
QByteArray Read_All(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

mode_t Mode_Of(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Makes every write past `bytes` of any file fail with EFBIG for as long as it lives: a write that
// fails for real, without privileges or a full disk.
struct File_Size_Limit {
    rlimit old{};
    explicit File_Size_Limit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~File_Size_Limit() { ::setrlimit(RLIMIT_FSIZE, &old); }
};
}  // namespace

class Tst_Safe_File : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void saving_refuses_what_is_not_a_regular_file()
    {
        QTemporaryDir own;  // its own: the other cases count the files of theirs
        const QString fifo = own.filePath("a-fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString& target : {fifo, own.path(), QStringLiteral("/dev/null")}) {
            QString error;
            QVERIFY(!Save_Atomically(target, "data", &error));
            QVERIFY2(error.contains("not a regular file"), qPrintable(error));
            QVERIFY(!QFileInfo(target).isFile());  // still what it was
        }
        // A link to a regular file is followed: the file behind it gets the content.
        const QString file = own.filePath("behind"), link = own.filePath("link");
        QVERIFY(Save_Atomically(file, "old", nullptr));
        QVERIFY(QFile::link(file, link));
        QVERIFY(Save_Atomically(link, "new", nullptr));
        QCOMPARE(Read_All(file), QByteArray("new"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void a_failed_write_keeps_the_old_file()
    {
        const QString path = dir.filePath("site.Kpl");
        const QByteArray old_content(967, 'o');
        QVERIFY(Save_Atomically(path, old_content, nullptr));
        QCOMPARE(Read_All(path), old_content);

        QString error;
        {
            File_Size_Limit limit(100);
            QVERIFY(!Save_Atomically(path, QByteArray(967, 'n'), &error));
        }
        QVERIFY2(error.contains(path) && error.contains("too large"), qPrintable(error));
        QCOMPARE(Read_All(path), old_content);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"site.Kpl"});  // no temporary left

        QVERIFY(!Save_Atomically(dir.filePath("missing/x.Kpl"), "x", &error));
        QVERIFY(error.contains("missing/x.Kpl"));
    }

    void owner_only_files_stay_private()
    {
        const QString secret = dir.filePath("secret");
        QVERIFY(Save_Atomically(secret, "a", nullptr, Visibility::Owner_Only));
        QCOMPARE(Mode_Of(secret), mode_t(0600));
        QVERIFY(Save_Atomically(secret, "b", nullptr, Visibility::Owner_Only));
        QCOMPARE(Mode_Of(secret), mode_t(0600));
        QCOMPARE(Read_All(secret), QByteArray("b"));

        const QString created = dir.filePath("created");
        QVERIFY(Create_Empty(created, nullptr, Visibility::Owner_Only));
        QCOMPARE(Mode_Of(created), mode_t(0600));
        QCOMPARE(QFileInfo(created).size(), 0);
        QVERIFY(Save_Atomically(created, "kept", nullptr));
        QVERIFY(Create_Empty(created, nullptr));  // an existing file is left as it is
        QCOMPARE(Read_All(created), QByteArray("kept"));
    }

    void reads_refuse_what_is_not_a_small_regular_file_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        const QString fifo = dir.filePath("fifo");
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        const QString huge = dir.filePath("huge");
        QFile big(huge);
        big.open(QIODevice::WriteOnly);
        big.resize(100 * 1024 * 1024);  // sparse: costs no disk
        big.close();
        QTest::newRow("fifo") << fifo << "not a regular file";
        QTest::newRow("device") << "/dev/zero" << "not a regular file";
        QTest::newRow("folder") << dir.path() << "not a regular file";
        QTest::newRow("too large") << huge << "larger than 65536 bytes";
        QTest::newRow("missing") << dir.filePath("none") << "No such file";
    }

    void reads_refuse_what_is_not_a_small_regular_file()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!Read_Regular_File(path, 64 * 1024, &error));
        QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
    }

    void reads_a_regular_file_up_to_its_limit()
    {
        const QString path = dir.filePath("exact");
        QVERIFY(Save_Atomically(path, QByteArray(10, 'x'), nullptr));
        QCOMPARE(Read_Regular_File(path, 10, nullptr).value_or("<refused>"), QByteArray(10, 'x'));
        QVERIFY(!Read_Regular_File(path, 9, nullptr));
    }
};

QTEST_GUILESS_MAIN(Tst_Safe_File)
#include "tst_safe_file.moc"
