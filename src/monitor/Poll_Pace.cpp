/*
 * Starts rounds from a repeating timer and remembers at most one that fell due while another ran,
 * which Round_Ended then starts.
 */
#include "monitor/Poll_Pace.h"

namespace monitor {

Poll_Pace::Poll_Pace(std::function<bool()> busy, std::function<void()> start_round, QObject* parent)
    : QObject(parent), busy_(std::move(busy)), start_round_(std::move(start_round))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(Interval_Ms);
    timer_.callOnTimeout(this, &Poll_Pace::Due);
}

void Poll_Pace::Start()
{
    timer_.start();
    Due();
}

void Poll_Pace::Start_Later()
{
    overdue_ = false;
    timer_.start();
}

void Poll_Pace::Stop()
{
    timer_.stop();
    overdue_ = false;
}

void Poll_Pace::Due()
{
    if (busy_()) {
        overdue_ = true;
        return;
    }
    overdue_ = false;
    start_round_();
}

void Poll_Pace::Round_Ended()
{
    if (!std::exchange(overdue_, false)) return;
    // Outside the ending round's own signal; the pace counts from this round's start.
    QTimer::singleShot(0, this, [this] {
        // Stop may have come between the round's end and this call; the late round must not start
        // then.
        if (!timer_.isActive()) return;
        // Restarting moves the following rounds to a full interval from now.
        timer_.start();
        Due();
    });
}

}  // namespace monitor
