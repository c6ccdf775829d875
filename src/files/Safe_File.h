#pragma once
#include "i18n/Language.h"
#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Every file the tool writes or reads back goes through here, so that a full disk, a damaged
// medium or a wrong file picked by mistake is reported instead of losing data or hanging.
namespace files {

enum class Visibility {
    Normal,      // the usual permissions for a new file (and an existing file's own)
    Owner_Only,  // readable and writable by the owner only (secrets: password hashes)
};

// Replaces `path` with `content` atomically: the bytes go to a temporary file beside it, are
// checked to have reached the disk (written in full and synced), and only then renamed over the
// old file. On any failure the temporary is removed, the old file stays byte for byte as it was,
// and `error` names the file and the reason.
// Messages are in the chosen language (English unless Chinese); the system's reason is its own.
bool Save_Atomically(const QString& path, const QByteArray& content, QString* error,
                     Visibility visibility = Visibility::Normal, i18n::Language Language = {});

// Creates `path` empty when it does not exist yet. False with `error` when it cannot.
bool Create_Empty(const QString& path, QString* error, Visibility visibility = Visibility::Normal,
                  i18n::Language Language = {});

// Reads a regular file of at most `max_bytes`. Anything else (a folder, a FIFO, a device, a file
// that is too large) is refused at once without waiting on it; `error` names the file and why.
std::optional<QByteArray> Read_Regular_File(const QString& path, qint64 max_bytes, QString* error,
                                            i18n::Language Language = {});

// Opens a side log (trace, CSV) to append to, unbuffered, without ever waiting: a FIFO that no
// program reads is refused at once rather than hanging the caller. False with `error` set to the
// reason alone (the system's, or the FIFO's).
bool Open_Log(QFile& file, const QString& path, QString* error);
// Appends one whole record to a log opened by Open_Log: a short write is followed by another for
// the rest; when the file cannot take it all (a full disk, a file-size limit), what part went in is
// cut off again and `reason` is the system's own ("No space left on device").
bool Append_Record(QFile& file, const QByteArray& record, QString* reason);

// As Append_Record, and on the medium before it returns (an audit record that must exist before
// what it announces is done).
bool Append_Durably(QFile& file, const QByteArray& record, QString* reason);

}  // namespace files
