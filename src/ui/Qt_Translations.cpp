/*
 * Installs or removes a single application-wide translator for Qt's own texts, keeping it in a
 * static pointer between calls.
 */
#include "ui/Qt_Translations.h"

#include "i18n/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

void Use_Qt_Translations(i18n::Language Language)
{
    static QTranslator* qt_chinese = nullptr;
    const bool chinese = i18n::Is_Chinese(Language);
    // A non-null pointer means Chinese is installed, so repeating a language does nothing; after a
    // failed load it stays null and the next Chinese call tries again.
    if (chinese == (qt_chinese != nullptr)) return;
    if (!chinese) {
        QCoreApplication::removeTranslator(qt_chinese);
        delete std::exchange(qt_chinese, nullptr);
        return;
    }
    auto* translator = new QTranslator(qApp);
    // Without the translations package Qt's texts stay English; our own texts are Chinese anyway.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    qt_chinese = translator;
}

}  // namespace ui
