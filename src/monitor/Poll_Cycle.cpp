#include "monitor/Poll_Cycle.h"

#include "config/Config_Layout.h"
#include "config/Module_Info.h"
#include "i18n/Language.h"
#include "link/Conversation.h"
#include "link/Link.h"
#include "monitor/Live_Update.h"
#include "monitor/Poll_Requests.h"

namespace monitor {

QString Cancel_Inhibit_Caption(i18n::Language Language)
{
    static const i18n::Bilingual caption{"Cancel Inhibit load", "取消禁止带载"};
    return caption.Pick(Language);
}

namespace {
constexpr int Identification_Read = static_cast<int>(Session_Read::Identification);
constexpr int Version_Read = static_cast<int>(Session_Read::Version);
constexpr int Summary_Read = static_cast<int>(Session_Read::Summary);
constexpr int Measurement_Read = static_cast<int>(Session_Read::Measurement);
constexpr int Status_Read = static_cast<int>(Session_Read::Status);
}  // namespace

Poll_Cycle::Poll_Cycle(comlink::Link& link, QObject* parent) : QObject(parent), link_(link)
{
    command_expiry_.setSingleShot(true);
    command_expiry_.setInterval(Default_Command_Expiry_Ms);
    command_expiry_.callOnTimeout(this, [this] {
        const int pending = pending_command_;
        if (pending == 0) return;
        Set_Pending_Command(0);
        emit Command_Expired(pending - 1);
    });
}

bool Poll_Cycle::Queue_Command(int pending_command)
{
    if (!module_found_ || pending_command <= 0) return false;
    command_expiry_.start();
    Set_Pending_Command(pending_command);
    return true;
}

void Poll_Cycle::Cancel_Command() { Set_Pending_Command(0); }

void Poll_Cycle::Set_Pending_Command(int pending)
{
    if (pending == 0) command_expiry_.stop();
    if (std::exchange(pending_command_, pending) != pending) emit Pending_Command_Changed(pending);
}

void Poll_Cycle::Stop()
{
    module_found_ = false;
    Cancel_Command();
}

comlink::Conversation& Poll_Cycle::Line() { return link_.Line(); }

void Poll_Cycle::Note_Failure(int what, const comlink::Transaction_Result& result)
{
    lost_reason_ = Read_Failure(static_cast<Session_Read>(what), comlink::Describe_Outcome(result.outcome, result.detail, language_),
                                language_);
}

void Poll_Cycle::Set_Units(int temperature_unit, int pressure_unit)
{
    units_from_editor_ = true;
    state_.display.temperature_unit = temperature_unit;
    state_.display.pressure_unit = pressure_unit;
}

void Poll_Cycle::Toggle_Voltage_Mode(int which)
{
    bool& line_to_neutral = which == 0 ? state_.display.mains_line_to_neutral : state_.display.gens_line_to_neutral;
    line_to_neutral = !line_to_neutral;
}

void Poll_Cycle::Queue_Counter(Counter counter, std::vector<maintenance::Register_Write> writes)
{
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
    // Not across a transaction another caller waits for (its replies must reach it).
    if (busy_ || link_.Busy()) return;
    busy_ = true;
    Connect_Sequence([this](Connection connection) {
        module_found_ = connection != Connection::Failed;
        if (!module_found_) Cancel_Command();
        Set_Link_Lost(connection != Connection::Complete);
        Finish();
    });
}

void Poll_Cycle::Finish()
{
    busy_ = false;
    emit Finished();
}

void Poll_Cycle::Connect_Sequence(std::function<void(Connection)> done)
{
    constexpr int Regs = comlink::Function::Read_Holding_Registers;
    Line().Read(address_, Regs, config::First_Register, comlink::Config_Block_Length, comlink::Config_Block_ComCount,
                [this, done](const comlink::Transaction_Result& read) {
        const std::optional<config::ConfigImage> block = read.Ok() ? config::ConfigImage::From_Block(read.reply) : std::nullopt;
        state_.identified = block.has_value();
        if (!block) {
            Note_Failure(Identification_Read, read);
            Set_Link_Lost(true);
            emit Connected(false);
            return done(Connection::Failed);
        }
        module_found_ = true;
        Take_Identification(state_, *block, units_from_editor_);
        emit Model_Identified(state_.auto_start);
        // The link counts as back only once every read of the sequence (and, in a tick, of the
        // poll) went through: the caller says so.
        Line().Read(address_, comlink::Function::Report_Slave_Id, 0, 1, config::Module_Info_Reply_Length,
                    [this, done](const comlink::Transaction_Result& version) {
            if (version.Ok()) Take_Version(state_, version.reply);
            else Note_Failure(Version_Read, version);
            Line().Read(address_, Regs, config::First_Register, 0, comlink::Config_Block_ComCount,
                        [this, done, complete = version.Ok()](const comlink::Transaction_Result& read) mutable {
                const std::optional<config::ConfigImage> summary =
                    read.Ok() ? config::ConfigImage::From_Block(read.reply) : std::nullopt;
                if (summary) Take_Summary(state_, *summary, language_);
                else Note_Failure(Summary_Read, read);
                complete = complete && summary.has_value();
                // Identified even so: the poll goes on, and the next tick connects again.
                if (!complete) Set_Link_Lost(true);
                emit Connected(true);
                done(complete ? Connection::Complete : Connection::Identified);
            });
        });
    });
}

void Poll_Cycle::Tick()
{
    if (busy_ || link_.Busy()) return;
    busy_ = true;
    if (!state_.link_lost) return Exchange();
    if (reopen_port) reopen_port();
    Connect_Sequence([this](Connection connection) {
        if (connection == Connection::Complete) return Exchange();
        emit Exchange_Started();
        Finish();
    });
}

void Poll_Cycle::Exchange()
{
    emit Exchange_Started();
    Write_Pending_Counter([this] {
        Send_Pending_Command([this] {
            const Read_Request m = Measurement_Request(state_.auto_start);
            Line().Read(address_, m.function, m.start, m.count, m.reply_length, [this](const comlink::Transaction_Result& measured) {
                if (measured.Ok()) Take_Measurements(state_, measured.reply, clock());
                else Note_Failure(Measurement_Read, measured);
                Check_Counter_Written(measured.Ok());
                const Read_Request s = Status_Request(state_.auto_start);
                Line().Read(address_, s.function, s.start, s.count, s.reply_length,
                            [this, measured_ok = measured.Ok()](const comlink::Transaction_Result& status) {
                    // The first read that failed is the reason.
                    if (status.Ok()) Take_Status(state_, status.reply, language_);
                    else if (measured_ok) Note_Failure(Status_Read, status);
                    Set_Link_Lost(!measured_ok || !status.Ok());
                    emit Polled();
                    Finish();
                });
            });
        });
    });
}

void Poll_Cycle::Write_Pending_Counter(Step then)
{
    const std::optional<Pending_Writes> pending = std::exchange(pending_counter_, std::nullopt);
    if (!pending) return then();
    std::optional<std::vector<maintenance::Register_Write>> writes = pending->writes;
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
        Line().Write(comlink::Broadcast_Address, comlink::Function::Write_Single_Register, w.reg, w.value,
                     [this, next, then](const comlink::Transaction_Result& result) {
            echo_damaged_ = Echo_Damaged(result.outcome);
            writing_->complete = result.Ok();
            Write_Registers(next + 1, then);
        });
        return;
    }
    const Written_Counter done = *std::exchange(writing_, std::nullopt);
    emit Counter_Writing(done.counter, false);
    emit Counter_Written(done.counter, done.complete);
    written_counter_ = done;
    then();
}

