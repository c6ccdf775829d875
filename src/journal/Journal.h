#pragma once
#include "i18n/Language.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The journal of every change made to a controller or to the access: append-only JSON Lines in the
// data folder (journal.jsonl, owner-only), each entry on the disk before what it announces goes on
// the wire. Each entry carries the hash of the one before it and its own (BLAKE2b, libsodium's
// generic hash), so that an edited, removed or reordered entry is found. A journal grown past
// Rotate_Bytes goes on in a new file; the older ones are kept (journal-TIME.jsonl), the chain
// running on across them.
namespace journal {

// Who acted, on what: the parts of an entry that do not depend on the action.
struct Context {
    QString access_level;  // "Technician", as the tool names it; empty when no login was needed
    QString port;
    int address = 0;
    QString model, version, date;  // the module's identity, when known
    QString tool;                  // "kpl 1.0", "kplconfig 1.0"
};

class Journal {
public:
    static constexpr qint64 Rotate_Bytes = 8 * 1024 * 1024;

    explicit Journal(QString data_folder, std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); },
                     qint64 rotate_bytes = Rotate_Bytes);

    // Appends one entry ("before" an action, then its "after" with the result); false with `error`
    // when it cannot be written whole and synced: the action must then not be made.
    bool Append(const Context& context, const QString& action, const QString& stage, const QJsonObject& values,
                const QString& result, QString* error, i18n::Language Language = {});

    // Every entry, oldest first, over the rotated files and the current one.
    std::vector<QJsonObject> Entries(QString* error = nullptr) const;

    // Empty when the chain holds; else which entry (file and line) breaks it, and how.
    std::optional<QString> Verify() const;

    QString Path() const { return path_; }

private:
    QStringList Files() const;  // oldest first
    QString Last_Hash() const;

    QString folder_;
    QString path_;
    std::function<QDateTime()> clock_;
    qint64 rotate_bytes_;
};

// The hex BLAKE2b-256 of an entry as written without its "hash".
QString Entry_Hash(const QJsonObject& entry);

// A login's entry (never the password): granted, refused, or the lockout it started or met.
void Record_Login(const QString& data_folder, const Context& context, std::optional<int> wait_seconds, bool granted,
                  const QJsonObject& values = {});

}  // namespace journal
