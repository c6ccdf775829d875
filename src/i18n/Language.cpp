#include "i18n/Language.h"

namespace i18n {

bool Is_Chinese(Language language) { return language == Language::Chinese; }

QString Bilingual::Pick(Language language) const { return Pick(Is_Chinese(language)); }

QString Bilingual::Pick(bool chinese) const
{
    return chinese ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

QString Key_Of(const char* english)
{
    QString key;
    for (const QChar c : QString::fromUtf8(english).toLower()) {
        if (c.isLetterOrNumber()) key += c;
        else if (!key.isEmpty() && !key.endsWith(QLatin1Char('_'))) key += QLatin1Char('_');
    }
    while (key.endsWith(QLatin1Char('_'))) key.chop(1);
    return key;
}

}  // namespace i18n
