// The trend's history: bounded over long runs, and a plot's points that keep a short spike.
#include "monitor/Trend_Axes.h"
#include "monitor/Trend_Buffer.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using monitor::Trend_Buffer;
using monitor::Value_Scale, monitor::Nice_Value_Scale, monitor::Time_Step_Ms, monitor::Time_Ticks;

namespace {
constexpr qint64 Second = 1000, Hour = 3600 * Second;
const QStringList Keys = {"generator_voltage_1", "generator_frequency", "load_current_1", "engine_temperature",
                          "oil_pressure"};
}  // namespace

class Tst_Trend_Buffer : public QObject {
    Q_OBJECT
private slots:
    void an_outage_breaks_the_line_data()
    {
        QTest::addColumn<int>("buckets");
        QTest::addColumn<bool>("said");  // the outage was told (Add_Gap), or samples merely stopped
        for (const int buckets : {1000, 5}) {
            QTest::addRow("told, %d buckets", buckets) << buckets << true;
            QTest::addRow("a minute without samples, %d buckets", buckets) << buckets << false;
        }
    }
    void an_outage_breaks_the_line()
    {
        // Close up and over a long window (buckets): the points on both sides of the outage are
        // separated by a NaN point, so no line bridges it; a second gap in a row adds nothing. The
        // same when nothing was sampled for a while (the page did not show).
        QFETCH(int, buckets);
        QFETCH(bool, said);
        {
            Trend_Buffer buffer;
            for (qint64 s = 0; s < 20; ++s) buffer.Add("v", s * Second, 230.0);
            if (said) {
                buffer.Add_Gap(20 * Second);
                buffer.Add_Gap(21 * Second);
            }
            for (qint64 s = 40; s < 60; ++s) buffer.Add("v", s * Second, 231.0);
            const std::vector<QPointF> points = buffer.Points("v", 0, 60 * Second, buckets);
            const auto gap = std::find_if(points.begin(), points.end(), [](const QPointF& p) { return std::isnan(p.y()); });
            QVERIFY(gap != points.end());
            QVERIFY(std::all_of(points.begin(), gap, [](const QPointF& p) { return p.y() == 230.0; }));
            QVERIFY(std::all_of(gap + 1, points.end(), [](const QPointF& p) { return p.y() == 231.0; }));
            QVERIFY(gap + 1 != points.end());
            QCOMPARE(buffer.Sample_Count("v"), 41);
            // Samples a poll round apart are one line.
            QCOMPARE(std::count_if(points.begin(), points.end(), [](const QPointF& p) { return std::isnan(p.y()); }), 1);
        }
    }

    void eight_hours_and_more_stay_bounded()
    {
        Trend_Buffer buffer;
        const qint64 start = 1'700'000'000'000;
        const qint64 end = start + 9 * Hour;  // an hour past the span
        for (qint64 ms = start; ms <= end; ms += Second)
            for (const QString& key : Keys) buffer.Add(key, ms, 230.0);
        for (const QString& key : Keys) QCOMPARE(buffer.Sample_Count(key), 8 * 3600 + 1);
        // The newest eight hours are there, the hour before them is gone.
        QCOMPARE(buffer.Points(Keys[0], start, end - 8 * Hour - Second, 10).size(), size_t(0));
        QVERIFY(!buffer.Points(Keys[0], end - 8 * Hour, end - 8 * Hour, 10).empty());
        QVERIFY2(buffer.Sample_Bytes() <= 5 * (8 * 3600 + 1) * 8, qPrintable(QString::number(buffer.Sample_Bytes())));
    }

    void a_fast_poll_cannot_grow_it_past_its_count()
    {
        Trend_Buffer buffer(Trend_Buffer::Default_Span_Ms, 1000);
        for (qint64 ms = 0; ms < 5000; ++ms) buffer.Add("x", ms, double(ms));  // a sample a millisecond
        QCOMPARE(buffer.Sample_Count("x"), 1000);
        const std::vector<QPointF> newest = buffer.Points("x", 4999, 4999, 1);
        QCOMPARE(newest.size(), size_t(1));
        QCOMPARE(newest.front().y(), 4999.0);
    }

