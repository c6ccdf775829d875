// The live state in words for a terminal: the values start in one column however the names are
// written (a Chinese character takes two columns), and an empty state list says "none".
#include "i18n/Language.h"
#include "monitor/Live_Report.h"

#include <QTest>

using namespace monitor;

class Tst_Live_Report : public QObject {
    Q_OBJECT
private slots:
    void values_line_up_by_display_width()
    {
        Live_Report report;
        report.readings.push_back({"generator_voltage_1", QStringLiteral("发电L1相电压"), "231", "V", 231.0});
        report.readings.push_back({"battery_voltage", QStringLiteral("电池电压"), "24.6", "V", 24.6});
        report.readings.push_back({"power_factor", QStringLiteral("PF"), "0.85", "", 0.85});
        const QStringList lines = Plain_Lines(report, {}, i18n::Language::Chinese);
        QSet<int> value_columns;
        for (int i = 0; i < 3; ++i) {
            const QString& line = lines[i];
            const qsizetype value = line.indexOf(report.readings[size_t(i)].text);
            QVERIFY2(value > 0, qPrintable(line));
            value_columns.insert(i18n::Display_Width(line.left(value)));
        }
        QCOMPARE(value_columns.size(), 1);
        QCOMPARE(i18n::Display_Width(QStringLiteral("电池ab")), 6);
        QVERIFY2(lines.last().endsWith(QStringLiteral("无")), qPrintable(lines.last()));  // no shutdowns: "none"
    }
};

QTEST_GUILESS_MAIN(Tst_Live_Report)
#include "tst_live_report.moc"
