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
    // Every hash is checked whatever matches first, so that a right and a wrong password take the
    // same time: the time tells nothing of which level a password would have opened.
    const bool matches[] = {Line_Matches(lines.line[2], typed), Line_Matches(lines.line[1], typed),
                            Line_Matches(lines.line[0], typed),
                            !typed.isEmpty() && Verify_Password(builtin.superuser_hash, typed),
                            !typed.isEmpty() && Verify_Password(builtin.special_hash, typed)};
    static constexpr int levels[] = {3, 2, 1, 4, 5};
    for (int i = 0; i < 5; ++i)
        if (matches[i]) return levels[i];
    return 0;
}

int Check_Login(Password_Store& store, const Builtin_Passwords& builtin, const QString& typed, QString* store_problem)
{
    Store_Lines lines;
    if (store.Prepare_And_Read(lines, store_problem)) return Login_Level(lines, builtin, typed);
    if (typed.isEmpty()) return 0;
    const bool superuser = Verify_Password(builtin.superuser_hash, typed);
    const bool special = Verify_Password(builtin.special_hash, typed);
    return superuser ? 4 : special ? 5 : 0;
}

Login_Outcome Guarded_Login(Password_Store& store, const Builtin_Passwords& builtin, const QString& typed,
                            Login_Lockout& lockout, QString* store_problem)
{
    Login_Outcome outcome;
    // Refused at once while locked out: no hash is computed, whatever was typed.
    if (const std::optional<int> wait = lockout.Wait_Seconds()) {
        outcome.wait_seconds = wait;
        return outcome;
    }
    outcome.level = Check_Login(store, builtin, typed, store_problem);
    outcome.wait_seconds = lockout.Record(outcome.level != 0);
    return outcome;
}

}  // namespace security
