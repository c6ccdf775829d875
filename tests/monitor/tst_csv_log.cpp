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
};

QTEST_GUILESS_MAIN(Tst_Csv_Log)
#include "tst_csv_log.moc"
