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
    const char* en;            // %1: the phase pair of a voltage
    const char* zh;
    Format format;
    const char* fault_text;    // shown for a sensor fault
    bool amf_only;
};

const Presentation Table[] = {
    {"mains_voltage_1", "Mains %1 voltage", "市电电压 %1", Format::Truncated, "", true},
    {"mains_voltage_2", "Mains %1 voltage", "市电电压 %1", Format::Truncated, "", true},
    {"mains_voltage_3", "Mains %1 voltage", "市电电压 %1", Format::Truncated, "", true},
    {"mains_frequency", "Mains frequency", "市电频率", Format::Fixed, "", true},
    {"generator_voltage_1", "Generator %1 voltage", "发电电压 %1", Format::Truncated, "", false},
    {"generator_voltage_2", "Generator %1 voltage", "发电电压 %1", Format::Truncated, "", false},
    {"generator_voltage_3", "Generator %1 voltage", "发电电压 %1", Format::Truncated, "", false},
    {"generator_frequency", "Generator frequency", "发电频率", Format::Fixed, "", false},
    {"load_current_1", "Load current L1", "负载电流 L1", Format::Fixed, "", false},
    {"load_current_2", "Load current L2", "负载电流 L2", Format::Fixed, "", false},
    {"load_current_3", "Load current L3", "负载电流 L3", Format::Fixed, "", false},
    {"active_power", "Active power", "有功功率", Format::Fixed, "", false},
    {"apparent_power", "Apparent power", "视在功率", Format::Fixed, "", false},
    {"power_factor", "Power factor", "功率因数", Format::Fixed, "", false},
    {"battery_voltage", "Battery voltage", "电池电压", Format::Fixed, "", false},
    {"engine_temperature", "Engine temperature", "温度", Format::Fixed, "+++", false},
    {"oil_pressure", "Oil pressure", "油压", Format::Fixed, "+++", false},
    {"sensor_1", "Sensor 1", "传感器1", Format::Fixed, "++++", false},
    {"sensor_2", "Sensor 2", "传感器2", Format::Fixed, "++++", false},
    {"sensor_3", "Sensor 3", "传感器3", Format::Fixed, "++++", false},
    {"engine_speed", "Engine speed", "转速", Format::Fixed, "", false},
    {"run_time", "Run time", "发电机运行时间", Format::Run_Time, "", false},
    {"energy", "Energy", "发电机累计电能", Format::Energy, "", false},
    {"controller_clock", "Controller clock", "控制器时钟", Format::Clock, "", false},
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

QString Window_Date_Text(const Reading& clock) { return Clock_Date_Text(clock); }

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

QStringList Reading_Keys(bool auto_start)
{
    QStringList keys;
    for (const Presentation& p : Table)
        if (!(p.amf_only && auto_start)) keys << QLatin1String(p.key);
    return keys;
}

}  // namespace monitor
