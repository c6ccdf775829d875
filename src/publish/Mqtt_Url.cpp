/*
 * Reads the broker address from the command line into its parts, refusing what could not serve as
 * a place to publish, and turns names into topic levels. The checks run in order and the first
 * that fails gives the message. The user name is kept in the result but left out of Display.
 */
#include "publish/Mqtt_Url.h"

#include <QUrl>

namespace publish {

QString Mqtt_Url::Display() const
{
    return QStringLiteral("%1://%2:%3/%4").arg(tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), host).arg(port).arg(prefix);
}

// On failure returns nothing and fills `error` unless it is null; on success `error` is left as it
// was.
std::optional<Mqtt_Url> Parse_Mqtt_Url(const QString& text, QString* error)
{
    const QUrl url(text, QUrl::StrictMode);
    const auto fail = [&](const QString& why) -> std::optional<Mqtt_Url> {
        // Never repeats a password given in the address.
        const QString shown = url.isValid() ? url.toString(QUrl::RemovePassword) : QStringLiteral("address");
        if (error) *error = QStringLiteral("--mqtt %1: %2").arg(shown, why);
        return std::nullopt;
    };
    Mqtt_Url out;
    if (url.scheme() == QLatin1String("mqtts")) out.tls = true;
    else if (url.scheme() != QLatin1String("mqtt")) return fail(QStringLiteral("takes mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://..."));
    if (!url.isValid() || url.host().isEmpty()) return fail(QStringLiteral("names no host"));
    if (!url.password().isEmpty())
        return fail(QStringLiteral("a password does not go in the address: give it in --mqtt-password-file"));
    if (url.hasQuery() || url.hasFragment()) return fail(QStringLiteral("takes no query or fragment"));
    out.user = url.userName();
    out.host = url.host();
    // Without a port in the address, mqtts takes 8883 and mqtt 1883. An explicit port 0 is refused
    // by the next check.
    out.port = url.port(out.tls ? 8883 : 1883);
    if (out.port < 1 || out.port > 65535) return fail(QStringLiteral("the port is 1 to 65535"));
    // "/plant/a/" becomes "plant/a", and a lone "/" becomes empty and is refused below.
    QString prefix = url.path();
    while (prefix.startsWith('/')) prefix.remove(0, 1);
    while (prefix.endsWith('/')) prefix.chop(1);
    if (prefix.isEmpty()) return fail(QStringLiteral("names no topic prefix (mqtt://HOST/PREFIX)"));
    // path() decodes percent escapes, so "%23" arrives here as '#' although the address has no
    // fragment. The outer slashes are gone by now, so "//" means an empty level inside the prefix.
    if (prefix.contains('+') || prefix.contains('#') || prefix.contains(QLatin1String("//")))
        return fail(QStringLiteral("the topic prefix holds a wildcard or an empty level"));
    // Topics that begin with '$' are the broker's own: it drops what a client publishes there.
    if (prefix.startsWith('$')) return fail(QStringLiteral("the topic prefix begins with '$', which brokers keep for themselves"));
    out.prefix = prefix;
    return out;
}

QString Topic_Level(const QString& name)
{
    // Replaced one for one: "/dev/ttyUSB0" becomes "_dev_ttyUSB0". An empty name becomes "_", so
    // the level is never empty.
    QString level = name;
    for (QChar& c : level)
        if (c == '/' || c == '+' || c == '#' || c.isSpace() || c.unicode() < 0x20) c = '_';
    return level.isEmpty() ? QStringLiteral("_") : level;
}

}  // namespace publish
