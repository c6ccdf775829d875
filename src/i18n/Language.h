#pragma once
#include <QString>

namespace i18n {

// The login stores "Engliah" for English; only the exact value "Chinese" selects Chinese.
inline const QString English_Language = QStringLiteral("Engliah");
inline const QString Chinese_Language = QStringLiteral("Chinese");

bool Is_Chinese(const QString& Language);

// A user-visible text in both of its forms, picked at the point of use.
struct Bilingual {
    const char* en;
    const char* zh;  // UTF-8
    QString Pick(const QString& Language) const;
    QString Pick(bool chinese) const;
};

// The title of the message boxes that say something failed.
inline constexpr Bilingual Error_Title{"Error", "错误"};

}  // namespace i18n
