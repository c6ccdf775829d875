/*
 * Tells whether standard input and error are terminals, hides typing for the lifetime of an
 * object, and brings Ctrl-C into the Qt event loop, in a Windows and a POSIX form. The interrupt
 * comes in on another thread or inside a signal handler, so the code there only passes it on: as a
 * queued call, or as a byte through a socket pair. The caller's function therefore runs once the
 * event loop gets to it, not at the key press.
 */
#include "main/Console.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <csignal>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kpl {

#ifdef Q_OS_WIN

bool Stdin_Is_Terminal() { return ::_isatty(::_fileno(stdin)); }
bool Stderr_Is_Terminal() { return ::_isatty(::_fileno(stderr)); }

Hidden_Typing::Hidden_Typing()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!Stdin_Is_Terminal() || !GetConsoleMode(input, &mode)) return;
    saved_ = mode;
    // Clearing just the echo bit leaves the rest of the mode as it was; if the call fails, active_
    // stays false and the destructor restores nothing.
    active_ = SetConsoleMode(input, mode & ~DWORD(ENABLE_ECHO_INPUT));
}

Hidden_Typing::~Hidden_Typing()
{
    if (active_) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), DWORD(saved_));
}

namespace {
std::function<void()> interrupt_handler;
QObject* interrupt_context = nullptr;

BOOL WINAPI On_Console_Event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    // Hand over to the event loop, which does the work as on any other platform.
    QMetaObject::invokeMethod(interrupt_context, [] { interrupt_handler(); }, Qt::QueuedConnection);
    // For Ctrl-C, TRUE keeps the default handler from ending the process.
    return TRUE;
}
}  // namespace

void On_Interrupt(QObject* context, std::function<void()> on_interrupt)
{
    interrupt_context = context;
    interrupt_handler = std::move(on_interrupt);
    SetConsoleCtrlHandler(On_Console_Event, TRUE);
}

#else

bool Stdin_Is_Terminal() { return ::isatty(STDIN_FILENO); }
bool Stderr_Is_Terminal() { return ::isatty(STDERR_FILENO); }

Hidden_Typing::Hidden_Typing()
{
    auto* saved = new termios{};
    if (!Stdin_Is_Terminal() || ::tcgetattr(STDIN_FILENO, saved) != 0) {
        delete saved;
        return;
    }
    termios quiet = *saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    saved_terminal_ = saved;
    active_ = true;
}

Hidden_Typing::~Hidden_Typing()
{
    auto* saved = static_cast<termios*>(saved_terminal_);
    if (!saved) return;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, saved);
    delete saved;
}

namespace {
int signal_fds[2] = {-1, -1};
void On_Signal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signal_fds[0], &c, 1);
}
}  // namespace

void On_Interrupt(QObject* context, std::function<void()> on_interrupt)
{
    // Without a socket pair no handler is installed, and Ctrl-C ends the process as usual.
    if (signal_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_fds) != 0) return;
    std::signal(SIGINT, On_Signal);
    std::signal(SIGTERM, On_Signal);
    auto* notifier = new QSocketNotifier(signal_fds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [on_interrupt = std::move(on_interrupt)] {
        // The byte is read out, or the notifier would fire again at once.
        char c;
        [[maybe_unused]] const ssize_t n = ::read(signal_fds[1], &c, 1);
        on_interrupt();
    });
}

#endif

}  // namespace kpl
