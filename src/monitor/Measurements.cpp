/*
 * Decodes the measurement reply into readings with key, raw registers, value, unit and validity.
 * Decode_Readings walks the catalogue rows, finds each row's register for the model and hands it
 * to Decode_Reading, which picks the conversion by the row's rule and the display options.
 * Decode_Counters takes run time, energy and clock from the same reply as typed values. Nothing is
 * kept between calls apart from constant tables and row pointers.
 */
#include "monitor/Measurements.h"

#include "maintenance/Counter_Registers.h"
#include "monitor/Catalogue.h"

#include <cmath>

namespace monitor {

namespace {
// The highest value 16 bits can hold. It means a fault just in the rules that test for it; Scaled,
// for one, converts it like any other number.
constexpr int Unknown = 65535;

// Register r sits behind three leading bytes, high byte first: register 2 is bytes 7 and 8, and
// 0x01 0x2C there gives 300. The casts keep bytes from 0x80 up from turning negative where char is
// signed. A register beyond the end of the reply reads as 0.
int Register(QByteArrayView reply, int r)
{
    const int high = 3 + 2 * r;
    if (high + 1 >= reply.size()) return 0;
    return static_cast<uint8_t>(reply[high]) * 256 + static_cast<uint8_t>(reply[high + 1]);
}

// A converted value carries no more places than its register's step gives it (a kPa step is
// 0.145 psi, a degree Celsius 1.8 °F): no floating-point noise reaches JSON or MQTT.
double Rounded(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

// The register in tenths, hundredths, thousandths: divided, so that 912 thousandths are exactly 0.912.
Reading Scaled(const Reading_Row& row, int raw, double divisor, int decimals, const QString& unit)
{
    return Reading{Key_Of(row), {raw}, raw / divisor, unit, decimals, Validity::Ok};
}

// Keeps the raw register but gives no value and no unit, so the row stays in the list.
Reading Absent(const Reading_Row& row, int raw)
{
    return Reading{Key_Of(row), {raw}, std::nullopt, QString(), 0, Validity::Absent};
}

// A fault check applies where the window shows "+++" for the module's 65535.
Reading Temperature(const Reading_Row& row, int raw, const Display_Options& o)
{
    Reading r{Key_Of(row), {raw}, std::nullopt, o.temperature_unit == 0 ? QStringLiteral("°C") : QStringLiteral("°F"),
              0, Validity::Ok};
    // Tested before converting, since 65535 would otherwise come out as 117995 °F. An ordinary 25
    // becomes 77 °F.
    if (raw == Unknown) r.validity = Validity::Sensor_Fault;
    else r.value = o.temperature_unit == 0 ? double(raw) : Rounded(raw * 9.0 / 5.0 + 32, 1);
    return r;
}

// A raw 250 gives 250 kPa, 2.5 Bar or 36.25 Psi. Without `fault_check` a raw 65535 is converted as
// a number.
Reading Pressure(const Reading_Row& row, int raw, const Display_Options& o, bool fault_check)
{
    static const QString units[] = {QStringLiteral("kPa"), QStringLiteral("Bar"), QStringLiteral("Psi")};

    // This also keeps the index into units[] within its three entries.
    if (o.pressure_unit < 0 || o.pressure_unit > 2) return Absent(row, raw);  // no unit chosen: nothing new
    Reading r{Key_Of(row), {raw}, std::nullopt, units[o.pressure_unit], o.pressure_unit == 0 ? 0 : 1,
              Validity::Ok};
    if (fault_check && raw == Unknown) r.validity = Validity::Sensor_Fault;
    else r.value = o.pressure_unit == 0 ? double(raw) : o.pressure_unit == 1 ? raw / 100.0 : Rounded(raw * 0.145, 3);
    return r;
}

// A phase voltage: line-to-neutral as the register gives it; line-to-line (L1-L2, L2-L3, L3-L1) from
// the two phase voltages 120 degrees apart.
Reading Phase_Voltage(const Reading_Row& row, int at, QByteArrayView reply, bool line_to_neutral)
{
    // `at` is the register of this row's own phase, and the three phases must lie in consecutive
    // registers: phase 2 at register 5 reads 4, 5 and 6. The phase has to be 1 to 3, as it indexes
    // v.
    const int i = row.phase - 1, first_of_three = at - i;
    const int v[3] = {Register(reply, first_of_three), Register(reply, first_of_three + 1), Register(reply, first_of_three + 2)};
    if (line_to_neutral) return Reading{Key_Of(row), {v[i]}, double(v[i]), QStringLiteral("V"), 0, Validity::Ok};
    // Phase 1 pairs v[0] with v[1], phase 2 v[1] with v[2], and phase 3 v[0] with v[2]; the
    // formula is symmetric, so the order within a pair affects just the raw list.
    const int a = v[i == 2 ? 0 : i], b = v[i == 0 ? 1 : 2];
    // The law of cosines with cos 120° = -1/2: two phases at 230 V give about 398.4 V. The
    // products are formed as doubles because 65535 squared does not fit a 32-bit int.
    return Reading{Key_Of(row), {a, b}, std::sqrt(double(a) * a + double(b) * b + double(a) * b), QStringLiteral("V"), 0,
                   Validity::Ok};
}

// Types 2 and 4 are read as a temperature, 3 and 5 as a percentage, and other types leave the
// reading absent.
Reading Sensor_1(const Reading_Row& row, int raw, const Display_Options& o)
{
    if (o.BA1_Type == 2 || o.BA1_Type == 4) return Temperature(row, raw, o);
    if (o.BA1_Type != 3 && o.BA1_Type != 5) return Absent(row, raw);
    Reading r{Key_Of(row), {raw}, double(raw), QStringLiteral("%"), 0, Validity::Ok};
    if (raw == Unknown) {
        r.value.reset();
        r.validity = Validity::Sensor_Fault;
    }
    return r;
}

// The type codes have their own meaning per sensor: 2 and 4 are a pressure here, but a temperature
// for Sensor_1.
Reading Sensor_2(const Reading_Row& row, int raw, const Display_Options& o)
{
    if (o.BA2_Type == 2 || o.BA2_Type == 4) return Pressure(row, raw, o, true);
    if (o.BA2_Type == 3 || o.BA2_Type == 5) return Temperature(row, raw, o);
    return Absent(row, raw);
}

// Type 2 is a voltage in tenths, so 243 becomes 24.3 V. Type 3 is a pressure without the fault
// check, so 65535 stays a number.
Reading Sensor_3(const Reading_Row& row, int raw, const Display_Options& o)
{
    if (o.BA3_Type == 2) return Scaled(row, raw, 10, -1, QStringLiteral("V"));
    if (o.BA3_Type == 3) return Pressure(row, raw, o, false);
    return Absent(row, raw);
}

// Packed-decimal readings: the registers as they came, the number when every digit is decimal.
Reading Packed(const Reading_Row& row, QList<int> raw, std::optional<qint64> number)
{
    Reading r{Key_Of(row), std::move(raw), std::nullopt, Unit_Of(row), 0, Validity::Ok};
    if (number) r.value = double(*number);
    else r.validity = Validity::Invalid;
    return r;
}

// `at` must not be negative; Decode_Readings filters such rows out. Run time and energy also read
// the register after `at`, the clock the two after it.
Reading Decode_Reading(const Reading_Row& row, int at, QByteArrayView reply, const Display_Options& o)
{
    const auto r = [&](int index) { return Register(reply, index); };
    switch (row.rule) {
    case Reading_Rule::Phase_Voltage:
        return Phase_Voltage(row, at, reply, Line_To_Neutral(row, o));
    case Reading_Rule::Scaled: return Scaled(row, r(at), row.divisor, row.decimals, Unit_Of(row));
    case Reading_Rule::Temperature: return Temperature(row, r(at), o);
    case Reading_Rule::Pressure: return Pressure(row, r(at), o, true);
    case Reading_Rule::Sensor_1: return Sensor_1(row, r(at), o);
    case Reading_Rule::Sensor_2: return Sensor_2(row, r(at), o);
    case Reading_Rule::Sensor_3: return Sensor_3(row, r(at), o);
    case Reading_Rule::Run_Time:
        return Packed(row, {r(at), r(at + 1)}, maintenance::Run_Time_Minutes(r(at), r(at + 1)));
    case Reading_Rule::Energy: return Packed(row, {r(at), r(at + 1)}, maintenance::Energy_Kwh(r(at), r(at + 1)));
    case Reading_Rule::Clock: {
        // The clock's value is its date-time (Counter_Readings); as a reading it has no number.
        Reading clock = Packed(row, {r(at), r(at + 1), r(at + 2)}, std::nullopt);
        if (maintenance::Clock_Time(r(at), r(at + 1), r(at + 2))) clock.validity = Validity::Ok;
        return clock;
    }
    }
    // Reaching this is undefined behaviour, so a new Reading_Rule needs its own case above.
    Q_UNREACHABLE();
}
}  // namespace

// The key's prefix decides: a key starting with "mains" follows the mains mode, and other keys,
// such as generator_voltage_1, the generator mode. Renaming a key can thus switch its mode.
bool Line_To_Neutral(const Reading_Row& row, const Display_Options& options)
{
    return QByteArrayView(row.key).startsWith("mains") ? options.mains_line_to_neutral : options.gens_line_to_neutral;
}

QString Validity_Key(Validity validity)
{
    switch (validity) {
    case Validity::Ok: return QStringLiteral("ok");
    case Validity::Sensor_Fault: return QStringLiteral("sensor_fault");
    case Validity::Invalid: return QStringLiteral("invalid");
    case Validity::Stale: return QStringLiteral("stale");
    // Absent shares the final return, which a Validity value added without a case would also
    // reach.
    case Validity::Absent: break;
    }
    return QStringLiteral("absent");
}

// A row without a register on this model (negative position) is left out altogether, unlike an
// Absent reading, which stays in the list. The order is that of the catalogue.
Readings Decode_Readings(QByteArrayView reply, bool auto_start, const Display_Options& o)
{
    Readings out;
    for (const Reading_Row& row : Reading_Rows())
        if (const int at = Register_Of(row, auto_start); at >= 0) out.push_back(Decode_Reading(row, at, reply, o));
    return out;
}

// The pointer leads into `readings` and is valid until that list is changed or replaced; an
// unknown key gives null.
const Reading* Find_Reading(const Readings& readings, const QString& key)
{
    for (const Reading& r : readings)
        if (r.key == key) return &r;
    return nullptr;
}

Counter_Readings Decode_Counters(QByteArrayView reply, bool auto_start)
{
    // Looked up once and then kept. The three keys must exist in the catalogue, with a register on
    // both models, because the rows are dereferenced and their positions used directly.
    static const Reading_Row *const run_time_row = Reading_Row_Of(QStringLiteral("run_time")),
                                *const energy_row = Reading_Row_Of(QStringLiteral("energy")),
                                *const clock_row = Reading_Row_Of(QStringLiteral("controller_clock"));
    const auto at = [&](const Reading_Row* row) { return Register_Of(*row, auto_start); };
    const auto r = [&](int index) { return static_cast<uint16_t>(Register(reply, index)); };
    const int run_time = at(run_time_row), energy = at(energy_row), clock = at(clock_row);
    // These are the same conversions Decode_Reading uses, so a counter is empty here exactly when
    // its reading is Invalid there.
    return {maintenance::Run_Time_Minutes(r(run_time), r(run_time + 1)), maintenance::Energy_Kwh(r(energy), r(energy + 1)),
            maintenance::Clock_Time(r(clock), r(clock + 1), r(clock + 2))};
}

}  // namespace monitor
