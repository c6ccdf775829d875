#pragma once
#include <QDateTime>

namespace monitor {

// The PC's local time now, as its offset from UTC (the wall-clock fields and the instant are those
// of QDateTime::currentDateTime()). The system's time zone is looked up once and its offset again
// only when a transition (summer time) has passed: QDateTime's own local time asks the C library,
// which looks at the time-zone file again at every call, and a poll stamps several times a second.
QDateTime Local_Now();

}  // namespace monitor
