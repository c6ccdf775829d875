#include "i18n/Language.h"

namespace i18n {

bool Is_Chinese(const QString& Language) { return Language == Chinese_Language; }

QString Bilingual::Pick(const QString& Language) const { return Pick(Is_Chinese(Language)); }

QString Bilingual::Pick(bool chinese) const
{
    return chinese ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

}  // namespace i18n
