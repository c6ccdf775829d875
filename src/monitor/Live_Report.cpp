#include "monitor/Live_Report.h"

#include "config/Module_Info.h"
#include "i18n/Chinese_Captions.h"
#include "i18n/Language.h"

#include <QJsonArray>

#include <algorithm>

namespace monitor {

namespace {

struct Reading_Row {
    const char* key;
    const char* label;       // the reading's label in the window
    const char* en;
    const char* zh;
    const char* unit;        // a fixed unit, or empty
    const char* unit_label;  // the label that holds a configured unit, or null
    bool amf_only;
};

// %1 stands for the phase pair of a voltage, which follows the voltage mode.
const Reading_Row Rows[] = {
    {"mains_voltage_1", "MAINS_ULN_Label(0)", "Mains %1 voltage", "市电电压 %1", "V", nullptr, true},
    {"mains_voltage_2", "MAINS_ULN_Label(1)", "Mains %1 voltage", "市电电压 %1", "V", nullptr, true},
    {"mains_voltage_3", "MAINS_ULN_Label(2)", "Mains %1 voltage", "市电电压 %1", "V", nullptr, true},
    {"mains_frequency", "MAINS_Freq_Label", "Mains frequency", "市电频率", "Hz", nullptr, true},
    {"generator_voltage_1", "GENS_ULN_Label(0)", "Generator %1 voltage", "发电电压 %1", "V", nullptr, false},
    {"generator_voltage_2", "GENS_ULN_Label(1)", "Generator %1 voltage", "发电电压 %1", "V", nullptr, false},
    {"generator_voltage_3", "GENS_ULN_Label(2)", "Generator %1 voltage", "发电电压 %1", "V", nullptr, false},
    {"generator_frequency", "GENS_Freq_Label", "Generator frequency", "发电频率", "Hz", nullptr, false},
    {"load_current_1", "Load_I_Label(0)", "Load current L1", "负载电流 L1", "A", nullptr, false},
    {"load_current_2", "Load_I_Label(1)", "Load current L2", "负载电流 L2", "A", nullptr, false},
    {"load_current_3", "Load_I_Label(2)", "Load current L3", "负载电流 L3", "A", nullptr, false},
    {"active_power", "Load_Power_Label", "Active power", "有功功率", "kW", nullptr, false},
    {"apparent_power", "Label5", "Apparent power", "视在功率", "kVA", nullptr, false},
    {"power_factor", "Label15", "Power factor", "功率因数", "", nullptr, false},
    {"battery_voltage", "Bat_Label", "Battery voltage", "电池电压", "V", nullptr, false},
    {"engine_temperature", "Wt_Label", "Engine temperature", "温度", "", "Test_Lamp_Label(16)", false},
    {"oil_pressure", "Op_Label", "Oil pressure", "油压", "", "Test_Lamp_Label(14)", false},
    {"sensor_1", "BA1_Label", "Sensor 1", "传感器1", "", "BA1_Unit_Label", false},
    {"sensor_2", "BA2_Label", "Sensor 2", "传感器2", "", "BA2_Unit_Label", false},
    {"sensor_3", "BA3_Label", "Sensor 3", "传感器3", "", "BA3_Unit_Label", false},
    {"engine_speed", "Speed_Label", "Engine speed", "转速", "RPM", nullptr, false},
    {"run_time", "Run_Label(0)", "Run time", "发电机运行时间", "h:min", nullptr, false},
    {"energy", "Run_Label(2)", "Energy", "发电机累计电能", "kWh", nullptr, false},
    {"controller_clock", "Label16", "Controller clock", "控制器时钟", "", nullptr, false},
};

QString Phase_Pair(int index, bool line_to_neutral)
{
    static const char* const neutral[] = {"L1-N", "L2-N", "L3-N"};
    static const char* const line[] = {"L1-L2", "L2-L3", "L3-L1"};
    return QLatin1String(line_to_neutral ? neutral[index] : line[index]);
}

// "000123:45" -> "123:45"; the total in minutes.
QString Run_Time_Text(const QString& text, std::optional<double>& minutes)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2) return text;
    bool hours_ok = false, minutes_ok = false;
    const qlonglong hours = parts[0].toLongLong(&hours_ok);
    const int mins = parts[1].toInt(&minutes_ok);
    if (!hours_ok || !minutes_ok) return text;
    minutes = double(hours) * 60 + mins;
    return QStringLiteral("%1:%2").arg(hours).arg(parts[1]);
}

