// The kernel's own terminal settings, read and set with one system call each (the C library's
// tcsetattr reads them back twice more); kept apart from <termios.h>, whose struct of the same name
// differs.
#include "link/Device_Handle.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace comlink {

void Set_Wake_Threshold(qintptr handle, int bytes)
{
    termios2 settings{};
    const int fd = static_cast<int>(handle);
    if (handle < 0 || ::ioctl(fd, TCGETS2, &settings) != 0) return;
    settings.c_cc[VMIN] = static_cast<cc_t>(std::clamp(bytes, 1, 255));
    settings.c_cc[VTIME] = 0;
    ::ioctl(fd, TCSETS2, &settings);
}

}  // namespace comlink
