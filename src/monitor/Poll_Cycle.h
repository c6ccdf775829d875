#pragma once
#include "i18n/Language.h"
#include "config/Config_Writer.h"
#include "maintenance/Counter_Registers.h"
#include "monitor/Live_State.h"
#include "monitor/Live_Update.h"
#include "monitor/Local_Time.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace comlink {
class Conversation;
struct Transaction_Result;
}

namespace monitor {

enum class Counter { Run_Time, Energy, Clock };

// What the module's counter showed in the measurement read after its writes: what was set (a running
// set may add a minute or a kWh meanwhile, and the clock runs on), something else, or nothing (no reply).
using Read_Back = config::Read_Back;

struct Live_State;
// A counter's change by the name `kpl` gives its command and the journal records ("set-clock").
QString Counter_Action(Counter counter);
// A counter as the module's last reading shows it; empty before the first reading.
QString Counter_Text(const Live_State& state, Counter counter);

// One live session with a controller: the connection and identification sequence, the poll tick,
// the queue of pending remote commands and counter writes, the blink phase, the inhibit-load state,
// the voltage modes and the link state. The window and `kpl monitor` both drive one of these and
// show its Live_State; neither decides anything from what a control shows.
//
// It talks through the line's conversation: each reply (or its window's end) starts the next step,
// nothing waits. Runs never overlap: a Tick or Connect that comes while one is under way returns
// at once. The poll never asks anybody: a write that is not confirmed is reported by its signal.
class Poll_Cycle : public QObject {
    Q_OBJECT
public:
    explicit Poll_Cycle(comlink::Conversation& line, QObject* parent = nullptr);

    void Set_Language(i18n::Language Language) { language_ = Language; }
    // The module the session talks to; a change is told by Address_Changed.
    void Set_Address(int address);
    int Address() const { return address_; }
    // The model chosen in the editor; identification sets it from the module.
    void Set_Model(bool auto_start) { state_.auto_start = auto_start; }
    // The editor's unit choices (list positions). Without them, the units the module's own
    // configuration selects are taken on connecting.
    void Set_Units(int temperature_unit, int pressure_unit);

    // Called before each attempt to connect again: makes sure the port is open, opening it again when
    // it vanished (an adapter pulled and plugged back); true when open.
    std::function<bool()> reopen_port;
    // The PC's clock, for the clock setting; replaceable by tests.
    std::function<QDateTime()> clock = Local_Now;

    const Live_State& State() const { return state_; }
    bool Busy() const { return busy_; }

    // The connection sequence: the identification block, the module information and the summary.
    // Connected tells whether the module was identified, then Finished.
    void Connect();
    // One poll tick: reconnects when the link was lost, then the pending counter writes, the
    // pending command, the measurement read and the status read; Finished at the end.
    void Tick();
    // Whether the last write's echo came damaged (wrong length, checksum or content) rather than not
    // at all: on a line with several controllers, their echoes collide.
    bool Last_Echo_Damaged() const { return echo_damaged_; }
    // One step of the alarm annunciation's blink.
    void Blink_Step() { state_.shutdown_blink = !state_.shutdown_blink; }
    // Switches the mains (0) or generator (1) voltages between line-to-neutral and line-to-line.
    void Toggle_Voltage_Mode(int which);

    // A remote command for the next tick: coil + 1 of the model, as Command_Of_Button gives it.
    // A later command replaces one not yet sent. Taken only while the session has identified the
    // module (false, and nothing kept, otherwise); a command the session could not send within
    // Command_Expiry_Ms (the link stayed lost) is dropped with Command_Expired, never sent later.
    static constexpr int Default_Command_Expiry_Ms = 10000;
    bool Queue_Command(int pending_command);
    int Pending_Command() const { return pending_command_; }
    void Cancel_Command();
    void Set_Command_Expiry(int ms) { command_expiry_.setInterval(ms); }
    // Whether the module was identified since the session started, so commands are taken: it stays
    // so through an outage (the command waits for the reconnect), not after Stop.
    bool Module_Found() const { return module_found_; }
    // The window left the live pages: no more ticks until the next Connect, and a command not yet
    // sent is dropped (Pending_Command_Changed tells).
    void Stop();
    // Why the link was last lost: the read that failed and how ("the status read: no reply within 1000 ms").
    const QString& Link_Lost_Reason() const { return lost_reason_; }
    // Counter registers for the next tick. For the clock the values are taken from `clock` as the
    // writes go out; `writes` is then ignored.
    void Queue_Counter(Counter counter, std::vector<maintenance::Register_Write> writes = {});
    std::optional<Counter> Pending_Counter() const;

signals:
    // The identification block named the model: the face reshapes for it.
    void Model_Identified(bool auto_start);
    // Set_Address moved the session to another module address.
    void Address_Changed(int address);
    // The connection sequence ended; `identified` as Connect returns.
    void Connected(bool identified);
    // A tick starts talking to the module.
    void Exchange_Started();
    // A tick read the module; State() holds its results.
    void Polled();
    // Every Tick and Connect ends with this, whatever happened.
    void Finished();
    void Link_Lost_Changed(bool lost);
    // The counter writes of the queue go out (running) and are done (not running).
    void Counter_Writing(Counter counter, bool running);
    // Every register of the counter writes was confirmed (complete), or one was given up.
    void Counter_Written(Counter counter, bool complete);
    // The same tick's measurement read, after the counter writes: whether the module holds the value.
    void Counter_Read_Back(Counter counter, Read_Back verdict, bool complete);
    // A queued command goes out now (it is no longer pending), then went out: `confirmed` when the
    // module echoed it.
    void Command_Sending(int coil);
    void Command_Written(int coil, bool confirmed);
    // The command waiting for the next tick (coil + 1; 0 when none is waiting any more).
    void Pending_Command_Changed(int pending_command);
    // A command waited Command_Expiry_Ms without being sent and was dropped.
    void Command_Expired(int coil);

private:
    using Step = std::function<void()>;
    void Connect_Then(std::function<void(Connection)> done);
    Read_Hooks Hooks();
    void Exchange();
    void Finish();
    void Set_Pending_Command(int pending);
    void Set_Link_Lost(bool lost);
    void Write_Pending_Counter(Step then);
    void Write_Registers(size_t next, Step then);
    void Send_Pending_Command(Step then);
    void Check_Counter_Written(bool measured);

    comlink::Conversation& line_;
    i18n::Language language_ = i18n::Language::English;
    int address_ = 1;
    bool units_from_editor_ = false;
    bool busy_ = false;
    bool echo_damaged_ = false;
    int pending_command_ = 0;  // coil + 1; 0 for none
    QTimer command_expiry_;
    bool module_found_ = false;
    QString lost_reason_;
    struct Pending_Writes {
        Counter counter;
        std::vector<maintenance::Register_Write> writes;
    };
    std::optional<Pending_Writes> pending_counter_;
    struct Written_Counter {
        Counter counter;
        std::vector<maintenance::Register_Write> writes;
        bool complete = false;
    };
    std::optional<Written_Counter> written_counter_;  // the writes of this tick, until the read shows them
    std::optional<Written_Counter> writing_;          // the writes going out now
    Live_State state_;
};

}  // namespace monitor
