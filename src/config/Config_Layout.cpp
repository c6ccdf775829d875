/*
 * Describes the 191 configuration words in one table: names, editor page, unit, limits, kind and
 * the models that use them. Build_Layout fills the rows by word number and throws if one is left
 * blank; Layout runs it on first use and hands out the same table from then on. Layout_Of and
 * Applies_To look words up there. Load_Rating_Problem stands apart: it checks two settings against
 * each other, which limits on a single word cannot express.
 */
#include "config/Config_Layout.h"

#include <stdexcept>

namespace config {

// The Chinese name is decoded as UTF-8 and the English one as Latin-1, so an English name must
// stay within Latin-1.
QString Crank_Source_Name(const Crank_Source& source, i18n::Language Language)
{
    return i18n::Is_Chinese(Language) ? QString::fromUtf8(source.chinese) : QLatin1String(source.english);
}

namespace {

using K = Word_Kind;
using M = Model_Use;
using P = Editor_Page;

// Limits are in raw word values, counted in steps of the unit: 750 with "0.1 Hz" is 75.0 Hz. Words
// 0 to 6, the mains and transfer settings, are marked as used by the AMF model alone.
std::vector<Word_Layout> Build_Layout()
{
    // All rows exist from the start, so the calls below may come in any order.
    std::vector<Word_Layout> rows(Word_Count);
    const auto T = [](const char* s) { return QString::fromUtf8(s); };
    // The defaults describe a plain number used by both models; a row names its kind or model only
    // where it differs.
    const auto set = [&](int w, const QString& meaning, const QString& chinese, P page, const char* unit, int min,
                         int max, K kind = K::Value, M model = M::Both) {
        // The row is replaced whole, its vocabulary cleared. A second call for the same word would
        // silently discard the first, so a word number must not be used twice.
        rows[w] = Word_Layout{w, meaning, chinese, page, QString::fromUtf8(unit), min, max, kind, model, std::nullopt};
    };
    // For a word that holds a choice from a list. Codes count from 1, so the number of entries is
    // also the highest code: 27 entries allow 1 to 27, and 0 is out of range.
    const auto list = [&](int w, const QString& meaning, const QString& chinese, P page, int entries,
                          editor::Vocabulary v) {
        set(w, meaning, chinese, page, "", 1, entries, K::List_Code);
        // Must follow set, which clears the vocabulary.
        rows[w].vocabulary = v;
    };
    using V = editor::Vocabulary;

    set(0, T("Mains Normal Delay"), T("市电正常延时"), P::Start_Timers, "s", 0, 9999, K::Value, M::Amf_Only);
    set(1, T("Mains Abnormal Delay"), T("市电异常延时"), P::Start_Timers, "s", 0, 9999, K::Value, M::Amf_Only);
    set(2, T("Mains Over Volts"), T("市电过压阈值"), P::Threshold_1, "V", 30, 360, K::Value, M::Amf_Only);
    set(3, T("Mains Under Volts"), T("市电欠压阈值"), P::Threshold_1, "V", 30, 360, K::Value, M::Amf_Only);
    set(4, T("Mains Over Frequency"), T("市电过频阈值"), P::Threshold_1, "0.1 Hz", 0, 750, K::Value, M::Amf_Only);
    set(5, T("Mains Under Frequency"), T("市电欠频阈值"), P::Threshold_1, "0.1 Hz", 0, 750, K::Value, M::Amf_Only);
    set(6, T("Transfer rest Delay"), T("开关转换间隔时间"), P::Start_Timers, "0.1 s", 0, 9999, K::Value, M::Amf_Only);
    set(7, T("Start Delay"), T("开机延时"), P::Start_Timers, "s", 0, 9999);
    set(8, T("Stop Delay"), T("停机延时"), P::Load_Timers, "s", 0, 9999);
    set(9, T("Breaker Close Pulse"), T("合闸延时"), P::Start_Timers, "0.1 s", 0, 100);
    set(10, T("Generator Over Volts"), T("发电过压阈值"), P::Threshold_1, "V", 30, 360);
    set(11, T("Generator Under Volts"), T("发电欠压阈值"), P::Threshold_1, "V", 30, 360);
    set(12, T("Generator Over Frequency"), T("发电过频阈值"), P::Threshold_1, "0.1 Hz", 0, 750);
    set(13, T("Generator Under Frequency"), T("发电欠频阈值"), P::Threshold_1, "0.1 Hz", 0, 750);
    set(14, T("CT primary (L1,L2,L3)"), T("电流互感器变比"), P::Misc, "A", 5, 6000);
    set(15, T("Generator full load rating"), T("发电机额定负载电流"), P::Misc, "A", 5, 5000);
    set(16, T("Percentage overcurrent"), T("过载电流百分比"), P::Misc, "%", 50, 130);
    set(17, T("Overcurrent Delay"), T("过流延时"), P::Load_Timers, "s", 0, 9999);
    set(18, T("Number of start attempts"), T("起动次数"), P::Misc, "", 1, 9);
    set(19, T("Cranking Delay"), T("起动时间"), P::Start_Timers, "s", 3, 60);
    set(20, T("Crank rest time"), T("起动间隔时间"), P::Start_Timers, "s", 3, 60);
    set(21, T("Safety on delay"), T("安全运行时间"), P::Load_Timers, "s", 1, 60);
    set(22, T("Start Idle Delay"), T("开机怠速时间"), P::Start_Timers, "s", 0, 9999);
    set(23, T("Warm Up Delay"), T("高速暖机时间"), P::Start_Timers, "s", 3, 9999);
    set(24, T("Cooling Delay"), T("高温散热时间"), P::Load_Timers, "s", 3, 9999);
    set(25, T("Stop Idle Delay"), T("停机怠速时间"), P::Load_Timers, "s", 0, 9999);
    set(26, T("ETS solenoid hold time"), T("得电停机输出延时"), P::Load_Timers, "s", 0, 120);
    set(27, T("Fail to stop delay"), T("停稳延时"), P::Load_Timers, "s", 0, 120);
    set(28, T("Shutter Open Delay"), T("排风门打开时间"), P::Start_Timers, "s", 0, 300);
    set(29, T("Preheat Time"), T("预热时间"), P::Start_Timers, "s", 0, 300);
    set(30, T("Crank disconnect"), T("起动成功条件选择"), P::Misc, "", 0, 7, K::Bit_Mask);
    set(31, T("Magnetic pickup"), T("磁电传感器"), P::Misc, "teeth", 10, 500);
    set(32, T("Engine Over Speed"), T("发动机超速阈值"), P::Threshold_2, "RPM", 0, 6000);
    set(33, T("Engine Under Speed"), T("发动机欠速阈值"), P::Threshold_2, "RPM", 0, 6000);
    set(34, T("Generator"), T("发电机"), P::Misc, "poles", 2, 16);
    set(35, T("Crank disconnect on generator frequency"), T("起动马达分离时发电机频率"), P::Misc, "Hz", 14, 30);
    set(36, T("Crank disconnect on charge alternator voltage"), T("起动马达分离时充电机电压"), P::Misc, "0.1 V", 0, 300);
    set(37, T("Crank disconnect on magnetic pickup"), T("起动马达分离时发动机速度"), P::Misc, "RPM", 0, 3000);
    list(Word::Fuel_Output, T("Run Output Fail-safe"), T("启动成功前燃油输出选择"), P::Misc, 2, V::FuelOutput);
    set(39, T("Low Oil pressure"), T("油压过低阈值"), P::Threshold_2, "kPa", 0, 400);
    set(40, T("Low oil press delay"), T("油压过低延时"), P::Load_Timers, "0.1 s", 0, 200);
    set(41, T("High Temperature"), T("温度过高阈值"), P::Threshold_2, "°C", 80, 140);
    set(42, T("High temperature delay"), T("温度过高延时"), P::Load_Timers, "0.1 s", 0, 200);
    set(43, T("Low Fuel level"), T("液位过低阈值"), P::Threshold_2, "%", 0, 100);
    set(44, T("Battery Over Voltage"), T("电池过压阈值"), P::Threshold_2, "0.1 V", 120, 400);
    set(45, T("Battery Under Voltage"), T("电池欠压阈值"), P::Threshold_2, "0.1 V", 40, 300);
    set(46, T("Charge alternator failure"), T("充电失败电压阈值"), P::Threshold_2, "0.1 V", 0, 300);
    set(47, T("Gens transient Delay"), T("发电异常延时"), P::Load_Timers, "s", 1, 25);
    // Functions and delays lie in two separate runs of six words, not in pairs: the delay of input
    // 3 is word 56, while its function is the third word of the other run.
    for (int i = 0; i < 6; ++i) {
        list(Word::Digital_Input_Function_1 + i, QStringLiteral("Digital input %1").arg(i + 1),
             T("开关量输入%1").arg(i + 1), P::Digital_Inputs, 27, V::DInFunction);
        set(54 + i, QStringLiteral("Digital input%1 delay").arg(i + 1), T("可编程输入口%1延时").arg(i + 1),
            P::Digital_Inputs, "0.1 s", 0, 200);
    }
    for (int i = 0; i < 4; ++i)
        list(Word::Relay_Output_Function_1 + i, QStringLiteral("Relay output %1").arg(i + 1),
             T("模块继电器输出%1").arg(i + 1), P::Relay_Outputs, 60, V::OutFunction);
    set(Word::Module_Address, T("Module Address"), T("模块地址"), P::Module, "", Min_Module_Address,
        Max_Module_Address, K::Address);
    // The inputs do not share one list: the temperature and oil inputs have 11 entries, sensors 1
    // and 2 have 5, and sensor 3 has 3.
    list(Word::TemIn_Sender, T("Engine temperature"), T("温度传感器输入"), P::Analogue_Inputs, 11, V::TemInSender);
    list(Word::OilIn_Sender, T("Oil pressure"), T("油压传感器输入"), P::Analogue_Inputs, 11, V::OilInSender);
    list(Word::BA1In_Sender, T("Configurable sensor 1"), T("可编程模拟量口1选择"), P::Analogue_Inputs, 5,
         V::BA1InSender);
    list(Word::BA2In_Sender, T("Configurable sensor 2"), T("可编程模拟量口2选择"), P::Analogue_Inputs, 5,
         V::BA2InSender);
    list(Word::BA3In_Sender, T("Configurable sensor 3"), T("可编程模拟量口3选择"), P::Analogue_Inputs, 3,
         V::BA3InSender);
    list(Word::Temperature_Unit, T("Temperature unit"), T("温度单位"), P::Misc, 2, V::TempUnit);
    list(Word::Pressure_Unit, T("Pressure unit"), T("压力单位"), P::Misc, 3, V::PressUnit);
    list(Word::AC_System, T("AC System"), T("交流制式"), P::Misc, 2, V::AcSystem);
    set(Word::Module_Type, T("Module Type"), T("模块类型"), P::Module, "", 1, 2, K::Module_Type);
    set(Word::Unused_Setting, T("reserved"), {}, P::Misc, "", 0, 0, K::Reserved, M::None);
    // Unused words still get a row and a name, since the check at the end refuses blanks. Word 87
    // is left out of these two runs because it holds byte 175, the module type.
    for (int w = 74; w <= 86; ++w) set(w, T("reserved"), {}, P::Misc, "", 0, 0, K::Reserved, M::None);
    for (int w = 88; w <= 110; ++w) set(w, T("reserved"), {}, P::Misc, "", 0, 0, K::Reserved, M::None);

    // The order matters: a name's position decides which block of curve words it labels.
    const char* curve_names[] = {"Engine temperature", "Oil pressure", "Configurable sensor 1", "Configurable sensor 2",
                                 "Configurable sensor 3"};
    for (int input = 0; input < 5; ++input) {
        // Each input takes 16 words, eight signal points and then the eight readings that belong
        // to them. For oil pressure (input 1), point 3 (p = 2) has its signal at First_Curve + 18
        // and its reading at First_Curve + 26. The five blocks make 80 words, which fill the table
        // from 111 to 190.
        const int first = Word::First_Curve + 16 * input;
        for (int p = 0; p < 8; ++p) {
            set(first + p, QStringLiteral("%1 curve signal point %2").arg(QLatin1String(curve_names[input])).arg(p + 1),
                {}, P::Analogue_Inputs, "x10", 0, 65535, K::Curve_Signal);
            set(first + 8 + p,
                QStringLiteral("%1 curve reading point %2").arg(QLatin1String(curve_names[input])).arg(p + 1), {},
                P::Analogue_Inputs, "", 0, 65535, K::Curve_Reading);
        }
    }
    // Catches a word that was forgotten when the table was edited. The Chinese name is not
    // checked; reserved and curve words have none.
    for (int w = 0; w < Word_Count; ++w)
        if (rows[w].word != w || rows[w].meaning.isEmpty()) throw std::logic_error("configuration layout has a gap");
    return rows;
}

}  // namespace

const std::vector<Word_Layout>& Layout()
{
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. If Build_Layout throws, nothing is kept and the next call builds again.
    static const std::vector<Word_Layout> rows = Build_Layout();
    return rows;
}

// A number outside 0 to 190 makes at() throw std::out_of_range.
const Word_Layout& Layout_Of(int word) { return Layout().at(word); }

// False in one case: an AMF-only word on an auto-start model. A reserved word, marked
// Model_Use::None, still gives true, so the answer does not tell whether a word is in use.
bool Applies_To(int word, bool auto_start)
{
    return !(auto_start && Layout_Of(word).model == Model_Use::Amf_Only);
}

QString Load_Rating_Problem(int ct_primary, int full_load_rating, i18n::Language Language)
{
    static const i18n::Bilingual text{
        "the generator full-load rating (%1 A) may not exceed the CT primary (%2 A)",
        "发电满载额定值（%1 A）不得超过CT一次侧（%2 A）"};
    // Equal values pass: 500 A on a 500 A primary is accepted, 600 A gives the message.
    if (full_load_rating <= ct_primary) return {};
    return text.Pick(Language).arg(full_load_rating).arg(ct_primary);
}

}  // namespace config
