#pragma once
#include "monitor/Live_Report.h"
#include "monitor/Live_State.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// What a live session publishes to an MQTT broker, decided without a broker: topics, payloads and
// when each goes out. Under PREFIX/SITE/ADDRESS of a controller:
//   state                   the JSON object of `kpl monitor --json`, every tick
//   link                    "ok" or "lost" (the serial side), on change
//   alarms                  the keys of the active warnings and shutdowns, a JSON array, on change
//   reading/KEY             the value at full resolution, "null" without one
//   lamp/KEY, contact/KEY, led/KEY   "true" or "false"
// While the link is lost only state and link go out: the others keep their last true values.
//   availability            "online", or "offline" as the connection's last will
// Every message is retained, so a consumer that comes later sees the last state at once.
namespace publish {

struct Mqtt_Message {
    QString topic;
    QByteArray payload;
};

// "PREFIX/SITE/ADDRESS".
QString Controller_Base(const QString& prefix, const QString& site, int address);
QString Availability_Topic(const QString& base);
QString Link_Topic(const QString& base);
// The Home Assistant node id of a controller's base: one per prefix, site and address.
QString Discovery_Node(const QString& base);

// A number as it goes out: the shortest text that reads back as the same double; "null" for none.
QByteArray Number_Payload(std::optional<double> number);

// One controller's topics from tick to tick. A per-value topic goes out when its payload changed or
// Republish_Seconds after it last went out (a consumer that lost a message catches up).
class Controller_Topics {
public:
    static constexpr int Republish_Seconds = 60;
    explicit Controller_Topics(QString base) : base_(std::move(base)) {}
    const QString& Base() const { return base_; }
    // Everything goes out again with the next tick (after a reconnect: what was in flight when the
    // connection broke may be lost).
    void Forget() { sent_.clear(); }
    std::vector<Mqtt_Message> Tick(const monitor::Live_State& state, const monitor::Live_Report& report,
                                   const QByteArray& state_json, const QDateTime& now);

private:
    void Add(std::vector<Mqtt_Message>& out, const QString& topic, const QByteArray& payload, qint64 now_s, bool republish);
    struct Sent {
        QByteArray payload;
        qint64 at_s = 0;  // seconds since the epoch: no time-zone work per topic
    };
    QString base_;
    QHash<QString, Sent> sent_;
};

// Home Assistant MQTT discovery (under "homeassistant/"): one sensor per reading that has a
// unit, with its device class and unit, grouped into one device per controller.
std::vector<Mqtt_Message> Discovery_Messages(const QString& base, const QString& site, int address,
                                             const monitor::Live_State& state, const monitor::Live_Report& report);

}  // namespace publish
