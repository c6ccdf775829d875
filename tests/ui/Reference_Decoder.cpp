// The measurement decoder as the window had it before readings were typed: every label text it gave,
// kept here so the typed decoder and its presentation can be compared with it label for label.
#include "Reference_Decoder.h"

#include <cmath>
#include <optional>

namespace reference {

using monitor::Display_Options;
using ui::Label_Texts;

namespace {
// Rounds halves away from zero. The tiny nudge catches products that fall just short of a half:
// 14.499999999999 still rounds to 15, giving "1.5" with one decimal.
QString Fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale + (value >= 0 ? 1e-9 : -1e-9)) / scale;
    return QString::number(rounded, 'f', decimals);
}

// Voltage between two phases 120 degrees apart, from their voltages to neutral. The result is cut,
// not rounded: 240 and 240 give 415.69, shown as "415". The products are taken as double because
// 65535 squared does not fit an int.
QString Line_To_Line(int a, int b)
{
    return QString::number(static_cast<qint64>(std::sqrt(double(a) * a + double(b) * b + double(a) * b)));
}
}  // namespace

namespace {
constexpr int Unknown = 65535;

// A register beyond the end of the reply reads as 0, so a short reply gives zeros instead of
// failing.
int Register(QByteArrayView reply, int r)
{
    const int high = 3 + 2 * r;
    if (high + 1 >= reply.size()) return 0;
    return static_cast<uint8_t>(reply[high]) * 256 + static_cast<uint8_t>(reply[high + 1]);
}

// Packed decimal bytes read straight off as their hex digits: 0x45 becomes "45". A byte past the
// end gives "00".
QString Hex2(QByteArrayView reply, int index)
{
    const int value = index < reply.size() ? static_cast<uint8_t>(reply[index]) : 0;
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Where each quantity sits: the AMF model has three mains voltages in front and the mains
// frequency between sensor 2 and the generator frequency.
struct Register_Map {
    int mains_voltage;  // -1: none
    // Register numbers, counted from the start of the reply's data. Voltages and current name the
    // first of three registers; run time and energy take two each, the clock three.
    int gens_voltage, current, power, battery, temperature, pressure, sensor1, sensor2, mains_frequency,
        gens_frequency, speed, run_time, sensor3, energy, power_factor, apparent_power, clock;
};
constexpr Register_Map Auto_Start_Map{-1, 0, 3, 6, 7, 8, 9, 10, 11, -1, 12, 13, 14, 16, 17, 19, 20, 21};
// Values fill the fields by position, so both tables must follow the order of declaration. Against
// the other map, the generator voltage to sensor 2 sit 3 higher, and everything from the generator
// frequency on 4 higher.
constexpr Register_Map Amf_Map{0, 3, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 23, 24, 25};

QString Temperature_Unit(const Display_Options& o) { return o.temperature_unit == 0 ? QStringLiteral("°C") : QStringLiteral("°F"); }

std::optional<QString> Pressure_Unit(const Display_Options& o)
{
    switch (o.pressure_unit) {
    case 0: return QStringLiteral("kPa");
    case 1: return QStringLiteral("Bar");
    case 2: return QStringLiteral("Psi");
    default: return std::nullopt;
    }
}

// The raw value is in °C: 85 shows as "85" or, in Fahrenheit, "185". The unit is set even when the
// value is unknown.
void Temperature(Label_Texts& t, const QString& value, const QString& unit, int raw, const Display_Options& o,
                 const QString& unknown)
{
    t[unit] = Temperature_Unit(o);
    if (raw == Unknown) t[value] = unknown;
    else t[value] = o.temperature_unit == 0 ? QString::number(raw) : Fixed(raw * 9.0 / 5.0 + 32, 0);
}

// The raw value is in kPa: 400 shows as "400", "4.0" Bar or "58.0" Psi. Passing nullopt for the
// unknown text means 65535 is converted like any other number.
void Pressure(Label_Texts& t, const QString& value, const QString& unit, int raw, const Display_Options& o,
              const std::optional<QString>& unknown)
{
    const std::optional<QString> u = Pressure_Unit(o);
    if (!u) return;  // no unit chosen: nothing new
    t[unit] = *u;
    if (unknown && raw == Unknown) t[value] = *unknown;
    else if (o.pressure_unit == 0) t[value] = QString::number(raw);
    else if (o.pressure_unit == 1) t[value] = Fixed(raw / 100.0, 1);
    else t[value] = Fixed(raw * 0.145, 1);
}

void Voltages(Label_Texts& t, const char* label, int first, QByteArrayView reply, bool line_to_neutral)
{
    const int v[3] = {Register(reply, first), Register(reply, first + 1), Register(reply, first + 2)};
    const QString name = QLatin1String(label);
    for (int i = 0; i < 3; ++i) {
        // Without line to neutral, the three labels show phases 0-1, 1-2 and 0-2.
        const QString text = line_to_neutral ? QString::number(v[i])
                                             : Line_To_Line(v[i == 2 ? 0 : i], v[i == 0 ? 1 : 2]);
        t[QStringLiteral("%1(%2)").arg(name).arg(i)] = text;
    }
}

// Labels that do not apply are left out of the result rather than set empty, so a caller can tell
// "nothing new" from a text.
Label_Texts Decode(QByteArrayView reply, const Display_Options& o, const Register_Map& m)
{
    Label_Texts t;
    if (m.mains_voltage >= 0) Voltages(t, "MAINS_ULN_Label", m.mains_voltage, reply, o.mains_line_to_neutral);
    Voltages(t, "GENS_ULN_Label", m.gens_voltage, reply, o.gens_line_to_neutral);
    for (int i = 0; i < 3; ++i) t[QStringLiteral("Load_I_Label(%1)").arg(i)] = QString::number(Register(reply, m.current + i));
    t[QStringLiteral("Load_Power_Label")] = QString::number(Register(reply, m.power));
    t[QStringLiteral("Bat_Label")] = Fixed(Register(reply, m.battery) / 10.0, 1);
    Temperature(t, QStringLiteral("Wt_Label"), QStringLiteral("Test_Lamp_Label(16)"), Register(reply, m.temperature), o,
                QStringLiteral("+++"));
    Pressure(t, QStringLiteral("Op_Label"), QStringLiteral("Test_Lamp_Label(14)"), Register(reply, m.pressure), o,
             QStringLiteral("+++"));

    const int s1 = Register(reply, m.sensor1);
    // Types 2 and 4 are a temperature, 3 and 5 a percentage; other types set neither label.
    if (o.BA1_Type == 2 || o.BA1_Type == 4) {
        Temperature(t, QStringLiteral("BA1_Label"), QStringLiteral("BA1_Unit_Label"), s1, o, QStringLiteral("++++"));
    } else if (o.BA1_Type == 3 || o.BA1_Type == 5) {
        t[QStringLiteral("BA1_Label")] = s1 == Unknown ? QStringLiteral("++++") : QString::number(s1);
        t[QStringLiteral("BA1_Unit_Label")] = QStringLiteral("%");
    }
    const int s2 = Register(reply, m.sensor2);
    // The same type numbers mean something else here: 2 and 4 are a pressure, 3 and 5 a
    // temperature.
    if (o.BA2_Type == 2 || o.BA2_Type == 4)
        Pressure(t, QStringLiteral("BA2_Label"), QStringLiteral("BA2_Unit_Label"), s2, o, QStringLiteral("++++"));
    else if (o.BA2_Type == 3 || o.BA2_Type == 5)
        Temperature(t, QStringLiteral("BA2_Label"), QStringLiteral("BA2_Unit_Label"), s2, o, QStringLiteral("++++"));

    if (m.mains_frequency >= 0) t[QStringLiteral("MAINS_Freq_Label")] = Fixed(Register(reply, m.mains_frequency) / 10.0, 1);
    t[QStringLiteral("GENS_Freq_Label")] = Fixed(Register(reply, m.gens_frequency) / 10.0, 1);
    t[QStringLiteral("Speed_Label")] = QString::number(Register(reply, m.speed));

    // Three bytes of hours and one of minutes: 00 12 34 56 gives "001234:56", leading zeros kept.
    const int run = 3 + 2 * m.run_time;
    const QString run_time = Hex2(reply, run) + Hex2(reply, run + 1) + Hex2(reply, run + 2) + QLatin1Char(':') +
                             Hex2(reply, run + 3);
    t[QStringLiteral("Label24")] = t[QStringLiteral("Run_Label(0)")] = run_time;

    const int s3 = Register(reply, m.sensor3);
    if (o.BA3_Type == 2) {
        // The 'g' format drops a trailing zero: 120 gives "12", where the battery label would show
        // "12.0".
        t[QStringLiteral("BA3_Label")] = QString::number(s3 / 10.0, 'g', 10);
        t[QStringLiteral("BA3_Unit_Label")] = QStringLiteral("V");
    } else if (o.BA3_Type == 3) {
        Pressure(t, QStringLiteral("BA3_Label"), QStringLiteral("BA3_Unit_Label"), s3, o, std::nullopt);
    }

    const int e = 3 + 2 * m.energy;
    QString digits = Hex2(reply, e) + Hex2(reply, e + 1) + Hex2(reply, e + 2) + Hex2(reply, e + 3);
    bool decimal = false;
    // Going through a number strips leading zeros: "00012345" becomes "12345". If a byte holds a
    // hex letter the conversion fails and the eight digits are shown as they are.
    const qlonglong kwh = digits.toLongLong(&decimal, 10);
    t[QStringLiteral("Label25")] = t[QStringLiteral("Run_Label(2)")] = decimal ? QString::number(kwh) : digits;

    // Sent in thousandths, shown with two decimals: 912 gives "0.91".
    t[QStringLiteral("Label15")] = Fixed(Register(reply, m.power_factor) / 1000.0, 2);
    t[QStringLiteral("Label5")] = QString::number(Register(reply, m.apparent_power));

    const int c = 3 + 2 * m.clock;  // second, minute, hour, day, month, year
    // Bytes 45 30 08 15 06 09 give "08:30:45" here and "2009-06-15" below.
    t[QStringLiteral("Label16")] = Hex2(reply, c + 2) + QLatin1Char(':') + Hex2(reply, c + 1) + QLatin1Char(':') + Hex2(reply, c);
    t[QStringLiteral("Label17")] = QStringLiteral("20") + Hex2(reply, c + 5) + QLatin1Char('-') + Hex2(reply, c + 4) +
                                   QLatin1Char('-') + Hex2(reply, c + 3);
    return t;
}
}  // namespace


// The reply must be the whole frame from its address byte on. Nothing in it is checked against
// auto_start, so a wrong flag reads the wrong registers.
Label_Texts Labels(QByteArrayView reply, bool auto_start, const Display_Options& options)
{
    return Decode(reply, options, auto_start ? Auto_Start_Map : Amf_Map);
}

}  // namespace reference
