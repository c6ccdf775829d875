// kpl monitor over several controllers: every address given (or found by a scan) on every port
// given, each line polled on its own, round-robin on the line, one JSON object (or plain report)
// per controller per round.
#include "main/Kpl_Monitor.h"
#include "main/Kpl_Support.h"

#include "config/Config_Layout.h"
#include "link/Conversation.h"
#include "link/Serial_Device.h"
#include "monitor/Live_Report.h"
#include "monitor/Poll_Pace.h"
#include "monitor/Site_Line.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace kpl {

namespace {
// One line of the site: its port, conversation, controllers and pace.
struct Line_Of_Site {
    comlink::Any_Port port;
    std::unique_ptr<comlink::Conversation> conversation;
    std::unique_ptr<monitor::Site_Line> controllers;
    QString given, device;
    int rounds = 0;  // whole rounds polled
    QDateTime round_started;  // the lines of a round are stamped with its start
    // The poll's pace, as the window's, for each line on its own.
    monitor::Poll_Pace pace{[this] { return controllers->Busy(); }, [this] {
                                round_started = QDateTime::currentDateTime();
                                controllers->Tick();
                            }};
};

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

void Print(const Monitor_Options& o, const Options& options, const monitor::Site_Line& line, int index, publish::Mqtt_Export* mqtt,
           const QDateTime& round_started)
{
    const monitor::Site_Controller& c = line.Controllers()[size_t(index)];
    const monitor::Live_Report report = monitor::Describe_Live_State(c.state, options.Language);
    if (o.json || mqtt) {
        const QString json = Json_Line(c.state, report, c.address, line.Port_Name(), c.lost_reason, round_started);
        if (mqtt) mqtt->Publish_Tick(c.state, report, json, c.address, line.Port_Name());
        if (o.json) Out() << json << Qt::endl;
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
    std::vector<std::unique_ptr<Line_Of_Site>> lines;
    for (const QString& given : options.ports) {
        auto line = std::make_unique<Line_Of_Site>();
        line->given = given;
        if (const int bad = Resolve_Port(options, given, &line->device)) return bad;
        // A port that cannot be opened now is tried again every round, as an unplugged one is: the
        // other lines are polled meanwhile.
        if (const auto result = line->port.Open(line->device); result != comlink::Serial_Port::Open_Result::Opened)
            Err() << "kpl: " << comlink::Describe_Open_Failure(result, line->device, line->port.Error_Text(), options.Language)
                  << " Trying again every second." << Qt::endl;
        line->conversation = std::make_unique<comlink::Conversation>(line->port);
        const QString traced_as = options.ports.size() > 1 ? line->device : QString();
        if (const int status = Attach_Trace(options, *line->conversation, traced_as)) return status;
        line->controllers = std::make_unique<monitor::Site_Line>(*line->conversation, line->device, options.Language);
        Line_Of_Site* self = line.get();
        line->controllers->reopen_port = [self] { return self->port.Reopen() == comlink::Serial_Port::Open_Result::Opened; };
        if (!o.all_found) line->controllers->Set_Addresses(options.addresses.isEmpty() ? QList<int>{options.address} : options.addresses);
        lines.push_back(std::move(line));
    }

    int status = Exit_Ok;
    // A round of the site: every line has polled each of its controllers once more.
    const auto site_rounds = [&] {
        int fewest = std::numeric_limits<int>::max();
        for (const auto& line : lines)
            if (!line->controllers->Controllers().empty()) fewest = std::min(fewest, line->rounds);
        return fewest == std::numeric_limits<int>::max() ? 0 : fewest;
    };
    const auto start_polling = [&] {
        for (const auto& line : lines) {
            Line_Of_Site* self = line.get();
            monitor::Site_Line& site = *self->controllers;
            if (site.Controllers().empty()) continue;
            if (mqtt) mqtt->Set_Controllers_On(site.Port_Name(), int(site.Controllers().size()));
            QObject::connect(&site, &monitor::Site_Line::Controller_Polled, [&, self](int index) {
                Print(o, options, *self->controllers, index, mqtt.get(), self->round_started);
            });
            QObject::connect(&site, &monitor::Site_Line::Link_Lost_Changed, [self](int index, bool lost) {
                // Said once per change, after the controller first answered.
                const monitor::Site_Controller& c = self->controllers->Controllers()[size_t(index)];
                if (!c.ever_answered) return;
                if (lost) Err() << "kpl: link lost: " << self->device << ", address " << c.address << ": " << c.lost_reason << Qt::endl;
                else Err() << "kpl: link back: " << self->device << ", address " << c.address << Qt::endl;
            });
            QObject::connect(&site, &monitor::Site_Line::Tick_Done, [&, self] {
                ++self->rounds;
                if (self->rounds == 1)
                    for (const monitor::Site_Controller& c : self->controllers->Controllers())
                        if (c.state.link_lost)
                            Err() << "kpl: no valid reply from " << self->device << ", address " << c.address << ": "
                                  << c.lost_reason << "; trying again every second" << Qt::endl;
                // A counted run: each line stops after its N rounds; the run ends with the slowest.
                if (o.count && self->rounds >= o.count) {
                    self->pace.Stop();
                    if (site_rounds() < o.count) return;
                    if (mqtt) mqtt->Finish([&status] { QCoreApplication::exit(status); });
                    else QCoreApplication::exit(status);
                    return;
                }
                self->pace.Round_Ended();
            });
            self->pace.Start();
        }
    };

    if (o.all_found) {
        // Each line is scanned on its own, all at once; polling starts when every scan has ended.
        auto scans_left = std::make_shared<int>(int(lines.size()));
        for (const auto& line : lines) {
            Line_Of_Site* self = line.get();
            QObject::connect(self->controllers.get(), &monitor::Site_Line::Scanned,
                             [&, self, scans_left](const std::vector<config::Found_Module>& modules) {
                QList<int> found;
                for (const config::Found_Module& m : modules) found << m.address;
                self->controllers->Set_Addresses(found);
                QStringList addresses;
                for (int a : found) addresses << QString::number(a);
                Err() << "kpl: " << self->device << ": " << (found.isEmpty() ? QStringLiteral("no controller answers")
                                                                          : QStringLiteral("controllers at ") + addresses.join(QStringLiteral(", ")))
                      << Qt::endl;
                if (--*scans_left > 0) return;
                if (site_rounds() == 0 && std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l->controllers->Controllers().empty(); })) {
                    status = Fail(QStringLiteral("no controller answers on any port given"));
                    QCoreApplication::exit(status);
                    return;
                }
                start_polling();
            });
        }
        QTimer::singleShot(0, [&] {
            for (const auto& line : lines) line->controllers->Scan(config::Min_Module_Address, config::Max_Module_Address);
        });
    } else {
        QTimer::singleShot(0, start_polling);
    }
    On_Interrupt(qApp, [] { QCoreApplication::exit(Exit_Ok); });
    const int exit_code = QCoreApplication::exec();
    if (exit_code != Exit_Ok || !o.count) return exit_code;
    // A counted run fails when a controller did not answer its last round.
    QStringList silent;
    for (const auto& line : lines)
        for (const monitor::Site_Controller& c : line->controllers->Controllers())
            if (c.state.link_lost) silent << QStringLiteral("%1 address %2").arg(line->device).arg(c.address);
    return silent.isEmpty() ? Exit_Ok : Fail(QStringLiteral("no valid reply from ") + silent.join(QStringLiteral(", ")));
}

}  // namespace kpl
