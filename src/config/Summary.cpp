/*
 * Decodes the configuration image into captions, function keys and sensor units for display.
 * Decode_Summary does the decoding, Summary_Fields turns its view into key and text pairs, and
 * Summary_Lines joins those pairs into tabbed lines. Input and output codes count from 1 and
 * select rows of two bilingual tables by position. Captions follow the chosen language, while
 * function keys are built from the English text and so stay the same in both.
 */
#include "config/Summary.h"

#include "editor/Vocabularies.h"
#include "i18n/Language.h"

namespace config {

namespace {
// The row's position is the code, less one, so a row may not be moved, removed or inserted without
// shifting the meaning of those after it. The English text also feeds Function_Key, so rewording
// it can change the key that users of the view see.
const i18n::Bilingual Input_Texts[] = {
    {"Not used", "未使用"},  // 1
    {"over speed input", "超速输入"},  // 2
    {"Low fuel level", "燃油油位低告警输入"},  // 3
    {"Shutter state", "进排风门状态输入"},  // 4
    {"Auxiliary warning", "外部告警输入"},  // 5
    {"Auxiliary shutdown", "外部停机报警输入"},  // 6
    {"OverCurrent stop enabled", "过流停机使能"},  // 7
    {"Stop after cooled", "温度过高时散热后停机"},  // 8
    {"Inhibit Start", "禁止开机"},  // 9
    {"Gen closed", "油机合闸状态输入"},  // 10
    {"Auxiliary charger fail", "充电器充电失败输入"},  // 11
    {"Low water level", "水位过低输入"},  // 12
    {"Temperature warning input", "温度报警开关输入"},  // 13
    {"Low oil Pressure warning", "油压低报警开关输入"},  // 14
    {"Remote start", "远端开机输入"},  // 15
    {"Inhibit load", "禁止带载"},  // 16
    {"Low engine temperature input", "温度过低输入"},  // 17
    {"Breaker tripped  input", "开关脱扣输入"},  // 18
    {"Remote Emergency stop", "紧急停机输入"},  // 19
    {"High oil level input", "高机油位输入"},  // 20
    {"Low fuel pressure input", "低燃油压力输入"},  // 21
    {"Gen breaker open", "发电输出开关断开"},  // 22
    {"Failed to sync", "并机失败输入"},  // 23
    {"Inhibit high temperature stop", "温度过高停机禁止"},  // 24
    {"Inhibit low oil pressure stop", "油压低停机禁止"},  // 25
    {"Auxiliary Manual start", "外部人工开机"},  // 26
    {"Auxiliary Manual stop", "外部人工停机"},  // 27
};
// Same positional rule as the inputs, but with its own numbering: code 2 is "Common alarm" here
// and "over speed input" there. The "Not used" rows in the middle hold their places so that later
// codes still line up.
const i18n::Bilingual Output_Texts[] = {
    {"Not used", "未使用"},  // 1
    {"Common alarm", "公共报警输出"},  // 2
    {"Shutter open", "风门控制"},  // 3
    {"Not alarm in crank", "预供油控制"},  // 4
    {"Excite Generator", "充磁控制"},  // 5
    {"Fuel relay on", "燃油继电器加电"},  // 6
    {"Crank relay on", "起动继电器加电"},  // 7
    {"Energized to stop", "得电停机控制"},  // 8
    {"Idle control", "怠速控制"},  // 9
    {"Raise speed", "升速控制"},  // 10
    {"Drop speed", "降速控制"},  // 11
    {"Preheat(until end of crank)", "预热到起动成功结束"},  // 12
    {"Crank success", "正在运转状态"},  // 13
    {"Stop mode", "正在待机状态"},  // 14
    {"Generator running", "发电机组正在运行"},  // 15
    {"AUTo mode", "控制器在自动位"},  // 16
    {"Manual mode", "控制器在手动位"},  // 17
    {"AUTo running", "自动开机"},  // 18
    {"Manual running", "人工开机"},  // 19
    {"Not used", "未使用"},  // 20
    {"Runing on load", "带载试机"},  // 21
    {"Not used", "未使用"},  // 22
    {"Close mains ", "未使用"},  // 23
    {"Close generator", "油机带载(合闸)"},  // 24
    {"open breaker", "分闸控制"},  // 25
    {"Low oil pressure", "低油压报警"},  // 26
    {"High temperature", "温度过高报警"},  // 27
    {"over speed", "超速报警"},  // 28
    {"Under speed", "欠速报警"},  // 29
    {"Failed to start", "起动失败"},  // 30
    {"Failed to stop", "停机失败"},  // 31
    {"Emergency stop", "紧急停机"},  // 32
    {"Emergency stop form PC", "遥控紧急停机"},  // 33
    {"Loss of speed", "速度信号丢失"},  // 34
    {"Failed to Charge", "充电失败报警"},  // 35
    {"Battery over voltage", "电池电压过高"},  // 36
    {"Battery low voltage", "电池电压过低"},  // 37
    {"Mains voltage normal", "市电电压正常"},  // 38
    {"Generator voltage normal", "发电电压正常"},  // 39
    {"Mains voltage abnormal", "市电电压异常"},  // 40
    {"Generator voltage abnormal", "发电电压异常"},  // 41
    {"over current", "负载过流"},  // 42
    {"Digital input1 state", "可编程输入口1状态"},  // 43
    {"Digital input2 state", "可编程输入口2状态"},  // 44
    {"Digital input3 state", "可编程输入口3状态"},  // 45
    {"Digital input4 state", "可编程输入口4状态"},  // 46
    {"Digital input5 state", "可编程输入口5状态"},  // 47
    {"Digital input6 state", "可编程输入口6状态"},  // 48
    {"Alarm(delay 60s)", "公共报警输出(延时60秒)"},  // 49
    {"Mains closed port", "市电供电输入口状态"},  // 50
    {"Remote start port", "远程开机输入口状态"},  // 51
    {"Fuel pump control", "燃油泵控制"},  // 52
    {"Shutdown alarm output", "停机报警输出"},  // 53
    {"Warning alarm output", "警告报警输出"},  // 54
    {"Low fuel level output", "低燃油位输出"},  // 55
    {"Preheat(during pre-heat timer)", "预热到起动前"},  // 56
    {"Preheat (until safety on)", "预热到安全延时结束"},  // 57
    {"Not used", "未使用"},  // 58
    {"Not used", "未使用"},  // 59
    {" Not used", "未使用"},  // 60
};

// N is deduced from the table, so the upper limit follows its length. Code 0 and codes past the
// end give an empty string: 27 picks the last input text, 28 gives none.
template <size_t N>
QString Text_Of(const i18n::Bilingual (&table)[N], int code, i18n::Language Language)
{
    return code >= 1 && code <= static_cast<int>(N) ? table[code - 1].Pick(Language) : QString();
}

// Takes the English text whatever language is displayed, so the key can be compared in code. It
// has the same range check as Text_Of.
template <size_t N>
QString Function_Key(const i18n::Bilingual (&table)[N], int code)
{
    return code >= 1 && code <= static_cast<int>(N) ? i18n::Key_Of(table[code - 1].en) : QString();
}

// Chooses visibility and unit from the sender code. Code 1 hides the sensor, a code listed in
// `units` shows it with that unit, and any other code leaves Show::Unchanged with no unit. The
// type is kept in all three cases.
Sensor_Summary Sensor(int type, std::initializer_list<std::pair<std::initializer_list<int>, const char*>> units)
{
    Sensor_Summary s;
    s.type = type;
    if (type == 1) {
        s.show = Show::Hidden;
        return s;
    }
    for (const auto& [codes, unit] : units)
        for (int code : codes)
            if (code == type) {
                s.show = Show::Shown;
                // The unit literals hold non-ASCII characters such as the degree sign, so they are
                // decoded as UTF-8.
                s.unit = QString::fromUtf8(unit);
            }
    return s;
}
}  // namespace

QString Display_InputConfig(int code, i18n::Language Language) { return Text_Of(Input_Texts, code, Language); }

QString outConfig(int code, i18n::Language Language) { return Text_Of(Output_Texts, code, Language); }

Summary_View Decode_Summary(const ConfigImage& image, i18n::Language Language)
{
    Summary_View view;
    for (int i = 0; i < 6; ++i) {
        // Each word takes two bytes, and the code is read from the second one: word 10 would be
        // byte 21. Adding `i` relies on the function words being consecutive.
        const int code = image.Byte(2 * (Word::Digital_Input_Function_1 + i) + 1);
        view.input_captions[i] = Display_InputConfig(code, Language);
        view.input_functions[i] = Function_Key(Input_Texts, code);
    }
    for (int i = 0; i < 4; ++i) {
        const int code = image.Byte(2 * (Word::Relay_Output_Function_1 + i) + 1);
        view.output_captions[i] = outConfig(code, Language);
        view.output_functions[i] = Function_Key(Output_Texts, code);
    }
    // The same code means different units per sensor: type 3 is "%" on the first, "°C" on the
    // second and "kPa" on the third. The third lists only 2 and 3, so type 4 there stays
    // Unchanged.
    view.sensors[0] = Sensor(image.Byte(Byte::BA1_Type), {{{2, 4}, "°C"}, {{3, 5}, "%"}});
    view.sensors[1] = Sensor(image.Byte(Byte::BA2_Type), {{{2, 4}, "kPa"}, {{3, 5}, "°C"}});
    view.sensors[2] = Sensor(image.Byte(Byte::BA3_Type), {{{2}, "V"}, {{3}, "kPa"}});
    view.ACsys_Type = image.Byte(Byte::AC_System);
    // Only codes 1 and 2 decide; with any other the view tells the panel to leave the phase
    // readings as they are.
    view.three_phase = view.ACsys_Type == 1 ? Show::Shown : view.ACsys_Type == 2 ? Show::Hidden : Show::Unchanged;
    return view;
}

std::vector<std::pair<QString, QString>> Summary_Fields(const ConfigImage& image, i18n::Language Language)
{
    const Summary_View view = Decode_Summary(image, Language);
    std::vector<std::pair<QString, QString>> fields;
    for (int i = 0; i < 6; ++i) fields.emplace_back(QStringLiteral("input_%1").arg(i + 1), view.input_captions[i]);
    for (int i = 0; i < 4; ++i) fields.emplace_back(QStringLiteral("output_%1").arg(i + 1), view.output_captions[i]);
    // The order must match view.sensors, since one index picks both the vocabulary and the sensor.
    const editor::Vocabulary senders[] = {editor::Vocabulary::BA1InSender, editor::Vocabulary::BA2InSender,
                                          editor::Vocabulary::BA3InSender};
    for (int i = 0; i < 3; ++i) {
        const Sensor_Summary& s = view.sensors[i];
        QString text = editor::Entry_Of_Code(senders[i], s.type, Language);
        // The unit is added only for a shown sensor; a hidden or unchanged one keeps its plain
        // vocabulary text.
        if (s.show == Show::Shown) text += QStringLiteral(" (%1)").arg(s.unit);
        fields.emplace_back(QStringLiteral("sensor_%1").arg(i + 1), text);
    }
    fields.emplace_back(QStringLiteral("ac_system"), editor::Entry_Of_Code(editor::Vocabulary::AcSystem, view.ACsys_Type, Language));
    return fields;
}

QStringList Summary_Lines(const ConfigImage& image, i18n::Language Language)
{
    QStringList lines;
    // The key is copied because replace edits in place; "input_1" becomes "input 1", then a tab
    // and the text.
    for (const auto& [key, text] : Summary_Fields(image, Language))
        lines << QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')) + QLatin1Char('\t') + text;
    return lines;
}

}  // namespace config
