/*
 * Splits "--option=value" arguments in two ahead of option parsing, and formats the program's
 * version.
 */
#include "app/Command_Line.h"

namespace app {

QStringList Split_Option_Values(const QStringList& arguments)
{
    QStringList split;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--")) {  // what follows is not an option, whatever it looks like
            split += arguments.mid(i);
            break;
        }
        const qsizetype equals = a.indexOf(QLatin1Char('='));
        // The first '=' splits, so "--a=b=c" gives "--a" and "b=c". Above 2 means the option has a
        // name: "--=x" stays whole.
        if (a.startsWith(QLatin1String("--")) && equals > 2) {
            split << a.left(equals) << a.mid(equals + 1);
        } else {
            split << a;
        }
    }
    return split;
}

QString Version_Text() { return QStringLiteral("%1.%2").arg(KPL_VERSION_MAJOR).arg(KPL_VERSION_MINOR); }

}  // namespace app
