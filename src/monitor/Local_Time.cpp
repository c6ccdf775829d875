#include "monitor/Local_Time.h"

#include <QTimeZone>

#include <limits>

namespace monitor {

QDateTime Local_Now()
{
    struct Offset_Span {
        qint64 from = std::numeric_limits<qint64>::max();  // ms since the epoch; empty at first
        qint64 until = std::numeric_limits<qint64>::min();
        int seconds = 0;
    };
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    thread_local Offset_Span span;  // each thread keeps its own
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const qint64 now = utc.toMSecsSinceEpoch();
    if (now < span.from || now >= span.until) {
        // Also after the clock was set back past the time of the last look.
        span.from = now;
        span.seconds = zone.offsetFromUtc(utc);
        const QTimeZone::OffsetData next = zone.nextTransition(utc);
        span.until = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    }
    return utc.toOffsetFromUtc(span.seconds);
}

}  // namespace monitor
