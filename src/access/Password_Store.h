#pragma once
#include "i18n/Language.h"
#include "access/Password_Hash.h"

#include <QString>

#include <array>

namespace security {

// pw.dat: three lines (operator, technician, engineer), each ending in CR LF, then 1001 filler
// characters. A line holds the salted hash of that level's password; an empty line means no
// password is set. A store with fewer lines reads as if the missing ones were empty. A line ends at
// CR LF, LF or CR. A line that is neither empty nor a hash this program wrote makes the store
// damaged, not empty. The store is readable by its owner only.
struct Store_Lines {
    std::array<QString, 3> line;  // [0] operator, [1] technician, [2] engineer
};

enum class Store_Line { Operator = 1, Technician = 2, Engineer = 3 };

class Password_Store {
public:
    explicit Password_Store(QString data_folder, Hash_Cost cost = Hash_Cost::Interactive);

    QString Store_Path() const;
    // The language of the messages it gives.
    void Set_Language(i18n::Language Language) { language_ = Language; }
    const QString& Folder() const { return folder_; }

    // The login's preparation: the installer-log step, creating an empty store when there is
    // none, then reading its three lines. False with `error` set when the store cannot be
    // created or read.
    bool Prepare_And_Read(Store_Lines& lines, QString* error);

    // Replaces one level's line, keeping the others as read, and rewrites the whole store
    // atomically. False with `error` set when it cannot be read or written; the old store then
    // stays as it was.
    bool Change_Password(Store_Line which, const QString& new_password, QString* error);

private:
    bool Read(Store_Lines& lines, QString* error) const;
    QString folder_;
    Hash_Cost cost_;
    i18n::Language language_ = i18n::Language::English;
};

// Records the store in the installer's uninstall log, when the log exists and the store does not.
void Installer_Log_Step(const QString& folder, const QString& log_name, const QString& action_text);

}  // namespace security
