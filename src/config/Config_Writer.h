#pragma once
#include "config/ConfigImage.h"

#include <functional>

namespace comlink {
class Link;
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
};

struct Write_Hooks {
    std::function<void()> started;              // after the model check: show the progress
    std::function<void(int percent)> progress;  // after each register written
    std::function<bool()> cancelled;            // looked at after each register written
    std::function<void(int address)> address_written;  // the module now answers at this address
};

Write_Result Write_AllConfig(comlink::Link& link, int Ats_Addr, const ConfigImage& edited, bool auto_start,
                             bool superuser, const Write_Hooks& hooks);

}  // namespace config
