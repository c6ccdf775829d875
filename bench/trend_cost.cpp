// What the trend costs after eight hours at one sample a second: its memory, and the CPU time of
// each further sample with the plots redrawn (at one sample a second that time is the share of a core).
//   kpl_bench_trend [WINDOW_INDEX]
#include "monitor/Live_Report.h"
#include "Process_Usage.h"
#include "ui/Trend_Page.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>

using bench::Cpu_Seconds;
using bench::Resident_Kib;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ui::Trend_Page trend(i18n::Language::English);
    trend.resize(1100, 700);
    trend.show();
    monitor::Live_Report report;
    // Every reading of the AMF model, five of them plotted: what the window keeps while connected.
    for (const QString& key : monitor::Reading_Keys(false)) report.readings.push_back({key, key, "0", "", 0.0});
    const long rss_before = Resident_Kib();
    const QDateTime start = QDateTime::currentDateTime();
    int second = 0;
    const auto add = [&] {
        for (auto& r : report.readings) r.number = 230 + (second % 900) / 10.0;
        trend.Add_Sample(report, start.addSecs(second++));
    };
    for (; second < 8 * 3600;) add();
    // All eight hours, or the window given (an index of the list: 1 is five minutes).
    trend.Trend_Window_Combo->setCurrentIndex(argc > 1 ? atoi(argv[1]) : trend.Trend_Window_Combo->count() - 1);
    const long rss_full = Resident_Kib();

    // A hundred more samples through the event loop, so each is painted as on screen.
    constexpr int Samples = 100;
    int left = Samples;
    const double cpu_before = Cpu_Seconds();
    QTimer pace;
    pace.setInterval(30);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        add();
        if (--left == 0) QApplication::quit();
    });
    pace.start();
    QApplication::exec();
    const double per_sample = (Cpu_Seconds() - cpu_before) / Samples;
    QTextStream(stdout) << "trend_cpu_percent_at_1hz " << per_sample * 100 << "\n"
                        << "trend_memory_mib " << (rss_full - rss_before) / 1024.0 << "\n";
    return 0;
}
