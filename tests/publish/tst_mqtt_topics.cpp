// What kpl publishes to a broker, decided without one: the address, the topics and when each goes out.
#include "publish/Mqtt_Topics.h"
#include "publish/Mqtt_Url.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace publish;

namespace {
monitor::Live_Report Report(std::optional<double> voltage, bool lamp_on)
{
    monitor::Live_Report report;
    monitor::Reported_Reading v;
    v.key = QStringLiteral("battery_voltage");
    v.name = QStringLiteral("Battery voltage");
    v.unit = QStringLiteral("V");
    v.number = voltage;
    report.readings.push_back(v);
    monitor::Reported_Reading clock;
    clock.key = QStringLiteral("run_time");
    clock.unit = QStringLiteral("h:min");
    report.readings.push_back(clock);
    monitor::Reported_Reading energy;
    energy.key = QStringLiteral("energy");
    energy.unit = QStringLiteral("kWh");
    energy.number = 12345;
    report.readings.push_back(energy);
    report.indicators.push_back({QStringLiteral("auto_mode"), QStringLiteral("Auto"), monitor::Indicator_Kind::Lamp, lamp_on, {}});
    return report;
}

QStringList Topics(const std::vector<Mqtt_Message>& messages)
{
    QStringList topics;
    for (const Mqtt_Message& m : messages) topics << m.topic;
    return topics;
}
}  // namespace

class Tst_Mqtt_Topics : public QObject {
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");  // tls|user|host|port|prefix, or the error's end
        QTest::newRow("plain") << "mqtt://broker.local/site/gens" << "0||broker.local|1883|site/gens";
        QTest::newRow("tls, user, port") << "mqtts://meter@10.0.0.5:9999/fleet/" << "1|meter|10.0.0.5|9999|fleet";
        QTest::newRow("tls default port") << "mqtts://h/p" << "1||h|8883|p";
        QTest::newRow("password in it") << "mqtt://u:secret@h/p" << "give it in --mqtt-password-file";
        QTest::newRow("no prefix") << "mqtt://h" << "names no topic prefix (mqtt://HOST/PREFIX)";
        QTest::newRow("wildcard") << "mqtt://h/a/+/b" << "the topic prefix holds a wildcard or an empty level";
        QTest::newRow("other scheme") << "http://h/p" << "takes mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://...";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QString error;
        const std::optional<Mqtt_Url> url = Parse_Mqtt_Url(text, &error);
        if (!url) {
            QVERIFY2(error.endsWith(read), qPrintable(error));
            QVERIFY(!error.contains("secret"));
            return;
        }
        QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5").arg(int(url->tls)).arg(url->user, url->host).arg(url->port).arg(url->prefix), read);
    }

    void free_names_make_one_topic_level()
    {
        QCOMPARE(Topic_Level(QStringLiteral("plant one/#2+")), QStringLiteral("plant_one__2_"));
        QCOMPARE(Topic_Level(QString()), QStringLiteral("_"));
        QCOMPARE(Controller_Base("kpl", "s", 7), QStringLiteral("kpl/s/7"));
    }

    void numbers_keep_their_full_resolution()
    {
        QCOMPARE(Number_Payload(0.912), QByteArray("0.912"));
        QCOMPARE(Number_Payload(230.4), QByteArray("230.4"));
        QCOMPARE(Number_Payload(1.0 / 3), QByteArray("0.3333333333333333"));
        QCOMPARE(Number_Payload(std::nullopt), QByteArray("null"));
        QCOMPARE(Number_Payload(std::nan("")), QByteArray("null"));
    }

    void each_topic_goes_out_when_it_changed_or_once_a_minute()
    {
        Controller_Topics topics(QStringLiteral("p/s/1"));
        monitor::Live_State state;
        state.link_lost = false;
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        const auto first = topics.Tick(state, Report(24.5, true), "{}", t0);
        QCOMPARE(Topics(first), (QStringList{"p/s/1/state", "p/s/1/link", "p/s/1/alarms", "p/s/1/reading/battery_voltage",
                                             "p/s/1/reading/run_time", "p/s/1/reading/energy", "p/s/1/lamp/auto_mode"}));
        QCOMPARE(first[2].payload, QByteArray("[]"));
        QCOMPARE(first[6].payload, QByteArray("true"));
        // The same values a second later: only the state.
        QCOMPARE(Topics(topics.Tick(state, Report(24.5, true), "{}", t0.addSecs(1))), QStringList{"p/s/1/state"});
        // What changed goes out at once; an alarm and a lost link too.
        state.link_lost = true;
        state.lists.SHUTDOWN_List.push_back({QStringLiteral("emergency_stop"), QStringLiteral("Emergency stop")});
        const auto changed = topics.Tick(state, Report(std::nullopt, true), "{}", t0.addSecs(2));
        QCOMPARE(Topics(changed), (QStringList{"p/s/1/state", "p/s/1/link", "p/s/1/alarms", "p/s/1/reading/battery_voltage"}));
        QCOMPARE(changed[1].payload, QByteArray("lost"));
        QCOMPARE(changed[2].payload, QByteArray("[\"emergency_stop\"]"));
        QCOMPARE(changed[3].payload, QByteArray("null"));
        // A minute after they last went out, the values go out again; link and alarms only on change.
        const auto minute = topics.Tick(state, Report(std::nullopt, true), "{}", t0.addSecs(61));
        QCOMPARE(Topics(minute), (QStringList{"p/s/1/state", "p/s/1/reading/run_time", "p/s/1/reading/energy", "p/s/1/lamp/auto_mode"}));
    }

    void discovery_names_a_sensor_per_reading_with_a_unit()
    {
        monitor::Live_State state;
        state.version = QStringLiteral("V1.05");
        const auto messages = Discovery_Messages(QStringLiteral("p/plant/3"), QStringLiteral("plant"), 3, state, Report(24.5, false));
        QCOMPARE(Topics(messages), (QStringList{"homeassistant/sensor/kpl_plant_3/battery_voltage/config",
                                                "homeassistant/sensor/kpl_plant_3/energy/config"}));
        const QJsonObject voltage = QJsonDocument::fromJson(messages[0].payload).object();
        QCOMPARE(voltage["device_class"].toString(), QStringLiteral("voltage"));
        QCOMPARE(voltage["state_topic"].toString(), QStringLiteral("p/plant/3/reading/battery_voltage"));
        QCOMPARE(voltage["availability_topic"].toString(), QStringLiteral("p/plant/3/availability"));
        QCOMPARE(voltage["unique_id"].toString(), QStringLiteral("kpl_plant_3_battery_voltage"));
        const QJsonObject energy = QJsonDocument::fromJson(messages[1].payload).object();
        QCOMPARE(energy["state_class"].toString(), QStringLiteral("total_increasing"));
        QCOMPARE(energy["device"].toObject()["identifiers"].toArray().first().toString(), QStringLiteral("kpl_plant_3"));
    }
};

QTEST_GUILESS_MAIN(Tst_Mqtt_Topics)
#include "tst_mqtt_topics.moc"
