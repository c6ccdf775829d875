#pragma once
#include <QtGlobal>

#include <vector>

// The scales of a trend plot: a value axis with round ticks that holds every point, and time ticks
// on round steps of the wall clock (every minute, not every 50 s from whenever the window began).
namespace monitor {

struct Value_Scale {
    double low = 0;
    double high = 1;
    double interval = 0.2;  // between two ticks
};
// From the lowest and highest value shown (none: NaN or infinite). Readings are mostly positive,
// so the axis starts at zero unless a value is below it; a flat line gets a unit of room above.
Value_Scale Nice_Value_Scale(double lowest, double highest);

// The step between time ticks for a span, from 1 s to 4 h in round steps, so that at most
// `max_ticks` ticks fit.
qint64 Time_Step_Ms(qint64 span_ms, int max_ticks = 7);
// The tick times in [from_ms, to_ms] (ms since the epoch) at multiples of the step on the local
// clock (`utc_offset_s` east of UTC).
std::vector<qint64> Time_Ticks(qint64 from_ms, qint64 to_ms, int utc_offset_s, int max_ticks = 7);

}  // namespace monitor