QString Caption(const QString& control, bool chinese)
{
    return chinese ? i18n::Chinese_Caption(control) : i18n::English_Caption(control);
}

void Add_Indicators(Live_Report& report, const Live_State& state, bool chinese)
{
    const auto lit = [&](const char* name) {
        const Colour c = state.colours.value(QLatin1String(name), Colour::White);
        return c == Colour::Green || c == Colour::Red || c == Colour::Yellow;
    };
    const auto lamp = [&](const char* key, const char* lamp_name, const QString& name) {
        if (state.colours.contains(QLatin1String(lamp_name)))
            report.indicators.push_back({QLatin1String(key), name, Indicator_Kind::Lamp, lit(lamp_name)});
    };
    // The mode and alarm lamps, named by their captions in the window.
    lamp("auto_mode", "Test_Misc_Lamp(0)", Caption(QStringLiteral("Test_Misc_Label(0)"), chinese));
    lamp("manual_mode", "Test_Misc_Lamp(1)", Caption(QStringLiteral("Test_Misc_Label(1)"), chinese));
    lamp("manual_start", "Test_Misc_Lamp(3)", Caption(QStringLiteral("Test_Misc_Label(3)"), chinese));
    lamp("remote_start", "Test_Misc_Lamp(4)", Caption(QStringLiteral("Test_Misc_Label(4)"), chinese));
    // The alarm lamp blinks; the alarm is on whenever NORMAL does not show.
    report.indicators.push_back({QStringLiteral("alarm"), Caption(QStringLiteral("Test_Misc_Label(5)"), chinese),
                                 Indicator_Kind::Lamp, !report.normal});
    // The one-line diagram.
    const i18n::Bilingual mains{"Mains", "市电"}, mains_breaker{"Mains breaker", "市电开关"},
        generator{"Generator", "发电"}, generator_breaker{"Generator breaker", "发电开关"};
    if (!state.auto_start) {
        lamp("mimic_mains", "Test_Lamp(0)", mains.Pick(chinese));
        lamp("mimic_mains_breaker", "Test_Lamp(1)", mains_breaker.Pick(chinese));
    }
    lamp("mimic_generator", "Test_Lamp(2)", generator.Pick(chinese));
    lamp("mimic_generator_breaker", "Test_Lamp(3)", generator_breaker.Pick(chinese));

    // Input contacts: inputs 1 to 6 carry the functions the configuration gives them.
    const auto contact = [&](const QString& key, const QString& name, const QString& closed_stroke) {
        if (state.visible.contains(closed_stroke))
            report.indicators.push_back({key, name, Indicator_Kind::Contact, state.visible.value(closed_stroke)});
    };
    for (int k = 0; k < 6; ++k) {
        const QString name = state.summary ? state.summary->input_captions[k]
                                           : Caption(QStringLiteral("Input_Label(%1)").arg(k + 1), chinese);
        contact(QStringLiteral("input_%1").arg(k + 1), name, QStringLiteral("Line4(%1)").arg(k));
    }
    contact(QStringLiteral("emergency_stop_input"), Caption(QStringLiteral("Input_Label(7)"), chinese),
            QStringLiteral("Line4(6)"));
    if (!state.auto_start)
        contact(QStringLiteral("mains_closed_input"), Caption(QStringLiteral("Input_Label(8)"), chinese),
                QStringLiteral("Line7"));

    // Relay LEDs.
    const auto led = [&](const QString& key, const char* led_name, const QString& name) {
        if (state.colours.contains(QLatin1String(led_name)))
            report.indicators.push_back({key, name, Indicator_Kind::Led, lit(led_name)});
    };
    led(QStringLiteral("fuel_relay"), "fuel_out_LED", Caption(QStringLiteral("Label57(4)"), chinese));
    led(QStringLiteral("start_relay"), "start_out_LED", Caption(QStringLiteral("Label57(5)"), chinese));
    led(QStringLiteral("generator_close_relay"), "Gens_Close_led", Caption(QStringLiteral("Label57(0)"), chinese));
    if (!state.auto_start)
        led(QStringLiteral("mains_close_relay"), "Mains_Close_led", Caption(QStringLiteral("Label57(1)"), chinese));
    static const char* const outputs[] = {"OUT1_LED", "OUT2_LED", "OUT3_LED", "OUT4_LED"};
    const i18n::Bilingual output{"Relay output %1", "继电器输出%1"};
    for (int k = 0; k < 4; ++k) {
        const QString name = state.summary ? state.summary->output_captions[k] : output.Pick(chinese).arg(k + 1);
        led(QStringLiteral("output_%1").arg(k + 1), outputs[k], name);
    }
}

}  // namespace

