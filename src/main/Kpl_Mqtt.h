#pragma once
#include "main/Kpl_Commands.h"

#include "publish/Mqtt_Export.h"

#include <QString>

#include <memory>

// kpl monitor --mqtt: every controller's ticks published to the site's broker (read-only: nothing
// is subscribed to, so nothing from the broker ever reaches a controller).
namespace kpl {

struct Mqtt_Options {
    QString url;  // empty: no export
    QString site;
    QString password_file;
    QString ca_file;
    bool discovery = false;
};

// Takes --mqtt, --site, --mqtt-password-file, --mqtt-ca and --mqtt-discovery at args[*i]; false
// when args[*i] is none of them. `*status` is set on a usage error.
bool Take_Mqtt_Option(const QStringList& args, int* i, Mqtt_Options& o, int* status);

// Checks the address, reads the password and makes the export, whose troubles are said on
// standard error (a broker turned down at the start ends the run); a status other than Exit_Ok has
// been said. Without --mqtt `out` stays empty.
int Prepare_Mqtt(const Mqtt_Options& o, std::unique_ptr<publish::Mqtt_Export>& out);

}  // namespace kpl
