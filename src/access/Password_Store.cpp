#include "access/Password_Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

namespace security {

namespace {
constexpr int Filler_Length = 1001;
const QString Store_Name = QStringLiteral("pw.dat");

QString Native_Path(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

QByteArray Filler()
{
    QByteArray filler(Filler_Length, '\0');
    for (char& c : filler) c = static_cast<char>(QRandomGenerator::system()->bounded(33, 127));
    return filler;
}
}  // namespace

Password_Store::Password_Store(QString data_folder, Hash_Cost cost) : folder_(std::move(data_folder)), cost_(cost) {}

QString Password_Store::Store_Path() const { return QDir(folder_).filePath(Store_Name); }

void Installer_Log_Step(const QString& folder, const QString& log_name, const QString& action_text)
{
    const QString log_path = QDir(folder).filePath(log_name);
    if (QFileInfo::exists(QDir(folder).filePath(Store_Name)) || !QFileInfo::exists(log_path)) return;
    QFile log(log_path);
    if (!log.open(QIODevice::ReadOnly)) return;
    QByteArray content;
    while (!log.atEnd()) {
        QByteArray line = log.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        content += line + "\r\n";
    }
    log.close();
    content += action_text.toLocal8Bit() + '"' + Native_Path(folder, Store_Name).toLocal8Bit() + "\"\r\n";
    QSaveFile out(log_path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(content);
        out.commit();
    }
}

bool Password_Store::Read(Store_Lines& lines, QString* error) const
{
    lines = {};
    QFile file(Store_Path());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("The password store %1 cannot be read: %2").arg(Store_Path(), file.errorString());
        return false;
    }
    for (QString& line : lines.line) {
        if (file.atEnd()) break;
        QByteArray bytes = file.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        line = QString::fromUtf8(bytes);
    }
    return true;
}

bool Password_Store::Prepare_And_Read(Store_Lines& lines, QString* error)
{
    Installer_Log_Step(folder_, QStringLiteral("ST6UNST.LOG"), QStringLiteral("ACTION: PrivateFile:  "));
    if (!QFileInfo::exists(Store_Path())) {
        QFile create(Store_Path());
        if (!create.open(QIODevice::Append)) {
            if (error)
                *error = QStringLiteral("The password store %1 cannot be created: %2").arg(Store_Path(), create.errorString());
            lines = {};
            return false;
        }
    }
    return Read(lines, error);
}

bool Password_Store::Change_Password(Store_Line which, const QString& new_password, QString* error)
{
    Store_Lines lines;
    if (QFileInfo::exists(Store_Path()) && !Read(lines, error)) return false;
    QString hashed;  // an empty password empties the line
    if (!new_password.isEmpty()) {
        const std::optional<QString> hash = Hash_Password(new_password, cost_);
        if (!hash) {
            if (error) *error = QStringLiteral("The new password could not be hashed.");
            return false;
        }
        hashed = *hash;
    }
    lines.line[static_cast<int>(which) - 1] = hashed;

    QByteArray content;
    for (const QString& line : lines.line) content += line.toUtf8() + "\r\n";
    content += Filler();
    if (which == Store_Line::Operator)
        Installer_Log_Step(folder_, QStringLiteral("ST6UNST.LoG"), QStringLiteral("ACTIoN: PrivateFile:  "));

    QSaveFile file(Store_Path());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The password store %1 cannot be written: %2").arg(Store_Path(), file.errorString());
        return false;
    }
    return true;
}

QString Data_Folder(const QString& override_folder)
{
    if (!override_folder.isEmpty()) return override_folder;
    const QString program_folder = QCoreApplication::applicationDirPath();
    if (QFileInfo(program_folder).isWritable()) return program_folder;
    const QString app_data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(app_data);
    return app_data;
}

}  // namespace security
