// The kernel's own terminal settings, read and set with one system call each (the C library's
// tcsetattr reads them back twice more); kept apart from <termios.h>, whose struct of the same name
// differs.
#include "link/Device_Handle.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace comlink {

struct Wake_Threshold::Settings {
    termios2 terminal{};
};

Wake_Threshold::Wake_Threshold() = default;
Wake_Threshold::~Wake_Threshold() = default;

void Wake_Threshold::Forget()
{
    settings_.reset();
    bytes_ = 0;
}

void Wake_Threshold::Set(qintptr handle, int bytes)
{
    bytes = std::clamp(bytes, 1, 255);
    if (handle < 0 || bytes == bytes_) return;
    const int fd = static_cast<int>(handle);
    if (!settings_) {
        auto read = std::make_unique<Settings>();
        if (::ioctl(fd, TCGETS2, &read->terminal) != 0) return;
        settings_ = std::move(read);
    }
    settings_->terminal.c_cc[VMIN] = static_cast<cc_t>(bytes);
    settings_->terminal.c_cc[VTIME] = 0;
    if (::ioctl(fd, TCSETS2, &settings_->terminal) == 0) bytes_ = bytes;
    else Forget();
}

}  // namespace comlink
