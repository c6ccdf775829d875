/*
 * Decides which folder holds the program's data and makes sure it can be used. Data_Folder gathers
 * the platform's inputs, Choose_Data_Folder applies the rule to them, and Usable_Folder creates
 * and checks the result. A chosen folder that fails the check is reported; no other candidate is
 * tried in its place.
 */
#include "app/Data_Folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

bool Is_System_Folder(const QString& folder)
{
    // Made absolute and cleaned before comparing, so "/usr/../home/x" is judged as "/home/x".
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList system;
#ifdef Q_OS_WIN
    // On 64-bit Windows "ProgramFiles" depends on the bitness of the process, so the other two
    // names are needed to cover both program folders. Unset variables are skipped.
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"})
        if (const QString root = qEnvironmentVariable(name); !root.isEmpty()) system << QDir::fromNativeSeparators(root);
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    system = {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin"), QStringLiteral("/lib"),
              QStringLiteral("/opt"), QStringLiteral("/etc")};
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    for (const QString& root : system) {
        const QString clean = QDir::cleanPath(root);
        // The added slash keeps the match to whole folder names: "/usr/bin" is under "/usr",
        // "/usrdata" is not.
        if (path.compare(clean, sensitivity) == 0 || path.startsWith(clean + QLatin1Char('/'), sensitivity)) return true;
    }
    return false;
}

namespace {
bool Usable_Folder(const QString& folder, QString* error)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("the data folder %1 cannot be made").arg(folder);
        return false;
    }
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        if (error) *error = QStringLiteral("the data folder %1 cannot be written").arg(folder);
        return false;
    }
    return true;
}
}  // namespace

QString Choose_Data_Folder(const QString& override_folder, const QString& program_folder, const QString& user_data_root,
                           QString* error)
{
    QString folder = override_folder;
    if (folder.isEmpty()) {
        // Being writable is not enough: a run with administrator rights could write to a system
        // folder too.
        const bool portable = QFileInfo(program_folder).isWritable() && !Is_System_Folder(program_folder);
        folder = portable ? program_folder : QDir(user_data_root).filePath(QStringLiteral("kplconfig"));
    }
    return Usable_Folder(folder, error) ? folder : QString();
}

QString Data_Folder(const QString& override_folder, QString* error)
{
#ifdef Q_OS_WIN
    const QString user_root = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
    const QString user_root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    return Choose_Data_Folder(override_folder, QCoreApplication::applicationDirPath(), user_root, error);
}

}  // namespace app
