/*
 * Holds the fixed tables of readings and indicators and answers lookups on them: a row by its key,
 * a row's names, key and unit as strings, and an exporter's view of a reading. Callers walk the
 * tables through spans or fetch a reading's row by key, then pass that same row back to the name
 * and key functions. Those find the row's strings by its address within the table, so a copy of a
 * row will not do. The strings and the key index are built on first use and kept until the program
 * ends.
 */
#include "monitor/Catalogue.h"

#include <QHash>

#include <array>
#include <vector>

namespace monitor {

namespace {
using R = Reading_Rule;
using F = Reading_Format;

// In report order. The AMF model has three mains voltages in front and the mains frequency
// between sensor 2 and the generator frequency; the auto-start model has no mains.
const Reading_Row Readings_Table[] = {
    {"mains_voltage_1", 0, -1, R::Phase_Voltage, 1, 1, 0, "V", "Mains %1 voltage", "市电电压 %1", F::Truncated},
    {"mains_voltage_2", 1, -1, R::Phase_Voltage, 2, 1, 0, "V", "Mains %1 voltage", "市电电压 %1", F::Truncated},
    {"mains_voltage_3", 2, -1, R::Phase_Voltage, 3, 1, 0, "V", "Mains %1 voltage", "市电电压 %1", F::Truncated},
    {"mains_frequency", 15, -1, R::Scaled, 0, 10, 1, "Hz", "Mains frequency", "市电频率"},
    {"generator_voltage_1", 3, 0, R::Phase_Voltage, 1, 1, 0, "V", "Generator %1 voltage", "发电电压 %1", F::Truncated},
    {"generator_voltage_2", 4, 1, R::Phase_Voltage, 2, 1, 0, "V", "Generator %1 voltage", "发电电压 %1", F::Truncated},
    {"generator_voltage_3", 5, 2, R::Phase_Voltage, 3, 1, 0, "V", "Generator %1 voltage", "发电电压 %1", F::Truncated},
    {"generator_frequency", 16, 12, R::Scaled, 0, 10, 1, "Hz", "Generator frequency", "发电频率"},
    {"load_current_1", 6, 3, R::Scaled, 0, 1, 0, "A", "Load current L1", "负载电流 L1"},
    {"load_current_2", 7, 4, R::Scaled, 0, 1, 0, "A", "Load current L2", "负载电流 L2"},
    {"load_current_3", 8, 5, R::Scaled, 0, 1, 0, "A", "Load current L3", "负载电流 L3"},
    {"active_power", 9, 6, R::Scaled, 0, 1, 0, "kW", "Active power", "有功功率"},
    {"apparent_power", 24, 20, R::Scaled, 0, 1, 0, "kVA", "Apparent power", "视在功率"},
    {"power_factor", 23, 19, R::Scaled, 0, 1000, 2, "", "Power factor", "功率因数", F::Fixed, "", "power_factor"},
    {"battery_voltage", 10, 7, R::Scaled, 0, 10, 1, "V", "Battery voltage", "电池电压"},
    {"engine_temperature", 11, 8, R::Temperature, 0, 1, 0, "", "Engine temperature", "温度", F::Fixed, "+++"},
    {"oil_pressure", 12, 9, R::Pressure, 0, 1, 0, "", "Oil pressure", "油压", F::Fixed, "+++"},
    {"sensor_1", 13, 10, R::Sensor_1, 0, 1, 0, "", "Sensor 1", "传感器1", F::Fixed, "++++"},
    {"sensor_2", 14, 11, R::Sensor_2, 0, 1, 0, "", "Sensor 2", "传感器2", F::Fixed, "++++"},
    {"sensor_3", 20, 16, R::Sensor_3, 0, 1, 0, "", "Sensor 3", "传感器3", F::Fixed, "++++"},
    {"engine_speed", 17, 13, R::Scaled, 0, 1, 0, "RPM", "Engine speed", "转速"},
    {"run_time", 18, 14, R::Run_Time, 0, 1, 0, "h:min", "Run time", "发电机运行时间", F::Run_Time},
    {"energy", 21, 17, R::Energy, 0, 1, 0, "kWh", "Energy", "发电机累计电能", F::Energy},
    {"controller_clock", 25, 21, R::Clock, 0, 1, 0, "", "Controller clock", "控制器时钟", F::Clock},
};

using K = Indicator_Kind;

// In report order: the mode and alarm lamps, the one-line diagram, the inputs' contacts, the relay
// LEDs. The mains-breaker lamp follows both the "mains closed" coil and the mains-closed input's.
const Indicator_Row Indicators_Table[] = {
    {"auto_mode", K::Lamp, "Auto", "自动", {18, -1}, {18, -1}},
    {"manual_mode", K::Lamp, "Man", "手动", {18, -1}, {18, -1}, true},
    {"manual_start", K::Lamp, "Start In Man", "手动开机", {20, -1}, {20, -1}},
    {"remote_start", K::Lamp, "Remote Start", "远端开机", {19, -1}, {19, -1}},
    {"alarm", K::Lamp, "Alarm", "报警", {0, -1}, {0, -1}, false, Indicator_Source::Alarm},
    {"mimic_mains", K::Lamp, "Mains", "市电", {21, -1}, {-1, -1}},
    {"mimic_mains_breaker", K::Lamp, "Mains breaker", "市电开关", {38, 46}, {-1, -1}},
    {"mimic_generator", K::Lamp, "Generator", "发电", {22, -1}, {21, -1}},
    {"mimic_generator_breaker", K::Lamp, "Generator breaker", "发电开关", {39, -1}, {31, -1}},
    {"input_1", K::Contact, "Digital input 1", "开关量输入1", {42, -1}, {33, -1}, false, Indicator_Source::Coil, 0},
    {"input_2", K::Contact, "Digital input 2", "开关量输入2", {43, -1}, {34, -1}, false, Indicator_Source::Coil, 1},
    {"input_3", K::Contact, "Digital input 3", "开关量输入3", {47, -1}, {37, -1}, false, Indicator_Source::Coil, 2},
    {"input_4", K::Contact, "Digital input 4", "开关量输入4", {48, -1}, {38, -1}, false, Indicator_Source::Coil, 3},
    {"input_5", K::Contact, "Digital input 5", "开关量输入5", {49, -1}, {39, -1}, false, Indicator_Source::Coil, 4},
    {"input_6", K::Contact, "Digital input 6", "开关量输入6", {45, -1}, {36, -1}, false, Indicator_Source::Coil, 5},
    // Wired normally closed: the contact is closed while the coil is clear.
    {"emergency_stop_input", K::Contact, "Emerg.Stop input", "紧急停机输入", {44, -1}, {35, -1}, true},
    {"mains_closed_input", K::Contact, "MAINS closed input", "市电供电输入", {46, -1}, {-1, -1}},
    {"fuel_relay", K::Led, "Fuel relay active", "燃油继电器输出", {50, -1}, {40, -1}},
    {"start_relay", K::Led, "Start relay active", "起动继电器输出", {51, -1}, {41, -1}},
    {"generator_close_relay", K::Led, "Gens close relay active", "发电合闸继电器输出", {53, -1}, {43, -1}},
    {"mains_close_relay", K::Led, "Mains close relay active", "市电合闸继电器输出", {54, -1}, {-1, -1}},
    {"output_1", K::Led, "Relay output 1", "继电器输出1", {52, -1}, {42, -1}, false, Indicator_Source::Coil, -1, 0},
    {"output_2", K::Led, "Relay output 2", "继电器输出2", {55, -1}, {44, -1}, false, Indicator_Source::Coil, -1, 1},
    {"output_3", K::Led, "Relay output 3", "继电器输出3", {56, -1}, {45, -1}, false, Indicator_Source::Coil, -1, 2},
    {"output_4", K::Led, "Relay output 4", "继电器输出4", {57, -1}, {46, -1}, false, Indicator_Source::Coil, -1, 3},
};

// Exporters' device classes by unit, and the unit as they spell it.
struct Unit_Class {
    // UTF-8 and compared exactly, upper and lower case included.
    const char* unit;
    // Empty for a unit that is exported without a device class, such as RPM.
    const char* device_class;
    const char* spelling;
};
// Besides the units written in the readings table, this lists those a reading can get from its
// rule, such as °F or Psi, because the caller passes in the unit actually in use.
const Unit_Class Unit_Classes[] = {
    {"V", "voltage", "V"},        {"A", "current", "A"},            {"Hz", "frequency", "Hz"},
    {"kW", "power", "kW"},        {"kVA", "apparent_power", "kVA"}, {"kvar", "reactive_power", "kvar"},
    {"°C", "temperature", "°C"}, {"°F", "temperature", "°F"},      {"kPa", "pressure", "kPa"},
    {"Bar", "pressure", "bar"},   {"Psi", "pressure", "psi"},       {"kWh", "energy", "kWh"},
    {"RPM", "", "rpm"},           {"%", "", "%"}};
}  // namespace

// A view of the static table, not a copy: references to its rows stay valid for the whole run and
// are what Name_Of, Key_Of and Unit_Of expect.
std::span<const Reading_Row> Reading_Rows() { return Readings_Table; }

// The key has to match exactly; an unknown one gives nullptr, so callers have to test the result.
const Reading_Row* Reading_Row_Of(const QString& key)
{
    // Looked up for every reading of every poll: by hash rather than row by row.
    static const QHash<QString, const Reading_Row*> rows_by_key = [] {
        // Filled once, on the first call. Keys must be unique in the table: of two equal ones, the
        // later row would replace the earlier in the hash, though both would still appear in
        // Reading_Rows().
        QHash<QString, const Reading_Row*> rows;
        for (const Reading_Row& row : Readings_Table) rows.insert(QLatin1String(row.key), &row);
        return rows;
    }();
    return rows_by_key.value(key, nullptr);
}

// The order of the tests decides the result. A key without a row is no obstacle: the unit alone
// then settles the class.
std::optional<Exporter_Class> Exporter_Class_Of(const QString& key, const QString& unit)
{
    // Catches the run time, whose unit "h:min" marks a text and not a plain number.
    if (unit.contains(QLatin1Char(':'))) return std::nullopt;
    const Reading_Row* row = Reading_Row_Of(key);
    // Has to come before the test for an empty unit: the power factor has no unit, and would
    // otherwise be dropped along with the clock. It yields the class "power_factor", the state
    // "measurement" and an empty unit.
    if (row && *row->exporter_class) return Exporter_Class{QLatin1String(row->exporter_class), QStringLiteral("measurement"), {}};
    if (unit.isEmpty()) return std::nullopt;
    // Energy is a running total, so it is declared as one that grows; the other units are
    // momentary values.
    const QString state_class = unit == QLatin1String("kWh") ? QStringLiteral("total_increasing") : QStringLiteral("measurement");
    // Decoded as UTF-8 because the degree sign takes two bytes; read as Latin-1, "°C" would never
    // match. The exporter gets the spelling column, so "Bar" goes out as "bar".
    for (const Unit_Class& c : Unit_Classes)
        if (unit == QString::fromUtf8(c.unit)) return Exporter_Class{QLatin1String(c.device_class), state_class, QString::fromUtf8(c.spelling)};
    // A unit not in the list is still exported, spelled as given and without a device class.
    return Exporter_Class{{}, state_class, unit};
}

// As with the readings, the rows handed out are the table's own and can be passed back to Name_Of
// and Key_Of.
std::span<const Indicator_Row> Indicator_Rows() { return Indicators_Table; }

namespace {
// Each row's key and its names in English and in Chinese, by the row's place in its table.
struct Row_Strings {
    // The lists run parallel to the table, with entry i belonging to row i. `units` stays empty
    // for indicators, whose rows have no unit.
    std::vector<QString> keys, english, chinese, units;
};
// The static inside exists once for each row type and length, not for each table. The two tables
// differ in row type and so have separate strings; a second table with the same type and length
// would be given the first one's.
template <class Row, size_t N>
const Row_Strings& Strings_Of(const Row (&table)[N])
{
    static const Row_Strings strings = [&table] {
        Row_Strings made;
        for (const Row& r : table) {
            made.keys.push_back(QLatin1String(r.key));
            made.english.push_back(QString::fromUtf8(r.english));
            made.chinese.push_back(QString::fromUtf8(r.chinese));
            // Decided at compile time: for a row type without a `unit` member the statement is not
            // compiled at all.
            if constexpr (requires { r.unit; }) made.units.push_back(QString::fromUtf8(r.unit));
        }
        return made;
    }();
    return strings;
}
// Subtracting the table's start from the row's address gives its index, 2 for the third row. The
// row must be an element of this very table; for a copy the result is meaningless and the callers
// would index outside their lists.
template <class Row, size_t N>
size_t Place_Of(const Row (&table)[N], const Row& row) { return static_cast<size_t>(&row - table); }
}  // namespace

// The reference is to a string kept until the program ends, so callers may hold on to it. A
// voltage's %1 still has to be filled in, on a copy.
const QString& Name_Of(const Reading_Row& row, bool chinese)
{
    const Row_Strings& strings = Strings_Of(Readings_Table);
    return (chinese ? strings.chinese : strings.english)[Place_Of(Readings_Table, row)];
}
const QString& Name_Of(const Indicator_Row& row, bool chinese)
{
    const Row_Strings& strings = Strings_Of(Indicators_Table);
    return (chinese ? strings.chinese : strings.english)[Place_Of(Indicators_Table, row)];
}
const QString& Key_Of(const Reading_Row& row) { return Strings_Of(Readings_Table).keys[Place_Of(Readings_Table, row)]; }
// The unit as written in the table. It is empty for temperature, pressure and the sensors, whose
// unit is not fixed by their row.
const QString& Unit_Of(const Reading_Row& row) { return Strings_Of(Readings_Table).units[Place_Of(Readings_Table, row)]; }
const QString& Key_Of(const Indicator_Row& row) { return Strings_Of(Indicators_Table).keys[Place_Of(Indicators_Table, row)]; }

bool Has_Indicator(const Indicator_Row& row, bool auto_start)
{
    // The first coil alone decides, so a row with a single coil must have it in the first place.
    // Coil 0 is a real coil, used by the alarm lamp, hence >= 0. The mains breaker has {38, 46} on
    // one model and {-1, -1} on the auto-start one, so it is present on the former alone.
    return (auto_start ? row.asm_coils : row.amf_coils)[0] >= 0;
}

}  // namespace monitor
