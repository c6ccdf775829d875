#pragma once
#include "main/Kpl_Commands.h"
#include "main/Kpl_Mqtt.h"

#include "monitor/Live_Report.h"

#include <QString>

namespace kpl {

struct Monitor_Options {
    int count = 0;  // 0: until interrupted; with several controllers, rounds of all of them
    bool json = false;
    QString csv_path;
    bool all_found = false;  // scan each port first and poll what answers
    Mqtt_Options mqtt;       // --mqtt alone prints nothing per tick: the broker is the output
};

// One controller's tick as kpl monitor --json prints it: the live report with the controller's
// address and port, and while its link is lost the reason. `memory` is the controller's own.
QByteArray Json_Line(const monitor::Live_State& state, const monitor::Live_Report& report, int address, const QString& port,
                     const QString& lost_reason, const QDateTime& tick_started, monitor::Json_Memory& memory);

// Every controller of every line given, each line polled on its own.
int Run_Site_Monitor(const Options& options, const Monitor_Options& monitor);

}  // namespace kpl
