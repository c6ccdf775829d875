/*
 * Joins configuration word numbers to the object names of the controls that show them. Two tables,
 * one for words with a scroll bar row and one for words shown in other ways, are built at their
 * first use and stay unchanged until the program ends. The lookups by word and by control name
 * walk them from the front, the bar table first, so a word or name entered twice would answer with
 * its earliest row. The names are plain strings with no tie to the widgets, so a control renamed
 * in the window must be renamed here as well.
 */
#include "ui/Editor_Controls.h"

#include "config/Config_Layout.h"

#include <array>

namespace ui {

namespace {

// Indexed("ADJ_Label", 8) gives "ADJ_Label(8)". The lookups compare whole strings, so the index
// and its brackets are part of the name.
QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }
QString S(const char* s) { return QString::fromLatin1(s); }

std::vector<Bar_Controls> Build_Bars()
{
    std::vector<Bar_Controls> bars;
    // A threshold row: its legends are named after the bar, or are labels of their own.
    const auto threshold = [&](int word, const char* bar, const char* label, int caption, QString lo = {},
                               QString hi = {}) {
        // An empty lo replaces both legends, so a row with labels of its own must pass the two
        // together: a hi given alone would be overwritten. Word 10 passes neither and gets
        // "Gens_OV_HScroll_Min" and "Gens_OV_HScroll_Max".
        if (lo.isEmpty()) {
            lo = S(bar) + QStringLiteral("_Min");
            hi = S(bar) + QStringLiteral("_Max");
        }
        bars.push_back({word, S(bar), S(label), Indexed("Hard_Threshold_Label", caption), lo, hi});
    };
    threshold(2, "Mains_OV_HScroll", "Mains_OV_Label", 0, Indexed("ADJ_Label", 8), Indexed("ADJ_Label", 93));
    threshold(3, "Mains_LV_HScroll", "Mains_LV_Label", 1, Indexed("ADJ_Label", 11), Indexed("ADJ_Label", 94));
    threshold(10, "Gens_OV_HScroll", "Gens_OV_Label", 8);
    threshold(11, "Gens_LV_HScroll", "Gens_LV_Label", 9);
    threshold(4, "Mains_OF_HScroll", "Mains_OF_Label", 4, Indexed("ADJ_Label", 17), Indexed("ADJ_Label", 97));
    threshold(5, "Mains_LF_HScroll", "Mains_LF_Label", 5, Indexed("ADJ_Label", 19), Indexed("ADJ_Label", 98));
    threshold(12, "Gen_OF_Hscroll", "Gen_OF_Label", 6);
    threshold(13, "Gen_LF_Hscroll", "Gen_LF_Label", 7);
    threshold(44, "Bat_OV_HScroll", "Bat_OV_Label", 2);
    threshold(45, "Bat_LV_HScroll", "Bat_LV_Label", 3);
    threshold(32, "Gen_OS_Hscroll", "Gen_OS_Label", 11);
    threshold(33, "Gen_LS_Hscroll", "Gen_LS_Label", 10);
    threshold(43, "Low_Fuel_HScroll", "Low_Fuel_Label", 14);
    threshold(41, "High_Water_HScroll", "High_Water_Label", 13, Indexed("ADJ_Label", 118), Indexed("ADJ_Label", 121));
    threshold(39, "Low_Oil_Hscroll", "Low_Oil_Label", 12);
    threshold(46, "Charge_Volt_HScroll", "Charge_Volt_Label", 15);

    // The timers, by their place on their page.
    const std::array<int, 11> start_words{0, 1, 6, 7, 9, 19, 20, 22, 23, 28, 29};
    // A word's place in the array is the index of its controls: k = 2 ties word 6 to
    // "Start_Timers_HScroll(2)" and its value label "Start_Timers(2)". Moving an entry moves the
    // word to another row.
    for (int k = 0; k < int(start_words.size()); ++k)
        bars.push_back({start_words[k], Indexed("Start_Timers_HScroll", k), Indexed("Start_Timers", k),
                        Indexed("Start_Timer_Label", k), Indexed("time_min", k), Indexed("Label28", k)});
    const std::array<int, 10> load_words{8, 24, 25, 26, 27, 47, 21, 17, 40, 42};
    // The order is that of the rows, not of the numbers: word 47 stands at place 5 and so belongs
    // to "Load_Timers_HScroll(5)". Sorting the list would tie words to the wrong bars.
    for (int k = 0; k < int(load_words.size()); ++k)
        bars.push_back({load_words[k], Indexed("Load_Timers_HScroll", k), Indexed("Load_Timers", k),
                        Indexed("Load_Timer_Label", k), Indexed("Load_time_min", k), Indexed("Load_time_max", k)});
    // These words follow one another, so k = 0 to 5 gives words 54 to 59 without a list.
    for (int k = 0; k < 6; ++k)
        bars.push_back({54 + k, Indexed("Analog_Timers_HScroll", k), Indexed("Analog_Delay", k),
                        Indexed("Analog_Delay_Label", k), Indexed("Analog_min", k), Indexed("Analog_max", k)});
    // Rows without legends are added directly, because the threshold helper would make up "_Min"
    // and "_Max" names for them.
    bars.push_back({16, S("OICurrent_Trip"), S("OICurrent_Trip_Label"), Indexed("Label2", 66), {}, {}});
    bars.push_back({35, S("Gen_FDis"), S("Gen_FDis_Label"), Indexed("Label2", 69), {}, {}});
    bars.push_back({37, S("Gen_MagDis"), S("Gen_MagDis_label"), Indexed("Label2", 121), {}, {}});
    bars.push_back({36, S("BATDis"), S("BATDis_label"), Indexed("Label2", 70), {}, {}});
    return bars;
}

// The words shown by a control other than a bar, and the caption that names each.
struct Other_Control {
    int word;
    QString control, caption;
};

std::vector<Other_Control> Build_Others()
{
    namespace W = config::Word;
    // The module address is listed here although its control is a scroll bar, so a walk over
    // Every_Bar_Controls() does not meet "Soft_Addr_HScroll(1)".
    std::vector<Other_Control> others{
        {W::CT_Primary, S("CT_Prinary_Text"), Indexed("Label2", 62)},
        {W::Full_Load_Rating, S("Gen_FullLoad_Text"), Indexed("Label2", 63)},
        {18, S("StartNum_Text"), Indexed("Label2", 8)},
        {W::Crank_Disconnect_Mask, S("hide_Check"), S("Frame1")},
        {31, S("Magnetic_pickup"), Indexed("Label2", 1)},
        {34, S("Generator"), Indexed("Label2", 0)},
        {W::Fuel_Output, S("Edit_Oiloutputs"), S("Frame8")},
        {W::Module_Address, Indexed("Soft_Addr_HScroll", 1), Indexed("Frame2", 101)},
        {W::TemIn_Sender, S("Edit_TemIn_Combo"), Indexed("Label2", 5)},
        {W::OilIn_Sender, S("Edit_OilIn_Combo"), Indexed("Label2", 10)},
        {W::BA1In_Sender, S("Edit_BA1In_Combo"), Indexed("Label2", 6)},
        {W::BA2In_Sender, S("Edit_BA2In_Combo"), Indexed("Label2", 7)},
        {W::BA3In_Sender, S("Edit_BA3In_Combo"), Indexed("Label2", 9)},
        {W::Temperature_Unit, S("Tem_unit_Combo"), Indexed("Label2", 11)},
        {W::Pressure_Unit, S("Press_unit_Combo"), Indexed("Label2", 12)},
        {W::AC_System, S("Edit_Misc_ACsys_Combo"), Indexed("Label2", 4)},
        {W::Module_Type, S("Module_Option"), S("Frame3")}};
    // The words are counted on from the first input's, so the function words must stay
    // consecutive. All six lists share the caption "Frame2(16)"; the caption alone does not tell
    // which input is meant.
    for (int i = 0; i < 6; ++i)
        others.push_back({W::Digital_Input_Function_1 + i, Indexed("Edit_DIn_Combo", i), Indexed("Frame2", 16)});
    for (int i = 0; i < 4; ++i)
        others.push_back({W::Relay_Output_Function_1 + i, Indexed("Edit_Out_Combo", i), Indexed("Frame2", 18)});
    return others;
}

const std::vector<Other_Control>& Others()
{
    // A static inside the function is built at the first call, so the table is ready even for a
    // caller that runs during static initialisation.
    static const std::vector<Other_Control> others = Build_Others();
    return others;
}

}  // namespace

