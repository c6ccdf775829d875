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

}  // namespace monitor
