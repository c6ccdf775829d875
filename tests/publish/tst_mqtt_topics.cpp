// What kpl publishes to a broker, decided without one: the address, the topics and when each goes out.
#include "publish/Mqtt_Topics.h"
#include "publish/Mqtt_Url.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace publish;

namespace {
// Builds the same small report for each call, so two ticks differ only in the battery voltage and
// the lamp. The run time carries no number, the way a reading that is plain text does, and the
// energy stays at 12345. Passing nullopt gives a voltage that is not known.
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
    // The report counts as current by default; the lost-link part of the test clears this on its
    // own copy.
    report.status_current = true;
    return report;
}

// A reading with a number, so only its key and unit decide what discovery makes of it. The unit is
// read as UTF-8 because a unit may hold a sign outside ASCII.
monitor::Reported_Reading Reading(const char* key, const char* unit)
{
    monitor::Reported_Reading r;
    r.key = QLatin1String(key);
    r.name = r.key;
    r.unit = QString::fromUtf8(unit);
    r.number = 1;
    return r;
}

// Keeps the order of the messages, so the comparisons below check the sequence of topics as well
// as which ones went out.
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
        // The slash at the end of "/fleet/" is not part of the prefix that comes back.
        QTest::newRow("tls, user, port") << "mqtts://meter@10.0.0.5:9999/fleet/" << "1|meter|10.0.0.5|9999|fleet";
        QTest::newRow("tls default port") << "mqtts://h/p" << "1||h|8883|p";
        QTest::newRow("password in it") << "mqtt://u:secret@h/p" << "give it in --mqtt-password-file";
        QTest::newRow("no prefix") << "mqtt://h" << "names no topic prefix (mqtt://HOST/PREFIX)";
        QTest::newRow("wildcard") << "mqtt://h/a/+/b" << "the topic prefix holds a wildcard or an empty level";
        QTest::newRow("broker's own") << "mqtt://h/$SYS/x" << "the topic prefix begins with '$', which brokers keep for themselves";
        QTest::newRow("other scheme") << "http://h/p" << "takes mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://...";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QString error;
        const std::optional<Mqtt_Url> url = Parse_Mqtt_Url(text, &error);
        // Rows for good and bad addresses share the "read" column. If a good address were refused,
        // its error would not end with the expected fields, so the row would fail here.
        if (!url) {
            QVERIFY2(error.endsWith(read), qPrintable(error));
            // An error may end up in a log or on a screen, so it must not repeat the password
            // found in the address.
            QVERIFY(!error.contains("secret"));
            return;
        }
        // The user and host go into one arg call, which fills both places in a single pass; the
        // bool is cast so that it prints as 0 or 1.
        QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5").arg(int(url->tls)).arg(url->user, url->host).arg(url->port).arg(url->prefix), read);
    }

    void free_names_make_one_topic_level()
    {
        // The space, slash, '#' and '+' each become one underscore, so "/#" gives two. A slash
        // left in would split the level and the other two are MQTT wildcards.
        QCOMPARE(Topic_Level(QStringLiteral("plant one/#2+")), QStringLiteral("plant_one__2_"));
        // An empty name still has to fill its level, or the topic would hold an empty one.
        QCOMPARE(Topic_Level(QString()), QStringLiteral("_"));
        QCOMPARE(Controller_Base("kpl", "s", 7), QStringLiteral("kpl/s/7"));
    }

    void numbers_keep_their_full_resolution()
    {
        QCOMPARE(Number_Payload(0.912), QByteArray("0.912"));
        QCOMPARE(Number_Payload(230.4), QByteArray("230.4"));
        // Sixteen digits are what it takes to read this value back as the same double.
        QCOMPARE(Number_Payload(1.0 / 3), QByteArray("0.3333333333333333"));
        // A missing number and NaN look the same to a subscriber: JSON has no NaN, so both are
        // sent as null.
        QCOMPARE(Number_Payload(std::nullopt), QByteArray("null"));
        QCOMPARE(Number_Payload(std::nan("")), QByteArray("null"));
    }

    void each_topic_goes_out_when_it_changed_or_once_a_minute()
    {
        // One object serves the whole test because it remembers what it sent and when. Each step
        // below depends on the ticks before it, so they cannot be reordered.
        Controller_Topics topics(QStringLiteral("p/s/1"));
        monitor::Live_State state;
        state.link_lost = false;
        // Time is passed in with each tick, so a minute goes by in the test without waiting.
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        const auto first = topics.Tick(state, Report(24.5, true), "{}", t0);
        QCOMPARE(Topics(first), (QStringList{"p/s/1/state", "p/s/1/link", "p/s/1/alarms", "p/s/1/reading/battery_voltage",
                                             "p/s/1/reading/run_time", "p/s/1/reading/energy", "p/s/1/lamp/auto_mode"}));
        // Indexes follow the topic order checked above: 2 is the alarms, 6 the lamp.
        QCOMPARE(first[2].payload, QByteArray("[]"));
        QCOMPARE(first[6].payload, QByteArray("true"));
        // The same values a second later: only the state.
        QCOMPARE(Topics(topics.Tick(state, Report(24.5, true), "{}", t0.addSecs(1))), QStringList{"p/s/1/state"});
        // What changed goes out at once, an alarm too.
        state.lists.shutdowns.push_back({QStringLiteral("emergency_stop"), QStringLiteral("Emergency stop")});
        const auto changed = topics.Tick(state, Report(24.4, true), "{}", t0.addSecs(2));
        QCOMPARE(Topics(changed), (QStringList{"p/s/1/state", "p/s/1/alarms", "p/s/1/reading/battery_voltage"}));
        // The payload lists the alarm's key, not its display name.
        QCOMPARE(changed[1].payload, QByteArray("[\"emergency_stop\"]"));
        // While the link is lost only the state and the link go out: no value, lamp or "no alarms" is
        // refreshed as if current, neither on change nor a minute later.
        state.link_lost = true;
        // The cleared list differs from the ["emergency_stop"] sent last, as do the missing
        // voltage and the dark lamp. A plain comparison would publish all three, and a subscriber
        // would take the alarm for gone.
        state.lists = {};
        monitor::Live_Report stale = Report(std::nullopt, false);
        stale.status_current = false;
        const auto lost = topics.Tick(state, stale, "{}", t0.addSecs(3));
        QCOMPARE(Topics(lost), (QStringList{"p/s/1/state", "p/s/1/link"}));
        QCOMPARE(lost[1].payload, QByteArray("lost"));
        // The link went out 67 s before, yet it is not repeated while lost.
        QCOMPARE(Topics(topics.Tick(state, stale, "{}", t0.addSecs(70))), QStringList{"p/s/1/state"});
        // Back: the link and what changed meanwhile; a minute after they last went out, the values again.
        state.link_lost = false;
        // The alarms changed from ["emergency_stop"] to []. The voltage is still 24.4, but it last
        // went out at 2 s, 69 s ago; the run time, energy and lamp went out at 0 s, 71 s ago. All
        // are past the minute.
        const auto back = topics.Tick(state, Report(24.4, true), "{}", t0.addSecs(71));
        QCOMPARE(Topics(back), (QStringList{"p/s/1/state", "p/s/1/link", "p/s/1/alarms", "p/s/1/reading/battery_voltage",
                                            "p/s/1/reading/run_time", "p/s/1/reading/energy", "p/s/1/lamp/auto_mode"}));
        QCOMPARE(back[2].payload, QByteArray("[]"));
    }

    void discovery_names_a_sensor_per_reading_with_a_unit()
    {
        monitor::Live_State state;
        state.version = QStringLiteral("V1.05");
        monitor::Live_Report report = Report(24.5, false);
        // std::pair turns the string literals into pointers, so the list has one element type
        // although the texts differ in length. The empty unit stands for a number without one.
        for (const auto& [key, unit] : {std::pair{"oil_pressure", "Psi"}, std::pair{"sensor_2", "Bar"},
                                        std::pair{"power_factor", ""}, std::pair{"engine_speed", "RPM"}})
            report.readings.push_back(Reading(key, unit));
        // The node comes from the base topic alone, so the same base must be given here and to
        // Discovery_Messages.
        const QString node = Discovery_Node(QStringLiteral("p/plant/3"));
        const auto messages = Discovery_Messages(QStringLiteral("p/plant/3"), QStringLiteral("plant"), 3, state, report);
        QHash<QString, QJsonObject> by_key;
        for (const Mqtt_Message& m : messages) {
            QVERIFY(m.topic.startsWith("homeassistant/sensor/" + node + "/"));
            const QJsonObject config = QJsonDocument::fromJson(m.payload).object();
            // Sections count from 0: "homeassistant", "sensor", the node, then the reading's key.
            by_key.insert(m.topic.section('/', 3, 3), config);
            QCOMPARE(config["unique_id"].toString(), node + '_' + m.topic.section('/', 3, 3));
            QCOMPARE(config["default_entity_id"].toString(), "sensor." + config["unique_id"].toString());
            QVERIFY(!config.contains("object_id"));
            // Available only while the bridge is online and its serial link to the controller is up.
            const QJsonArray availability = config["availability"].toArray();
            // With "all", both topics must report available; either one alone can mark the sensor
            // unavailable.
            QCOMPARE(config["availability_mode"].toString(), QStringLiteral("all"));
            QCOMPARE(availability[0].toObject()["topic"].toString(), QStringLiteral("p/plant/3/availability"));
            // This is the topic Controller_Topics publishes its link state on, where "lost"
            // replaces "ok".
            QCOMPARE(availability[1].toObject()["topic"].toString(), QStringLiteral("p/plant/3/link"));
            QCOMPARE(availability[1].toObject()["payload_available"].toString(), QStringLiteral("ok"));
        }
        // Every reading with a number Home Assistant can take, in its spellings; the run time is text.
        QCOMPARE(QSet<QString>(by_key.keyBegin(), by_key.keyEnd()),
                 (QSet<QString>{"battery_voltage", "energy", "oil_pressure", "sensor_2", "power_factor", "engine_speed"}));
        // Looking up a missing key with [] adds an empty object to by_key, so the set of keys is
        // compared before this is first used.
        const auto field = [&](const char* key, const char* name) { return by_key[key][name].toString(); };
        QCOMPARE(field("battery_voltage", "device_class"), QStringLiteral("voltage"));
        QCOMPARE(field("battery_voltage", "state_topic"), QStringLiteral("p/plant/3/reading/battery_voltage"));
        // Home Assistant's class for a meter reading that only grows until it is reset.
        QCOMPARE(field("energy", "state_class"), QStringLiteral("total_increasing"));
        // Unit and class are joined to check both at once: "Psi" must become "psi", with the class
        // "pressure".
        QCOMPARE(field("oil_pressure", "unit_of_measurement") + field("oil_pressure", "device_class"), QStringLiteral("psipressure"));
        QCOMPARE(field("sensor_2", "unit_of_measurement") + field("sensor_2", "device_class"), QStringLiteral("barpressure"));
        QCOMPARE(field("power_factor", "device_class"), QStringLiteral("power_factor"));
        // A reading without a unit leaves the field out instead of sending it empty.
        QVERIFY(!by_key["power_factor"].contains("unit_of_measurement"));
        QCOMPARE(field("engine_speed", "unit_of_measurement"), QStringLiteral("rpm"));
        QCOMPARE(by_key["energy"]["device"].toObject()["identifiers"].toArray().first().toString(), node);
    }

    // One id per broker prefix, site and address, whatever the site's script.
    void discovery_ids_never_collide()
    {
        // Each base is close to another: two names with no ASCII letters, a hyphen against an
        // underscore, another prefix, and address 1 against 11. Replacing odd characters alone
        // would make some of them equal.
        const QStringList bases{Controller_Base("kpl", Topic_Level(QStringLiteral("工地")), 1),
                                Controller_Base("kpl", Topic_Level(QStringLiteral("矿山")), 1),
                                Controller_Base("kpl", Topic_Level(QStringLiteral("site-a")), 1),
                                Controller_Base("kpl", Topic_Level(QStringLiteral("site_a")), 1),
                                Controller_Base("other", Topic_Level(QStringLiteral("site_a")), 1),
                                Controller_Base("kpl", Topic_Level(QStringLiteral("site_a")), 11)};
        QSet<QString> nodes;
        static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9_-]+$"));
        for (const QString& base : bases) {
            const QString node = Discovery_Node(base);
            QVERIFY2(allowed.match(node).hasMatch(), qPrintable(node));
            QCOMPARE(Discovery_Node(base), node);  // stable from run to run
            nodes.insert(node);
        }
        // The set drops duplicates, so equal sizes mean that no two bases share a node.
        QCOMPARE(nodes.size(), bases.size());
    }
};

QTEST_GUILESS_MAIN(Tst_Mqtt_Topics)
#include "tst_mqtt_topics.moc"
