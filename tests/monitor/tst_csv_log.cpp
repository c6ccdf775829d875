// The CSV log: a header once, whole rows only, and the system's reason when the file cannot grow.
#include "monitor/Csv_Log.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace monitor;

class Tst_Csv_Log : public QObject {
    Q_OBJECT
private slots:
    void a_full_file_keeps_whole_rows_and_says_why()
    {
        QTemporaryDir dir;
        Csv_Log log;
        QVERIFY(log.Open(dir.filePath("log.csv")));
        Live_Report report;
        report.readings.push_back({QStringLiteral("generator_voltage_1"), "", QStringLiteral("231"), "V", 231.0});
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(log.Append(report, true, false, now));
        QVERIFY(log.Append(report, true, true, now));

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = QFile(dir.filePath("log.csv")).size() + 40;  // room for part of a row: as a full disk
        ::setrlimit(RLIMIT_FSIZE, &limited);
        const bool appended = log.Append(report, true, false, now);
        ::setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!appended);
        QVERIFY2(log.Error().contains("log.csv cannot be written: File too large"), qPrintable(log.Error()));

        QFile file(dir.filePath("log.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.endsWith('\n'));
        const QList<QByteArray> rows = content.trimmed().split('\n');
        QCOMPARE(rows.size(), 3);  // the header and the two rows that went in
        QVERIFY(rows[0].startsWith("time,link,generator_voltage_1,"));
        QCOMPARE(rows[2].split(',').value(1), QByteArray("lost"));
        QCOMPARE(rows[2].split(',').value(2), QByteArray("231"));
        QCOMPARE(log.Rows(), 2);
    }

    // A log is continued only under its own columns: another model's rows are refused, naming the
    // file, and leave it as it was.
    void rows_of_other_columns_are_refused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("site.csv");
        Live_Report report;
        const QDateTime now = QDateTime::currentDateTime();
        {
            Csv_Log amf;
            QVERIFY(amf.Open(path));
            QVERIFY(amf.Append(report, false, false, now));
        }
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        Csv_Log again;
        QVERIFY(again.Open(path));
        QVERIFY(again.Append(report, false, false, now));  // the same model: appended under the header
        Csv_Log other;
        QVERIFY(other.Open(path));
        QVERIFY(!other.Append(report, true, false, now));
        QVERIFY(other.Header_Mismatch());
        QVERIFY2(other.Error().startsWith(path + " cannot be written: it holds a log with other columns"), qPrintable(other.Error()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        QCOMPARE(after.count('\n'), before.count('\n') + 1);  // only the same model's row was added
        QVERIFY(after.startsWith(before));
    }
};

QTEST_GUILESS_MAIN(Tst_Csv_Log)
#include "tst_csv_log.moc"
