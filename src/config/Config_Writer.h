#pragma once
#include "i18n/Language.h"
#include "config/ConfigImage.h"

#include "config/Write_Plan.h"

#include <functional>
#include <optional>
#include <vector>

namespace comlink {
class Conversation;
struct Transaction_Result;
}

// The configuration write over an open port: the model check, the reference read, and one
// function-6 write to address 0 for every register that differs.
namespace config {

enum class Write_Result {
    Written,
    Check_Read_Failed,      // the model check's block read got no valid reply
    Type_Mismatch,          // the module is of the other model
    Reference_Read_Failed,  // the reference read got no valid reply
    Write_Cancelled,        // a register was not confirmed and the user gave up
    Stopped,                // the user pressed Cancel on the progress
    Planned_Only,           // the plan hook asked not to write (a dry run)
};

// What a read after a write showed: the value written, another, or nothing (no valid reply). One
// wording for the configuration's registers and the counters, in the window, `kpl` and the journal.
enum class Read_Back { Taken, Not_Taken, Unknown };
// "taken", "not taken", "unknown (no reply to the read-back)".
QString Read_Back_Text(Read_Back verdict, i18n::Language Language);

// What the module at its address holds in a register of the plan, read back after a write whose echo
// was missing or damaged.
struct Register_Check {
    int reg = 0;
    uint16_t wanted = 0;
    std::optional<uint16_t> held;  // empty: the read-back got no valid reply (unknown)
    bool Taken() const { return held == wanted; }
    Read_Back Verdict() const { return !held ? Read_Back::Unknown : Taken() ? Read_Back::Taken : Read_Back::Not_Taken; }
};
// "4106  Generator Over Volts  250: taken" (or "not taken (holds 2)", "unknown (no reply to the read-back)").
QString Read_Back_Line(const Register_Check& check, i18n::Language Language);
// Said with a damaged echo: on a shared line every controller echoes a write to address 0.
// Why a transaction failed, for a message: the outcome and, for a damaged echo, its likely cause.
QString Failure_Reason(const comlink::Transaction_Result& result, i18n::Language Language);
QString Damaged_Echo_Note(i18n::Language Language);

struct Write_Hooks {
    std::function<void()> started;              // after the model check: show the progress
    // After the reference read, with the plan and the module's image; false stops before any write.
    std::function<bool(const std::vector<Write_Step>& plan, const ConfigImage& reference)> planned;
    std::function<void(int reg, uint16_t value)> written;  // after each register the module confirmed
    std::function<void(int percent)> progress;  // after each register written
    std::function<bool()> cancelled;            // looked at after each register written
    std::function<void(int address)> address_written;  // the module now answers at this address
    // A register whose echo was missing or damaged is read back at the module address. When the module
    // holds the value and `go_on_when_taken` is set, it counts as written (`taken_without_echo`) and
    // the write goes on; otherwise the write ends with `read_back`: every register of the plan with
    // what the module holds, and whether the echo came damaged.
    bool go_on_when_taken = false;
    // Asked after a register write whose echo was missing or damaged, with the number of failed tries
    // of that register so far and the echo's transaction (how it failed); true sends it again (a port
    // that vanished meanwhile is opened again first), false goes on to the read-back. Unset: no retry.
    std::function<bool(int failures, const comlink::Transaction_Result& echo)> retry;
    std::function<void(int reg, uint16_t value, bool damaged)> taken_without_echo;
    std::function<void(const std::vector<Register_Check>& checks, bool damaged)> read_back;
};

// The model check compares the module-type byte with the model being written: 1 for the
// auto-start model, 2 for the AMF model; any other byte is neither and is refused.
// "Module type not match!" in the chosen language.
QString Type_Mismatch_Text(i18n::Language Language);

// Configuration and counter registers are written to address 0, which every controller on the line
// takes, whatever its own address: said wherever such a write is decided.
QString Shared_Line_Note(i18n::Language Language);
// Asked before such a write when the line is known to hold several controllers (their addresses).
QString Shared_Line_Question(const std::vector<int>& addresses, i18n::Language Language);

// Queues the write on the line, one step after the other, and hands the result to `done` with the
// last transaction's result (the failed read's, for the read failures). The hooks are called from
// the line's callbacks, never from inside a transaction.
using Write_Done = std::function<void(Write_Result result, const comlink::Transaction_Result& last)>;
void Write_AllConfig(comlink::Conversation& line, int address, const ConfigImage& edited, bool auto_start,
                     bool superuser, Write_Hooks hooks, Write_Done done);

}  // namespace config
