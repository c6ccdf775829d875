#pragma once
#include "access/Builtin_Passwords.h"
#include "access/Password_Store.h"

namespace security {

// The login's comparison, first match wins: engineer, technician, operator (store lines), then
// the superuser and special built-in passwords. 0 when nothing matches. An empty store line
// matches only an empty password.
int Login_Level(const Store_Lines& lines, const Builtin_Passwords& builtin, const QString& typed);

}  // namespace security
