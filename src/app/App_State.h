#pragma once
#include <QString>

// The state every window of one run shares, and the state of the one main window.
namespace app {

enum class Access_Level { None = 0, Operator = 1, Technician = 2, Engineer = 3, Superuser = 4, Special = 5 };

struct Global_State {
    int ComPortNumber = 1;
    Access_Level AccessLevel = Access_Level::None;
    QString Language;  // empty before the login; only "Chinese" selects Chinese
    int CurveSelect = 1;
    bool CancelWrite = false;
};

enum class Pending_Set { None = 0, Run_Time = 1, Energy = 2, Clock = 3 };

// The main window's own fields. The transaction state (ReplyBuffer, VH, VL, RxTimedOut and the
// reply timer) belongs to the link, which is the only thing that touches it.
struct Main_Window_State {
    int Ats_Addr = 1;
    int Ats_Start_Addr = 0;  // pending remote command: coil + 1, 0 for none
    Pending_Set PendingSet = Pending_Set::None;
    bool LinkLost = true;
    QString ModuleTypeName = QStringLiteral("AMF Module");
    int BA1_Type = 0;
    int BA2_Type = 0;
    int BA3_Type = 0;
    int ACsys_Type = 1;

    bool Is_Auto_Start() const { return ModuleTypeName == QLatin1String("Auto Start Module"); }
};

// "Test Ver " followed by the program's major and minor version numbers.
QString Main_Window_Caption();

}  // namespace app
