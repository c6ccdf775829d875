#include "link/Device_Handle.h"

#include <QFile>
#include <QFileInfo>

#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace comlink {

bool Lock_Device(qintptr handle)
{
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
    return (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace comlink
