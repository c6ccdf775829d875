/*
 * Supplies captions for the main window and the access levels, and reads the tool's own settings
 * from an INI file, falling back to the defaults of Tool_Settings.
 */
#include "app/App_State.h"

#include "i18n/Language.h"

#include <QDir>
#include <QSettings>

namespace app {

QString Main_Window_Caption()
{
    return QStringLiteral("Test Ver %1.%2").arg(KPL_VERSION_MAJOR).arg(KPL_VERSION_MINOR);
}

QString Access_Level_Caption(Access_Level level, i18n::Language Language)
{
    static const i18n::Bilingual names[] = {
        {"operator", "操作员"}, {"Technician", "技术员"}, {"Engineer", "工程师"}, {"Superuser", "超级用户"}};
    // Levels count from 1: Technician (2) gives names[1]. None gives -1 and Special 4, both
    // outside the table, so their caption is empty.
    const int index = static_cast<int>(level) - 1;
    return index >= 0 && index < 4 ? names[index].Pick(Language) : QString();
}

Tool_Settings Load_Tool_Settings(const QString& data_folder)
{
    Tool_Settings settings;
    const QSettings file(QDir(data_folder).filePath(QStringLiteral("kplconfig.ini")), QSettings::IniFormat);
    bool ok = false;
    const int settle = file.value(QStringLiteral("write/fast_write_settle_ms")).toInt(&ok);
    // A missing or non-numeric entry clears ok, and 1500 is out of range; either way the default
    // of 20 stays.
    if (ok && settle >= 0 && settle <= 1000) settings.fast_write_settle_ms = settle;
    const int kept = file.value(QStringLiteral("history/backups_kept")).toInt(&ok);
    if (ok && kept >= 1) settings.backups_kept = kept;
    return settings;
}

}  // namespace app
