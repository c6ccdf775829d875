#pragma once
#include <QString>

#include <optional>

// Where kpl publishes: mqtt://[USER@]HOST[:PORT]/PREFIX, or mqtts:// for TLS. The password never
// stands in the address (it comes from a file), and the topic prefix holds no wildcard.
namespace publish {

struct Mqtt_Url {
    bool tls = false;
    QString user;  // empty: no login
    QString host;
    int port = 1883;
    QString prefix;  // the topics' first levels, without a trailing slash
    // "mqtt://HOST:PORT/PREFIX" as given, without the user: for messages.
    QString Display() const;
};

// The address read, or empty with `error` saying what is wrong with it.
std::optional<Mqtt_Url> Parse_Mqtt_Url(const QString& text, QString* error);

// One topic level made of a free name (a site's name, a port's): the characters MQTT gives a
// meaning ('/', '+', '#') and blanks become '_'; an empty name becomes "_".
QString Topic_Level(const QString& name);

}  // namespace publish
