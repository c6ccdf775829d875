#pragma once
#include <QFile>

#include <sys/resource.h>

// What the benchmark helpers measure of their own process.
namespace bench {

// CPU time used so far, user and system, in seconds.
inline double Cpu_Seconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Resident memory in KiB; -1 where /proc is not there.
inline long Resident_Kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace bench
