#pragma once
#include <QObject>

#include <functional>

// What kpl needs of the console, one form per platform: a POSIX terminal, or a Windows console.
namespace kpl {

// Whether standard input (or error) is a terminal: hidden password typing, progress bars.
bool Stdin_Is_Terminal();
bool Stderr_Is_Terminal();

// While it lives, what is typed on the terminal is not shown (a password).
class Hidden_Typing {
public:
    Hidden_Typing();
    ~Hidden_Typing();
    Hidden_Typing(const Hidden_Typing&) = delete;
    Hidden_Typing& operator=(const Hidden_Typing&) = delete;
    // Whether echo was turned off (standard input is a terminal).
    bool Active() const { return active_; }

private:
    bool active_ = false;
    unsigned long saved_ = 0;
    void* saved_terminal_ = nullptr;
};

// Runs `on_interrupt` from the event loop on Ctrl-C (SIGINT or SIGTERM on POSIX, through a socket
// pair, the one safe way out of a signal handler; the console's control handler on Windows, which
// runs on a thread of its own). Once per process.
void On_Interrupt(QObject* context, std::function<void()> on_interrupt);

}  // namespace kpl