void Poll_Cycle::Check_Counter_Written(bool measured)
{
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
        taken = now.clock && std::abs(now.clock->secsTo(clock())) <= 2;
        break;
    }
    emit Counter_Read_Back(written->counter, !measured ? Read_Back::Unknown : taken ? Read_Back::Taken : Read_Back::Not_Taken,
                           written->complete);
}

void Poll_Cycle::Send_Pending_Command(Step then)
{
    const int pending = pending_command_;
    if (pending == 0) return then();
    Set_Pending_Command(0);
    const int coil = pending - 1;
    // Inhibit-load operates when it is off and releases when it is on; every other coil operates.
    const bool inhibit = coil == Inhibit_Load_Coil(state_.auto_start);
    const bool release = inhibit && state_.inhibit_load_on;
    Line().Write(address_, comlink::Function::Write_Single_Coil, coil, release ? comlink::Coil_Off : comlink::Coil_On,
                 [this, coil, inhibit, release, then](const comlink::Transaction_Result& result) {
        echo_damaged_ = Echo_Damaged(result.outcome);
        if (result.Ok() && inhibit && !release) {
            state_.inhibit_load_on = true;
            state_.inhibit_caption = Cancel_Inhibit_Caption(language_);
        }
        emit Command_Written(coil, result.Ok());
        then();
    });
}

}  // namespace monitor
