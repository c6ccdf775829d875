#include "access/Password_Store.h"

#include "files/Safe_File.h"
#include "i18n/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace security {

namespace {
constexpr int Filler_Length = 1001;
const QString Store_Name = QStringLiteral("pw.dat");

QString Native_Path(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

// The store is a few hundred bytes and the installer's log a few kilobytes; anything far larger is
// not what it claims to be and is not read into memory.
constexpr qint64 Max_Store_Size = 64 * 1024;
constexpr qint64 Max_Log_Size = 4 * 1024 * 1024;

// Lines end at CR LF, LF or CR; the text after the last line break is a last line of its own.
QList<QByteArray> Split_Lines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n') continue;
        lines << content.mid(start, i - start);
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < content.size()) lines << content.mid(start);
    return lines;
}

// Why a store line is neither empty nor a hash this program wrote (empty when it is fine): cut
// short, overwritten or edited by hand, it is damage, not "no password".
QString Line_Problem(const QString& line, i18n::Language Language)
{
    if (line.isEmpty()) return {};
    const QString problem = Hash_Problem(line, Language);
    return problem;
}

const i18n::Bilingual Store_Problem{"The password store: %1", "口令文件：%1"};
const i18n::Bilingual Store_Damaged{"The password store %1 is damaged: line %2 is not a password this program stored (%3).",
                                    "口令文件%1已损坏：第%2行不是本程序保存的口令（%3）。"};
const i18n::Bilingual Not_Hashed{"The new password could not be hashed.", "新口令无法加密保存。"};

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
    const std::optional<QByteArray> old_log = files::Read_Regular_File(log_path, Max_Log_Size, nullptr);
    if (!old_log) return;
    QByteArray content;
    for (const QByteArray& line : Split_Lines(*old_log)) content += line + "\r\n";
    content += action_text.toLocal8Bit() + '"' + Native_Path(folder, Store_Name).toLocal8Bit() + "\"\r\n";
    // The log is the installer's, not ours: a failed rewrite leaves it as it was and costs nothing else.
    files::Save_Atomically(log_path, content, nullptr);
}

bool Password_Store::Read(Store_Lines& lines, QString* error) const
{
    lines = {};
    QString why;
    const std::optional<QByteArray> content = files::Read_Regular_File(Store_Path(), Max_Store_Size, &why, language_);
    if (!content) {
        if (error) *error = Store_Problem.Pick(language_).arg(why);
        return false;
    }
    const QList<QByteArray> read = Split_Lines(*content);
    // Three lines, then the filler; a store with fewer lines reads as if the missing ones were empty.
    for (int k = 0; k < static_cast<int>(lines.line.size()) && k < read.size(); ++k) {
        const QString line = QString::fromUtf8(read[k]);
        if (const QString problem = Line_Problem(line, language_); !problem.isEmpty()) {
            if (error)
                *error = Store_Damaged.Pick(language_).arg(Store_Path()).arg(k + 1).arg(problem);
            lines = {};
            return false;
        }
        lines.line[k] = line;
    }
    return true;
}

bool Password_Store::Prepare_And_Read(Store_Lines& lines, QString* error)
{
    Installer_Log_Step(folder_, QStringLiteral("ST6UNST.LOG"), QStringLiteral("ACTION: PrivateFile:  "));
    QString why;
    if (!files::Create_Empty(Store_Path(), &why, files::Visibility::Owner_Only, language_)) {
        if (error) *error = Store_Problem.Pick(language_).arg(why);
        lines = {};
        return false;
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
            if (error) *error = Not_Hashed.Pick(language_);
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

    QString why;
    if (!files::Save_Atomically(Store_Path(), content, &why, files::Visibility::Owner_Only, language_)) {
        if (error) *error = Store_Problem.Pick(language_).arg(why);
        return false;
    }
    return true;
}

}  // namespace security
