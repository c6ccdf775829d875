#pragma once
#include "i18n/Language.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace security {

// Guessing passwords is slowed down: after Max_Failures wrong passwords in a row every further try
// is refused for 30 s, the wait doubling with each lockout up to 15 minutes; the right password
// after a wait starts the count again. The count lives in the data folder (login-lockout.json,
// owner-only), so separate kpl runs and the window share it and it survives a restart.
class Login_Lockout {
public:
    static constexpr int Max_Failures = 5;
    static constexpr int First_Wait_S = 30;
    static constexpr int Longest_Wait_S = 15 * 60;

    explicit Login_Lockout(QString data_folder, std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); });

    // Seconds until a try may be made; empty when one may be made now.
    std::optional<int> Wait_Seconds() const;
    // The outcome of a try that was made: a success clears the count; a failure counts, and
    // returns the wait it starts when it makes a lockout.
    std::optional<int> Record(bool success);

    // "Too many wrong passwords: try again in 30 s."
    static QString Wait_Message(int seconds, i18n::Language Language);

private:
    struct State {
        int failures = 0;  // wrong passwords in a row
        int lockouts = 0;  // lockouts since the last success
        QDateTime until;   // no try before this (UTC)
    };
    State Load() const;
    void Save(const State& state) const;

    QString path_;
    std::function<QDateTime()> clock_;
};

}  // namespace security
