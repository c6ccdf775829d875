/*
 * Gives each controller, keyed by port and address, its own MQTT client, made and started at its
 * first tick. Controller_Topics then picks what a tick has to send, and the client sends it or
 * keeps it while the broker is away. The flags for what was already told are shared by the
 * controllers, so one broker's outage is told once. A port's controller count has to be set before
 * its first tick, which fixes the client id.
 */
#include "publish/Mqtt_Export.h"

#include <QDateTime>

namespace publish {

Mqtt_Export::Mqtt_Export(Export_Settings settings, QObject* parent) : QObject(parent), settings_(std::move(settings)) {}

void Mqtt_Export::Down(const QString& why)
{
    if (failed_ || std::exchange(said_down_, true)) return;
    emit Broker_Down(why);
}

Mqtt_Export::Controller& Mqtt_Export::Controller_For(int address, const QString& port)
{
    // The lambdas below hold this reference: a std::map leaves its entries in place when others
    // are added.
    Controller& c = controllers_[{port, address}];
    if (c.client) return c;
    const QString base = Controller_Base(settings_.url.prefix, settings_.site, address);
    c.topics = std::make_unique<Controller_Topics>(base);
    Mqtt_Settings settings;
    settings.url = settings_.url;
    settings.password = settings_.password;
    settings.ca_file = settings_.ca_file;
    settings.availability_topic = Availability_Topic(base);
    settings.client_id = QStringLiteral("kpl-%1-%2").arg(settings_.site, Topic_Level(port));
    // A broker drops the older of two connections with the same client id, so controllers sharing
    // a port add their address.
    if (per_port_[port] > 1) settings.client_id += QStringLiteral("-%1").arg(address);
    c.client = std::make_unique<Mqtt_Client>(settings);
    Mqtt_Client* client = c.client.get();
    connect(client, &Mqtt_Client::Connected, this, [this, &c] {
        if (std::exchange(said_down_, false)) emit Broker_Back();
        c.ever_connected = true;
        c.topics->Forget();
        for (const Mqtt_Message& m : c.discovery) c.client->Publish(m.topic, m.payload);
    });
    connect(client, &Mqtt_Client::Unreachable, this, &Mqtt_Export::Down);
    connect(client, &Mqtt_Client::Refused, this, [this, &c](const QString& why) {
        // A refusal after a good login counts as an outage, since the client goes on trying.
        if (c.ever_connected) return Down(why);
        if (!std::exchange(failed_, true)) emit Failed(why);
    });
    // Start can emit Unreachable before it returns, so the signals are connected first.
    if (!client->Start() && !std::exchange(failed_, true)) emit Failed(client->Error());
    return c;
}

void Mqtt_Export::Publish_Tick(const monitor::Live_State& state, const monitor::Live_Report& report, const QByteArray& json,
                               int address, const QString& port)
{
    Controller& c = Controller_For(address, port);
    if (settings_.discovery && c.discovery.empty() && state.identified) {
        c.discovery = Discovery_Messages(c.topics->Base(), settings_.site, address, state, report);
        for (const Mqtt_Message& m : c.discovery) c.client->Publish(m.topic, m.payload);
    }
    for (const Mqtt_Message& m : c.topics->Tick(state, report, json, QDateTime::currentDateTime()))
        c.client->Publish(m.topic, m.payload);
}

void Mqtt_Export::Finish(std::function<void()> done)
{
    // Counts down across the clients. Finished arrives through the event loop, so `done` cannot
    // run inside the loop below.
    auto left = std::make_shared<int>(int(controllers_.size()));
    if (*left == 0) return done();
    for (auto& [where, c] : controllers_) {
        connect(c.client.get(), &Mqtt_Client::Finished, this, [this, left, done](bool delivered) {
            if (!delivered && !std::exchange(said_undelivered_, true)) emit Undelivered();
            if (--*left == 0) done();
        });
        c.client->Finish(Finish_Wait_Ms);
    }
}

}  // namespace publish
