// kpl monitor: the live session of the window, printed for people (plain), scripts (--json) and
// long-term logs (--csv).
#include "main/Kpl_Monitor.h"
#include "main/Kpl_Support.h"

#include "monitor/Csv_Log.h"
#include "monitor/Live_Report.h"
#include "monitor/Local_Time.h"
#include "monitor/Poll_Cycle.h"
#include "monitor/Poll_Pace.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <functional>

namespace kpl {

namespace {

std::optional<Monitor_Options> Parse(const QStringList& args, int* status)
{
    Monitor_Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--count") && i + 1 < args.size()) {
            bool ok = false;
            o.count = args[++i].toInt(&ok);
            if (!ok || o.count < 1) {
                *status = Usage_Error(QStringLiteral("--count takes a positive number"));
                return std::nullopt;
            }
        } else if (a == QLatin1String("--csv") && i + 1 < args.size()) {
            o.csv_path = args[++i];
        } else if (a == QLatin1String("--all-found")) {
            o.all_found = true;
        } else if (Take_Mqtt_Option(args, &i, o.mqtt, status)) {
            if (*status != Exit_Ok) return std::nullopt;
        } else {
            *status = Usage_Error(QStringLiteral("monitor: unexpected %1 (monitor [--count N] [--json] [--csv FILE] [--all-found] [--mqtt URL ...])").arg(a));
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

QByteArray Json_Line(const monitor::Live_State& state, const monitor::Live_Report& report, int address, const QString& port,
                     const QString& lost_reason, const QDateTime& tick_started, monitor::Json_Memory& memory)
{
    monitor::json::Object line = monitor::Json_Members(state, report, tick_started, memory);
    line.Add(QStringLiteral("address"), monitor::json::Integer(address));
    line.Add(QStringLiteral("port"), monitor::json::String(port));
    if (state.link_lost) line.Add(QStringLiteral("reason"), monitor::json::String(lost_reason));
    return line.Text();
}

int Run_Monitor(const Options& options, const QStringList& args)
{
    int status = Exit_Ok;
    const std::optional<Monitor_Options> o = Parse(args, &status);
    if (!o) return status;
    if (o->all_found || options.addresses.size() > 1 || options.ports.size() > 1) return Run_Site_Monitor(options, *o);
    std::unique_ptr<publish::Mqtt_Export> mqtt;
    if (const int bad = Prepare_Mqtt(o->mqtt, mqtt)) return bad;
    monitor::Csv_Log csv;
    if (!o->csv_path.isEmpty() && !csv.Open(o->csv_path)) return Fail(csv.Error());
    Session session;
    if (const int open_status = Open_Session(options, session)) return open_status;

    monitor::Poll_Cycle poll(session.line);
    poll.Set_Language(options.Language);
    poll.Set_Address(options.address);
    poll.reopen_port = [&session] { return session.Reopen(); };

    int ticks = 0;
    bool ever_connected = false;
    bool said_silent = false;
    bool last_polled = false;
    QObject::connect(&poll, &monitor::Poll_Cycle::Link_Lost_Changed, [&](bool lost) {
        if (lost && ever_connected)
            Err() << "kpl: " << Say(options, "link lost: no valid reply from the controller at %1: %2", "通讯中断：%1 的控制器没有有效应答：%2")
                                    .arg(Where(options), poll.Link_Lost_Reason())
                  << Qt::endl;
        if (!lost)
            Err() << "kpl: " << (ever_connected ? Say(options, "link back", "通讯恢复") : Say(options, "connected", "已连接")) << Qt::endl;
        ever_connected = ever_connected || !lost;
    });
    // Every tick is printed in JSON and logged in CSV, also one that could not read the module (its
    // readings are then stale); the plain report shows the ticks that read it.
    bool polled = false;
    QDateTime tick_started;  // each line is stamped with the start of the tick it reports
    monitor::Json_Memory json_memory;
    QObject::connect(&poll, &monitor::Poll_Cycle::Polled, [&] { polled = true; });
    const auto print = [&] {
        const monitor::Live_State& state = poll.State();
        const monitor::Live_Report report = monitor::Describe_Live_State(state, options.Language);
        const QDateTime now = monitor::Local_Now();
        if (o->json || mqtt) {
            const QByteArray json =
                Json_Line(state, report, options.address, session.device, poll.Link_Lost_Reason(), tick_started, json_memory);
            if (mqtt) mqtt->Publish_Tick(state, report, json, options.address, session.device);
            if (o->json) Out_Line(json);
        } else if (std::exchange(polled, false)) {
            if (ticks > 0) Out() << '\n';
            for (const QString& line : monitor::Plain_Lines(report, state.lists, options.Language)) Out() << line << '\n';
            Out().flush();
        }
        if (csv.Is_Open() && !csv.Append(report, state.auto_start, state.link_lost, now)) {
            if (csv.Header_Mismatch()) return QCoreApplication::exit(Fail(csv.Error()));  // nothing logged: refused
            Err() << "kpl: the CSV log stops: " << csv.Error() << Qt::endl;
            csv.Close();
            Note_Side_Output_Failure();
        }
        // Lines that nobody can read: the run has no point going on.
        if (const std::optional<QString> failure = Output_Failure()) QCoreApplication::exit(Fail(*failure));
    };

    // The poll's pace, as the window's: a tick that falls due while one still runs (a silent module
    // takes whole reply windows) follows right after it, so that a line comes at least every two seconds.
    monitor::Poll_Pace pace([&] { return poll.Busy(); }, [&] {
        tick_started = monitor::Local_Now();
        poll.Tick();
    });
    QObject::connect(&poll, &monitor::Poll_Cycle::Finished, [&] {
        print();
        last_polled = !poll.State().link_lost;
        // A module that never answered a whole tick is said once, with the read that failed.
        if (!last_polled && !ever_connected && !std::exchange(said_silent, true))
            Err() << "kpl: "
                  << Say(options, "no valid reply from the controller at %1: %2; trying again every second",
                         "%1 的控制器没有有效应答：%2；每秒重试")
                         .arg(Where(options), poll.Link_Lost_Reason())
                  << Qt::endl;
        if (++ticks == o->count) {
            pace.Stop();
            if (mqtt) mqtt->Finish([&status] { QCoreApplication::exit(status); });
            else QCoreApplication::exit(status);
        } else {
            pace.Round_Ended();
        }
    });
    On_Interrupt(qApp, [] { QCoreApplication::exit(Exit_Ok); });
    QTimer::singleShot(0, [&] { pace.Start(); });
    const int exit_code = QCoreApplication::exec();
    if (exit_code != Exit_Ok) return exit_code;
    // A counted run that ends without the module answering its last tick has failed.
    return o->count && !last_polled
               ? Fail(Say(options, "no valid reply from the controller at %1: %2", "%1 的控制器没有有效应答：%2")
                          .arg(Where(options), poll.Link_Lost_Reason()))
               : Exit_Ok;
}

}  // namespace kpl
