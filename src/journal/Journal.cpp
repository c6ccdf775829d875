/*
 * Appends hash-chained entries to a JSON Lines journal, reads them back across the rotated files
 * and checks the chain. Append holds a lock file while it rotates, looks up the last hash and
 * writes, so two writers using it cannot both follow the same entry. Reading, verifying and
 * finding the last hash all rely on one file order: rotated files by name, then the current one.
 * Writing and verifying share Entry_Hash, so changing how it serialises an entry would make
 * existing journals fail verification.
 */
#include "journal/Journal.h"

#include "files/Safe_File.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSysInfo>

#include <sodium.h>

namespace journal {

namespace {
// Has no hyphen after "journal", so the pattern for rotated files in Files does not match it and
// the current file is not listed twice.
const QString Current_Name = QStringLiteral("journal.jsonl");
constexpr int Lock_Wait_Ms = 5000;

QString Operating_System_User()
{
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"})
        if (const QString user = qEnvironmentVariable(variable); !user.isEmpty()) return user;
    return QFileInfo(QDir::homePath()).fileName();  // the home folder is named after its user
}

// Qt writes the offset only for a time that carries a fixed one; a plain local time would lose it.
// Two hours east of UTC, ten o'clock ends in 10:00:00.000+02:00.
QString Time_With_Offset(const QDateTime& time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
}  // namespace

QString Entry_Hash(const QJsonObject& entry)
{
    // Initialised once, on the first hash; sodium_init gives 1 when the library was already set
    // up, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    Q_UNUSED(ready);
    QJsonObject without = entry;
    // A hash cannot cover itself. Removing it lets the same function serve Append, where it is not
    // there yet, and Verify, where it is.
    without.remove(QStringLiteral("hash"));
    // QJsonObject keeps its keys sorted and the compact form has no spacing, so an entry parsed
    // from its line gives the same bytes again.
    const QByteArray bytes = QJsonDocument(without).toJson(QJsonDocument::Compact);
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

Journal::Journal(QString data_folder, std::function<QDateTime()> clock, qint64 rotate_bytes)
    : folder_(std::move(data_folder)),
      path_(QDir(folder_).filePath(Current_Name)),
      clock_(std::move(clock)),
      rotate_bytes_(rotate_bytes)
{
}

QStringList Journal::Files() const
{
    QStringList files;
    for (const QString& name : QDir(folder_).entryList({QStringLiteral("journal-*.jsonl")}, QDir::Files, QDir::Name))
        files << QDir(folder_).filePath(name);
    if (QFileInfo::exists(path_)) files << path_;
    return files;
}

// Goes from the newest file back to the first with a last line to read. Just after a rotation that
// is the newest rotated file, which carries the chain over; with no entries the result is empty,
// the value Verify starts from.
QString Journal::Last_Hash() const
{
    const QStringList files = Files();
    for (qsizetype f = files.size() - 1; f >= 0; --f) {
        QFile file(files[f]);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Trimming drops the final newline, which would otherwise make the last piece empty. An
        // empty file still splits into one empty piece, so the next test passes on to the older
        // file.
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        if (!lines.isEmpty() && !lines.last().isEmpty())
            return QJsonDocument::fromJson(lines.last()).object().value(QStringLiteral("hash")).toString();
    }
    return {};
}

bool Journal::Append(const Context& context, const QString& action, const QString& stage, const QJsonObject& values,
                     const QString& result, QString* error, i18n::Language Language)
{
    static const i18n::Bilingual cannot{"the journal %1 cannot be written (%2): nothing was changed",
                                        "无法写入操作记录 %1（%2）：未做任何更改"};
    const auto fail = [&](const QString& reason) {
        if (error) *error = cannot.Pick(Language).arg(path_, reason);
        return false;
    };
    QDir().mkpath(folder_);
    QLockFile lock(path_ + QStringLiteral(".lock"));
    // The lock is released when this function returns, by whichever path.
    if (!lock.tryLock(Lock_Wait_Ms)) return fail(QStringLiteral("held by another program"));
    // A missing file has size 0 and is not rotated. The size is tested before writing, so a file
    // can pass the limit by its last entry.
    if (QFileInfo(path_).size() > rotate_bytes_) {
        // Named by the time and a sequence number, so that the names sort in the order of the files
        // even when two rotations fall in one millisecond.
        const QString stamp = clock_().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
        QString older;
        // Tries the suffixes 000 to 999 until a name is free. If all are taken, the rename fails,
        // since QFile::rename does not overwrite.
        for (int n = 0; n < 1000 && (older.isEmpty() || QFileInfo::exists(older)); ++n)
            older = QDir(folder_).filePath(QStringLiteral("journal-%1-%2.jsonl").arg(stamp).arg(n, 3, 10, QLatin1Char('0')));
        if (!QFile::rename(path_, older)) return fail(QStringLiteral("it cannot be rotated"));
    }
    // Read under the lock, so a wait for another writer does not leave an entry with a time from
    // before that wait.
    const QDateTime now = clock_();
    QJsonObject entry{{"time", Time_With_Offset(now)},
                      {"user", Operating_System_User()},
                      {"host", QSysInfo::machineHostName()},
                      {"access_level", context.access_level},
                      {"port", context.port},
                      {"address", context.address},
                      {"module", QJsonObject{{"model", context.model}, {"version", context.version}, {"date", context.date}}},
                      {"tool", context.tool},
                      {"action", action},
                      {"stage", stage},
                      {"values", values},
                      {"result", result},
                      {"prev", Last_Hash()}};
    // Must come last: a field added after this would not be covered by the hash.
    entry.insert(QStringLiteral("hash"), Entry_Hash(entry));
    // True for the first entry and again after each rotation, which has just moved the current
    // file away.
    const bool fresh = !QFileInfo::exists(path_);
    QString reason;
    if (fresh && !files::Create_Empty(path_, &reason, files::Visibility::Owner_Only)) return fail(reason);
    QFile file;
    if (!files::Open_Log(file, path_, &reason)) return fail(reason);
    if (!files::Append_Durably(file, QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n', &reason)) return fail(reason);
    return true;
}

// A file that cannot be opened is skipped and the rest are still returned; `error` then names the
// last such file. A line that does not parse gives an empty object.
std::vector<QJsonObject> Journal::Entries(QString* error) const
{
    std::vector<QJsonObject> entries;
    for (const QString& path : Files()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
            continue;
        }
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) entries.push_back(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

std::optional<QString> Journal::Verify() const
{
    // Kept across files, so the first entry of a file must name the last hash of the file before
    // it.
    QString previous;
    for (const QString& path : Files()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        int number = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Blank lines count too, so the number reported is the one a text editor shows.
            ++number;
            if (line.trimmed().isEmpty()) continue;
            const QString where = QStringLiteral("%1, line %2").arg(QFileInfo(path).fileName()).arg(number);
            QJsonParseError parse{};
            const QJsonObject entry = QJsonDocument::fromJson(line, &parse).object();
            if (parse.error != QJsonParseError::NoError) return where + QStringLiteral(": not an entry (damaged)");
            // Tested before the link, so an edited entry is reported as edited. If the second of
            // three entries is removed, the third passes here but fails below: its prev is the
            // second's hash, while `previous` holds the first's.
            if (entry.value(QStringLiteral("hash")).toString() != Entry_Hash(entry))
                return where + QStringLiteral(": the entry was edited (its hash does not match it)");
            if (entry.value(QStringLiteral("prev")).toString() != previous)
                return where + QStringLiteral(": the entry does not follow the one before it (an entry was removed or "
                                              "moved)");
            previous = entry.value(QStringLiteral("hash")).toString();
        }
    }
    return std::nullopt;
}

// A lockout takes precedence over `granted`: with wait_seconds 30 the result reads "locked out for
// 30 s" either way.
void Record_Login(const QString& data_folder, const Context& context, std::optional<int> wait_seconds, bool granted,
                  const QJsonObject& values)
{
    // A login changes nothing: a journal that cannot take it now stops the change that follows it.
    Journal(data_folder)
        .Append(context, QStringLiteral("login"), QStringLiteral("after"), values,
                wait_seconds ? QStringLiteral("locked out for %1 s").arg(*wait_seconds)
                : granted    ? QStringLiteral("granted")
                             : QStringLiteral("refused"),
                nullptr);
}

}  // namespace journal
