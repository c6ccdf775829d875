/*
 * Turns the broker options of kpl monitor into an export that is ready to publish.
 * Take_Mqtt_Option gathers them one at a time into Mqtt_Options and does not judge how they
 * combine, since they may come in any order. Prepare_Mqtt does that once parsing is over, and both
 * forms of the monitor call it before they open a port, so a wrong option ends the run before any
 * polling.
 */
#include "main/Kpl_Mqtt.h"
#include "main/Kpl_Support.h"

#include <QCoreApplication>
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
        // True although it failed: the option was one of these, and the caller learns of the
        // failure from *status. False would have it reported as unexpected.
        return true;
    }
    *target = args[++*i];
    return true;
}

int Prepare_Mqtt(const Mqtt_Options& o, std::unique_ptr<publish::Mqtt_Export>& out)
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
    publish::Export_Settings settings;
    if (!o.password_file.isEmpty()) {
        const std::optional<QString> password = Read_Password_File(o.password_file);
        if (!password) return Exit_Usage;
        settings.password = *password;
    }
    settings.url = *url;
    settings.site = publish::Topic_Level(o.site.isEmpty() ? QSysInfo::machineHostName() : o.site);
    settings.ca_file = o.ca_file;
    settings.discovery = o.discovery;
    auto e = std::make_unique<publish::Mqtt_Export>(settings);
    // Captured by value below: this local ends with the function, while the handlers stay
    // connected as long as the export lives.
    const QString broker = e->Broker();
    QObject::connect(e.get(), &publish::Mqtt_Export::Broker_Down, [](const QString& why) {
        Err() << "kpl: " << why << "; polling goes on, and the latest state is sent once the broker is back" << Qt::endl;
    });
    QObject::connect(e.get(), &publish::Mqtt_Export::Broker_Back,
                     [broker] { Err() << "kpl: MQTT broker " << broker << " back" << Qt::endl; });
    // Of the four signals only this one ends the run: it leaves the event loop with Exit_Failure,
    // which the monitor then returns. The others just print.
    QObject::connect(e.get(), &publish::Mqtt_Export::Failed, [](const QString& why) {
        Err() << "kpl: " << why << Qt::endl;
        QCoreApplication::exit(Exit_Failure);
    });
    QObject::connect(e.get(), &publish::Mqtt_Export::Undelivered, [broker] {
        Err() << "kpl: the last state could not be delivered to the MQTT broker " << broker << Qt::endl;
    });
    // Handed over last, so that the error returns above leave out untouched.
    out = std::move(e);
    return Exit_Ok;
}

}  // namespace kpl
