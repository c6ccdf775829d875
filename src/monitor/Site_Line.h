#pragma once
#include "config/Module_Info.h"
#include "i18n/Language.h"
#include "monitor/Live_State.h"
#include "monitor/Live_Update.h"
#include "monitor/Local_Time.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace comlink {
class Conversation;
struct Transaction_Result;
}

namespace monitor {

// One controller of a site: its address and live state, and why its link was last lost.
struct Site_Controller {
    int address = 1;
    Live_State state;
    QString lost_reason;
    bool ever_answered = false;  // a whole poll of it went through once
};

// Every controller on one line, polled in turn: each tick identifies a controller whose link is lost
// (identification block, module information, summary) and reads its measurements and status, one
// controller after the other, through the line's conversation. Nothing waits: each read's result
// starts the next one. Lines are independent: each has its own conversation and its own Site_Line.
class Site_Line : public QObject {
    Q_OBJECT
public:
    Site_Line(comlink::Conversation& line, QString port_name, i18n::Language Language, QObject* parent = nullptr);

    const QString& Port_Name() const { return port_name_; }
    // Given during a round or a scan, the addresses are taken once it has ended.
    void Set_Addresses(const QList<int>& addresses);
    const std::vector<Site_Controller>& Controllers() const { return controllers_; }
    bool Busy() const { return busy_; }

    // Asks every address of [from, to] for its module information with the scan's short reply
    // window and identifies each that answers (model, version, date): Found for each as it answers,
    // Scan_Progress before each address, Scanned with all of them at the end.
    void Scan(int from, int to);
    // Ends a scan under way after the address it is asking: Scanned then lists what was found so far.
    void Cancel_Scan();
    bool Scanning() const { return scanning_; }
    // Polls every controller once; Controller_Polled after each, Tick_Done at the end.
    void Tick();

    // Called before a tick when the port is not open (an adapter pulled and plugged back).
    std::function<bool()> reopen_port;
    // The PC's clock, for the time of a measurement; replaceable by tests.
    std::function<QDateTime()> clock = Local_Now;

signals:
    void Scan_Progress(int address);
    void Found(const config::Found_Module& module);
    void Scanned(const std::vector<config::Found_Module>& found);
    void Controller_Polled(int index);
    void Tick_Done();
    void Link_Lost_Changed(int index, bool lost);

private:
    void Scan_From(int address, int to, std::vector<config::Found_Module> found);
    void Poll(size_t index);
    void Connect(size_t index);
    void Measure(size_t index);
    void Polled(size_t index, bool lost);
    void End_Run();
    Read_Hooks Hooks(size_t index);

    comlink::Conversation& line_;
    QString port_name_;
    i18n::Language language_;
    std::vector<Site_Controller> controllers_;
    bool busy_ = false;
    bool scanning_ = false;
    bool scan_cancelled_ = false;
    std::optional<QList<int>> pending_addresses_;  // given during a run: taken at its end
};

}  // namespace monitor
