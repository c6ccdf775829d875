/*
 * Turns a controller's state and report into MQTT messages without sending them. Tick compares
 * each payload with what sent_ remembers for its topic and returns those that are due, so its
 * result depends on the ticks before it. After a reconnect Forget has to empty that memory, or
 * unchanged values would stay unsent. Discovery_Messages keeps no memory and names the same topics
 * as Tick, so a change to a topic's path has to be made in both.
 */
#include "publish/Mqtt_Topics.h"

#include "config/Module_Info.h"
#include "monitor/Status_Display.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace publish {

// Prefix "plant", site "north" and address 3 give "plant/north/3". The site has to be a single
// topic level already.
QString Controller_Base(const QString& prefix, const QString& site, int address)
{
    return QStringLiteral("%1/%2/%3").arg(prefix, site).arg(address);
}

QString Availability_Topic(const QString& base) { return base + QStringLiteral("/availability"); }
QString Link_Topic(const QString& base) { return base + QStringLiteral("/link"); }

QByteArray Number_Payload(std::optional<double> number)
{
    // NaN and infinity count as no number. The discovery template looks for exactly this text, so
    // the two have to change together.
    if (!number || !std::isfinite(*number)) return QByteArrayLiteral("null");
    // 0.1 goes out as "0.1", not as "0.10000000000000001".
    return QByteArray::number(*number, 'g', QLocale::FloatingPointShortest);
}

void Controller_Topics::Add(std::vector<Mqtt_Message>& out, const QString& topic, const QByteArray& payload, qint64 now_s,
                            bool republish)
{
    const auto last = sent_.constFind(topic);
    // Due when the topic was never sent, when its payload changed, or, with `republish`, when 60 s
    // have passed: an unchanged value sent at second 100 is held back at 159 and goes out at 160.
    const bool due = last == sent_.cend() || last->payload != payload || (republish && now_s - last->at_s >= Republish_Seconds);
    if (!due) return;
    // Noted when handed out, not when the broker has acknowledged it. The time restarts with a
    // changed payload too.
    sent_.insert(topic, Sent{payload, now_s});
    out.push_back({topic, payload});
}

std::vector<Mqtt_Message> Controller_Topics::Tick(const monitor::Live_State& state, const monitor::Live_Report& report,
                                                  const QByteArray& state_json, const QDateTime& now)
{
    const qint64 now_s = now.toSecsSinceEpoch();
    // The state skips Add and so goes out with each tick, changed or not.
    std::vector<Mqtt_Message> out{{base_ + QStringLiteral("/state"), state_json}};
    Add(out, Link_Topic(base_), state.link_lost ? "lost" : "ok", now_s, false);
    // Without a current read nothing else is refreshed: the retained values stay the last ones that
    // were true, and the link (with the state's nulls) says they are old. No "no alarms" is made up
    // of lists that were never read.
    if (state.link_lost || !report.status_current) return out;
    // With nothing active this is "[]", which replaces the retained list of earlier alarms.
    // Warnings come before shutdowns; the order is part of the payload that Add compares.
    QJsonArray alarms;
    for (const QString& key : monitor::Keys(state.lists.warnings) + monitor::Keys(state.lists.shutdowns)) alarms.append(key);
    Add(out, base_ + QStringLiteral("/alarms"), QJsonDocument(alarms).toJson(QJsonDocument::Compact), now_s, false);
    for (const monitor::Reported_Reading& r : report.readings)
        Add(out, base_ + QStringLiteral("/reading/") + r.key, Number_Payload(r.number), now_s, true);
    for (const monitor::Reported_Indicator& i : report.indicators) {
        // A kind that is neither lamp nor contact goes under led.
        const QString group = i.kind == monitor::Indicator_Kind::Lamp      ? QStringLiteral("/lamp/")
                              : i.kind == monitor::Indicator_Kind::Contact ? QStringLiteral("/contact/")
                                                                           : QStringLiteral("/led/");
        Add(out, base_ + group + i.key, i.on ? "true" : "false", now_s, true);
    }
    return out;
}

QString Discovery_Node(const QString& base)
{
    // The base holds the prefix, the site and the address: a hash of it is one id per controller and
    // broker prefix, whatever script the site is written in (Home Assistant's ids take [a-zA-Z0-9_-]).
    const QByteArray hash = QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The ids of the device and its sensors are built on this, so a changed prefix, site or
    // address shows up in Home Assistant as a new device.
    return QStringLiteral("kpl_") + QString::fromLatin1(hash);
}

std::vector<Mqtt_Message> Discovery_Messages(const QString& base, const QString& site, int address,
                                             const monitor::Live_State& state, const monitor::Live_Report& report)
{
    const QString node = Discovery_Node(base);
    const QJsonObject device{{"identifiers", QJsonArray{node}},
                             {"name", QStringLiteral("%1 %2 %3").arg(config::Model_Short_Name(state.auto_start), site).arg(address)},
                             {"model", config::Model_Short_Name(state.auto_start)},
                             {"sw_version", state.version},
                             {"manufacturer", "kplconfig"}};
    // Available while the bridge is online and its serial link to this controller is up.
    const QJsonArray availability{
        QJsonObject{{"topic", Availability_Topic(base)}},
        QJsonObject{{"topic", Link_Topic(base)}, {"payload_available", "ok"}, {"payload_not_available", "lost"}}};
    std::vector<Mqtt_Message> out;
    for (const monitor::Reported_Reading& r : report.readings) {
        // Readings without an exporter class get no sensor, though Tick still publishes their
        // values.
        const std::optional<monitor::Exporter_Class> d = monitor::Exporter_Class_Of(r.key, r.unit);
        if (!d) continue;
        // The state topic has to match the one Tick uses for the reading. "null" becomes none, so
        // a missing value shows as unknown and not as text. Mode "all" needs both availability
        // topics to be good; the first relies on Home Assistant's default payloads, "online" and
        // "offline".
        QJsonObject config{{"name", r.name},
                           {"unique_id", node + '_' + r.key},
                           {"default_entity_id", QStringLiteral("sensor.") + node + '_' + r.key},
                           {"state_topic", base + QStringLiteral("/reading/") + r.key},
                           {"value_template", "{{ none if value == 'null' else value }}"},
                           {"state_class", d->state_class},
                           {"availability", availability},
                           {"availability_mode", "all"},
                           {"device", device}};
        if (!d->unit.isEmpty()) config.insert("unit_of_measurement", d->unit);
        if (!d->device_class.isEmpty()) config.insert("device_class", d->device_class);
        out.push_back({QStringLiteral("homeassistant/sensor/%1/%2/config").arg(node, r.key),
                       QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }
    return out;
}

}  // namespace publish
