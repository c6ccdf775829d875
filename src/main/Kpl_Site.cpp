// kpl monitor over several controllers: every address given (or found by a scan) on every port
// given, each line polled on its own, round-robin on the line, one JSON object (or plain report)
// per controller per round.
#include "main/Kpl_Monitor.h"
#include "main/Kpl_Support.h"

#include "config/Config_Layout.h"
#include "link/Conversation.h"
#include "monitor/Live_Report.h"
#include "monitor/Site.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace kpl {

namespace {

void Print_Plain(const Options& options, const monitor::Site_Line& line, const monitor::Site_Controller& c,
                 const monitor::Live_Report& report)
{
    Out() << "== " << line.Port_Name() << ", address " << c.address << (c.state.link_lost ? " (link lost: " + c.lost_reason + ")" : QString())
          << '\n';
    if (!c.state.link_lost)
        for (const QString& text : monitor::Plain_Lines(report, c.state.lists, options.Language)) Out() << text << '\n';
    Out() << '\n';
    Out().flush();
}

// Each controller's memory of its last line, by line and address.
using Json_Memories = std::map<std::pair<const monitor::Site::Line*, int>, monitor::Json_Memory>;

void Print(const Monitor_Options& o, const Options& options, const monitor::Site::Line& site_line, int index,
           publish::Mqtt_Export* mqtt, Json_Memories& memories)
{
    const monitor::Site_Line& line = site_line.Controllers();
    const QDateTime& round_started = site_line.round_started;
    const monitor::Site_Controller& c = line.Controllers()[size_t(index)];
    const monitor::Live_Report report = monitor::Describe_Live_State(c.state, options.Language);
    if (o.json || mqtt) {
        monitor::Json_Memory& memory = memories[{&site_line, c.address}];
        const QByteArray json = Json_Line(c.state, report, c.address, line.Port_Name(), c.lost_reason, round_started, memory);
        if (mqtt) mqtt->Publish_Tick(c.state, report, json, c.address, line.Port_Name());
        if (o.json) Out_Line(json);
    } else {
        Print_Plain(options, line, c, report);
    }
    // Lines that nobody can read: the run has no point going on.
    if (const std::optional<QString> failure = Output_Failure()) QCoreApplication::exit(Fail(*failure));
}

}  // namespace

int Run_Site_Monitor(const Options& options, const Monitor_Options& o)
{
    if (!o.csv_path.isEmpty()) return Usage_Error(QStringLiteral("monitor: --csv logs one controller; use --json for several"));
    if (options.ports.isEmpty()) return Usage_Error(QStringLiteral("this command needs --port PATH"));
    std::unique_ptr<publish::Mqtt_Export> mqtt;
    if (const int bad = Prepare_Mqtt(o.mqtt, mqtt)) return bad;
    monitor::Site site(options.Language);
    for (const QString& given : options.ports) {
        QString device;
        if (const int bad = Resolve_Port(options, given, &device)) return bad;
        // A port that cannot be opened now is tried again every round, as an unplugged one is: the
        // other lines are polled meanwhile.
        QString not_opened;
        monitor::Site::Line& line = *site.Open_Line(device, comlink::Conversation::Default_Reply_Window_Ms, true, &not_opened);
        if (!not_opened.isEmpty()) Err() << "kpl: " << not_opened << " Trying again every second." << Qt::endl;
        const QString traced_as = options.ports.size() > 1 ? device : QString();
        if (const int status = Attach_Trace(options, line.Conversation(), traced_as)) return status;
        if (!o.all_found)
            line.Controllers().Set_Addresses(options.addresses.isEmpty() ? QList<int>{options.address} : options.addresses);
    }

    int status = Exit_Ok;
    Json_Memories json_memories;
    QObject::connect(&site, &monitor::Site::Controller_Polled, [&](const monitor::Site::Line& line, int index) {
        Print(o, options, line, index, mqtt.get(), json_memories);
    });
    QObject::connect(&site, &monitor::Site::Link_Lost_Changed, [](const monitor::Site::Line& line, int index, bool lost) {
        // Said once per change, after the controller first answered.
        const monitor::Site_Controller& c = line.Controllers().Controllers()[size_t(index)];
        if (!c.ever_answered) return;
        if (lost) Err() << "kpl: link lost: " << line.device << ", address " << c.address << ": " << c.lost_reason << Qt::endl;
        else Err() << "kpl: link back: " << line.device << ", address " << c.address << Qt::endl;
    });
    QObject::connect(&site, &monitor::Site::Round_Done, [&](monitor::Site::Line& line) {
        if (line.rounds == 1)
            for (const monitor::Site_Controller& c : line.Controllers().Controllers())
                if (c.state.link_lost)
                    Err() << "kpl: no valid reply from " << line.device << ", address " << c.address << ": " << c.lost_reason
                          << "; trying again every second" << Qt::endl;
        // A counted run: each line stops after its N rounds; the run ends with the slowest.
        if (!o.count || line.rounds < o.count) return;
        site.Stop_Line(line);
        if (site.Fewest_Rounds() < o.count) return;
        if (mqtt) mqtt->Finish([&status] { QCoreApplication::exit(status); });
        else QCoreApplication::exit(status);
    });
    const auto start_polling = [&] {
        if (mqtt)
            for (const auto& line : site.Lines())
                if (!line->Controllers().Controllers().empty())
                    mqtt->Set_Controllers_On(line->device, int(line->Controllers().Controllers().size()));
        site.Start_Polling(true);
    };

    if (o.all_found) {
        // Each line is scanned on its own, all at once; polling starts when every scan has ended.
        QObject::connect(&site, &monitor::Site::Line_Scanned, [](const monitor::Site::Line& line) {
            QStringList addresses;
            for (const monitor::Site_Controller& c : line.Controllers().Controllers()) addresses << QString::number(c.address);
            Err() << "kpl: " << line.device << ": "
                  << (addresses.isEmpty() ? QStringLiteral("no controller answers")
                                          : QStringLiteral("controllers at ") + addresses.join(QStringLiteral(", ")))
                  << Qt::endl;
        });
        QObject::connect(&site, &monitor::Site::Scanned, [&] {
            const bool none = std::all_of(site.Lines().begin(), site.Lines().end(),
                                          [](const auto& l) { return l->Controllers().Controllers().empty(); });
            if (none) {
                status = Fail(QStringLiteral("no controller answers on any port given"));
                QCoreApplication::exit(status);
                return;
            }
            start_polling();
        });
        QTimer::singleShot(0, [&] { site.Scan(config::Min_Module_Address, config::Max_Module_Address); });
    } else {
        QTimer::singleShot(0, start_polling);
    }
    On_Interrupt(qApp, [] { QCoreApplication::exit(Exit_Ok); });
    const int exit_code = QCoreApplication::exec();
    if (exit_code != Exit_Ok || !o.count) return exit_code;
    // A counted run fails when a controller did not answer its last round.
    QStringList silent;
    for (const auto& line : site.Lines())
        for (const monitor::Site_Controller& c : line->Controllers().Controllers())
            if (c.state.link_lost) silent << QStringLiteral("%1 address %2").arg(line->device).arg(c.address);
    return silent.isEmpty() ? Exit_Ok : Fail(QStringLiteral("no valid reply from ") + silent.join(QStringLiteral(", ")));
}

}  // namespace kpl