QStringList Bar_Controls::Names() const
{
    // The order is fixed: bar, value label, caption, then the legends. Word 16 gives
    // "OICurrent_Trip", "OICurrent_Trip_Label" and "Label2(66)".
    QStringList names;
    for (const QString& name : {bar, value_label, caption, min_legend, max_legend})
        if (!name.isEmpty()) names << name;
    return names;
}

const std::vector<Bar_Controls>& Every_Bar_Controls()
{
    static const std::vector<Bar_Controls> bars = Build_Bars();
    return bars;
}

const Bar_Controls* Bar_Controls_Of(int word)
{
    // The pointer leads into the static table and stays valid until the program ends. Callers must
    // test it, as null is the normal answer for a word without a bar row.
    for (const Bar_Controls& bar : Every_Bar_Controls())
        if (bar.word == word) return &bar;
    return nullptr;
}

QString Control_Of(int word)
{
    if (const Bar_Controls* bar = Bar_Controls_Of(word)) return bar->bar;
    for (const Other_Control& other : Others())
        if (other.word == word) return other.control;
    return {};
}

std::optional<int> Word_Of_Control(const QString& control)
{
    // The bar's own name is compared, not its value label, caption or legends. The match is exact,
    // including case and index: "hide_Check" finds its word, "hide_Check(1)" finds none. The
    // answer is an optional because 0 is a real word, that of "Start_Timers_HScroll(0)".
    for (const Bar_Controls& bar : Every_Bar_Controls())
        if (bar.bar == control) return bar.word;
    for (const Other_Control& other : Others())
        if (other.control == control) return other.word;
    return std::nullopt;
}

QString Caption_Of(int word)
{
    if (const Bar_Controls* bar = Bar_Controls_Of(word)) return bar->caption;
    for (const Other_Control& other : Others())
        if (other.word == word) return other.caption;
    return {};
}

}  // namespace ui
