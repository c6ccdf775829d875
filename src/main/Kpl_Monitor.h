#pragma once
#include "main/Kpl_Commands.h"

#include <QString>

namespace kpl {

struct Monitor_Options {
    int count = 0;  // 0: until interrupted; with several controllers, rounds of all of them
    bool json = false;
    QString csv_path;
    bool all_found = false;  // scan each port first and poll what answers
};

// Every controller of every line given, each line polled on its own.
int Run_Site_Monitor(const Options& options, const Monitor_Options& monitor);

}  // namespace kpl
