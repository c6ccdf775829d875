// The journal: entries chained by their hashes across rotated files; an edited, removed or moved
// entry is found and named; a folder that cannot take an entry refuses it.
#include "journal/History.h"
#include "journal/Journal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace journal;

namespace {
QList<QByteArray> Lines(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().trimmed().split('\n');
}
void Write_Lines(const QString& path, const QList<QByteArray>& lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(lines.join('\n') + '\n');
}
}  // namespace

class Tst_Journal : public QObject {
    Q_OBJECT
    // Four entries in a fresh folder.
    void Fill(Journal& journal)
    {
        const Context context{"Technician", "/dev/ttyUSB0", 1, "AMF", "V1.05", "2019-01-01", "kpl 1.0"};
        for (int i = 0; i < 4; ++i)
            QVERIFY(journal.Append(context, "set-energy", i % 2 ? "after" : "before", QJsonObject{{"new", i}}, "taken", nullptr));
    }

private slots:
    void tampering_is_found_and_named_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("named");
        QTest::newRow("edited") << "edited" << "journal.jsonl, line 2: the entry was edited";
        QTest::newRow("removed") << "removed" << "journal.jsonl, line 2: the entry does not follow";
        QTest::newRow("moved") << "moved" << "journal.jsonl, line 2: the entry does not follow";
        QTest::newRow("damaged") << "damaged" << "journal.jsonl, line 3: not an entry";
    }
    void tampering_is_found_and_named()
    {
        QFETCH(QString, how);
        QFETCH(QString, named);
        QTemporaryDir dir;
        Journal journal(dir.path());
        Fill(journal);
        QCOMPARE(journal.Verify(), std::nullopt);
        QCOMPARE(journal.Entries().size(), size_t(4));
        QList<QByteArray> lines = Lines(journal.Path());
        if (how == "edited") lines[1].replace("\"new\":1", "\"new\":7");
        if (how == "removed") lines.removeAt(1);
        if (how == "moved") lines.swapItemsAt(1, 2);
        if (how == "damaged") lines[2].chop(5);
        Write_Lines(journal.Path(), lines);
        const std::optional<QString> broken = journal.Verify();
        QVERIFY(broken);
        QVERIFY2(broken->startsWith(named), qPrintable(*broken));
    }

    void the_chain_runs_on_across_rotated_files()
    {
        QTemporaryDir dir;
        // Rotated after about two entries, on a clock that stands still: rotations in one millisecond.
        const QDateTime now = QDateTime::currentDateTime();
        Journal journal(dir.path(), [now] { return now; }, 600);
        Fill(journal);
        Fill(journal);
        QVERIFY(QDir(dir.path()).entryList({"journal-*.jsonl"}).size() >= 2);
        QCOMPARE(journal.Entries().size(), size_t(8));
        QCOMPARE(journal.Verify(), std::nullopt);
        QVERIFY((QFile(journal.Path()).permissions() & (QFile::ReadOther | QFile::ReadGroup)) == 0);  // owner-only
        // A whole older file removed breaks the chain where the next one begins.
        QFile::remove(QDir(dir.path()).filePath(QDir(dir.path()).entryList({"journal-*.jsonl"}, QDir::Files, QDir::Name).first()));
        QVERIFY(journal.Verify());
    }

    // The History window's choice of controllers: one per line and address, named by the model of
    // its latest entry; logins and password changes name none.
    void the_history_names_each_controller_once()
    {
        QTemporaryDir dir;
        Journal journal(dir.path());
        const Context unknown{"Technician", "COM3", 2, "", "", "", "kplconfig 1.0"};
        const Context amf{"Technician", "COM3", 2, "AMF", "V1.05", "2019-01-01", "kplconfig 1.0"};
        const Context other_line{"Technician", "COM4", 2, "ASM", "V1.01", "2018-01-01", "kpl 1.0"};
        QVERIFY(journal.Append({}, "login", "after", {}, "granted", nullptr));
        QVERIFY(journal.Append(unknown, "command", "before", QJsonObject{{"command", "start"}}, {}, nullptr));
        QVERIFY(journal.Append(other_line, "set-energy", "before", QJsonObject{{"old", "1"}, {"new", "2"}}, {}, nullptr));
        QVERIFY(journal.Append(amf, "command", "after", QJsonObject{{"command", "start"}}, "sent", nullptr));
        const std::vector<Controller_Choice> choices = Controllers_Named(journal.Entries(), i18n::Language::English);
        QCOMPARE(choices.size(), size_t(2));
        QCOMPARE(choices[0].caption, QStringLiteral("AMF · address 2 · COM3"));
        QCOMPARE(choices[1].caption, QStringLiteral("ASM · address 2 · COM4"));
        const QString details = Entry_Details(journal.Entries()[2], i18n::Language::English);
        QVERIFY2(details.contains("Controller: ASM at address 2 on COM4") && details.contains("old: 1") &&
                     details.contains("new: 2") && details.contains("Tool: kpl 1.0"),
                 qPrintable(details));
        QVERIFY(!Entry_Details(journal.Entries()[0], i18n::Language::English).contains("Controller:"));
    }

    // A full disk (here a file-size limit): the entry is refused, said, and the journal stays whole.
    void a_full_disk_refuses_the_entry()
    {
        QTemporaryDir dir;
        Journal journal(dir.path());
        Fill(journal);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = QFile(journal.Path()).size() + 40;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        QString error;
        const bool appended = journal.Append({}, "command", "before", {}, {}, &error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!appended);
        QVERIFY2(error.contains("nothing was changed"), qPrintable(error));
        QCOMPARE(journal.Entries().size(), size_t(4));
        QCOMPARE(journal.Verify(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(Tst_Journal)
#include "tst_journal.moc"
