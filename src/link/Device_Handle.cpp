#include "link/Device_Handle.h"

#ifdef Q_OS_WIN
namespace comlink {
// A COM port opened by CreateFile is exclusive already, under every name it has.
bool Lock_Device(qintptr) { return true; }
bool Access_Denied(const QString&) { return false; }
// Every read error of a COM port is taken as the device gone, as before.
bool Device_Gone(qintptr, const QString&) { return true; }
}  // namespace comlink
#else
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
#endif