// The module's clock labels: "HH:MM:SS" and "YY:MM:DD" -> "20YY-MM-DD HH:MM:SS".
QString Controller_Clock_Text(const Live_State& state)
{
    const QStringList date = state.readings.value(QStringLiteral("Label17")).split(QLatin1Char(':'));
    const QString time = state.readings.value(QStringLiteral("Label16"));
    if (date.size() != 3) return time;
    return QStringLiteral("20%1-%2-%3 %4").arg(date[0], date[1], date[2], time);
}

Live_Report Describe_Live_State(const Live_State& state, const QString& Language)
{
    const bool chinese = i18n::Is_Chinese(Language);
    Live_Report report;
    for (const Reading_Row& row : Rows) {
        const QString label = QLatin1String(row.label);
        if ((row.amf_only && state.auto_start) || !state.readings.contains(label)) continue;
        Reported_Reading r;
        r.key = QLatin1String(row.key);
        r.name = QString::fromUtf8(chinese ? row.zh : row.en);
        if (r.name.contains(QLatin1String("%1"))) {
            const int phase = label.at(label.size() - 2).digitValue();
            const bool mains = r.key.startsWith(QLatin1String("mains"));
            r.name = r.name.arg(Phase_Pair(phase, mains ? state.display.mains_line_to_neutral
                                                        : state.display.gens_line_to_neutral));
        }
        r.unit = row.unit_label ? state.readings.value(QLatin1String(row.unit_label)) : QString::fromUtf8(row.unit);
        r.text = state.readings.value(label);
        if (r.key == QLatin1String("run_time")) {
            r.text = Run_Time_Text(r.text, r.number);
        } else if (r.key == QLatin1String("controller_clock")) {
            r.text = Controller_Clock_Text(state);
        } else {
            bool ok = false;
            const double n = r.text.toDouble(&ok);
            if (ok) r.number = n;
        }
        report.readings.push_back(r);
    }
    report.normal = state.visible.value(QStringLiteral("NORMAL_Label"), true);
    Add_Indicators(report, state, chinese);
    return report;
}

QStringList Reading_Keys(bool auto_start)
{
    QStringList keys;
    for (const Reading_Row& row : Rows)
        if (!(row.amf_only && auto_start)) keys << QLatin1String(row.key);
    return keys;
}

