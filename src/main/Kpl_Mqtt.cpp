#include "main/Kpl_Mqtt.h"
#include "main/Kpl_Support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>

namespace kpl {

bool Take_Mqtt_Option(const QStringList& args, int* i, Mqtt_Options& o, int* status)
{
    const QString& a = args[*i];
    const bool has_value = *i + 1 < args.size();
    QString* target = a == QLatin1String("--mqtt")                 ? &o.url
                      : a == QLatin1String("--site")                ? &o.site
                      : a == QLatin1String("--mqtt-password-file") ? &o.password_file
                      : a == QLatin1String("--mqtt-ca")             ? &o.ca_file
                                                                    : nullptr;
    if (a == QLatin1String("--mqtt-discovery")) {
        o.discovery = true;
        return true;
    }
    if (!target) return false;
    if (!has_value) {
        *status = Usage_Error(QStringLiteral("%1 needs a value").arg(a));
        return true;
    }
    *target = args[++*i];
    return true;
}

int Mqtt_Export::Prepare(const Mqtt_Options& o, std::unique_ptr<Mqtt_Export>& out)
{
    if (o.url.isEmpty()) {
        if (!o.site.isEmpty() || !o.password_file.isEmpty() || !o.ca_file.isEmpty() || o.discovery)
            return Usage_Error(QStringLiteral("--site, --mqtt-password-file, --mqtt-ca and --mqtt-discovery go with --mqtt"));
        return Exit_Ok;
    }
    QString error;
    const std::optional<publish::Mqtt_Url> url = publish::Parse_Mqtt_Url(o.url, &error);
    if (!url) return Usage_Error(error);
    if (!o.password_file.isEmpty() && url->user.isEmpty())
        return Usage_Error(QStringLiteral("--mqtt-password-file needs a user name in the address (mqtt://USER@HOST/PREFIX)"));
    if (!o.ca_file.isEmpty() && !url->tls) return Usage_Error(QStringLiteral("--mqtt-ca goes with an mqtts:// address"));
    auto e = std::make_unique<Mqtt_Export>();
    if (!o.password_file.isEmpty()) {
        const std::optional<QString> password = Read_Password_File(o.password_file);
        if (!password) return Exit_Usage;
        e->password_ = *password;
    }
    e->url_ = *url;
    e->site_ = publish::Topic_Level(o.site.isEmpty() ? QSysInfo::machineHostName() : o.site);
    e->ca_file_ = o.ca_file;
    e->discovery_ = o.discovery;
    out = std::move(e);
    return Exit_Ok;
}

void Mqtt_Export::Said_Down(const QString& why)
{
    if (refused_ || std::exchange(said_down_, true)) return;
    Err() << "kpl: " << why << "; polling goes on, and the latest state is sent once the broker is back" << Qt::endl;
}

Mqtt_Export::Controller& Mqtt_Export::Controller_For(int address, const QString& port)
{
    Controller& c = controllers_[{port, address}];
    if (c.client) return c;
    const QString base = publish::Controller_Base(url_.prefix, site_, address);
    c.topics = std::make_unique<publish::Controller_Topics>(base);
    publish::Mqtt_Settings settings;
    settings.url = url_;
    settings.password = password_;
    settings.ca_file = ca_file_;
    settings.availability_topic = publish::Availability_Topic(base);
    settings.client_id = QStringLiteral("kpl-%1-%2").arg(site_, publish::Topic_Level(port));
    if (per_port_[port] > 1) settings.client_id += QStringLiteral("-%1").arg(address);
    c.client = std::make_unique<publish::Mqtt_Client>(settings);
    publish::Mqtt_Client* client = c.client.get();
    QObject::connect(client, &publish::Mqtt_Client::Connected, client, [this, &c] {
        if (std::exchange(said_down_, false)) Err() << "kpl: MQTT broker " << url_.Display() << " back" << Qt::endl;
        c.ever_connected = true;
        c.topics->Forget();
        for (const publish::Mqtt_Message& m : c.discovery) c.client->Publish(m.topic, m.payload);
    });
    QObject::connect(client, &publish::Mqtt_Client::Unreachable, client, [this](const QString& why) { Said_Down(why); });
    QObject::connect(client, &publish::Mqtt_Client::Refused, client, [this, &c](const QString& why) {
        // A login turned down at the start ends the run: it would never get better by itself.
        if (c.ever_connected) return Said_Down(why);
        if (std::exchange(refused_, true)) return;
        Err() << "kpl: " << why << Qt::endl;
        QCoreApplication::exit(Exit_Failure);
    });
    if (!client->Start()) {
        Err() << "kpl: " << client->Error() << Qt::endl;
        QCoreApplication::exit(Exit_Failure);
    }
    return c;
}

void Mqtt_Export::Publish_Tick(const monitor::Live_State& state, const monitor::Live_Report& report, const QString& json,
                               int address, const QString& port)
{
    Controller& c = Controller_For(address, port);
    if (discovery_ && c.discovery.empty() && state.identified) {
        c.discovery = publish::Discovery_Messages(c.topics->Base(), site_, address, state, report);
        for (const publish::Mqtt_Message& m : c.discovery) c.client->Publish(m.topic, m.payload);
    }
    for (const publish::Mqtt_Message& m : c.topics->Tick(state, report, json.toUtf8(), QDateTime::currentDateTime()))
        c.client->Publish(m.topic, m.payload);
}

void Mqtt_Export::Finish(std::function<void()> done)
{
    auto left = std::make_shared<int>(int(controllers_.size()));
    if (*left == 0) return done();
    for (auto& [where, c] : controllers_) {
        QObject::connect(c.client.get(), &publish::Mqtt_Client::Finished, c.client.get(), [this, left, done](bool delivered) {
            if (!delivered && !std::exchange(said_undelivered_, true))
                Err() << "kpl: the last state could not be delivered to the MQTT broker " << url_.Display() << Qt::endl;
            if (--*left == 0) done();
        });
        c.client->Finish(Finish_Wait_Ms);
    }
}

}  // namespace kpl
