/*
 * Computes axis ranges and tick positions for a trend plot from plain numbers, keeping no state
 * between calls.
 */
#include "monitor/Trend_Axes.h"

#include <algorithm>
#include <cmath>

namespace monitor {

namespace {
// The smallest of 1, 2, 2.5, 5 times a power of ten that is at least `raw`.
double Round_Step(double raw)
{
    // Needs a `raw` above zero, which the caller ensures by widening an empty range. For 46 the
    // power is 10 and the result 50.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= raw * (1 - 1e-9)) return m * power;
    return 10 * power;
}
}  // namespace

Value_Scale Nice_Value_Scale(double lowest, double highest)
{
    // Without usable values the default scale of 0 to 1 is returned.
    if (!std::isfinite(lowest) || !std::isfinite(highest) || lowest > highest) return {};
    double low = std::min(0.0, lowest);
    double high = std::max(0.0, highest);
    if (high - low <= 0) high = low + 1;  // all zero
    constexpr int Most_Intervals = 5;
    const double interval = Round_Step((high - low) / Most_Intervals);
    low = std::floor(low / interval + 1e-9) * interval;
    high = std::ceil(high / interval - 1e-9) * interval;
    // Values from 0 to 250 give a step of 50 and a top of 250, so the top moves up to 300.
    if (high <= highest && highest > 0 && high - highest < interval * 0.05) high += interval;  // a line not on the frame
    return {low, high, interval};
}

qint64 Time_Step_Ms(qint64 span_ms, int max_ticks)
{
    static constexpr qint64 Steps_S[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400};
    // Ten minutes with seven ticks gives 2 min: 1 min makes ten intervals, 2 min makes five.
    for (qint64 s : Steps_S)
        if (span_ms / (s * 1000) < max_ticks) return s * 1000;
    return Steps_S[std::size(Steps_S) - 1] * 1000;
}

std::vector<qint64> Time_Ticks(qint64 from_ms, qint64 to_ms, int utc_offset_s, int max_ticks)
{
    std::vector<qint64> ticks;
    if (to_ms <= from_ms) return ticks;
    const qint64 step = Time_Step_Ms(to_ms - from_ms, max_ticks);
    const qint64 offset = qint64(utc_offset_s) * 1000;
    const qint64 local_from = from_ms + offset;
    // Rounds up to a multiple of the step in local time: with a 60 s step, 90 s becomes 120 s.
    qint64 tick = (local_from / step + (local_from % step > 0 ? 1 : 0)) * step;
    for (; tick - offset <= to_ms; tick += step) ticks.push_back(tick - offset);
    return ticks;
}

}  // namespace monitor
