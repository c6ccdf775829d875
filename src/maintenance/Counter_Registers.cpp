/*
 * Converts run time, energy and clock between ordinary numbers and packed decimal registers, in
 * both directions. On the way out, text is checked by Whole_Number and range limits, then packed;
 * on the way back, Bcd checks every digit before the parts are put together. The functions keep no
 * state, and bad input yields an empty optional, not a partial result.
 */
#include "maintenance/Counter_Registers.h"

namespace maintenance {

namespace {
// Empty text, letters, a negative number and one too large for 64 bits all give nothing; spaces
// around the number are ignored.
std::optional<qint64> Whole_Number(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}
}  // namespace

// 59 becomes the text "59" and is read back as 0x59, which is 89.
qint64 Packed(qint64 number) { return QString::number(number).toLongLong(nullptr, 16); }

// 12345 hours and 7 minutes give 0x0123 for register 5 and 0x4507 for register 6.
std::optional<std::vector<Register_Write>> Run_Time_Writes(const QString& hours, const QString& minutes)
{
    const auto h = Whole_Number(hours);
    const auto m = Whole_Number(minutes);
    if (!h || !m || *h > Max_Run_Hours || *m > Max_Minutes) return std::nullopt;
    // Register 6: the last two hour digits, then the minutes, each byte in BCD.
    return std::vector<Register_Write>{{5, Packed(*h / 100)}, {6, Packed(*h % 100) * 256 + Packed(*m)}};
}

// Four digits to a register, the upper four first: 12345678 gives 0x1234 and 0x5678.
std::optional<std::vector<Register_Write>> Energy_Writes(const QString& kwh)
{
    const auto n = Whole_Number(kwh);
    if (!n || *n > Max_Energy_Kwh) return std::nullopt;
    return std::vector<Register_Write>{{3, Packed(*n / 10000)}, {4, Packed(*n % 10000)}};
}

std::optional<std::vector<Register_Write>> Clock_Writes(const QDateTime& now)
{
    const int year = now.date().year();
    // An invalid date has year 0 and is turned away here as well.
    if (year < 2000 || year > 2099) return std::nullopt;
    // Two numbers below 100, one to a byte: 14:30:05 on 9 March 2025 becomes 0x0530, 0x1409,
    // 0x0325.
    const auto pair = [](int high, int low) { return Packed(high) * 256 + Packed(low); };
    const QTime t = now.time();
    const QDate d = now.date();
    return std::vector<Register_Write>{
        {0, pair(t.second(), t.minute())}, {1, pair(t.hour(), d.day())}, {2, pair(d.month(), year - 2000)}};
}

namespace {
// The BCD digits of a register, high nibble first; empty when one is not decimal.
std::optional<qint64> Bcd(uint16_t value, int digits = 4)
{
    qint64 number = 0;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        const int digit = (value >> shift) & 0xF;
        // Without this, 0x1A would pass as 1 * 10 + 10 = 20.
        if (digit > 9) return std::nullopt;
        number = number * 10 + digit;
    }
    return number;
}
}  // namespace

// 0x0123 and 0x4507 give 12345 * 60 + 7 = 740707 minutes.
std::optional<qint64> Run_Time_Minutes(uint16_t hours_high, uint16_t hours_low_minutes)
{
    const auto high = Bcd(hours_high), low = Bcd(hours_low_minutes >> 8, 2), minutes = Bcd(hours_low_minutes & 0xFF, 2);
    if (!high || !low || !minutes) return std::nullopt;
    return (*high * 100 + *low) * 60 + *minutes;
}

std::optional<qint64> Energy_Kwh(uint16_t high, uint16_t low)
{
    const auto h = Bcd(high), l = Bcd(low);
    if (!h || !l) return std::nullopt;
    return *h * 10000 + *l;
}

// Positive when `now` is later than this time.
qint64 Wall_Clock_Time::Seconds_To(const QDateTime& now) const
{
    // Both as wall-clock times: no time zone's rules (and no look at the system's) come into it.
    return QDateTime(date, time, Qt::UTC).secsTo(QDateTime(now.date(), now.time(), Qt::UTC));
}

std::optional<Wall_Clock_Time> Clock_Time(uint16_t second_minute, uint16_t hour_day, uint16_t month_year)
{
    const auto byte = [](uint16_t r, bool high) { return Bcd(high ? r >> 8 : r & 0xFF, 2); };
    const auto second = byte(second_minute, true), minute = byte(second_minute, false), hour = byte(hour_day, true),
               day = byte(hour_day, false), month = byte(month_year, true), year = byte(month_year, false);
    if (!second || !minute || !hour || !day || !month || !year) return std::nullopt;
    const QDate date{2000 + int(*year), int(*month), int(*day)};
    const QTime time{int(*hour), int(*minute), int(*second)};
    // Decimal digits alone do not make a date: month 13, 30 February or hour 24 ends here.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return Wall_Clock_Time{date, time};
}

}  // namespace maintenance
