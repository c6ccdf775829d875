#include "monitor/Live_Presentation.h"

#include <cmath>

namespace monitor {

namespace {

enum class Format {
    Fixed,      // the value rounded to its decimals, halves away from zero (or with as many as it needs)
    Truncated,  // whole units, the fraction dropped (line-to-line voltages)
    Run_Time,   // the packed digits "HHHHHH:MM"
    Energy,     // the number, or the packed digits when one is not decimal
    Clock,      // two labels: "HH:MM:SS" and "20YY-MM-DD"
};

struct Presentation {
    const char* key;
    const char* control;       // the label of the value
    const char* unit_control;  // the label of a configured unit, or null
    const char* en;            // %1: the phase pair of a voltage
    const char* zh;
    Format format;
    const char* fault_text;    // shown for a sensor fault
    bool amf_only;
};

const Presentation Table[] = {
    {"mains_voltage_1", "MAINS_ULN_Label(0)", nullptr, "Mains %1 voltage", "市电电压 %1", Format::Truncated, "", true},
    {"mains_voltage_2", "MAINS_ULN_Label(1)", nullptr, "Mains %1 voltage", "市电电压 %1", Format::Truncated, "", true},
    {"mains_voltage_3", "MAINS_ULN_Label(2)", nullptr, "Mains %1 voltage", "市电电压 %1", Format::Truncated, "", true},
    {"mains_frequency", "MAINS_Freq_Label", nullptr, "Mains frequency", "市电频率", Format::Fixed, "", true},
    {"generator_voltage_1", "GENS_ULN_Label(0)", nullptr, "Generator %1 voltage", "发电电压 %1", Format::Truncated, "", false},
    {"generator_voltage_2", "GENS_ULN_Label(1)", nullptr, "Generator %1 voltage", "发电电压 %1", Format::Truncated, "", false},
    {"generator_voltage_3", "GENS_ULN_Label(2)", nullptr, "Generator %1 voltage", "发电电压 %1", Format::Truncated, "", false},
    {"generator_frequency", "GENS_Freq_Label", nullptr, "Generator frequency", "发电频率", Format::Fixed, "", false},
    {"load_current_1", "Load_I_Label(0)", nullptr, "Load current L1", "负载电流 L1", Format::Fixed, "", false},
    {"load_current_2", "Load_I_Label(1)", nullptr, "Load current L2", "负载电流 L2", Format::Fixed, "", false},
    {"load_current_3", "Load_I_Label(2)", nullptr, "Load current L3", "负载电流 L3", Format::Fixed, "", false},
    {"active_power", "Load_Power_Label", nullptr, "Active power", "有功功率", Format::Fixed, "", false},
    {"apparent_power", "Label5", nullptr, "Apparent power", "视在功率", Format::Fixed, "", false},
    {"power_factor", "Label15", nullptr, "Power factor", "功率因数", Format::Fixed, "", false},
    {"battery_voltage", "Bat_Label", nullptr, "Battery voltage", "电池电压", Format::Fixed, "", false},
    {"engine_temperature", "Wt_Label", "Test_Lamp_Label(16)", "Engine temperature", "温度", Format::Fixed, "+++", false},
    {"oil_pressure", "Op_Label", "Test_Lamp_Label(14)", "Oil pressure", "油压", Format::Fixed, "+++", false},
    {"sensor_1", "BA1_Label", "BA1_Unit_Label", "Sensor 1", "传感器1", Format::Fixed, "++++", false},
    {"sensor_2", "BA2_Label", "BA2_Unit_Label", "Sensor 2", "传感器2", Format::Fixed, "++++", false},
    {"sensor_3", "BA3_Label", "BA3_Unit_Label", "Sensor 3", "传感器3", Format::Fixed, "++++", false},
    {"engine_speed", "Speed_Label", nullptr, "Engine speed", "转速", Format::Fixed, "", false},
    {"run_time", "Run_Label(0)", nullptr, "Run time", "发电机运行时间", Format::Run_Time, "", false},
    {"energy", "Run_Label(2)", nullptr, "Energy", "发电机累计电能", Format::Energy, "", false},
    {"controller_clock", "Label16", nullptr, "Controller clock", "控制器时钟", Format::Clock, "", false},
};

const Presentation* Presentation_Of(const QString& key)
{
    for (const Presentation& p : Table)
        if (key == QLatin1String(p.key)) return &p;
    return nullptr;
}

QString Fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale + (value >= 0 ? 1e-9 : -1e-9)) / scale;
    return QString::number(rounded, 'f', decimals);
}

