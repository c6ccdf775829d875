// Saves on a file system that is really full: a small tmpfs mounted for the test (it needs root,
// as CI has; elsewhere it is skipped and says why). Nothing may report success or lose the old file.
#include "access/Login.h"
#include "i18n/Language.h"
#include "access/Password_Store.h"
#include "common/Kpl_Process.h"
#include "common/Main_Window_Fixture.h"
#include "config/Config_File.h"
#include "config/Factory_Config.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray Read_All(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

int Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
}  // namespace

class Tst_Full_Disk : public QObject {
    Q_OBJECT
    QTemporaryDir outside;
    QString disk;  // the mount point
    bool mounted = false;

    QString On_Disk(const QString& name) const { return QDir(disk).filePath(name); }

    // Takes every free block of the small file system.
    void Fill_Disk()
    {
        QFile filler(On_Disk("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {}
        // Even a single byte no longer fits.
        QFile probe(On_Disk("probe"));
        QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(probe.write("x", 1), qint64(-1));
        probe.remove();
    }

private slots:
    void initTestCase()
    {
        disk = outside.filePath("disk");
        QVERIFY(QDir().mkpath(disk));
        if (Run("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk}) != 0)
            QSKIP("mounting a small tmpfs needs root; the real full-disk checks are skipped here");
        mounted = true;
    }

    void cleanupTestCase()
    {
        if (mounted) Run("umount", {disk});
    }

    void nothing_is_lost_on_a_full_disk()
    {
        // What is on the disk before it fills up.
        const QString site = On_Disk("site.Kpl");
        QCOMPARE(Run_Kpl({"factory-config", site, "--model", "asm"}).status, 0);
        const QByteArray site_before = Read_All(site);
        QCOMPARE(site_before.size(), 967);

        security::Password_Store store(disk, security::Hash_Cost::Minimal);
        const auto builtin = security::Builtin_Passwords::Factory();
        QVERIFY(store.Change_Password(security::Store_Line::Engineer, "boss", nullptr));
        QVERIFY(store.Change_Password(security::Store_Line::Technician, "tech", nullptr));
        QVERIFY(store.Change_Password(security::Store_Line::Operator, "op", nullptr));
        const QByteArray store_before = Read_All(store.Store_Path());

        // A fresh data folder whose installer log gets a line when the store is first made.
        const QString fresh = On_Disk("fresh");
        QVERIFY(QDir().mkpath(fresh));
        const QString log = QDir(fresh).filePath("ST6UNST.LOG");
        const QByteArray log_before = QByteArray("line\r\n").repeated(20);
        {
            QFile f(log);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(log_before);
        }
        Fill_Disk();

        // kpl: status 1, the reason named, the old file byte for byte.
        const Kpl_Result factory = Run_Kpl({"factory-config", site});
        QCOMPARE(factory.status, 1);
        QVERIFY2(factory.err.contains("No space left on device") && factory.err.contains(site), qPrintable(factory.err));
        QCOMPARE(Read_All(site), site_before);

        sim::Controller_Model controller(sim::Model::Amf, 1);
        sim::Pty_Transport transport(controller);
        QVERIFY(transport.Start(outside.filePath("amf")));
        const Kpl_Result read = Run_Kpl({"--port", outside.filePath("amf"), "read-config", site});
        QCOMPARE(read.status, 1);
        QVERIFY2(read.err.contains("No space left on device"), qPrintable(read.err));
        QCOMPARE(Read_All(site), site_before);

        // The window's "Save to disk".
        {
            Main_Window_Fixture f;
            f.Open(3, i18n::Language::English);
            f.prompter.file_name = site;
            f.Find<QPushButton>("Save_Command")->click();
            QVERIFY2(f.prompter.asked.last().contains("No space left on device"), qPrintable(f.prompter.asked.last()));
            QCOMPARE(Read_All(site), site_before);
        }

        // A password change: refused with the reason; the old store and its passwords stay.
        QString error;
        QVERIFY(!store.Change_Password(security::Store_Line::Operator, "new", &error));
        QVERIFY2(error.contains("No space left on device") && error.contains("pw.dat"), qPrintable(error));
        QCOMPARE(Read_All(store.Store_Path()), store_before);
        QCOMPARE(security::Check_Login(store, builtin, "boss", nullptr), 3);
        QCOMPARE(security::Check_Login(store, builtin, "", nullptr), 0);
        QCOMPARE(security::Check_Login(store, builtin, "op", nullptr), 1);
        QCOMPARE(security::Check_Login(store, builtin, "new", nullptr), 0);

        // The installer log cannot take its line: it stays as it was.
        security::Password_Store fresh_store(fresh, security::Hash_Cost::Minimal);
        security::Store_Lines lines;
        fresh_store.Prepare_And_Read(lines, nullptr);
        QCOMPARE(Read_All(log), log_before);
    }
};

QTEST_MAIN(Tst_Full_Disk)
#include "tst_full_disk.moc"
