/*
 * Runs simulated controllers behind a pseudo-terminal, driven by the Qt event loop. Start opens
 * both sides, optionally makes a symlink, and sets up the notifier and the clock timer. Incoming
 * bytes go through On_Readable to the line, whose replies may be altered by one-shot test faults
 * before Send queues them in pending_. Drain_Pending writes that queue, either at once or in small
 * portions on a timer. Stop undoes all of this and also serves a start that failed halfway.
 */
#include "sim/Pty_Transport.h"

#include "link/FrameCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace sim {

#ifndef Q_OS_UNIX
// The simulator lives on a POSIX pseudo-terminal; elsewhere it cannot start (and says so).
Pty_Transport::Pty_Transport(Controller_Model& model, QObject* parent) : QObject(parent), line_(model) {}
Pty_Transport::~Pty_Transport() = default;
bool Pty_Transport::Start(const QString&, QString* error)
{
    if (error) *error = QStringLiteral("the simulated controller needs a pseudo-terminal, which this system lacks");
    return false;
}
void Pty_Transport::On_Readable() {}
void Pty_Transport::Send(const QByteArray&) {}
void Pty_Transport::Drain_Pending() {}
void Pty_Transport::Stop() {}
#else

namespace {
constexpr int Clock_Tick_Ms = 100;
constexpr int Pacing_Tick_Ms = 10;
using comlink::Byte_Time_Ms;
// A pause this long between bytes starts a new frame (well above 3.5 character times).
constexpr int Frame_Gap_Ms = 20;

// By default a terminal echoes input and acts on bytes such as 0x03 or 0x0D, which would spoil
// binary frames.
void Make_Raw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
}
}  // namespace

Pty_Transport::Pty_Transport(Controller_Model& model, QObject* parent) : QObject(parent), line_(model)
{
    // Lets engine and clock move on while no requests arrive.
    connect(&clock_timer_, &QTimer::timeout, this, [this] { line_.Advance(); });
    pacing_timer_.setInterval(Pacing_Tick_Ms);
    connect(&pacing_timer_, &QTimer::timeout, this, &Pty_Transport::Drain_Pending);
}

Pty_Transport::~Pty_Transport() { Stop(); }

bool Pty_Transport::Start(const QString& link_path, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        // Every failure passes through here, so descriptors opened so far are closed. The message
        // is built before the call, while errno still holds the cause.
        Stop();
        return false;
    };
    // Close-on-exec: a program started meanwhile (a kpl run by a test) must not keep the line alive.
    master_fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_fd_ < 0 || grantpt(master_fd_) != 0 || unlockpt(master_fd_) != 0)
        return fail(QStringLiteral("cannot create a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    slave_name_ = QString::fromLocal8Bit(ptsname(master_fd_));
    slave_fd_ = ::open(ptsname(master_fd_), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_fd_ < 0) return fail(QStringLiteral("cannot open %1").arg(slave_name_));
    Make_Raw(slave_fd_);
    Make_Raw(master_fd_);

    if (!link_path.isEmpty()) {
        const QFileInfo existing(link_path);
        if (existing.isSymLink() && QFileInfo::exists(existing.symLinkTarget())) {
            // It leads to a terminal that is there: another simulator's line, not ours to take.
            return fail(QStringLiteral("%1 leads to %2, the line of a simulator that is running; stop it or give "
                                       "another path")
                            .arg(link_path, existing.symLinkTarget()));
        } else if (existing.isSymLink()) {
            QFile::remove(link_path);  // left behind by a simulator that is gone
        } else if (existing.exists()) {
            return fail(QStringLiteral("%1 exists and is not a symlink; not replacing it").arg(link_path));
        }
        if (!QFile::link(slave_name_, link_path))
            return fail(QStringLiteral("cannot create the symlink %1").arg(link_path));
        // Recorded only once the link exists, so that Stop after a failed start has no path to
        // remove.
        link_path_ = link_path;
    }

    notifier_ = std::make_unique<QSocketNotifier>(master_fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &Pty_Transport::On_Readable);
    clock_timer_.start(Clock_Tick_Ms);
    since_last_byte_.start();
    return true;
}

void Pty_Transport::Stop()
{
    clock_timer_.stop();
    pacing_timer_.stop();
    // The notifier watches master_fd_, so it goes before the descriptor is closed.
    notifier_.reset();
    // Only our own link goes: another simulator may have taken the path since.
    if (!link_path_.isEmpty() && QFileInfo(link_path_).isSymLink() && QFileInfo(link_path_).symLinkTarget() == slave_name_)
        QFile::remove(link_path_);
    link_path_.clear();
    if (slave_fd_ >= 0) ::close(slave_fd_);
    if (master_fd_ >= 0) ::close(master_fd_);
    // Marks both as closed, which makes a second Stop harmless, such as the destructor's after a
    // failed start.
    slave_fd_ = master_fd_ = -1;
}

void Pty_Transport::On_Readable()
{
    char chunk[512];
    // The descriptor is non-blocking, so the loop reads until nothing is left and then returns to
    // the event loop.
    for (;;) {
        const ssize_t n = ::read(master_fd_, chunk, sizeof chunk);
        if (n <= 0) break;
        // The gap is measured between reads. Five bytes, a 30 ms pause and then a full request:
        // the five are forgotten and the request is understood.
        if (since_last_byte_.restart() > Frame_Gap_Ms) line_.Restart_Frame();
        for (QByteArray reply : line_.Feed(QByteArray(chunk, static_cast<int>(n)))) {
            // The controllers have already handled the request, so a silent module still carries
            // out commands and writes. Pending one-shot faults are kept for a later reply.
            if (silent_) continue;
            // Each exchange clears its fault as it is used. Several may hit the same reply, and a
            // cut made after the damage takes the changed byte away again.
            if (std::exchange(damage_next_, false)) reply[reply.size() - 1] = static_cast<char>(reply.back() ^ 0x55);
            if (const int cut = std::exchange(cut_next_, 0); cut > 0) reply.chop(cut);
            if (const int delay = std::exchange(delay_next_ms_, 0); delay > 0)
                QTimer::singleShot(delay, this, [this, reply] { Send(reply); });
            else
                Send(reply);
        }
    }
}

void Pty_Transport::Send(const QByteArray& reply)
{
    pending_ += reply;
    if (!line_timing_) {
        Drain_Pending();
        return;
    }
    if (!pacing_timer_.isActive()) pacing_timer_.start();
}

void Pty_Transport::Drain_Pending()
{
    // At about 1.15 ms a byte, a 10 ms tick allows 8 bytes; the lower limit of 1 keeps the queue
    // moving. Without line timing the whole queue is offered.
    const int budget = line_timing_ ? std::max(1, static_cast<int>(Pacing_Tick_Ms / Byte_Time_Ms)) : pending_.size();
    const int count = std::min<int>(budget, static_cast<int>(pending_.size()));
    if (count > 0) {
        const ssize_t written = ::write(master_fd_, pending_.constData(), count);
        // The terminal may take only part of the bytes; the rest stays queued in order.
        if (written > 0) pending_.remove(0, static_cast<int>(written));
    }
    if (pending_.isEmpty())
        pacing_timer_.stop();
    else if (!pacing_timer_.isActive())
        pacing_timer_.start();  // the terminal's buffer was full: try again shortly
}

#endif  // Q_OS_UNIX

}  // namespace sim