namespace {
QString Timestamp(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

QString Csv_Field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString State_Word(const Reported_Indicator& i, bool chinese)
{
    static const i18n::Bilingual on{"on", "亮"}, off{"off", "灭"}, closed{"closed", "闭合"}, open{"open", "断开"},
        active{"active", "输出"}, inactive{"inactive", "无输出"};
    switch (i.kind) {
    case Indicator_Kind::Lamp: return (i.on ? on : off).Pick(chinese);
    case Indicator_Kind::Contact: return (i.on ? closed : open).Pick(chinese);
    case Indicator_Kind::Led: break;
    }
    return (i.on ? active : inactive).Pick(chinese);
}
}  // namespace

std::vector<std::pair<QString, QString>> Live_Rows(const Live_Report& report, const State_Lists& lists,
                                                  const QString& Language)
{
    const bool chinese = i18n::Is_Chinese(Language);
    static const i18n::Bilingual list_names[] = {
        {"Mains state", "市电状态"}, {"Generator state", "油机状态"}, {"Warnings", "警告"}, {"Shutdowns", "停机"}};
    const QStringList* list_entries[] = {&lists.MAINS_State_List, &lists.GENS_State_List, &lists.WARN_List,
                                         &lists.SHUTDOWN_List};
    std::vector<std::pair<QString, QString>> rows;
    for (const Reported_Reading& r : report.readings)
        rows.emplace_back(r.name, r.unit.isEmpty() ? r.text : r.text + QLatin1Char(' ') + r.unit);
    for (const Reported_Indicator& i : report.indicators) rows.emplace_back(i.name, State_Word(i, chinese));
    for (int k = 0; k < 4; ++k) rows.emplace_back(list_names[k].Pick(chinese), list_entries[k]->join(QStringLiteral("; ")));
    return rows;
}

QStringList Plain_Lines(const Live_Report& report, const State_Lists& lists, const QString& Language)
{
    const std::vector<std::pair<QString, QString>> rows = Live_Rows(report, lists, Language);
    qsizetype width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    QStringList lines;
    for (const auto& [name, value] : rows) lines << (name.leftJustified(width + 2) + value).trimmed();
    return lines;
}

QJsonObject Json_Object(const Live_State& state, const Live_Report& report, const QDateTime& time)
{
    QJsonObject readings;
    for (const Reported_Reading& r : report.readings) {
        QJsonObject o{{"name", r.name}, {"text", r.text}, {"unit", r.unit}};
        o.insert("value", r.number ? QJsonValue(*r.number) : QJsonValue());
        readings.insert(r.key, o);
    }
    QJsonObject lamps, contacts, leds;
    for (const Reported_Indicator& i : report.indicators) {
        QJsonObject& group = i.kind == Indicator_Kind::Lamp ? lamps : i.kind == Indicator_Kind::Contact ? contacts : leds;
        group.insert(i.key, QJsonObject{{"name", i.name}, {"on", i.on}});
    }
    const auto array = [](const QStringList& list) { return QJsonArray::fromStringList(list); };
    return QJsonObject{
        {"time", Timestamp(time)},
        {"link", state.link_lost ? "lost" : "ok"},
        {"model", config::Model_Short_Name(state.auto_start)},
        {"version", state.version},
        {"normal", report.normal},
        {"readings", readings},
        {"lamps", lamps},
        {"contacts", contacts},
        {"leds", leds},
        {"lists", QJsonObject{{"mains", array(state.lists.MAINS_State_List)},
                              {"generator", array(state.lists.GENS_State_List)},
                              {"warnings", array(state.lists.WARN_List)},
                              {"shutdowns", array(state.lists.SHUTDOWN_List)}}},
    };
}

QString Csv_Header(bool auto_start)
{
    return QStringLiteral("time,") + Reading_Keys(auto_start).join(QLatin1Char(','));
}

QString Csv_Row(const Live_Report& report, bool auto_start, const QDateTime& time)
{
    QStringList fields{Timestamp(time)};
    for (const QString& key : Reading_Keys(auto_start)) {
        QString field;
        for (const Reported_Reading& r : report.readings)
            if (r.key == key) field = r.text;
        fields << Csv_Field(field);
    }
    return fields.join(QLatin1Char(','));
}

}  // namespace monitor
