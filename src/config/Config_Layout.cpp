#include "config/Config_Layout.h"

#include <stdexcept>

namespace config {

QString Crank_Source_Name(const Crank_Source& source, i18n::Language Language)
{
    return i18n::Is_Chinese(Language) ? QString::fromUtf8(source.chinese) : QLatin1String(source.english);
}

namespace {

using K = Word_Kind;
using M = Model_Use;

QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

std::vector<Word_Layout> Build_Layout()
{
    std::vector<Word_Layout> rows(Word_Count);
    const auto set = [&](int w, const QString& meaning, const QString& control, const char* unit, int min, int max,
                         K kind = K::Value, M model = M::Both) {
        rows[w] = Word_Layout{w, meaning, control, QString::fromUtf8(unit), min, max, kind, model, std::nullopt};
    };
    const auto list = [&](int w, const QString& meaning, const QString& control, int entries, editor::Vocabulary v) {
        set(w, meaning, control, "", 1, entries, K::List_Code);
        rows[w].vocabulary = v;
    };
    using V = editor::Vocabulary;
    const auto T = [](const char* s) { return QString::fromUtf8(s); };

    set(0, T("Mains Normal Delay"), Indexed("Start_Timers_HScroll", 0), "s", 0, 9999, K::Value, M::Amf_Only);
    set(1, T("Mains Abnormal Delay"), Indexed("Start_Timers_HScroll", 1), "s", 0, 9999, K::Value, M::Amf_Only);
    set(2, T("Mains Over Volts"), T("Mains_OV_HScroll"), "V", 30, 360, K::Value, M::Amf_Only);
    set(3, T("Mains Under Volts"), T("Mains_LV_HScroll"), "V", 30, 360, K::Value, M::Amf_Only);
    set(4, T("Mains Over Frequency"), T("Mains_OF_HScroll"), "0.1 Hz", 0, 750, K::Value, M::Amf_Only);
    set(5, T("Mains Under Frequency"), T("Mains_LF_HScroll"), "0.1 Hz", 0, 750, K::Value, M::Amf_Only);
    set(6, T("Transfer rest Delay"), Indexed("Start_Timers_HScroll", 2), "0.1 s", 0, 9999, K::Value, M::Amf_Only);
    set(7, T("Start Delay"), Indexed("Start_Timers_HScroll", 3), "s", 0, 9999);
    set(8, T("Stop Delay"), Indexed("Load_Timers_HScroll", 0), "s", 0, 9999);
    set(9, T("Breaker Close Pulse"), Indexed("Start_Timers_HScroll", 4), "0.1 s", 0, 100);
    set(10, T("Generator Over Volts"), T("Gens_OV_HScroll"), "V", 30, 360);
    set(11, T("Generator Under Volts"), T("Gens_LV_HScroll"), "V", 30, 360);
    set(12, T("Generator Over Frequency"), T("Gen_OF_Hscroll"), "0.1 Hz", 0, 750);
    set(13, T("Generator Under Frequency"), T("Gen_LF_Hscroll"), "0.1 Hz", 0, 750);
    set(14, T("CT primary (L1,L2,L3)"), T("CT_Prinary_Text"), "A", 5, 6000);
    set(15, T("Generator full load rating"), T("Gen_FullLoad_Text"), "A", 5, 5000);
    set(16, T("Percentage overcurrent"), T("OICurrent_Trip"), "%", 50, 130);
    set(17, T("Overcurrent Delay"), Indexed("Load_Timers_HScroll", 7), "s", 0, 9999);
    set(18, T("Number of start attempts"), T("StartNum_Text"), "", 1, 9);
    set(19, T("Cranking Delay"), Indexed("Start_Timers_HScroll", 5), "s", 3, 60);
    set(20, T("Crank rest time"), Indexed("Start_Timers_HScroll", 6), "s", 3, 60);
    set(21, T("Safety on delay"), Indexed("Load_Timers_HScroll", 6), "s", 1, 60);
    set(22, T("Start Idle Delay"), Indexed("Start_Timers_HScroll", 7), "s", 0, 9999);
    set(23, T("Warm Up Delay"), Indexed("Start_Timers_HScroll", 8), "s", 3, 9999);
    set(24, T("Cooling Delay"), Indexed("Load_Timers_HScroll", 1), "s", 3, 9999);
    set(25, T("Stop Idle Delay"), Indexed("Load_Timers_HScroll", 2), "s", 0, 9999);
    set(26, T("ETS solenoid hold time"), Indexed("Load_Timers_HScroll", 3), "s", 0, 120);
    set(27, T("Fail to stop delay"), Indexed("Load_Timers_HScroll", 4), "s", 0, 120);
    set(28, T("Shutter Open Delay"), Indexed("Start_Timers_HScroll", 9), "s", 0, 300);
    set(29, T("Preheat Time"), Indexed("Start_Timers_HScroll", 10), "s", 0, 300);
    set(30, T("Crank disconnect"), T("hide_Check"), "", 0, 7, K::Bit_Mask);
    set(31, T("Magnetic pickup"), T("Magnetic_pickup"), "teeth", 10, 500);
    set(32, T("Engine Over Speed"), T("Gen_OS_Hscroll"), "RPM", 0, 6000);
    set(33, T("Engine Under Speed"), T("Gen_LS_Hscroll"), "RPM", 0, 6000);
    set(34, T("Generator"), T("Generator"), "poles", 2, 16);
    set(35, T("Crank disconnect on generator frequency"), T("Gen_FDis"), "Hz", 14, 30);
    set(36, T("Crank disconnect on charge alternator voltage"), T("BATDis"), "0.1 V", 0, 300);
    set(37, T("Crank disconnect on magnetic pickup"), T("Gen_MagDis"), "RPM", 0, 3000);
    list(Word::Fuel_Output, T("Run Output Fail-safe"), T("Edit_Oiloutputs"), 2, V::FuelOutput);
    set(39, T("Low Oil pressure"), T("Low_Oil_Hscroll"), "kPa", 0, 400);
    set(40, T("Low oil press delay"), Indexed("Load_Timers_HScroll", 8), "0.1 s", 0, 200);
    set(41, T("High Temperature"), T("High_Water_HScroll"), "°C", 80, 140);
    set(42, T("High temperature delay"), Indexed("Load_Timers_HScroll", 9), "0.1 s", 0, 200);
    set(43, T("Low Fuel level"), T("Low_Fuel_HScroll"), "%", 0, 100);
    set(44, T("Battery Over Voltage"), T("Bat_OV_HScroll"), "0.1 V", 120, 400);
    set(45, T("Battery Under Voltage"), T("Bat_LV_HScroll"), "0.1 V", 40, 300);
    set(46, T("Charge alternator failure"), T("Charge_Volt_HScroll"), "0.1 V", 0, 300);
    set(47, T("Gens transient Delay"), Indexed("Load_Timers_HScroll", 5), "s", 1, 25);
    for (int i = 0; i < 6; ++i) {
        list(Word::Digital_Input_Function_1 + i, QStringLiteral("Digital input %1").arg(i + 1),
             Indexed("Edit_DIn_Combo", i), 27, V::DInFunction);
        set(54 + i, QStringLiteral("Digital input%1 delay").arg(i + 1), Indexed("Analog_Timers_HScroll", i), "0.1 s", 0,
            200);
    }
    for (int i = 0; i < 4; ++i)
        list(Word::Relay_Output_Function_1 + i, QStringLiteral("Relay output %1").arg(i + 1),
             Indexed("Edit_Out_Combo", i), 60, V::OutFunction);
    set(Word::Module_Address, T("Module Address"), Indexed("Soft_Addr_HScroll", 1), "", Min_Module_Address,
        Max_Module_Address, K::Address);
    list(Word::TemIn_Sender, T("Engine temperature"), T("Edit_TemIn_Combo"), 11, V::TemInSender);
    list(Word::OilIn_Sender, T("Oil pressure"), T("Edit_OilIn_Combo"), 11, V::OilInSender);
    list(Word::BA1In_Sender, T("Configurable sensor 1"), T("Edit_BA1In_Combo"), 5, V::BA1InSender);
    list(Word::BA2In_Sender, T("Configurable sensor 2"), T("Edit_BA2In_Combo"), 5, V::BA2InSender);
    list(Word::BA3In_Sender, T("Configurable sensor 3"), T("Edit_BA3In_Combo"), 3, V::BA3InSender);
    list(Word::Temperature_Unit, T("Temperature unit"), T("Tem_unit_Combo"), 2, V::TempUnit);
    list(Word::Pressure_Unit, T("Pressure unit"), T("Press_unit_Combo"), 3, V::PressUnit);
    list(Word::AC_System, T("AC System"), T("Edit_Misc_ACsys_Combo"), 2, V::AcSystem);
    set(Word::Module_Type, T("Module Type"), T("Module_Option"), "", 1, 2, K::Module_Type);
    set(Word::Unused_Setting, T("reserved"), {}, "", 0, 0, K::Reserved, M::None);
    for (int w = 74; w <= 86; ++w) set(w, T("reserved"), {}, "", 0, 0, K::Reserved, M::None);
    for (int w = 88; w <= 110; ++w) set(w, T("reserved"), {}, "", 0, 0, K::Reserved, M::None);

    const char* curve_names[] = {"Engine temperature", "Oil pressure", "Configurable sensor 1", "Configurable sensor 2",
                                 "Configurable sensor 3"};
    const char* curve_tables[] = {"TemIn_Curves", "OilIn_Curves", "BA1In_Curves", "BA2In_Curves", "BA3In_Curves"};
    for (int input = 0; input < 5; ++input) {
        const int first = Word::First_Curve + 16 * input;
        for (int p = 0; p < 8; ++p) {
            set(first + p, QStringLiteral("%1 curve signal point %2").arg(QLatin1String(curve_names[input])).arg(p + 1),
                QLatin1String(curve_tables[input]), "x10", 0, 65535, K::Curve_Signal);
            set(first + 8 + p,
                QStringLiteral("%1 curve reading point %2").arg(QLatin1String(curve_names[input])).arg(p + 1),
                QLatin1String(curve_tables[input]), "", 0, 65535, K::Curve_Reading);
        }
    }
    for (int w = 0; w < Word_Count; ++w)
        if (rows[w].word != w || rows[w].meaning.isEmpty()) throw std::logic_error("configuration layout has a gap");
    return rows;
}

}  // namespace

const std::vector<Word_Layout>& Layout()
{
    static const std::vector<Word_Layout> rows = Build_Layout();
    return rows;
}

const Word_Layout& Layout_Of(int word) { return Layout().at(word); }

const Word_Layout* Layout_Of_Control(const QString& control)
{
    for (const Word_Layout& row : Layout())
        if (row.control == control) return &row;
    return nullptr;
}

bool Applies_To(int word, bool auto_start)
{
    return !(auto_start && Layout_Of(word).model == Model_Use::Amf_Only);
}

QString Load_Rating_Problem(int ct_primary, int full_load_rating, i18n::Language Language)
{
    static const i18n::Bilingual text{
        "the generator full-load rating (%1 A) may not exceed the CT primary (%2 A)",
        "发电满载额定值（%1 A）不得超过CT一次侧（%2 A）"};
    if (full_load_rating <= ct_primary) return {};
    return text.Pick(Language).arg(full_load_rating).arg(ct_primary);
}

}  // namespace config
