/*
 * Supplies the texts of the editor's choice lists in English or Chinese. Table maps a vocabulary
 * to its fixed array; Entries lists all of it in one language, and Entry_Of_Code picks a single
 * text by a code that starts at 1. A row's position is its meaning, so inserting, removing or
 * reordering rows changes what existing codes say.
 */
#include "editor/Vocabularies.h"

#include "i18n/Language.h"

#include <span>

namespace editor {

namespace {
const i18n::Bilingual TempUnit_Entries[] = {{"°C", "°C"}, {"°F", "°F"}};
const i18n::Bilingual PressUnit_Entries[] = {{"kPa", "kPa"}, {"Bar", "Bar"}, {"Psi", "Psi"}};
// Each pair is English first, Chinese second. Code 1 is three phase and code 2 single phase.
const i18n::Bilingual AcSystem_Entries[] = {
    {"3 phase,4 wire", "3相4线"},
    {"Single phase,2 wire", "单相2线"},
};
const i18n::Bilingual FuelOutput_Entries[] = {
    {"Disable", "输出"},
    {"Enabled", "不输出"},
};
// Eleven rows, matching Entry_Count and the standard curves for TemIn row by row. Counted from 0,
// row 1 is the voltage type, the one position for which Temperature_Fuel_Setup chooses "Vol"; the
// last row, PT100, pairs with the curve whose signals run from 100 to 154.
const i18n::Bilingual TemInSender_Entries[] = {
    {"Not used", "不使用"},
    {"User defined voltage type", "自定义电压型"},
    {"User defined resistive type", "自定义电阻型"},
    {"VDO(120°C resistive type)", "VDO(120°C电阻型)"},
    {"DATCON(resistive type)", "DATCON(电阻型)"},
    {"RTK(120°C resistive type)", "RTK(120°C电阻型)"},
    {"CURTIS(resistive type)", "CURTIS(电阻型)"},
    {"DATCON(resistive type)low", "DATCON(电阻型)low"},
    {"RTW(120°C resistive type)", "RTW(120°C电阻型)"},
    {"CUMMINS(resistive type)", "CUMMINS(电阻型)"},
    {"PT100(resistive type)", "PT100(电阻型)"},
};
// Also eleven rows in step with the OilIn curves. Oil_Pressure_Setup tests for position 1, so the
// voltage type has to stay second in the list.
const i18n::Bilingual OilInSender_Entries[] = {
    {"Not used", "不使用"},
    {"User defined voltage type", "自定义电压型"},
    {"User defined resistive type", "自定义电阻型"},
    {"VDO(10bar resistive type)", "VDO(10bar电阻型)"},
    {"DATCON(10Bar resistive type)", "DATCON(10Bar电阻型)"},
    {"RTK(10Bar resistive type)", "RTK(10Bar电阻型)"},
    {"VDO(5Bar resistive type)", "VDO(5Bar电阻型)"},
    {"DATCON(7Bar resistive type)", "DATCON(7Bar电阻型)"},
    {"DATCON(5Bar resistive type)", "DATCON(5Bar电阻型)"},
    {"RTW(10Bar resistive type)", "RTW(10Bar电阻型)"},
    {"CURTIS(resistive type)", "CURTIS(电阻型)"},
};
// Counted from 0, rows 1 and 3 are temperatures and rows 2 and 4 fuel levels.
// Temperature_Fuel_Setup decides the quantity and the unit from these positions alone, so the
// texts and its case 2 must change together.
const i18n::Bilingual BA1InSender_Entries[] = {
    {"Not used", "不使用"},
    {"User defined voltage type temperature", "自定义电压型温度"},
    {"User defined voltage type fuel level", "自定义电压型燃油位"},
    {"User defined Res type temperature", "自定义电阻型温度"},
    {"User defined Res type fuel level", "自定义电阻型燃油位"},
};
// Here the kinds are the other way round from BA1In: rows 1 and 3 are pressures, rows 2 and 4 oil
// temperatures. Case 3 of Temperature_Fuel_Setup relies on this.
const i18n::Bilingual BA2InSender_Entries[] = {
    {"Not used", "不使用"},
    {"User defined voltage type pressure", "自定义电压型压力"},
    {"User defined voltage type oil temperature", "自定义电压型油温"},
    {"User defined Res type pressure", "自定义电阻型压力"},
    {"User defined Res type oil temperature", "自定义电阻型油温"},
};
// Position 1 gives the charger voltage scale of 50 and position 2 the pressure scale of 1200 in
// case 4 of Temperature_Fuel_Setup.
const i18n::Bilingual BA3InSender_Entries[] = {
    {"Not used", "不使用"},
    {"Charger D+(WL)", "充电机D+(WL)"},
    {"User defined voltage type pressure", "自定义电压型压力"},
};
// Codes run from 1 to 27; code 15, for example, is "Remote start input".
const i18n::Bilingual DInFunction_Entries[] = {
    {"Not used", "未使用"},
    {"Over speed input", "超速输入"},
    {"Low fuel level", "燃油油位低告警输入"},
    {"Shutter state", "进排风门状态输入"},
    {"Auxiliary warning", "外部告警输入"},
    {"Auxiliary shutdown", "外部停机报警输入"},
    {"Over current stop enabled", "过流停机使能"},
    {"Stop after cooled", "温度过高时散热"},
    {"Inhibit start", "禁止开机输入"},
    {"Generator closed input", "油机合闸状态输入"},
    {"Auxiliary charger fail", "充电机充电失败"},
    {"Low water level", "水位过低输入"},
    {"High Temperature input", "温度报警开关输入"},
    {"Low oil pressure warning input", "油压低报警开关输入"},
    {"Remote start input", "远端开机输入"},
    {"Inhibit Load input", "禁止带载"},
    {"Low engine temperature input", "温度过低输入"},
    {"Breaker tripped  input", "开关脱扣输入"},
    {"Remote Emergency stop", "紧急停机输入"},
    {"High oil level input", "高机油位输入"},
    {"Low fuel pressure", "低燃油压力输入"},
    {"Generator breaker open", "发电输出开关断开"},
    {"Failed to sync", "并机失败输入"},
    {"Inhibit high temperature stop", "温度高禁止停机"},
    {"Inhibit low oil pressure stop", "油压低禁止停机"},
    {"Auxiliary Manual start", "外部人工开机"},
    {"Auxiliary Manual stop", "外部人工停机"},
};
// Codes run from 1 to 60. "Not used" appears again at 20, 22 and 58 to 60 to hold those places, so
// the codes after them do not shift. For the same reason a text cannot be turned back into a
// single code. Digital input 1 to 6 states sit at 43 to 48.
const i18n::Bilingual OutFunction_Entries[] = {
    {"Not used", "未使用"},
    {"Common alarm", "公共报警输出"},
    {"Shutter open", "进排风门控制"},
    {"Not alarm in crank", "预供油控制"},
    {"Excite Generator", "充磁控制"},
    {"Fuel relay on", "燃油继电器加电"},
    {"Crank relay on", "起动继电器加电"},
    {"Energized to stop", "得电停机控制"},
    {"Idle control", "怠速控制"},
    {"Raise speed", "升速控制"},
    {"Drop speed", "降速控制"},
    {"Preheat (until end of crank)", "预热到起动成功结束"},
    {"Crank success", "正在运转状态"},
    {"Stop mode", "正在待机状态"},
    {"Generator running", "油机正常运行"},
    {"AUTo mode", "控制器在自动位"},
    {"Manual mode", "控制器在手动位"},
    {"AUTo running", "自动开机"},
    {"Manual running", "人工开机"},
    {"Not used", "未使用"},
    {"Running on load", "带载运行"},
    {"Not used", "未使用"},
    {"Close mains", "市电带载(合闸)"},
    {"Close Generator", "油机带载(合闸)"},
    {"open breaker", "断开负载(分闸)"},
    {"Low oil pressure", "低油压报警"},
    {"High temperature", "温度过高报警"},
    {"over speed", "超速报警"},
    {"Under speed", "欠速报警"},
    {"Fail to start", "起动失败"},
    {"Fail to stop", "停机失败"},
    {"Emergency stop", "紧急停机"},
    {"PC emergency stop", "遥控紧急停机"},
    {"Loss of speed", "速度信号丢失"},
    {"Fail to Charge", "充电失败报警"},
    {"Battery over voltage", "电池电压过高"},
    {"Battery low voltage", "电池电压过低"},
    {"Mains voltage normal", "市电电压正常"},
    {"Generator voltage normal", "发电电压正常"},
    {"Mains voltage abnormal", "市电电压异常"},
    {"Generator voltage abnormal", "发电电压异常"},
    {"over current", "负载过流"},
    {"Digital input1 state", "可编程输入口1状态"},
    {"Digital input2 state", "可编程输入口2状态"},
    {"Digital input3 state", "可编程输入口3状态"},
    {"Digital input4 state", "可编程输入口4状态"},
    {"Digital input5 state", "可编程输入口5状态"},
    {"Digital input6 state", "可编程输入口6状态"},
    {"Alarm(delay 60s)", "报警输出 (延时60秒)"},
    {"Mains closed port", "市电供电输入口状态"},
    {"Remote start port", "远程开机输入口状态"},
    {"Fuel pump control", "燃油泵控制"},
    {"Shutdown alarm output", "停机报警输出"},
    {"Warning alarm output", "警告报警输出"},
    {"Low fuel level output", "低燃油位输出"},
    {"Preheat (during pre-heat timer)", "预热到起动前"},
    {"Preheat (until safety on)", "预热到安全延时结束"},
    {"Not used", "未使用"},
    {"Not used", "未使用"},
    {"Not used", "未使用"},
};

// The spans point into arrays that live as long as the program, so returning them copies nothing
// and they do not dangle. A value outside the enum gives an empty span, which leads to an empty
// list or an empty text in the callers.
std::span<const i18n::Bilingual> Table(Vocabulary vocabulary)
{
    switch (vocabulary) {
    case Vocabulary::TempUnit: return TempUnit_Entries;
    case Vocabulary::PressUnit: return PressUnit_Entries;
    case Vocabulary::AcSystem: return AcSystem_Entries;
    case Vocabulary::FuelOutput: return FuelOutput_Entries;
    case Vocabulary::TemInSender: return TemInSender_Entries;
    case Vocabulary::OilInSender: return OilInSender_Entries;
    case Vocabulary::BA1InSender: return BA1InSender_Entries;
    case Vocabulary::BA2InSender: return BA2InSender_Entries;
    case Vocabulary::BA3InSender: return BA3InSender_Entries;
    case Vocabulary::DInFunction: return DInFunction_Entries;
    case Vocabulary::OutFunction: return OutFunction_Entries;
    }
    return {};
}
}  // namespace

// The list index is one less than the code: index 0 is the text for code 1.
QStringList Entries(Vocabulary vocabulary, i18n::Language Language)
{
    QStringList entries;
    for (const i18n::Bilingual& entry : Table(vocabulary)) entries << entry.Pick(Language);
    return entries;
}

QString Entry_Of_Code(Vocabulary vocabulary, int code, i18n::Language Language)
{
    const auto table = Table(vocabulary);
    // Code 0, negative codes and codes past the end give an empty text. The cast keeps the
    // comparison signed, so the size is not mixed with a negative code.
    if (code < 1 || code > static_cast<int>(table.size())) return {};
    return table[code - 1].Pick(Language);
}

// The text is fixed and does not depend on a code or a table; only the language changes it.
QString Auto_Start_Output_Text(i18n::Language Language)
{
    static const i18n::Bilingual not_used{"Not used", "未使用"};
    return not_used.Pick(Language);
}

}  // namespace editor
