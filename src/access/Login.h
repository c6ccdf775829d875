#pragma once
#include "access/Builtin_Passwords.h"
#include "access/Login_Lockout.h"
#include "access/Password_Store.h"

#include <optional>

namespace security {

// The login's comparison, first match wins: engineer, technician, operator (store lines), then
// the superuser and special built-in passwords. 0 when nothing matches. An empty store line
// matches only an empty password.
int Login_Level(const Store_Lines& lines, const Builtin_Passwords& builtin, const QString& typed);

// The whole login check on the store of a data folder, as the login window and the command line
// make it: the store is prepared and read; when it cannot be created, read or is damaged, only the
// built-in passwords are checked (an unusable store must never read as an empty one, which would
// let an empty password in) and `store_problem` says why.
int Check_Login(Password_Store& store, const Builtin_Passwords& builtin, const QString& typed, QString* store_problem);

// A login with the lockout of guessed passwords: while locked out the try is refused without being
// checked (level 0, `wait_seconds` set); otherwise it is checked and counted, and a wrong password
// that starts a lockout gives its wait too.
struct Login_Outcome {
    int level = 0;
    std::optional<int> wait_seconds;
};
Login_Outcome Guarded_Login(Password_Store& store, const Builtin_Passwords& builtin, const QString& typed,
                            Login_Lockout& lockout, QString* store_problem);

}  // namespace security
