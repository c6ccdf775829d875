#pragma once
#include <QString>

// The state every window of one run shares, and the state of the one main window.
namespace app {

enum class Access_Level { None = 0, Operator = 1, Technician = 2, Engineer = 3, Superuser = 4, Special = 5 };

struct Global_State {
    int ComPortNumber = 1;
    Access_Level AccessLevel = Access_Level::None;
    QString Language;  // empty before the login; only "Chinese" selects Chinese
    int CurveSelect = 0;  // no curve chosen yet
    bool CancelWrite = false;
};

// The access-level caption in the current language ("operator", "Technician", ...); empty for none.
QString Access_Level_Caption(Access_Level level, const QString& Language);

// "Test Ver " followed by the program's major and minor version numbers.
QString Main_Window_Caption();

}  // namespace app
