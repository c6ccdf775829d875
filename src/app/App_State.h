#pragma once
#include "i18n/Language.h"
#include <QString>

// The state every window of one run shares, and the state of the one main window.
namespace app {

enum class Access_Level { None = 0, Operator = 1, Technician = 2, Engineer = 3, Superuser = 4, Special = 5 };

struct Global_State {
    Access_Level AccessLevel = Access_Level::None;
    i18n::Language Language = i18n::Language::English;  // as chosen at the login
    bool CancelWrite = false;
};

// The access-level caption in the current language ("operator", "Technician", ...); empty for none.
QString Access_Level_Caption(Access_Level level, i18n::Language Language);

// "Test Ver " followed by the program's major and minor version numbers.
QString Main_Window_Caption();

}  // namespace app

namespace app {

// Settings of the tool itself, in kplconfig.ini of the data folder.
struct Tool_Settings {
    // The rest after each register of a fast write. 20 ms: the controller stores a register in
    // non-volatile memory after echoing it, a word write of a few milliseconds (10 ms at worst for
    // common EEPROMs); 20 ms leaves twice that, and a 60-register write takes about 3 s instead of
    // a minute. The echo itself already waits for the adapter's latency.
    int fast_write_settle_ms = 20;
    // How many backups of one controller's configuration history/ keeps (the newest); the backup of
    // its last write is always kept.
    int backups_kept = 200;
};
Tool_Settings Load_Tool_Settings(const QString& data_folder);

}  // namespace app
