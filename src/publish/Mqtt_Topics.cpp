#include "publish/Mqtt_Topics.h"

#include "config/Module_Info.h"
#include "monitor/Status_Display.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace publish {

QString Controller_Base(const QString& prefix, const QString& site, int address)
{
    return QStringLiteral("%1/%2/%3").arg(prefix, site).arg(address);
}

QString Availability_Topic(const QString& base) { return base + QStringLiteral("/availability"); }

QByteArray Number_Payload(std::optional<double> number)
{
    if (!number || !std::isfinite(*number)) return QByteArrayLiteral("null");
    return QByteArray::number(*number, 'g', QLocale::FloatingPointShortest);
}

void Controller_Topics::Add(std::vector<Mqtt_Message>& out, const QString& topic, const QByteArray& payload, qint64 now_s,
                            bool republish)
{
    const auto last = sent_.constFind(topic);
    const bool due = last == sent_.cend() || last->payload != payload || (republish && now_s - last->at_s >= Republish_Seconds);
    if (!due) return;
    sent_.insert(topic, Sent{payload, now_s});
    out.push_back({topic, payload});
}

std::vector<Mqtt_Message> Controller_Topics::Tick(const monitor::Live_State& state, const monitor::Live_Report& report,
                                                  const QByteArray& state_json, const QDateTime& now)
{
    const qint64 now_s = now.toSecsSinceEpoch();
    std::vector<Mqtt_Message> out{{base_ + QStringLiteral("/state"), state_json}};
    Add(out, base_ + QStringLiteral("/link"), state.link_lost ? "lost" : "ok", now_s, false);
    QJsonArray alarms;
    for (const QString& key : monitor::Keys(state.lists.WARN_List) + monitor::Keys(state.lists.SHUTDOWN_List)) alarms.append(key);
    Add(out, base_ + QStringLiteral("/alarms"), QJsonDocument(alarms).toJson(QJsonDocument::Compact), now_s, false);
    for (const monitor::Reported_Reading& r : report.readings)
        Add(out, base_ + QStringLiteral("/reading/") + r.key, Number_Payload(r.number), now_s, true);
    for (const monitor::Reported_Indicator& i : report.indicators) {
        const QString group = i.kind == monitor::Indicator_Kind::Lamp      ? QStringLiteral("/lamp/")
                              : i.kind == monitor::Indicator_Kind::Contact ? QStringLiteral("/contact/")
                                                                           : QStringLiteral("/led/");
        Add(out, base_ + group + i.key, i.on ? "true" : "false", now_s, true);
    }
    return out;
}

namespace {
// Home Assistant's device class and state class for a unit; empty class: a plain sensor.
std::pair<QString, QString> Classes_Of(const QString& unit)
{
    static const QHash<QString, QString> classes{
        {"V", "voltage"}, {"A", "current"},        {"Hz", "frequency"}, {"kW", "power"},
        {"kVA", "apparent_power"}, {"kvar", "reactive_power"}, {"°C", "temperature"}, {"°F", "temperature"},
        {"kPa", "pressure"}, {"bar", "pressure"}, {"psi", "pressure"}, {"kWh", "energy"}};
    const QString device_class = classes.value(unit);
    return {device_class, unit == QLatin1String("kWh") ? QStringLiteral("total_increasing") : QStringLiteral("measurement")};
}

QString Object_Id(const QString& text)
{
    QString id;
    for (QChar c : text) id += (c.isLetterOrNumber() && c.unicode() < 128) ? c.toLower() : QChar('_');
    return id;
}
}  // namespace

std::vector<Mqtt_Message> Discovery_Messages(const QString& base, const QString& site, int address,
                                             const monitor::Live_State& state, const monitor::Live_Report& report)
{
    const QString node = Object_Id(QStringLiteral("kpl_%1_%2").arg(site).arg(address));
    const QJsonObject device{{"identifiers", QJsonArray{node}},
                             {"name", QStringLiteral("%1 %2 %3").arg(config::Model_Short_Name(state.auto_start), site).arg(address)},
                             {"model", config::Model_Short_Name(state.auto_start)},
                             {"sw_version", state.version},
                             {"manufacturer", "kplconfig"}};
    std::vector<Mqtt_Message> out;
    for (const monitor::Reported_Reading& r : report.readings) {
        // Numbers with a unit only: the clock and the run time as hours:minutes are texts.
        if (r.unit.isEmpty() || r.unit.contains(':')) continue;
        const auto [device_class, state_class] = Classes_Of(r.unit);
        QJsonObject config{{"name", r.name},
                           {"unique_id", node + '_' + r.key},
                           {"object_id", node + '_' + r.key},
                           {"state_topic", base + QStringLiteral("/reading/") + r.key},
                           {"value_template", "{{ none if value == 'null' else value }}"},
                           {"unit_of_measurement", r.unit},
                           {"state_class", state_class},
                           {"availability_topic", Availability_Topic(base)},
                           {"device", device}};
        if (!device_class.isEmpty()) config.insert("device_class", device_class);
        out.push_back({QStringLiteral("homeassistant/sensor/%1/%2/config").arg(node, r.key),
                       QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }
    return out;
}

}  // namespace publish