QString Hex2(int byte) { return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }
int Raw(const Reading& r, int i) { return i < r.raw.size() ? r.raw[i] : 0; }

QString Packed_Digits(const Reading& r)
{
    QString digits;
    for (int v : r.raw) digits += Hex2(v >> 8) + Hex2(v);
    return digits;
}

// "HH:MM:SS" and the whole date, "20YY-MM-DD", of the clock's three registers (second|minute,
// hour|day, month|year).
QString Clock_Time_Text(const Reading& r) { return Hex2(Raw(r, 1) >> 8) + ':' + Hex2(Raw(r, 0)) + ':' + Hex2(Raw(r, 0) >> 8); }
QString Clock_Date_Text(const Reading& r)
{
    return QStringLiteral("20") + Hex2(Raw(r, 2)) + '-' + Hex2(Raw(r, 2) >> 8) + '-' + Hex2(Raw(r, 1));
}

QString Phase_Pair(int index, bool line_to_neutral)
{
    static const char* const neutral[] = {"L1-N", "L2-N", "L3-N"};
    static const char* const line[] = {"L1-L2", "L2-L3", "L3-L1"};
    return QLatin1String(line_to_neutral ? neutral[index] : line[index]);
}

}  // namespace

QString Window_Text(const Reading& r)
{
    const Presentation* p = Presentation_Of(r.key);
    if (!p || r.validity == Validity::Absent) return {};
    if (r.validity == Validity::Sensor_Fault) return QLatin1String(p->fault_text);
    switch (p->format) {
    case Format::Run_Time: {
        const QString digits = Packed_Digits(r);
        return digits.left(6) + QLatin1Char(':') + digits.mid(6, 2);
    }
    case Format::Energy: return r.value ? QString::number(qint64(*r.value)) : Packed_Digits(r);
    case Format::Clock: return Clock_Time_Text(r);
    case Format::Truncated: return QString::number(static_cast<qint64>(r.value.value_or(0)));
    case Format::Fixed: break;
    }
    if (r.decimals < 0) return QString::number(r.value.value_or(0), 'g', 10);
    return Fixed(r.value.value_or(0), r.decimals);
}

QString Report_Text(const Reading& r)
{
    if (r.validity != Validity::Absent && r.key == QLatin1String("run_time") && r.value) {
        const qint64 minutes = qint64(*r.value);
        const QString digits = Packed_Digits(r);
        return QStringLiteral("%1:%2").arg(minutes / 60).arg(digits.mid(6, 2));
    }
    if (r.validity != Validity::Absent && r.key == QLatin1String("controller_clock")) {
        return Clock_Date_Text(r) + QLatin1Char(' ') + Clock_Time_Text(r);
    }
    return Window_Text(r);
}

QString Reading_Name(const QString& key, const Display_Options& options, bool chinese)
{
    const Presentation* p = Presentation_Of(key);
    if (!p) return key;
    QString name = QString::fromUtf8(chinese ? p->zh : p->en);
    if (name.contains(QLatin1String("%1"))) {
        const int phase = key.back().digitValue() - 1;
        const bool mains = key.startsWith(QLatin1String("mains"));
        name = name.arg(Phase_Pair(phase, mains ? options.mains_line_to_neutral : options.gens_line_to_neutral));
    }
    return name;
}

Label_Texts Window_Labels(const Readings& readings)
{
    Label_Texts t;
    for (const Reading& r : readings) {
        const Presentation* p = Presentation_Of(r.key);
        if (!p || r.validity == Validity::Absent) continue;
        t[QLatin1String(p->control)] = Window_Text(r);
        if (p->unit_control) t[QLatin1String(p->unit_control)] = r.unit;
        // The Engine Run page shows the run time and energy a second time, and the clock's date.
        if (r.key == QLatin1String("run_time")) t[QStringLiteral("Label24")] = t[QLatin1String(p->control)];
        if (r.key == QLatin1String("energy")) t[QStringLiteral("Label25")] = t[QLatin1String(p->control)];
        if (r.key == QLatin1String("controller_clock")) t[QStringLiteral("Label17")] = Clock_Date_Text(r);
    }
    return t;
}

