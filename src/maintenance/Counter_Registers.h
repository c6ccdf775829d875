#pragma once
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The register values that set the module's clock, run hours and energy counter: packed BCD,
// written with function 6 to address 0, one register at a time and in order.
namespace maintenance {

struct Register_Write {
    int reg;
    qint64 value;  // may exceed 65535 for numbers with too many digits; the write then cannot be sent
    bool operator==(const Register_Write&) const = default;
};

// A whole number's decimal digits read as hexadecimal digits (1234 -> 0x1234).
qint64 Packed(qint64 number);

// What the counters hold: six digits of hours (and minutes up to 59), eight digits of kWh.
constexpr qint64 Max_Run_Hours = 999999;
constexpr qint64 Max_Minutes = 59;
constexpr qint64 Max_Energy_Kwh = 99999999;

// Empty when a field holds no number, or one the counter cannot hold.
std::optional<std::vector<Register_Write>> Run_Time_Writes(const QString& hours, const QString& minutes);
std::optional<std::vector<Register_Write>> Energy_Writes(const QString& kwh);
// Empty when the year lies outside 2000 to 2099, which the clock cannot hold.
std::optional<std::vector<Register_Write>> Clock_Writes(const QDateTime& now);

// The module's clock: a date and a time of day in no time zone (it is set to the PC's wall clock).
struct Wall_Clock_Time {
    QDate date;
    QTime time;
    bool operator==(const Wall_Clock_Time&) const = default;
    // Seconds from this time to the wall-clock time of `now`.
    qint64 Seconds_To(const QDateTime& now) const;
};

// What counter registers hold, decoded as the module keeps them (packed BCD, the layout the writes
// above give): run time in minutes, energy in kWh, the clock. Empty when a digit is not decimal or
// the date is not one.
std::optional<qint64> Run_Time_Minutes(uint16_t hours_high, uint16_t hours_low_minutes);
std::optional<qint64> Energy_Kwh(uint16_t high, uint16_t low);
std::optional<Wall_Clock_Time> Clock_Time(uint16_t second_minute, uint16_t hour_day, uint16_t month_year);

}  // namespace maintenance
