#pragma once
#include <QDateTime>
#include <QString>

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

// Empty when a field holds no number.
std::optional<std::vector<Register_Write>> Run_Time_Writes(const QString& hours, const QString& minutes);
std::optional<std::vector<Register_Write>> Energy_Writes(const QString& kwh);
// Empty when the year lies outside 2000 to 2099, which the clock cannot hold.
std::optional<std::vector<Register_Write>> Clock_Writes(const QDateTime& now);

}  // namespace maintenance
