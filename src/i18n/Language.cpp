/*
 * Picks the form of a bilingual text, derives keys from English texts and measures text in
 * terminal columns, keeping no state between calls.
 */
#include "i18n/Language.h"

#include <QList>

namespace i18n {

bool Is_Chinese(Language language) { return language == Language::Chinese; }

QString Bilingual::Pick(Language language) const { return Pick(Is_Chinese(language)); }

QString Bilingual::Pick(bool chinese) const
{
    return chinese ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

// A run of separators gives one "_", and leading or trailing ones give none: "Start / stop (PC)"
// becomes "start_stop_pc".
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

int Display_Width(const QString& text)
{
    int width = 0;
    // Counted by code point, so a surrogate pair is one character; "A中" takes 1 + 2 = 3 columns.
    for (const char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                          (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

}  // namespace i18n
