#include "monitor/Poll_Cycle.h"

#include "config/Config_Layout.h"
#include "config/Module_Info.h"
#include "i18n/Language.h"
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

bool Poll_Cycle::Read(int what, int function, int start, int count, int reply_length)
{
    if (link_.Read(address_, function, start, count, reply_length)) return true;
    Note_Failure(what);
    return false;
}

void Poll_Cycle::Note_Failure(int what)
{
    lost_reason_ = Read_Failure(static_cast<Session_Read>(what), link_.Last_Failure_Text(), language_);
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

bool Poll_Cycle::Connect()
{
    if (busy_ || link_.Busy()) return false;
    busy_ = true;
    const Connection connection = Connect_Sequence();
    module_found_ = connection != Connection::Failed;
    if (!module_found_) Cancel_Command();
    Set_Link_Lost(connection != Connection::Complete);
    busy_ = false;
    emit Finished();
    return module_found_;
}

Poll_Cycle::Connection Poll_Cycle::Connect_Sequence()
{
    const std::optional<config::ConfigImage> block = config::Read_Config_Block(link_, address_);
    state_.identified = block.has_value();
    if (!block) {
        Note_Failure(Identification_Read);
        Set_Link_Lost(true);
        emit Connected(false);
        return Connection::Failed;
    }
    module_found_ = true;
    Take_Identification(state_, *block, units_from_editor_);
    emit Model_Identified(state_.auto_start);

    // The link counts as back only once every read of the sequence (and, in a tick, of the poll)
    // went through: the caller says so.
    bool complete = true;
    if (link_.Read(address_, comlink::Function::Report_Slave_Id, 0, 1, config::Module_Info_Reply_Length)) {
        Take_Version(state_, link_.ReplyBuffer());
    } else {
        Note_Failure(Version_Read);
        complete = false;
    }
    if (const std::optional<config::ConfigImage> summary =
            config::Read_Config_Block(link_, address_, config::Block_Read::Summary)) {
        Take_Summary(state_, *summary, language_);
    } else {
        Note_Failure(Summary_Read);
        complete = false;
    }
    // Identified even so: the poll goes on, and the next tick connects again.
    if (!complete) Set_Link_Lost(true);
    emit Connected(true);
    return complete ? Connection::Complete : Connection::Identified;
}

void Poll_Cycle::Tick()
{
    if (busy_ || link_.Busy()) return;
    busy_ = true;
    bool connected = !state_.link_lost;
    if (!connected) {
        if (reopen_port) reopen_port();
        connected = Connect_Sequence() == Connection::Complete;
    }
    emit Exchange_Started();
    if (connected) {
        Write_Pending_Counter();
        Send_Pending_Command();
        const Read_Request m = Measurement_Request(state_.auto_start);
        const bool measured = Read(Measurement_Read, m.function, m.start, m.count, m.reply_length);
        if (measured) Take_Measurements(state_, link_.ReplyBuffer(), clock());
        Check_Counter_Written(measured);
        const Read_Request s = Status_Request(state_.auto_start);
        const QString measurement_failure = lost_reason_;
        const bool status = Read(Status_Read, s.function, s.start, s.count, s.reply_length);
        if (!measured) lost_reason_ = measurement_failure;  // the first read that failed is the reason
        if (status) Take_Status(state_, link_.ReplyBuffer(), language_);
        Set_Link_Lost(!measured || !status);
        emit Polled();
    }
    busy_ = false;
    emit Finished();
}

void Poll_Cycle::Write_Pending_Counter()
{
    const std::optional<Pending_Writes> pending = std::exchange(pending_counter_, std::nullopt);
    if (!pending) return;
    std::optional<std::vector<maintenance::Register_Write>> writes = pending->writes;
    if (pending->counter == Counter::Clock) writes = maintenance::Clock_Writes(clock());
    if (!writes) return;  // the PC's clock left the years the module can hold since Set was pressed
    emit Counter_Writing(pending->counter, true);
    // Each register only after the one before it was echoed; Cancel leaves the rest unwritten.
    bool complete = true;
    for (const maintenance::Register_Write& w : *writes) {
        complete = link_.WriteConfig_Value(comlink::Broadcast_Address, comlink::Function::Write_Single_Register, w.reg,
                                           w.value);
        if (!complete) break;
    }
    emit Counter_Writing(pending->counter, false);
    emit Counter_Written(pending->counter, complete);
    written_counter_ = Written_Counter{pending->counter, *writes, complete};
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

void Poll_Cycle::Send_Pending_Command()
{
    const int pending = pending_command_;
    if (pending == 0) return;
    Set_Pending_Command(0);
    const int coil = pending - 1;
    constexpr int f = comlink::Function::Write_Single_Coil;
    // Inhibit-load operates when it is off and releases when it is on; every other coil operates.
    const bool release = coil == Inhibit_Load_Coil(state_.auto_start) && state_.inhibit_load_on;
    const bool confirmed = link_.WriteConfig_Value(address_, f, coil, release ? comlink::Coil_Off : comlink::Coil_On);
    if (confirmed && coil == Inhibit_Load_Coil(state_.auto_start) && !release) {
        state_.inhibit_load_on = true;
        state_.inhibit_caption = Cancel_Inhibit_Caption(language_);
    }
    emit Command_Written(coil, confirmed);
}


}  // namespace monitor
