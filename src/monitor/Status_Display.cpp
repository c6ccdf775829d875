#include "monitor/Status_Display.h"

#include "i18n/Language.h"

namespace monitor {

namespace {
enum class List { Mains, Gens, Warn, Shutdown, None };

struct Entry {
    int coil;
    List list_en;
    List list_zh;
    const char* en;
    const char* zh;
};

// Coils 0 to 20 mean the same on both models.
const Entry Common_Entries[] = {
    {1, List::Shutdown, List::Shutdown, "High temperature stop", "水/缸温高报警停机"},
    {2, List::Shutdown, List::Shutdown, "Low oil pressure stop", "油压低报警停机"},
    {3, List::Shutdown, List::Shutdown, "over speed", "超速"},
    {4, List::Shutdown, List::Shutdown, "Auxiliary alarm", "外部停机报警"},
    {5, List::Shutdown, List::Shutdown, "Fail to start", "起动失败"},
    {6, List::Warn, List::Warn, "Fail to stop", "停机失败"},
    {7, List::Shutdown, List::Shutdown, "Loss of speed", "速度信号丢失"},
    {8, List::Shutdown, List::Shutdown, "Emergency stop", "紧急停机"},
    {9, List::Warn, List::Shutdown, "Charge alternator failure", "充电失败报警"},
    {10, List::Shutdown, List::Shutdown, "Emergency stop from PC", "遥控紧急停机"},
    {11, List::Warn, List::Warn, "Low fuel level", "发电机组燃油油位低"},
    {12, List::Shutdown, List::Warn, "Inhibit start", "禁止油机开机"},
    {13, List::Shutdown, List::Shutdown, "Generator voltage abnormal", "发电异常停机"},
    {14, List::Shutdown, List::Shutdown, "Under frequency", "欠频报警停机"},
    {15, List::Gens, List::Gens, "Crank success", "油机正在运行"},
    {16, List::Shutdown, List::Shutdown, "Under speed", "欠速报警停机"},
    {17, List::Gens, List::Gens, "Shutter is open", "进排风门打开"},
    {19, List::Gens, List::Gens, "Remote start", "自动开机"},
    {20, List::Gens, List::Gens, "Manual running", "手动开机"},
};

const Entry Amf_Entries[] = {
    {23, List::Mains, List::Mains, "Mains over voltage", "市电电压过高"},
    {24, List::Mains, List::Mains, "Mains under voltage", "市电电压过低"},
    {25, List::Gens, List::Gens, "Generator over voltage", "发电电压过高"},
    {26, List::Gens, List::Gens, "Generator under voltage", "发电电压过低"},
    {27, List::Mains, List::Mains, "Mains over frequency", "市电过频"},
    {28, List::Mains, List::Mains, "Mains under frequency", "市电欠频"},
    {29, List::Gens, List::Gens, "Generator over frequency", "发电过频"},
    {29, List::Shutdown, List::Shutdown, "Generator over frequency", "发电过频停机"},
    {30, List::Gens, List::Gens, "Generator under frequency", "发电欠频"},
    {31, List::Mains, List::Mains, "Mains phase loss", "市电缺相"},
    {32, List::Gens, List::Gens, "Generator miss phase", "发电缺相"},
    {33, List::Mains, List::Mains, "Mains reverse phase", "市电逆相序"},
    {34, List::Gens, List::Gens, "Generator reverse phase", "发电逆相序"},
    {35, List::Warn, List::Warn, "Battery over voltage", "电池电压过高"},
    {36, List::Warn, List::Warn, "Battery under voltage", "电池电压过低"},
    {37, List::Warn, List::Warn, "over current", "负载过流"},
    {38, List::Mains, List::Mains, "Mains closed", "市电供电"},
    {39, List::Gens, List::Gens, "Generator closed", "油机带载"},
    {40, List::Mains, List::Mains, "Mains lose", "市电断电"},
    {41, List::Gens, List::Gens, "Stop mode", "油机待命"},
    {58, List::Warn, List::Warn, "Auxiliary warning", "警告报警（不停机）"},
    {59, List::Warn, List::Warn, "Shutdown alarm", "停机报警"},
    {60, List::Warn, List::Warn, "Inhibit load", "禁止带载"},
    {61, List::Warn, List::Warn, "Auxiliary shutdown", "外部警告报警"},
    {62, List::Warn, List::Warn, "Low engine temperature input", "温度过低输入"},
    {63, List::Warn, List::Warn, "Breaker tripped  input", "开关脱扣输入"},
    {64, List::Warn, List::Warn, "High oil level input", "高机油压力输入"},
    {65, List::Warn, List::Warn, "Low fuel pressure input", "低燃油压力输入"},
    {66, List::Warn, List::Warn, "Generator breaker open", "发电输出开关断开"},
    {67, List::Warn, List::Warn, "Failed to sync", "并机失败"},
    {68, List::Shutdown, List::Shutdown, "Over current stop", "过流停机"},
};

const Entry Auto_Start_Entries[] = {
    {22, List::Gens, List::Gens, "Generator over voltage", "发电电压过高"},
    {23, List::Gens, List::Gens, "Generator under voltage", "发电电压过低"},
    {24, List::Gens, List::Gens, "Generator over frequency", "发电过频"},
    {24, List::Shutdown, List::Shutdown, "Generator over frequency", "发电过频停机"},
    {25, List::Gens, List::Gens, "Generator under frequency", "发电欠频"},
    {26, List::Gens, List::Gens, "Generator miss phase", "发电缺相"},
    {27, List::Gens, List::Gens, "Generator reverse phase", "发电逆相序"},
    {28, List::Warn, List::Warn, "Battery over voltage", "电池电压过高"},
    {29, List::Warn, List::Warn, "Battery under voltage", "电池电压过低"},
    {30, List::Warn, List::Warn, "over current", "负载过流"},
    {31, List::Gens, List::Gens, "Generator closed", "油机带载"},
    {32, List::Gens, List::Gens, "Stop mode", "油机待命"},
    {47, List::Warn, List::Warn, "Auxiliary warning", "警告报警（不停机）"},
    {48, List::Warn, List::Warn, "Shutdown alarm", "停机报警"},
    {49, List::Warn, List::Warn, "Inhibit load", "禁止带载"},
    {50, List::Warn, List::Warn, "Auxiliary shutdown", "外部警告报警"},
    {51, List::Warn, List::Warn, "Low engine temperature input", "温度过低输入"},
    {52, List::Warn, List::Warn, "Breaker tripped input", "开关脱扣输入"},
    {53, List::Warn, List::Warn, "High oil level input", "高机油压力输入"},
    {54, List::Warn, List::Warn, "Low fuel pressure input", "低燃油压力输入"},
    {55, List::Warn, List::Warn, "Generator breaker open", "发电输出开关断开"},
    {56, List::Warn, List::Warn, "Failed to sync", "并机失败"},
    {57, List::Shutdown, List::Shutdown, "Over current stop", "过流停机"},
};

// What a coil drives besides a list entry.
enum class Effect { Lamp, Contact, Inverted_Contact, Mains_Contact, Led, Inhibit };
struct Indicator {
    int coil;
    Effect effect;
    const char* target;  // a lamp or LED name, or the contact index as text
};

const Indicator Amf_Indicators[] = {
    {21, Effect::Lamp, "Test_Lamp(0)"},     {22, Effect::Lamp, "Test_Lamp(2)"},
    {38, Effect::Lamp, "Test_Lamp(1)"},     {39, Effect::Lamp, "Test_Lamp(3)"},
    {42, Effect::Contact, "0"},             {43, Effect::Contact, "1"},
    {44, Effect::Inverted_Contact, "6"},    {45, Effect::Contact, "5"},
    {46, Effect::Mains_Contact, ""},        {46, Effect::Lamp, "Test_Lamp(1)"},
    {47, Effect::Contact, "2"},             {48, Effect::Contact, "3"},
    {49, Effect::Contact, "4"},             {50, Effect::Led, "fuel_out_LED"},
    {51, Effect::Led, "start_out_LED"},     {52, Effect::Led, "OUT1_LED"},
    {53, Effect::Led, "Gens_Close_led"},    {54, Effect::Led, "Mains_Close_led"},
    {55, Effect::Led, "OUT2_LED"},          {56, Effect::Led, "OUT3_LED"},
    {57, Effect::Led, "OUT4_LED"},          {60, Effect::Inhibit, ""},
};

const Indicator Auto_Start_Indicators[] = {
    {21, Effect::Lamp, "Test_Lamp(2)"},  {31, Effect::Lamp, "Test_Lamp(3)"},  {33, Effect::Contact, "0"},
    {34, Effect::Contact, "1"},          {35, Effect::Inverted_Contact, "6"}, {36, Effect::Contact, "5"},
    {37, Effect::Contact, "2"},          {38, Effect::Contact, "3"},          {39, Effect::Contact, "4"},
    {40, Effect::Led, "fuel_out_LED"},   {41, Effect::Led, "start_out_LED"},  {42, Effect::Led, "OUT1_LED"},
    {43, Effect::Led, "Gens_Close_led"}, {44, Effect::Led, "OUT2_LED"},       {45, Effect::Led, "OUT3_LED"},
    {46, Effect::Led, "OUT4_LED"},       {49, Effect::Inhibit, ""},
};

State_List& List_Of(State_Lists& lists, List list)
{
    switch (list) {
    case List::Mains: return lists.MAINS_State_List;
    case List::Gens: return lists.GENS_State_List;
    case List::Warn: return lists.WARN_List;
    default: return lists.SHUTDOWN_List;
    }
}

template <size_t N, size_t M>
void Pass(QByteArrayView coils, bool chinese, bool auto_start, State_Lists& lists, Status_View& view,
          Colour alarm_lamp, const Entry (&entries)[N], const Indicator (&indicators)[M])
{
    const auto bit = [&](int n) {
        const int index = 3 + n / 8;
        return index < coils.size() && (static_cast<uint8_t>(coils[index]) >> (n % 8)) & 1;
    };
    const auto list_op = [&](const Entry& e, bool set) {
        State_List& list = List_Of(lists, chinese ? e.list_zh : e.list_en);
        const QString text = QString::fromUtf8(chinese ? e.zh : e.en);
        if (set) Add_Once(list, {i18n::Key_Of(e.en), text});
        else Remove_All(list, text);
    };
    const int last = auto_start ? 57 : 68;
    for (int n = 0; n <= last; ++n) {
        const bool set = bit(n);
        // Coils 0 to 20.
        if (n == 0) {
            view.visible[QStringLiteral("NORMAL_Label")] = !set;
            view.colours[QStringLiteral("Test_Misc_Lamp(5)")] =
                set ? (alarm_lamp == Colour::Red ? Colour::White : Colour::Red) : Colour::White;
        } else if (n == 18) {
            view.colours[QStringLiteral("Test_Misc_Lamp(0)")] = set ? Colour::Green : Colour::White;
            view.colours[QStringLiteral("Test_Misc_Lamp(1)")] = set ? Colour::White : Colour::Green;
        } else if (n == 19 || n == 20) {
            view.colours[n == 19 ? QStringLiteral("Test_Misc_Lamp(4)") : QStringLiteral("Test_Misc_Lamp(3)")] =
                set ? Colour::Green : Colour::White;
        }
        for (const Entry& e : Common_Entries)
            if (e.coil == n) {
                list_op(e, set);
                // "Emergency stop from PC" replaces the plain emergency stop.
                if (n == 10 && set) Remove_All(List_Of(lists, List::Shutdown), QString::fromUtf8(chinese ? "紧急停机" : "Emergency stop"));
            }
        for (const Entry& e : entries)
            if (e.coil == n) list_op(e, set);
        for (const Indicator& i : indicators) {
            if (i.coil != n) continue;
            const QString target = QLatin1String(i.target);
            switch (i.effect) {
            case Effect::Lamp: view.colours[target] = set ? Colour::Green : Colour::White; break;
            case Effect::Led: view.colours[target] = set ? Colour::Yellow : Colour::Button_Face; break;
            case Effect::Contact:
            case Effect::Inverted_Contact: {
                const bool closed = i.effect == Effect::Contact ? set : !set;
                view.visible[QStringLiteral("Line4(%1)").arg(target)] = closed;
                view.visible[QStringLiteral("Line3(%1)").arg(target)] = !closed;
                break;
            }
            case Effect::Mains_Contact:
                view.visible[QStringLiteral("Line7")] = set;
                view.visible[QStringLiteral("Line8")] = !set;
                break;
            case Effect::Inhibit:
                view.inhibit_load_on = set;
                if (chinese) view.inhibit_caption = QString::fromUtf8(set ? "取消禁止带载" : "禁止带载");
                else view.inhibit_caption = set ? (auto_start ? QStringLiteral("Canel Inhibit load")
                                                              : QStringLiteral("Cancel Inhibit load"))
                                                : QStringLiteral("Inhibit load");
                break;
            }
        }
    }
}
}  // namespace

void Add_Once(State_List& list, const List_Entry& entry)
{
    for (const List_Entry& e : list)
        if (e.name == entry.name) return;
    list.append(entry);
}

void Remove_All(State_List& list, const QString& name)
{
    list.removeIf([&](const List_Entry& e) { return e.name == name; });
}

QStringList Names(const State_List& list)
{
    QStringList names;
    for (const List_Entry& e : list) names << e.name;
    return names;
}

QStringList Keys(const State_List& list)
{
    QStringList keys;
    for (const List_Entry& e : list) keys << e.key;
    return keys;
}

Status_View Display_Status_331_352(QByteArrayView reply, const QString& Language, bool auto_start, State_Lists& lists,
                                   Colour alarm_lamp)
{
    Status_View view;
    const bool chinese = i18n::Is_Chinese(Language);
    // Bytes 3 to 11 only; in the auto-start reply byte 11 is a checksum byte, which no coil reaches.
    const QByteArrayView coils = reply.first(std::min<qsizetype>(reply.size(), 12));
    if (auto_start)
        Pass(coils, chinese, true, lists, view, alarm_lamp, Auto_Start_Entries, Auto_Start_Indicators);
    else
        Pass(coils, chinese, false, lists, view, alarm_lamp, Amf_Entries, Amf_Indicators);
    return view;
}

}  // namespace monitor
