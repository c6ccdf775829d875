#include "journal/Backups.h"

#include "config/Config_File.h"
#include "config/Module_Info.h"

#include <QDir>
#include <QFile>

namespace journal {

std::optional<QString> Save_Backup(const QString& data_folder, const config::ConfigImage& image, int address,
                                   const QDateTime& time, QString* error, int keep, i18n::Language Language)
{
    QDir history(QDir(data_folder).filePath(QStringLiteral("history")));
    if (!history.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("%1 cannot be made").arg(history.path());
        return std::nullopt;
    }
    const QString prefix = QStringLiteral("%1-address-%2-").arg(config::Model_Short_Name(image.Is_Auto_Start())).arg(address);
    const QString path = history.filePath(prefix + time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".Kpl"));
    if (!config::Write_Config_File(path, image, error, Language)) return std::nullopt;
    // The oldest of this controller go beyond `keep` (at least one: the one just saved).
    const QStringList saved = history.entryList({prefix + QStringLiteral("*.Kpl")}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i + std::max(1, keep) < saved.size(); ++i) QFile::remove(history.filePath(saved[i]));
    return path;
}

}  // namespace journal
