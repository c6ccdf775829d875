#include "monitor/Measurements.h"

#include "maintenance/Counter_Registers.h"

#include <cmath>

namespace monitor {

namespace {
constexpr int Unknown = 65535;

int Register(QByteArrayView reply, int r)
{
    const int high = 3 + 2 * r;
    if (high + 1 >= reply.size()) return 0;
    return static_cast<uint8_t>(reply[high]) * 256 + static_cast<uint8_t>(reply[high + 1]);
}

// Where each quantity sits: the AMF model has three mains voltages in front and the mains
// frequency between sensor 2 and the generator frequency.
struct Register_Map {
    int mains_voltage;  // -1: none
    int gens_voltage, current, power, battery, temperature, pressure, sensor1, sensor2, mains_frequency,
        gens_frequency, speed, run_time, sensor3, energy, power_factor, apparent_power, clock;
};
constexpr Register_Map Auto_Start_Map{-1, 0, 3, 6, 7, 8, 9, 10, 11, -1, 12, 13, 14, 16, 17, 19, 20, 21};
constexpr Register_Map Amf_Map{0, 3, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 23, 24, 25};

// A converted value carries no more places than its register's step gives it (a kPa step is
// 0.145 psi, a degree Celsius 1.8 °F): no floating-point noise reaches JSON or MQTT.
double Rounded(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

// The register in tenths, hundredths, thousandths: divided, so that 912 thousandths are exactly 0.912.
Reading Scaled(const char* key, int raw, double divisor, int decimals, const char* unit)
{
    return Reading{QLatin1String(key), {raw}, raw / divisor, QString::fromUtf8(unit), decimals, Validity::Ok};
}

Reading Absent(const char* key, int raw)
{
    return Reading{QLatin1String(key), {raw}, std::nullopt, QString(), 0, Validity::Absent};
}

// A fault check applies where the window shows "+++" for the module's 65535.
Reading Temperature(const char* key, int raw, const Display_Options& o)
{
    Reading r{QLatin1String(key), {raw}, std::nullopt, o.temperature_unit == 0 ? QStringLiteral("°C") : QStringLiteral("°F"),
              0, Validity::Ok};
    if (raw == Unknown) r.validity = Validity::Sensor_Fault;
    else r.value = o.temperature_unit == 0 ? double(raw) : Rounded(raw * 9.0 / 5.0 + 32, 1);
    return r;
}

Reading Pressure(const char* key, int raw, const Display_Options& o, bool fault_check)
{
    static const char* const units[] = {"kPa", "Bar", "Psi"};

    if (o.pressure_unit < 0 || o.pressure_unit > 2) return Absent(key, raw);  // no unit chosen: nothing new
    Reading r{QLatin1String(key), {raw}, std::nullopt, QLatin1String(units[o.pressure_unit]), o.pressure_unit == 0 ? 0 : 1,
              Validity::Ok};
    if (fault_check && raw == Unknown) r.validity = Validity::Sensor_Fault;
    else r.value = o.pressure_unit == 0 ? double(raw) : o.pressure_unit == 1 ? raw / 100.0 : Rounded(raw * 0.145, 3);
    return r;
}

void Voltages(Readings& out, const char* prefix, int first, QByteArrayView reply, bool line_to_neutral)
{
    const int v[3] = {Register(reply, first), Register(reply, first + 1), Register(reply, first + 2)};
    for (int i = 0; i < 3; ++i) {
        const QString key = QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(i + 1);
        if (line_to_neutral) {
            out.push_back(Reading{key, {v[i]}, double(v[i]), QStringLiteral("V"), 0, Validity::Ok});
            continue;
        }
        // L1-L2, L2-L3, L3-L1 from the two phase voltages 120 degrees apart.
        const int a = v[i == 2 ? 0 : i], b = v[i == 0 ? 1 : 2];
        out.push_back(Reading{key, {a, b}, std::sqrt(double(a) * a + double(b) * b + double(a) * b), QStringLiteral("V"), 0,
                              Validity::Ok});
    }
}

Reading Sensor_1(int raw, const Display_Options& o)
{
    if (o.BA1_Type == 2 || o.BA1_Type == 4) return Temperature("sensor_1", raw, o);
    if (o.BA1_Type != 3 && o.BA1_Type != 5) return Absent("sensor_1", raw);
    Reading r{QStringLiteral("sensor_1"), {raw}, double(raw), QStringLiteral("%"), 0, Validity::Ok};
    if (raw == Unknown) {
        r.value.reset();
        r.validity = Validity::Sensor_Fault;
    }
    return r;
}

Reading Sensor_2(int raw, const Display_Options& o)
{
    if (o.BA2_Type == 2 || o.BA2_Type == 4) return Pressure("sensor_2", raw, o, true);
    if (o.BA2_Type == 3 || o.BA2_Type == 5) return Temperature("sensor_2", raw, o);
    return Absent("sensor_2", raw);
}

Reading Sensor_3(int raw, const Display_Options& o)
{
    if (o.BA3_Type == 2) return Scaled("sensor_3", raw, 10, -1, "V");
    if (o.BA3_Type == 3) return Pressure("sensor_3", raw, o, false);
    return Absent("sensor_3", raw);
}

// Packed-decimal readings: the registers as they came, the number when every digit is decimal.
Reading Packed(const char* key, QList<int> raw, std::optional<qint64> number, const char* unit)
{
    Reading r{QLatin1String(key), std::move(raw), std::nullopt, QLatin1String(unit), 0, Validity::Ok};
    if (number) r.value = double(*number);
    else r.validity = Validity::Invalid;
    return r;
}
}  // namespace

QString Validity_Key(Validity validity)
{
    switch (validity) {
    case Validity::Ok: return QStringLiteral("ok");
    case Validity::Sensor_Fault: return QStringLiteral("sensor_fault");
    case Validity::Invalid: return QStringLiteral("invalid");
    case Validity::Stale: return QStringLiteral("stale");
    case Validity::Absent: break;
    }
    return QStringLiteral("absent");
}

Readings Decode_Readings(QByteArrayView reply, bool auto_start, const Display_Options& o)
{
    const Register_Map& m = auto_start ? Auto_Start_Map : Amf_Map;
    const auto r = [&](int index) { return Register(reply, index); };
    Readings out;
    if (m.mains_voltage >= 0) {
        Voltages(out, "mains_voltage", m.mains_voltage, reply, o.mains_line_to_neutral);
        out.push_back(Scaled("mains_frequency", r(m.mains_frequency), 10, 1, "Hz"));
    }
    Voltages(out, "generator_voltage", m.gens_voltage, reply, o.gens_line_to_neutral);
    out.push_back(Scaled("generator_frequency", r(m.gens_frequency), 10, 1, "Hz"));
    for (int i = 0; i < 3; ++i)
        out.push_back(Reading{QStringLiteral("load_current_%1").arg(i + 1), {r(m.current + i)}, double(r(m.current + i)),
                              QStringLiteral("A"), 0, Validity::Ok});
    out.push_back(Scaled("active_power", r(m.power), 1, 0, "kW"));
    out.push_back(Scaled("apparent_power", r(m.apparent_power), 1, 0, "kVA"));
    out.push_back(Scaled("power_factor", r(m.power_factor), 1000, 2, ""));
    out.push_back(Scaled("battery_voltage", r(m.battery), 10, 1, "V"));
    out.push_back(Temperature("engine_temperature", r(m.temperature), o));
    out.push_back(Pressure("oil_pressure", r(m.pressure), o, true));
    out.push_back(Sensor_1(r(m.sensor1), o));
    out.push_back(Sensor_2(r(m.sensor2), o));
    out.push_back(Sensor_3(r(m.sensor3), o));
    out.push_back(Scaled("engine_speed", r(m.speed), 1, 0, "RPM"));
    out.push_back(Packed("run_time", {r(m.run_time), r(m.run_time + 1)},
                         maintenance::Run_Time_Minutes(r(m.run_time), r(m.run_time + 1)), "h:min"));
    out.push_back(
        Packed("energy", {r(m.energy), r(m.energy + 1)}, maintenance::Energy_Kwh(r(m.energy), r(m.energy + 1)), "kWh"));
    // The clock's value is its date-time (Counter_Readings); as a reading it has no number.
    Reading clock = Packed("controller_clock", {r(m.clock), r(m.clock + 1), r(m.clock + 2)},
                           std::nullopt, "");
    if (maintenance::Clock_Time(r(m.clock), r(m.clock + 1), r(m.clock + 2))) clock.validity = Validity::Ok;
    out.push_back(clock);
    return out;
}

const Reading* Find_Reading(const Readings& readings, const QString& key)
{
    for (const Reading& r : readings)
        if (r.key == key) return &r;
    return nullptr;
}

Counter_Readings Decode_Counters(QByteArrayView reply, bool auto_start)
{
    const Register_Map& m = auto_start ? Auto_Start_Map : Amf_Map;
    const auto r = [&](int index) { return static_cast<uint16_t>(Register(reply, index)); };
    return {maintenance::Run_Time_Minutes(r(m.run_time), r(m.run_time + 1)), maintenance::Energy_Kwh(r(m.energy), r(m.energy + 1)),
            maintenance::Clock_Time(r(m.clock), r(m.clock + 1), r(m.clock + 2))};
}

}  // namespace monitor
