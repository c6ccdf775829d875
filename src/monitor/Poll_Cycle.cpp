/*
 * Drives a session as a chain of callbacks, each step starting the next when its reply has come.
 * Tick and Connect share one busy flag, which Finish gives back at the end of either. With the
 * link up, a tick writes the queued counter, sends the pending command and then measures; with it
 * lost, it connects first and goes on only after a complete connection. Counter writes and the
 * command leave their queues before they go out, so a failed one is not repeated, and the
 * measurement that follows judges the counter writes.
 */
#include "monitor/Poll_Cycle.h"

#include "config/Config_Layout.h"
#include "config/Module_Info.h"
#include "i18n/Language.h"
#include "link/Conversation.h"
#include "monitor/Live_Presentation.h"
#include "monitor/Live_Update.h"
#include "monitor/Poll_Requests.h"
#include "monitor/Status_Display.h"

namespace monitor {

QString Counter_Action(Counter counter)
{
    switch (counter) {
    case Counter::Run_Time: return QStringLiteral("set-run-time");
    case Counter::Energy: return QStringLiteral("set-energy");
    case Counter::Clock: break;
    }
    return QStringLiteral("set-clock");
}

QString Counter_Text(const Live_State& state, Counter counter)
{
    const char* key = counter == Counter::Run_Time ? "run_time" : counter == Counter::Energy ? "energy" : "controller_clock";
    const Reading* reading = Find_Reading(state.measurements, QLatin1String(key));
    return reading ? Report_Text(*reading) : QString();
}

Poll_Cycle::Poll_Cycle(comlink::Conversation& line, QObject* parent) : QObject(parent), line_(line)
{
    command_expiry_.setSingleShot(true);
    command_expiry_.setInterval(Default_Command_Expiry_Ms);
    command_expiry_.callOnTimeout(this, [this] {
        // Copied first, because Set_Pending_Command zeroes the member; the signal carries the
        // coil, so pending 6 expires as coil 5.
        const int pending = pending_command_;
        if (pending == 0) return;
        Set_Pending_Command(0);
        emit Command_Expired(pending - 1);
    });
}

bool Poll_Cycle::Queue_Command(int pending_command)
{
    if (!module_found_ || pending_command <= 0) return false;
    // Restarted for each command, so one that replaces another gets the full waiting time.
    command_expiry_.start();
    Set_Pending_Command(pending_command);
    return true;
}

void Poll_Cycle::Cancel_Command() { Set_Pending_Command(0); }

void Poll_Cycle::Set_Address(int address)
{
    if (address_ == address) return;
    address_ = address;
    emit Address_Changed(address_);
}

void Poll_Cycle::Set_Pending_Command(int pending)
{
    if (pending == 0) command_expiry_.stop();
    // The new value is stored before the signal goes out, so a slot that asks Pending_Command sees
    // it; setting the same value again is silent.
    if (std::exchange(pending_command_, pending) != pending) emit Pending_Command_Changed(pending);
}

void Poll_Cycle::Stop()
{
    module_found_ = false;
    Cancel_Command();
}

Read_Hooks Poll_Cycle::Hooks()
{
    Read_Hooks hooks;
    // Only the reason is kept here; the link state itself changes when the whole sequence reports
    // its end.
    hooks.failed = [this](Session_Read read, const comlink::Transaction_Result& result) {
        lost_reason_ = Read_Failure(read, comlink::Describe_Outcome(result.outcome, result.detail, language_), language_);
    };
    hooks.identified = [this] {
        module_found_ = true;
        emit Model_Identified(state_.auto_start);
    };
    hooks.measured = [this](bool ok) { Check_Counter_Written(ok); };
    return hooks;
}

void Poll_Cycle::Set_Units(int temperature_unit, int pressure_unit)
{
    units_from_editor_ = true;
    state_.display.temperature_unit = temperature_unit;
    state_.display.pressure_unit = pressure_unit;
}

void Poll_Cycle::Toggle_Voltage_Mode(int which)
{
    // A reference, so the flip below lands in the state itself; anything but 0 means the
    // generator's mode.
    bool& line_to_neutral = which == 0 ? state_.display.mains_line_to_neutral : state_.display.gens_line_to_neutral;
    line_to_neutral = !line_to_neutral;
}

void Poll_Cycle::Queue_Counter(Counter counter, std::vector<maintenance::Register_Write> writes)
{
    // There is room for one change: a second one before the tick replaces the first, even when it
    // is for another counter.
    pending_counter_ = Pending_Writes{counter, std::move(writes)};
}

std::optional<Counter> Poll_Cycle::Pending_Counter() const
{
    if (!pending_counter_) return std::nullopt;
    return pending_counter_->counter;
}

void Poll_Cycle::Set_Link_Lost(bool lost)
{
    if (state_.link_lost == lost) return;
    state_.link_lost = lost;
    emit Link_Lost_Changed(lost);
}

void Poll_Cycle::Connect()
{
    if (busy_) return;
    busy_ = true;
    Connect_Then([this](Connection connection) {
        module_found_ = connection != Connection::Failed;
        // A failed Connect ends the session's hold on the module and drops the command. A failed
        // reconnect in Tick does neither, so there the command waits on until it is sent or
        // expires.
        if (!module_found_) Cancel_Command();
        Set_Link_Lost(connection != Connection::Complete);
        Finish();
    });
}

void Poll_Cycle::Finish()
{
    // Cleared before the signal, so a slot on Finished can start the next run at once.
    busy_ = false;
    emit Finished();
}

void Poll_Cycle::Connect_Then(std::function<void(Connection)> done)
{
    Connect_Sequence(line_, address_, state_, units_from_editor_, language_, Hooks(), [this, done](Connection connection) {
        // Identified even when a later read failed: the poll goes on, and the next tick connects again.
        if (connection != Connection::Complete) Set_Link_Lost(true);
        emit Connected(connection != Connection::Failed);
        done(connection);
    });
}

void Poll_Cycle::Tick()
{
    if (busy_) return;
    busy_ = true;
    if (!state_.link_lost) return Exchange();
    // The result is not looked at: the connection sequence is tried either way, and its outcome
    // decides.
    if (reopen_port) reopen_port();
    Connect_Then([this](Connection connection) {
        if (connection == Connection::Complete) return Exchange();
        // No exchange follows, but the signal still comes, so each tick that was not turned away
        // as busy gives it once before Finished.
        emit Exchange_Started();
        Finish();
    });
}

void Poll_Cycle::Exchange()
{
    emit Exchange_Started();
    Write_Pending_Counter([this] {
        Send_Pending_Command([this] {
            Measure_Sequence(line_, address_, state_, clock, language_, Hooks(), [this](bool ok) {
                // The link state is brought up to date before Polled, which is emitted after a
                // failed read too.
                Set_Link_Lost(!ok);
                emit Polled();
                Finish();
            });
        });
    });
}

void Poll_Cycle::Write_Pending_Counter(Step then)
{
    const std::optional<Pending_Writes> pending = std::exchange(pending_counter_, std::nullopt);
    if (!pending) return then();
    std::optional<std::vector<maintenance::Register_Write>> writes = pending->writes;
    // Taken as late as possible, since a time worked out when the change was queued would already
    // be behind.
    if (pending->counter == Counter::Clock) writes = maintenance::Clock_Writes(clock());
    if (!writes) return then();  // the PC's clock left the years the module can hold since Set was pressed
    emit Counter_Writing(pending->counter, true);
    writing_ = Written_Counter{pending->counter, *writes, true};
    Write_Registers(0, std::move(then));
}

void Poll_Cycle::Write_Registers(size_t next, Step then)
{
    // Each register only after the one before it was echoed; an unconfirmed one leaves the rest.
    if (next < writing_->writes.size() && writing_->complete) {
        const maintenance::Register_Write w = writing_->writes[next];
        line_.Write(comlink::Broadcast_Address, comlink::Function::Write_Single_Register, w.reg, w.value,
                     [this, next, then](const comlink::Transaction_Result& result) {
            // Counter writes go to the broadcast address, not to address_, so several controllers
            // may echo together; this keeps a collision apart from silence.
            echo_damaged_ = Echo_Damaged(result.outcome);
            writing_->complete = result.Ok();
            Write_Registers(next + 1, then);
        });
        return;
    }
    const Written_Counter done = *std::exchange(writing_, std::nullopt);
    emit Counter_Writing(done.counter, false);
    emit Counter_Written(done.counter, done.complete);
    // Must be in place before the next step runs, as the measurement at the end of this tick looks
    // for it.
    written_counter_ = done;
    then();
}

void Poll_Cycle::Check_Counter_Written(bool measured)
{
    // Taken out as it is read, so each set of writes is judged by one measurement; without writes
    // there is nothing to report.
    const std::optional<Written_Counter> written = std::exchange(written_counter_, std::nullopt);
    if (!written) return;
    const auto reg = [&](int r) -> uint16_t {
        for (const maintenance::Register_Write& w : written->writes)
            if (w.reg == r) return static_cast<uint16_t>(w.value);
        return 0;
    };
    const Counter_Readings& now = state_.counters;
    bool taken = false;
    switch (written->counter) {
    case Counter::Run_Time: {
        const std::optional<qint64> set = maintenance::Run_Time_Minutes(reg(5), reg(6));
        // Only forward drift of one minute passes: after setting 120, a reading of 120 or 121 is
        // taken, 119 or 122 is not.
        taken = set && now.run_time_minutes && *now.run_time_minutes - *set >= 0 && *now.run_time_minutes - *set <= 1;
        break;
    }
    case Counter::Energy: {
        const std::optional<qint64> set = maintenance::Energy_Kwh(reg(3), reg(4));
        taken = set && now.energy_kwh && *now.energy_kwh - *set >= 0 && *now.energy_kwh - *set <= 1;
        break;
    }
    case Counter::Clock:
        // The clock ran on since the writes: compared with the PC's clock now, within two seconds.
        taken = now.clock && std::abs(now.clock->Seconds_To(clock())) <= 2;
        break;
    }
    // A failed read gives Unknown whatever the comparison said, because state_.counters may then
    // still hold older values.
    emit Counter_Read_Back(written->counter, !measured ? Read_Back::Unknown : taken ? Read_Back::Taken : Read_Back::Not_Taken,
                           written->complete);
}

void Poll_Cycle::Send_Pending_Command(Step then)
{
    const int pending = pending_command_;
    if (pending == 0) return then();
    const int coil = pending - 1;
    emit Command_Sending(coil);
    // Cleared before the reply is awaited: this stops the expiry timer, so a command already on
    // its way cannot expire, and one queued meanwhile is kept for the next tick.
    Set_Pending_Command(0);
    // Inhibit-load operates when it is off and releases when it is on; every other coil operates.
    const bool inhibit = coil == Inhibit_Load_Coil(state_.auto_start);
    // On an auto_start model pending 6 is coil 5, the inhibit coil: it is written off when the
    // inhibit is on, otherwise on.
    const bool release = inhibit && state_.inhibit_load_on;
    line_.Write(address_, comlink::Function::Write_Single_Coil, coil, release ? comlink::Coil_Off : comlink::Coil_On,
                 [this, coil, inhibit, release, then](const comlink::Transaction_Result& result) {
        echo_damaged_ = Echo_Damaged(result.outcome);
        // A confirmed inhibit shows at once, and the next press of the same button then releases.
        // A confirmed release leaves the flag unchanged here.
        if (result.Ok() && inhibit && !release) {
            state_.inhibit_load_on = true;
            state_.inhibit_caption = Inhibit_Caption(true, std::nullopt, language_);
        }
        emit Command_Written(coil, result.Ok());
        then();
    });
}

}  // namespace monitor
