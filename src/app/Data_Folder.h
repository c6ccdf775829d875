#pragma once
#include <QString>

// Where the tool keeps its data, one rule for the window and kpl, with the platforms side by side.
namespace app {

// The one data folder of both programs (passwords, access.ini, tool settings), by one rule:
// `override_folder` (--data-dir) when given; else the program's own folder for a portable
// installation (writable, and not a system folder such as /usr/bin or Program Files); else the
// user's application-data folder named "kplconfig" (~/.local/share/kplconfig, %APPDATA%\kplconfig).
// The folder is made when missing; empty, with `error` saying why, when it cannot be made or written.
QString Data_Folder(const QString& override_folder, QString* error = nullptr);

// The rule above on given folders, for tests: `user_data_root` is where "kplconfig" goes.
QString Choose_Data_Folder(const QString& override_folder, const QString& program_folder, const QString& user_data_root,
                           QString* error);
// Whether a program folder belongs to the system (an installed package's), never a portable one.
bool Is_System_Folder(const QString& folder);

}  // namespace app
