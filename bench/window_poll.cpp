// The main window polling a controller on its Remote page, for the benchmarks: prints the CPU time
// it used over the run (as % of a core), its resident memory at the end, and how long the start-up
// to the first window took.
//   kpl_bench_window PORT SECONDS [--outage]
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "link/Tcp_Port.h"
#include "Process_Usage.h"
#include "ui/FrmMain.h"
#include "ui/Qt_Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using bench::Cpu_Seconds;
using bench::Resident_Kib;

int main(int argc, char** argv)
{
    QElapsedTimer since_start;
    since_start.start();
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    const QString port_path = QString::fromLocal8Bit(argv[1]);
    const int seconds = QString::fromLocal8Bit(argv[2]).toInt();
    QTemporaryDir dir;
    comlink::Any_Port port;
    app::Global_State global;
    global.AccessLevel = app::Access_Level::Engineer;
    global.Language = i18n::Language::English;
    ui::Qt_Prompter prompter;
    security::Password_Store store(dir.path());
    ui::FrmMain window(ui::Main_Window_Services{global, prompter, port, {port_path}, store, {}});
    window.show();
    window.Load();
    const qint64 startup_ms = since_start.elapsed();
    window.SSTab1->setCurrentIndex(ui::FrmMain::Remote_Tab);
    // Measured after the first second, once the connection is made.
    double cpu_at_start = 0;
    QElapsedTimer measured;
    QTimer::singleShot(2000, [&] {
        cpu_at_start = Cpu_Seconds();
        measured.start();
        QTimer::singleShot(seconds * 1000, [&] {
            const double cpu = Cpu_Seconds() - cpu_at_start;
            QTextStream(stdout) << "cpu_percent " << 100.0 * cpu / (measured.elapsed() / 1000.0) << '\n'
                                << "rss_kib " << Resident_Kib() << '\n'
                                << "startup_ms " << startup_ms << '\n';
            // Ends here, wherever the poll is (a reply may be awaited in a nested loop).
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
    return QApplication::exec();
}
