/*
 * Decodes the coil bits of a status reply into indicator values, the inhibit-load caption and four
 * lists of active states. Decode_Status cuts the reply to the bytes that matter, and Pass walks
 * the common table, then the model's table, then the indicator rows. The view is built afresh for
 * each reply, while the lists belong to the caller and carry over, so a state that stays set keeps
 * its place in its list. Lists are matched by displayed name, which makes the texts in the tables
 * part of the logic.
 */
#include "monitor/Status_Display.h"

#include "i18n/Language.h"
#include "monitor/Catalogue.h"

#include <vector>

namespace monitor {

namespace {
enum class List { Mains, Gens, Warn, Shutdown, None };

// One meaning of a coil. The list can depend on the language: coil 9 is a warning in English and a
// shutdown in Chinese, and coil 12 is the other way round. A coil may have two rows, which puts it
// in two lists at once.
struct Entry {
    int coil;
    List list_en;
    List list_zh;
    // The stable key is made from this text for both languages, so rewording it also changes the
    // key.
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

// The numbers from 22 on are not shared between the models: coil 23 is a mains over voltage here
// and a generator under voltage in the auto-start table. Coil 29 has two rows, one for the
// generator list and one for the shutdowns.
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

// No row here goes to the mains list. Many meanings return under lower numbers, such as "Over
// current stop" at 57 instead of 68, and coil 24 is the one with two rows.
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

// Returns a reference into the caller's lists, so what is added or removed through it lasts beyond
// the pass.
State_List& List_Of(State_Lists& lists, List list)
{
    switch (list) {
    case List::Mains: return lists.mains;
    case List::Gens: return lists.generator;
    case List::Warn: return lists.warnings;
    default: return lists.shutdowns;
    }
}

// An entry with its list entries in both languages, made once: every poll goes through all of them.
struct Meaning {
    // Points into one of the constant tables, which live as long as the program.
    const Entry* entry;
    // Both carry the same key, and only the name differs.
    List_Entry english, chinese;
};
// Takes the table by reference, which gives its length and keeps the stored entry pointers aimed
// at the table itself rather than at a copy.
template <size_t N>
std::vector<Meaning> Meanings_Of(const Entry (&entries)[N])
{
    std::vector<Meaning> meanings;
    for (const Entry& e : entries)
        meanings.push_back({&e, {i18n::Key_Of(e.en), QString::fromUtf8(e.en)}, {i18n::Key_Of(e.en), QString::fromUtf8(e.zh)}});
    return meanings;
}
const std::vector<Meaning>& Common_Meanings()
{
    // Built on the first call and shared by every later one.
    static const std::vector<Meaning> meanings = Meanings_Of(Common_Entries);
    return meanings;
}
const std::vector<Meaning>& Model_Meanings(bool auto_start)
{
    // The first call builds both models' tables, whichever is asked for. The trailing underscore
    // is needed because `asm` is a C++ keyword.
    static const std::vector<Meaning> amf = Meanings_Of(Amf_Entries), asm_ = Meanings_Of(Auto_Start_Entries);
    return auto_start ? asm_ : amf;
}

// The entries' coils in order (the common ones, 1 to 20, come before the model's, from 22 on): each
// set coil's entry added once to its list, each clear one's taken out.
void Pass(QByteArrayView coils, bool chinese, bool auto_start, State_Lists& lists, Status_View& view)
{
    // Coils are packed eight to a byte from byte 3, lowest bit first: coil 10 is bit 2 of byte 4,
    // and coil 68 is bit 4 of byte 11. A coil beyond the end of a short reply reads as clear. The
    // number must not be negative, which the indicator loop checks before it calls.
    const auto bit = [&](int n) {
        const int index = 3 + n / 8;
        return index < coils.size() && (static_cast<uint8_t>(coils[index]) >> (n % 8)) & 1;
    };
    // The highest coil in each model's table. Coil 57 lies in byte 10, so an auto-start pass never
    // reads byte 11.
    const int last = auto_start ? 57 : 68;
    const auto list_op = [&](const Meaning& m) {
        if (m.entry->coil > last) return;
        const bool set = bit(m.entry->coil);
        State_List& list = List_Of(lists, chinese ? m.entry->list_zh : m.entry->list_en);
        // Names must be unique within a list in each language. If two coils of one list shared a
        // name, the clear one coming later would take out the entry that the set one had just
        // added.
        const List_Entry& named = chinese ? m.chinese : m.english;
        if (set) Add_Once(list, named);
        else if (!list.isEmpty()) Remove_All(list, named.name);  // most are empty, every poll
    };
    view.alarm = bit(0);  // an alarm is active
    for (const Meaning& m : Common_Meanings()) {
        list_op(m);
        // "Emergency stop from PC" replaces the plain emergency stop.
        if (m.entry->coil == 10 && bit(10)) {
            // These texts must equal the names of coil 8 in the table, since removal goes by name.
            // Coil 8 has to come before coil 10 there: with both set, its entry is added first and
            // then removed here, whereas in the opposite order it would be added back.
            static const QString plain[] = {QStringLiteral("Emergency stop"), QString::fromUtf8("紧急停机")};
            Remove_All(List_Of(lists, List::Shutdown), plain[chinese ? 1 : 0]);
        }
    }
    for (const Meaning& m : Model_Meanings(auto_start)) list_op(m);
    const bool inhibit_load = bit(Inhibit_Load_Status_Coil(auto_start));
    view.inhibit_load_on = inhibit_load;
    view.inhibit_caption = Inhibit_Caption(inhibit_load, auto_start, chinese ? i18n::Language::Chinese : i18n::Language::English);
    // The lamps, contacts and LEDs of the catalogue's rows, each from its coils in order.
    for (const Indicator_Row& row : Indicator_Rows()) {
        // A row skipped here leaves no key in the view, which differs from a value of false.
        if (row.source != Indicator_Source::Coil || !Has_Indicator(row, auto_start)) continue;
        // All coils of a row write to the same key, so the last one in range decides the value.
        // Negative numbers are passed over. On an inverted row a clear coil gives true.
        for (int coil : auto_start ? row.asm_coils : row.amf_coils)
            if (coil >= 0 && coil <= last) view.indicators[Key_Of(row)] = bit(coil) != row.inverted;
    }
}
}  // namespace

// Compares names only. An entry already present keeps its position and its key.
void Add_Once(State_List& list, const List_Entry& entry)
{
    for (const List_Entry& e : list)
        if (e.name == entry.name) return;
    list.append(entry);
}

// Leaves the list as it is when no entry has the name.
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

// Follows the list's order, so a key and the name at the same index belong to one entry.
QStringList Keys(const State_List& list)
{
    QStringList keys;
    for (const List_Entry& e : list) keys << e.key;
    return keys;
}

// The caption names what pressing the button would do next, so an active inhibit gives the cancel
// wording. The model matters only in that case, and a missing model counts as not auto-start.
QString Inhibit_Caption(bool on, std::optional<bool> auto_start, i18n::Language Language)
{
    static const i18n::Bilingual off{"Inhibit load", "禁止带载"}, cancel{"Cancel Inhibit load", "取消禁止带载"},
        cancel_auto_start{"Canel Inhibit load", "取消禁止带载"};
    if (!on) return off.Pick(Language);
    return (auto_start.value_or(false) ? cancel_auto_start : cancel).Pick(Language);
}

// Pass the same lists for each reply, and stay with one language while they hold entries: a clear
// coil removes by the name in the current language and would not find an entry added in the other.
// A reply shorter than 12 bytes is taken whole, because first() must not be asked for more than
// there is.
Status_View Decode_Status(QByteArrayView reply, i18n::Language Language, bool auto_start, State_Lists& lists)
{
    Status_View view;
    const bool chinese = i18n::Is_Chinese(Language);
    // Bytes 3 to 11 only; in the auto-start reply byte 11 is a checksum byte, which no coil reaches.
    const QByteArrayView coils = reply.first(std::min<qsizetype>(reply.size(), 12));
    Pass(coils, chinese, auto_start, lists, view);
    return view;
}

}  // namespace monitor
