// The poll's pace: a round due while one runs starts right after it, once, and the pace counts from
// there, so that rounds never come closer than the interval.
#include "monitor/Poll_Pace.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using monitor::Poll_Pace;

class Tst_Poll_Pace : public QObject {
    Q_OBJECT

    static constexpr int Interval_Ms = 100;
    // Timers may fire a little early (by a system tick of up to 16 ms on Windows); a round made up
    // in a burst comes far sooner than this.
    static constexpr int Least_Gap_Ms = Interval_Ms * 3 / 4;

    // Rounds that take `durations` in turn (the last one for every later round).
    struct Rounds {
        std::vector<int> durations;
        std::vector<qint64> starts;
        bool running = false;
        QElapsedTimer clock;
        Poll_Pace pace{[this] { return running; }, [this] { Start(); }};
        void Start()
        {
            running = true;
            starts.push_back(clock.elapsed());
            const int ms = durations[std::min(starts.size(), durations.size()) - 1];
            QTimer::singleShot(ms, Qt::PreciseTimer, &pace, [this] {
                running = false;
                pace.Round_Ended();
            });
        }
    };

private slots:
    // A slow round, then quick ones: the overdue round follows the slow one at once, and the next
    // one a whole interval later (a timer left running would start it within a few milliseconds).
    void an_overdue_round_is_not_made_up_in_a_burst()
    {
        Rounds r;
        r.durations = {Interval_Ms * 2 + Interval_Ms * 4 / 5, 5};
        r.pace.Set_Interval(Interval_Ms);
        r.clock.start();
        r.pace.Start();
        QTRY_VERIFY_WITH_TIMEOUT(r.starts.size() >= 5, 10000);
        r.pace.Stop();
        // The second round waited for the slow first one, and started as it ended.
        QVERIFY(r.starts[1] >= r.durations[0]);
        for (size_t i = 1; i < r.starts.size(); ++i)
            QVERIFY2(r.starts[i] - r.starts[i - 1] >= Least_Gap_Ms,
                     qPrintable(QStringLiteral("rounds %1 and %2 came %3 ms apart").arg(i - 1).arg(i).arg(r.starts[i] - r.starts[i - 1])));
    }

    // Stopped while a round runs that made another overdue: nothing more starts.
    void a_stopped_pace_starts_nothing()
    {
        Rounds r;
        r.durations = {Interval_Ms * 2};
        r.pace.Set_Interval(Interval_Ms);
        r.clock.start();
        r.pace.Start();
        QTRY_VERIFY(r.clock.elapsed() > Interval_Ms + Interval_Ms / 2);  // the second round is overdue now
        r.pace.Stop();
        QTRY_VERIFY(!r.running);
        QVERIFY(!r.pace.Is_Active());
        // An overdue round would start from the event loop right after the round's end: one more
        // turn of the loop (a zero timer queued after it) shows that none did.
        QTimer turn;
        turn.setSingleShot(true);
        QSignalSpy turned(&turn, &QTimer::timeout);
        turn.start(0);
        QVERIFY(turned.wait());
        QCOMPARE(r.starts.size(), size_t(1));
    }
};

QTEST_MAIN(Tst_Poll_Pace)
#include "tst_poll_pace.moc"
