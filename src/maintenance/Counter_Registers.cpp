#include "maintenance/Counter_Registers.h"

namespace maintenance {

namespace {
std::optional<qint64> Whole_Number(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}
}  // namespace

qint64 Packed(qint64 number) { return QString::number(number).toLongLong(nullptr, 16); }

std::optional<std::vector<Register_Write>> Run_Time_Writes(const QString& hours, const QString& minutes)
{
    const auto h = Whole_Number(hours);
    const auto m = Whole_Number(minutes);
    if (!h || !m || *m > 59) return std::nullopt;
    // Register 6: the last two hour digits, then the minutes, each byte in BCD.
    return std::vector<Register_Write>{{5, Packed(*h / 100)}, {6, Packed(*h % 100) * 256 + Packed(*m)}};
}

std::optional<std::vector<Register_Write>> Energy_Writes(const QString& kwh)
{
    const auto n = Whole_Number(kwh);
    if (!n) return std::nullopt;
    return std::vector<Register_Write>{{3, Packed(*n / 10000)}, {4, Packed(*n % 10000)}};
}

std::optional<std::vector<Register_Write>> Clock_Writes(const QDateTime& now)
{
    const int year = now.date().year();
    if (year < 2000 || year > 2099) return std::nullopt;
    const auto pair = [](int high, int low) { return Packed(high) * 256 + Packed(low); };
    const QTime t = now.time();
    const QDate d = now.date();
    return std::vector<Register_Write>{
        {0, pair(t.second(), t.minute())}, {1, pair(t.hour(), d.day())}, {2, pair(d.month(), year - 2000)}};
}

}  // namespace maintenance
