#include "access/Login.h"

namespace security {

namespace {
bool Line_Matches(const QString& line, const QString& typed)
{
    if (line.isEmpty()) return typed.isEmpty();
    return Verify_Password(line, typed);
}
}  // namespace

int Login_Level(const Store_Lines& lines, const Builtin_Passwords& builtin, const QString& typed)
{
    if (Line_Matches(lines.line[2], typed)) return 3;
    if (Line_Matches(lines.line[1], typed)) return 2;
    if (Line_Matches(lines.line[0], typed)) return 1;
    if (!typed.isEmpty() && Verify_Password(builtin.superuser_hash, typed)) return 4;
    if (!typed.isEmpty() && Verify_Password(builtin.special_hash, typed)) return 5;
    return 0;
}

int Check_Login(Password_Store& store, const Builtin_Passwords& builtin, const QString& typed, QString* store_problem)
{
    Store_Lines lines;
    if (store.Prepare_And_Read(lines, store_problem)) return Login_Level(lines, builtin, typed);
    if (typed.isEmpty()) return 0;
    if (Verify_Password(builtin.superuser_hash, typed)) return 4;
    if (Verify_Password(builtin.special_hash, typed)) return 5;
    return 0;
}

}  // namespace security
