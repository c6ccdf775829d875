#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

namespace monitor {

// The pace of every poll, in the window and in `kpl`: a round starts every Interval_Ms. A round
// that falls due while the one before still runs (a silent controller takes whole reply windows)
// starts once, right after it ends, and the pace then counts from that start: missed rounds are
// never made up in a burst, and a round comes at least every two intervals whatever the line does.
class Poll_Pace : public QObject {
    Q_OBJECT
public:
    static constexpr int Interval_Ms = 1000;

    // `busy` tells whether a round still runs; `start_round` starts one. The owner calls
    // Round_Ended when a round has ended.
    Poll_Pace(std::function<bool()> busy, std::function<void()> start_round, QObject* parent = nullptr);

    void Start();             // a round now (unless one runs), then at the pace
    void Start_Later();       // the first round after one interval
    void Stop();              // no more rounds; the one running ends by itself
    bool Is_Active() const { return timer_.isActive(); }
    void Set_Interval(int ms) { timer_.setInterval(ms); }
    void Round_Ended();

private:
    void Due();

    QTimer timer_;
    std::function<bool()> busy_;
    std::function<void()> start_round_;
    bool overdue_ = false;
};

}  // namespace monitor
