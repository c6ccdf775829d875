#include "files/Safe_File.h"

#include "i18n/Language.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

const i18n::Bilingual Cannot_Write{"%1 cannot be written: %2", "无法写入%1：%2"};
const i18n::Bilingual Cannot_Create{"%1 cannot be created: %2", "无法创建%1：%2"};
const i18n::Bilingual Cannot_Read{"%1 cannot be read: %2", "无法读取%1：%2"};
const i18n::Bilingual Not_Regular{"it is not a regular file", "它不是普通文件"};
const i18n::Bilingual Too_Large{"it is larger than %1 bytes, too large for this kind of file",
                                "文件超过%1字节，不是此类文件"};
const i18n::Bilingual Short_Write{"only %1 of %2 bytes were written", "只写入了%2字节中的%1字节"};

QString Errno_Text() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The temporary must be private before the secret goes into it. On Windows the folder's access rules
// apply (the data folder is the user's own application-data folder, or a portable folder the user
// chose).
bool Restrict(QFileDevice& file, Visibility visibility, QString* reason)
{
#ifdef Q_OS_UNIX
    if (visibility == Visibility::Owner_Only && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        *reason = Errno_Text();
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(visibility);
    Q_UNUSED(reason);
#endif
    return true;
}

// A buffered write "succeeds" into memory and fails later; the data counts as written only once
// the kernel has it on the medium.
bool Sync(QFileDevice& file, QString* reason)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        *reason = Errno_Text();
        return false;
    }
#else
    // _commit is the C library's FlushFileBuffers: the data is on the medium before the replace.
    if (!file.flush() || file.handle() < 0 || ::_commit(file.handle()) != 0) {
        *reason = file.error() != QFileDevice::NoError ? file.errorString() : Errno_Text();
        return false;
    }
#endif
    return true;
}

}  // namespace

bool Save_Atomically(const QString& path, const QByteArray& content, QString* error, Visibility visibility,
                     i18n::Language Language)
{
    QSaveFile file(path);
    QString reason;
    const auto fail = [&](const QString& why) {
        file.cancelWriting();
        if (error) *error = Cannot_Write.Pick(Language).arg(path, why);
        return false;
    };
    // A device, a FIFO or a socket is never replaced by a regular file (a symbolic link to a regular
    // file is followed as before).
    if (const QFileInfo existing(path); existing.exists() && !existing.isFile()) return fail(Not_Regular.Pick(Language));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file.errorString());
    if (!Restrict(file, visibility, &reason)) return fail(reason);
    // A short write is followed by another for the rest, which either goes through or fails with
    // the reason (no space, file too large, I/O error).
    for (qint64 written = 0; written < content.size();) {
        const qint64 n = file.write(content.constData() + written, content.size() - written);
        if (n <= 0)
            return fail(file.error() != QFileDevice::NoError
                            ? file.errorString()
                            : Short_Write.Pick(Language).arg(written).arg(content.size()));
        written += n;
    }
    if (!Sync(file, &reason)) return fail(reason);
    if (!file.commit()) {
        if (error) *error = Cannot_Write.Pick(Language).arg(path, file.errorString());
        return false;
    }
    return true;
}

bool Create_Empty(const QString& path, QString* error, Visibility visibility, i18n::Language Language)
{
    if (QFileInfo::exists(path)) return true;
    const QFileDevice::Permissions permissions =
        visibility == Visibility::Owner_Only
            ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
        if (error) *error = Cannot_Create.Pick(Language).arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> Read_Regular_File(const QString& path, qint64 max_bytes, QString* error,
                                            i18n::Language Language)
{
    const auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = Cannot_Read.Pick(Language).arg(path, why);
        return std::nullopt;
    };
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without blocking so that a FIFO or a device answers at once; checked on the open
    // descriptor, so nothing can be swapped in between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(Errno_Text());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(Not_Regular.Pick(Language));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
#else
    if (!QFileInfo(path).isFile()) return fail(Not_Regular.Pick(Language));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
#endif
    const QByteArray content = file.read(max_bytes + 1);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    if (content.size() > max_bytes)
        return fail(Too_Large.Pick(Language).arg(max_bytes));
    return content;
}

bool Append_Record(QFile& file, const QByteArray& record, QString* reason)
{
    const qint64 before = file.size();
    for (qint64 written = 0; written < record.size();) {
#ifdef Q_OS_UNIX
        // Straight to the descriptor, so that the system's reason is the one said.
        const qint64 n = ::write(file.handle(), record.constData() + written, size_t(record.size() - written));
        const QString why = n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString();
#else
        const qint64 n = file.write(record.constData() + written, record.size() - written);
        const QString why = file.errorString();
#endif
        if (n <= 0) {
            if (reason) *reason = why.isEmpty() ? QStringLiteral("nothing could be written") : why;
            file.resize(before);
            return false;
        }
        written += n;
    }
    return true;
}

bool Open_Log(QFile& file, const QString& path, QString* error)
{
    file.close();
    file.setFileName(path);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int why = errno;
        if (error)
            *error = why == ENXIO ? QStringLiteral("it is a FIFO that no program reads")
                                  : QString::fromLocal8Bit(std::strerror(why));
        return false;
    }
    // Only the open must not wait; the writes then go as to any file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
#else
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return true;
#endif
    if (error) *error = file.errorString();
    return false;
}

bool Append_Durably(QFile& file, const QByteArray& record, QString* reason)
{
    return Append_Record(file, record, reason) && Sync(file, reason);
}

}  // namespace files
