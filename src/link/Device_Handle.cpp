/*
 * Wraps POSIX calls on a device, none of which waits for it to become ready or free.
 */
#include "link/Device_Handle.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace comlink {

bool Lock_Device(qintptr handle)
{
    // LOCK_NB makes a held lock fail at once instead of blocking.
    return ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0;
}

bool Access_Denied(const QString& device)
{
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0;
}

bool Device_Gone(qintptr handle, const QString& device)
{
    if (!QFileInfo::exists(device)) return true;
    pollfd probe{static_cast<int>(handle), POLLIN, 0};
    if (::poll(&probe, 1, 0) < 0) return true;
    // poll reports these three unasked; POLLIN alone means data is waiting.
    return (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

qint64 Write_At_Once(qintptr handle, QByteArrayView bytes)
{
    for (;;) {
        const ssize_t written = ::write(static_cast<int>(handle), bytes.data(), static_cast<size_t>(bytes.size()));
        if (written >= 0) return written;
        // Only a call interrupted by a signal is retried; a full output buffer gives 0.
        if (errno != EINTR) return 0;
    }
}

}  // namespace comlink
