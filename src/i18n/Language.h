#pragma once
#include <QString>

namespace i18n {

// The language of the interface and of every text the tool gives, chosen at the login or with
// `kpl --lang`.
enum class Language { English, Chinese };

bool Is_Chinese(Language language);

// A user-visible text in both of its forms, picked at the point of use.
struct Bilingual {
    const char* en;
    const char* zh;  // UTF-8
    QString Pick(Language language) const;
    QString Pick(bool chinese) const;
};

// A stable key made of an English text: lower case, words joined by "_" ("Emergency stop from PC" ->
// "emergency_stop_from_pc"). Scripts rely on these keys: the English texts they come from are fixed.
QString Key_Of(const char* english);

// The title of the message boxes that say something failed.
inline constexpr Bilingual Error_Title{"Error", "错误"};

// How many terminal columns a text takes: Chinese characters and full-width forms take two.
int Display_Width(const QString& text);

}  // namespace i18n
