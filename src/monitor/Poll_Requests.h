#pragma once
#include "link/FrameCodec.h"

// The poll's requests for each model.
namespace monitor {

struct Read_Request {
    int function, start, count;
};

inline Read_Request Measurement_Request(bool auto_start)
{
    constexpr int f = comlink::Function::Read_Holding_Registers;
    return auto_start ? Read_Request{f, 0, 24} : Read_Request{f, 0, 28};
}
inline Read_Request Status_Request(bool auto_start)
{
    constexpr int f = comlink::Function::Read_Coils;
    return auto_start ? Read_Request{f, 0, 58} : Read_Request{f, 0, 68};
}

// The inhibit-load coil of each model.
inline int Inhibit_Load_Coil(bool auto_start) { return auto_start ? 5 : 6; }

// The pending command of a remote-command button: coil + 1 (there is no button 4).
inline int Command_Of_Button(int button, bool auto_start)
{
    int n = button + 1;
    if (auto_start && n > 4) n -= 1;
    return n;
}

// The remote-control panel's buttons by the names `kpl command` takes and the journal records; the
// model decides the coil each one writes. Button 6 inhibits the load, or releases it when it is on.
struct Named_Command {
    const char* name;
    int button;
};
inline constexpr Named_Command Named_Commands[] = {
    {"start", 0}, {"stop", 1}, {"emergency-stop", 2}, {"reset", 3}, {"test-run", 5},
    {"inhibit-load", 6}, {"cancel-inhibit-load", 6}, {"auto", 7}, {"manual", 8},
};
inline const char* Command_Name(int button, bool inhibit_load_on)
{
    if (button == 6 && inhibit_load_on) return "cancel-inhibit-load";
    for (const Named_Command& c : Named_Commands)
        if (c.button == button) return c.name;
    return "";
}

}  // namespace monitor
