/*
 * Keeps the count of failed logins in a small JSON file, so that separate runs share one lockout.
 * Wait_Seconds reads it before a password is checked; Record then loads, changes and saves it
 * under a lock file. The object holds no count itself: both read the file afresh.
 */
#include "access/Login_Lockout.h"

#include "files/Safe_File.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <algorithm>

namespace security {

namespace {
constexpr int Lock_Wait_Ms = 2000;  // another run's read-modify-write is a few milliseconds
}

Login_Lockout::Login_Lockout(QString data_folder, std::function<QDateTime()> clock)
    : path_(QDir(data_folder).filePath(QStringLiteral("login-lockout.json"))), clock_(std::move(clock))
{
}

Login_Lockout::State Login_Lockout::Load() const
{
    State state;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return state;
    const QJsonObject o = QJsonDocument::fromJson(file.read(4096)).object();
    state.failures = std::max(0, o.value(QStringLiteral("failures")).toInt());
    // Record shifts by this number, so a negative one from the file must not get through.
    state.lockouts = std::clamp(o.value(QStringLiteral("lockouts")).toInt(), 0, 32);
    state.until = QDateTime::fromString(o.value(QStringLiteral("until")).toString(), Qt::ISODate);
    return state;
}

void Login_Lockout::Save(const State& state) const
{
    // ISODate drops the milliseconds, so a reloaded wait can end up to a second early.
    const QJsonObject o{{"failures", state.failures}, {"lockouts", state.lockouts},
                        {"until", state.until.isValid() ? state.until.toUTC().toString(Qt::ISODate) : QString()}};
    // A count that cannot be saved (a read-only folder) leaves the last one saved in force.
    files::Save_Atomically(path_, QJsonDocument(o).toJson(QJsonDocument::Compact), nullptr, files::Visibility::Owner_Only);
}

std::optional<int> Login_Lockout::Wait_Seconds() const
{
    const State state = Load();
    if (!state.until.isValid()) return std::nullopt;
    const qint64 ms = clock_().msecsTo(state.until);
    if (ms <= 0) return std::nullopt;
    // Rounded up, so a running lockout never reports 0: 1 ms left gives 1, 1500 ms gives 2.
    return int((ms + 999) / 1000);
}

std::optional<int> Login_Lockout::Record(bool success)
{
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.tryLock(Lock_Wait_Ms);  // without it the count may miss a try of another run, never more
    State state = Load();
    std::optional<int> started;
    if (success) {
        // Clears the lockouts too, so the next one starts again from First_Wait_S.
        state = {};
    } else if (++state.failures >= Max_Failures) {
        // Doubles with each lockout: First_Wait_S times 1, 2, 4, up to Longest_Wait_S. The
        // failures stay counted, so after the wait a single wrong password starts the next
        // lockout.
        const int wait = std::min(Longest_Wait_S, First_Wait_S << std::min(state.lockouts, 10));
        state.until = clock_().addSecs(wait);
        ++state.lockouts;
        started = wait;
    }
    Save(state);
    return started;
}

QString Login_Lockout::Wait_Message(int seconds, i18n::Language Language)
{
    static const i18n::Bilingual text{"Too many wrong passwords: try again in %1 s.", "密码错误次数过多：请 %1 秒后再试。"};
    return text.Pick(Language).arg(seconds);
}

}  // namespace security