QStringList Reading_Keys(bool auto_start)
{
    QStringList keys;
    for (const Presentation& p : Table)
        if (!(p.amf_only && auto_start)) keys << QLatin1String(p.key);
    return keys;
}

Indicator_Looks Window_Looks(const Indicator_States& indicators, std::optional<bool> alarm, bool alarm_lamp_lit)
{
    struct Look {
        const char* key;
        const char* on_control;   // a lamp or LED; for a contact the stroke drawn closed
        const char* off_control;  // a contact's stroke drawn open; null for lamps and LEDs
        Colour on;                // lamps light green, LEDs yellow
    };
    static const Look looks[] = {
        {"auto_mode", "Test_Misc_Lamp(0)", nullptr, Colour::Green},
        {"manual_mode", "Test_Misc_Lamp(1)", nullptr, Colour::Green},
        {"manual_start", "Test_Misc_Lamp(3)", nullptr, Colour::Green},
        {"remote_start", "Test_Misc_Lamp(4)", nullptr, Colour::Green},
        {"mimic_mains", "Test_Lamp(0)", nullptr, Colour::Green},
        {"mimic_mains_breaker", "Test_Lamp(1)", nullptr, Colour::Green},
        {"mimic_generator", "Test_Lamp(2)", nullptr, Colour::Green},
        {"mimic_generator_breaker", "Test_Lamp(3)", nullptr, Colour::Green},
        {"input_1", "Line4(0)", "Line3(0)", Colour::Green},
        {"input_2", "Line4(1)", "Line3(1)", Colour::Green},
        {"input_3", "Line4(2)", "Line3(2)", Colour::Green},
        {"input_4", "Line4(3)", "Line3(3)", Colour::Green},
        {"input_5", "Line4(4)", "Line3(4)", Colour::Green},
        {"input_6", "Line4(5)", "Line3(5)", Colour::Green},
        {"emergency_stop_input", "Line4(6)", "Line3(6)", Colour::Green},
        {"mains_closed_input", "Line7", "Line8", Colour::Green},
        {"fuel_relay", "fuel_out_LED", nullptr, Colour::Yellow},
        {"start_relay", "start_out_LED", nullptr, Colour::Yellow},
        {"generator_close_relay", "Gens_Close_led", nullptr, Colour::Yellow},
        {"mains_close_relay", "Mains_Close_led", nullptr, Colour::Yellow},
        {"output_1", "OUT1_LED", nullptr, Colour::Yellow},
        {"output_2", "OUT2_LED", nullptr, Colour::Yellow},
        {"output_3", "OUT3_LED", nullptr, Colour::Yellow},
        {"output_4", "OUT4_LED", nullptr, Colour::Yellow},
    };
    Indicator_Looks result;
    for (const Look& look : looks) {
        const auto it = indicators.constFind(QLatin1String(look.key));
        if (it == indicators.cend()) continue;
        if (look.off_control) {
            result.visible[QLatin1String(look.on_control)] = *it;
            result.visible[QLatin1String(look.off_control)] = !*it;
        } else {
            const Colour off = look.on == Colour::Yellow ? Colour::Button_Face : Colour::White;
            result.colours[QLatin1String(look.on_control)] = *it ? look.on : off;
        }
    }
    if (alarm) {
        result.visible[QStringLiteral("NORMAL_Label")] = !*alarm;
        result.colours[QStringLiteral("Test_Misc_Lamp(5)")] = alarm_lamp_lit ? Colour::Red : Colour::White;
    }
    return result;
}

Label_Texts Set_Display_Value_331_A(QByteArrayView reply, const Display_Options& options)
{
    return Window_Labels(Decode_Readings(reply, true, options));
}

Label_Texts Set_Display_Value_352_A(QByteArrayView reply, const Display_Options& options)
{
    return Window_Labels(Decode_Readings(reply, false, options));
}

}  // namespace monitor