    void a_plot_keeps_spikes_and_time_order_data()
    {
        QTest::addColumn<int>("buckets");
        QTest::newRow("plot 100 wide") << 100;
        QTest::newRow("plot 640 wide") << 640;
    }
    void a_plot_keeps_spikes_and_time_order()
    {
        QFETCH(int, buckets);
        Trend_Buffer buffer;
        const qint64 spike = 3 * Hour + 17 * Second;
        for (qint64 ms = 0; ms <= 8 * Hour; ms += Second)
            buffer.Add("f", ms, ms == spike ? 63.0 : (ms == spike + 40 * Second ? 41.0 : 50.0));
        const std::vector<QPointF> points = buffer.Points("f", 0, 8 * Hour, buckets);
        QVERIFY(points.size() <= size_t(2 * buckets));
        QVERIFY(points.size() >= size_t(buckets));
        QVERIFY(std::is_sorted(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); }));
        const auto has = [&](double x, double y) {
            return std::any_of(points.begin(), points.end(), [&](QPointF p) { return p.x() == x && p.y() == y; });
        };
        QVERIFY(has(double(spike), 63.0));
        QVERIFY(has(double(spike + 40 * Second), 41.0));
        // A short window is drawn sample for sample.
        QCOMPARE(buffer.Points("f", spike - 10 * Second, spike + 10 * Second, buckets).size(), size_t(21));
    }

    // The scales of a plot: round value ticks that hold every point, time ticks on round clock times.
    void value_scales_are_round_and_hold_the_line_data()
    {
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("interval");
        QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2;
        QTest::newRow("no points") << qQNaN() << qQNaN() << 0.0 << 1.0 << 0.2;
        QTest::newRow("mains voltage") << 228.0 << 233.0 << 0.0 << 250.0 << 50.0;
        QTest::newRow("frequency") << 49.9 << 50.1 << 0.0 << 60.0 << 20.0;
        QTest::newRow("on a tick") << 0.0 << 100.0 << 0.0 << 120.0 << 20.0;
        QTest::newRow("below zero") << -12.0 << 30.0 << -20.0 << 40.0 << 10.0;
        QTest::newRow("power factor") << 0.8 << 0.86 << 0.0 << 1.0 << 0.2;
    }
    void value_scales_are_round_and_hold_the_line()
    {
        QFETCH(double, lowest);
        QFETCH(double, highest);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, interval);
        const Value_Scale scale = Nice_Value_Scale(lowest, highest);
        QCOMPARE(scale.low, low);
        QCOMPARE(scale.high, high);
        QCOMPARE(scale.interval, interval);
    }

    void time_ticks_fall_on_round_clock_times_data()
    {
        QTest::addColumn<qint64>("span_ms");
        QTest::addColumn<qint64>("step_ms");
        QTest::newRow("1 minute") << 60 * Second << 10 * Second;
        QTest::newRow("5 minutes") << 5 * 60 * Second << 60 * Second;
        QTest::newRow("15 minutes") << 15 * 60 * Second << 5 * 60 * Second;
        QTest::newRow("1 hour") << Hour << 10 * 60 * Second;
        QTest::newRow("8 hours") << 8 * Hour << 2 * Hour;
    }
    void time_ticks_fall_on_round_clock_times()
    {
        QFETCH(qint64, span_ms);
        QFETCH(qint64, step_ms);
        QCOMPARE(Time_Step_Ms(span_ms), step_ms);
        // A window that began at an odd time, on a clock 5:30 east of UTC.
        const int offset_s = 5 * 3600 + 1800;
        const qint64 to = 1'765'000'000'000 + 37'123, from = to - span_ms;
        const std::vector<qint64> ticks = Time_Ticks(from, to, offset_s);
        QVERIFY(ticks.size() >= 3 && ticks.size() <= 7);
        for (qint64 tick : ticks) {
            QVERIFY(tick >= from && tick <= to);
            QCOMPARE((tick + offset_s * 1000LL) % step_ms, 0);
        }
        QVERIFY(ticks.front() - from < step_ms);
        QVERIFY(to - ticks.back() < step_ms);
    }
};

QTEST_GUILESS_MAIN(Tst_Trend_Buffer)
#include "tst_trend_buffer.moc"
