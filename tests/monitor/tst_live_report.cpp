// The live state in words for a terminal: the values start in one column however the names are
// written (a Chinese character takes two columns), and an empty state list says "none".
#include "i18n/Language.h"
#include "monitor/Live_Report.h"
#include "monitor/Local_Time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace monitor;

class Tst_Live_Report : public QObject {
    Q_OBJECT
private slots:
    // A zone away from UTC, set before the time zone is first looked up: a lost or doubled offset shows.
    void initTestCase() { qputenv("TZ", "CST-8"); }

    // The poll's clock is the PC's local time, read without asking the C library each time: the same
    // instant and offset as QDateTime's local time, the log's time written as local time was, the
    // line's with its offset.
    void the_poll_clock_is_the_local_time()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = Local_Now();
        const QDateTime after = QDateTime::currentDateTime();
#ifndef Q_OS_WIN  // Windows keeps the zone it is set to, whatever TZ says
        QCOMPARE(after.offsetFromUtc(), 8 * 3600);
#endif
        QCOMPARE(now.offsetFromUtc(), after.offsetFromUtc());
        QVERIFY(before <= now && now <= after);
        const QDateTime as_local(now.date(), now.time());
        QCOMPARE(Csv_Row(Live_Report{}, false, false, now).section(QLatin1Char(','), 0, 0), as_local.toString(Qt::ISODateWithMs));
        QCOMPARE(Timestamp_With_Offset(now), Timestamp_With_Offset(as_local));
#ifndef Q_OS_WIN
        QVERIFY(Timestamp_With_Offset(now).endsWith(QLatin1String("+08:00")));
#endif
    }

    // A time in the line is written as Qt writes its ISO form with milliseconds, in any offset.
    void times_are_written_as_qt_writes_them()
    {
        const QDate dates[] = {{2026, 12, 14}, {2024, 2, 29}, {1999, 12, 31}, {1970, 1, 1}, {1969, 12, 31}, {9999, 12, 31}, {1, 1, 1}};
        const QTime times[] = {{0, 0}, {23, 59, 59, 999}, {10, 5, 7, 48}};
        const int offsets[] = {0, 8 * 3600, -(3 * 3600 + 30 * 60), 5 * 3600 + 45 * 60, 14 * 3600, -12 * 3600, 3600 + 17};
        for (const QDate& date : dates)
            for (const QTime& time : times)
                for (const int offset : offsets) {
                    const QDateTime at(date, time, QTimeZone(offset));
                    QCOMPARE(Timestamp_With_Offset(at), at.toOffsetFromUtc(offset).toString(Qt::ISODateWithMs));
                }
        const QDateTime local(QDate(2026, 7, 1), QTime(12, 0));
        QCOMPARE(Timestamp_With_Offset(local), local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs));
        QCOMPARE(Timestamp_With_Offset(QDateTime::fromMSecsSinceEpoch(-1, QTimeZone::utc())), QStringLiteral("1969-12-31T23:59:59.999Z"));
        QCOMPARE(Timestamp_With_Offset(QDateTime()), QString());
    }

    // The line written straight is what Qt's document writer makes of the same values: numbers
    // whole or shortest, text escaped where JSON needs it and UTF-8 otherwise, members in key order.
    void json_is_written_as_qt_writes_it()
    {
        const QList<double> numbers{231, 0.912, 14.935, 1e-5, 100000000, 59999940, -0.0, 0.85, 1e21, 0.1 + 0.2, -12.5};
        const QString text = QString::fromUtf8("a\"b\\c\x01\t\n/é中\x7f\x1f");
        json::Object object;
        QJsonObject reference;
        for (int i = 0; i < numbers.size(); ++i) {
            object.Add(QStringLiteral("n%1").arg(i), json::Number(numbers[i]));
            reference.insert(QStringLiteral("n%1").arg(i), numbers[i]);
        }
        object.Add(QStringLiteral("text"), json::String(text)).Add(QStringLiteral("B"), json::Bool(true));
        object.Add(QStringLiteral("list"), json::Array({json::Integer(-3), json::Null(), json::Object().Text()}));
        reference.insert("text", text);
        reference.insert("B", true);
        reference.insert("list", QJsonArray{-3, QJsonValue(), QJsonObject()});
        QCOMPARE(object.Text(), QJsonDocument(reference).toJson(QJsonDocument::Compact));
    }

    // The writer grows as it goes, from any start, and can be used again once taken from.
    void the_writer_grows_and_starts_again()
    {
        json::Writer out(1);
        QByteArray expected;
        for (int round = 0; round < 2; ++round) {
            expected.clear();
            for (int i = 0; i < 200; ++i) {
                out.Integer(-i * 1001), out.Raw(','), out.String(u"é\"x"), out.Raw(":"), out.Number(i / 8.0), out.Raw(' ');
                expected += QByteArray::number(-i * 1001) + ",\"\xc3\xa9\\\"x\":" + json::Number(i / 8.0) + ' ';
            }
            QCOMPARE(out.Take(), expected);
        }
        QCOMPARE(out.Take(), QByteArray());
    }

    // A poll's line written member by member is the line Qt writes of the same values: current, and
    // while the link is lost (stale readings, last known indicators and lists, with their times).
    void the_poll_line_is_canonical_json()
    {
        for (const bool lost : {false, true}) {
            Live_State state;
            state.link_lost = lost;
            state.version = QStringLiteral("V1.05");
            state.measured_at = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 1), QTimeZone(28800));
            state.lists.warnings = {{"low_fuel_level", QStringLiteral("燃油\"低\"")}};
            Live_Report report;
            report.identified = true;
            report.status_current = !lost;
            report.status_at = state.measured_at;
            report.readings.push_back({"power_factor", "Power factor", lost ? "" : "0.85", "", lost ? std::nullopt : std::optional(0.85),
                                       lost ? Validity::Stale : Validity::Ok, {850}, 0.85});
            report.readings.push_back({"engine_temperature", "Engine temperature", "+++", "°C", std::nullopt, Validity::Sensor_Fault,
                                       {65535}, std::nullopt});
            report.indicators.push_back({"input_1", "Remote start", Indicator_Kind::Contact, true, "remote_start"});
            report.indicators.push_back({"auto_mode", "Auto", Indicator_Kind::Lamp, false, {}});
            report.indicators.push_back({"alarm", "Alarm", Indicator_Kind::Lamp, true, {}});
            const QByteArray line = Json_Members(state, report, state.measured_at).Text();
            const QJsonDocument parsed = QJsonDocument::fromJson(line);
            QVERIFY2(parsed.isObject(), line.constData());
            QCOMPARE(parsed.toJson(QJsonDocument::Compact), line);
            QCOMPARE(parsed["readings"]["power_factor"]["validity"].toString(), lost ? "stale" : "ok");
            QCOMPARE(parsed["contacts"]["input_1"]["function"].toString(), QStringLiteral("remote_start"));
            QCOMPARE(parsed["lamps"]["alarm"][lost ? "last_on" : "on"].toBool(), true);
        }
    }

    // A line written with the memory of the lines before it is the line written afresh, whatever
    // changed between them: values, the link, the status's time, a name, an indicator.
    void a_remembered_line_is_the_line_written_afresh()
    {
        struct Step {
            bool lost;
            int power_factor;
            bool input_on;
            int status_second;
            const char* name;
        };
        const Step steps[] = {{false, 850, true, 1, "Remote start"}, {false, 850, true, 2, "Remote start"}, {false, 851, true, 3, "Remote start"},
                              {true, 851, true, 3, "Remote start"},  {true, 851, true, 3, "Remote start"}, {true, 851, false, 3, "Remote start"},
                              {false, 851, false, 9, "Remote start"}, {false, 851, false, 9, "Fire alarm"}};
        Json_Memory memory;
        for (const Step& step : steps) {
            Live_State state;
            state.link_lost = step.lost;
            state.measured_at = QDateTime(QDate(2026, 12, 14), QTime(10, 0, step.status_second), QTimeZone(28800));
            Live_Report report;
            report.identified = true;
            report.status_current = !step.lost;
            report.status_at = state.measured_at;
            const double pf = step.power_factor / 1000.0;
            report.readings.push_back({"power_factor", "Power factor", step.lost ? "" : QString::number(pf, 'f', 2), "",
                                       step.lost ? std::nullopt : std::optional(pf), step.lost ? Validity::Stale : Validity::Ok,
                                       {step.power_factor}, pf});
            report.readings.push_back({"engine_temperature", "Engine temperature", "25", "°C", 25.0, Validity::Ok, {25}, std::nullopt});
            report.indicators.push_back({"input_1", step.name, Indicator_Kind::Contact, step.input_on, "remote_start"});
            report.indicators.push_back({"auto_mode", "Auto", Indicator_Kind::Lamp, false, {}});
            const QByteArray remembered = Json_Members(state, report, state.measured_at, memory).Text();
            QCOMPARE(remembered, Json_Members(state, report, state.measured_at).Text());
        }
    }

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
