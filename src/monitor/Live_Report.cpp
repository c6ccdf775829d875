#include "monitor/Live_Report.h"

#include "config/Module_Info.h"
#include "i18n/Language.h"

#include <QDate>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace monitor {

namespace {

// The catalogue's indicators the model has, in its order: an input or relay output named and given
// its function by the configuration, when it is known.
void Add_Indicators(Live_Report& report, const Live_State& state, bool chinese)
{
    for (const Indicator_Row& row : Indicator_Rows()) {
        if (!Has_Indicator(row, state.auto_start)) continue;
        const QString& key = Key_Of(row);
        QString name = Name_Of(row, chinese), function;
        if (state.summary && row.input >= 0) {
            name = state.summary->input_captions[size_t(row.input)];
            function = state.summary->input_functions[size_t(row.input)];
        } else if (state.summary && row.output >= 0) {
            name = state.summary->output_captions[size_t(row.output)];
            function = state.summary->output_functions[size_t(row.output)];
        }
        if (row.source == Indicator_Source::Alarm) {
            report.indicators.push_back({key, name, row.kind, !report.normal, {}});  // lit whenever NORMAL does not show
            continue;
        }
        if (const auto it = state.indicators.constFind(key); it != state.indicators.cend())
            report.indicators.push_back({key, name, row.kind, *it, function});
    }
}

}  // namespace

Live_Report Describe_Live_State(const Live_State& state, i18n::Language Language)
{
    const bool chinese = i18n::Is_Chinese(Language);
    Live_Report report;
    report.readings.reserve(state.measurements.size());
    report.indicators.reserve(Indicator_Rows().size());
    for (const Reading& m : state.measurements) {
        Reported_Reading r;
        r.key = m.key;
        r.name = Reading_Name(m.key, state.display, chinese);
        r.unit = m.unit;
        r.raw = m.raw;
        r.validity = m.validity;
        if (state.link_lost && m.validity != Validity::Absent) {
            r.validity = Validity::Stale;
            r.last_number = m.value;
        } else {
            r.text = Report_Text(m);
            r.number = m.value;
        }
        report.readings.push_back(std::move(r));
    }
    report.normal = !state.alarm.value_or(false);
    report.status_at = state.status_at;
    report.status_current = !state.link_lost && state.status_at.isValid();
    report.identified = state.configuration.has_value();
    Add_Indicators(report, state, chinese);
    return report;
}

namespace {
// The local wall-clock time without its offset, whether the time is kept as local time or as an
// offset from UTC.
QString Timestamp(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")); }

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

std::vector<Live_Section> Live_Sections(const Live_Report& report, const State_Lists& lists, i18n::Language Language)
{
    const bool chinese = i18n::Is_Chinese(Language);
    static const i18n::Bilingual titles[] = {{"Readings", "测量值"}, {"Lamps", "指示灯"}, {"Inputs", "输入"},
                                             {"Relay outputs", "继电器输出"}, {"State lists", "状态列表"}};
    static const i18n::Bilingual list_names[] = {
        {"Mains state", "市电状态"}, {"Generator state", "油机状态"}, {"Warnings", "警告"}, {"Shutdowns", "停机"}};
    static const i18n::Bilingual none{"none", "无"};
    const State_List* list_entries[] = {&lists.mains, &lists.generator, &lists.warnings,
                                        &lists.shutdowns};
    std::vector<Live_Section> sections(5);
    for (size_t k = 0; k < sections.size(); ++k) sections[k].title = titles[k].Pick(chinese);
    for (const Reported_Reading& r : report.readings)
        if (r.validity != Validity::Absent)
            sections[0].rows.emplace_back(r.name, r.unit.isEmpty() || r.text.isEmpty() ? r.text : r.text + QLatin1Char(' ') + r.unit);
    for (const Reported_Indicator& i : report.indicators)
        sections[1 + static_cast<int>(i.kind)].rows.emplace_back(i.name, State_Word(i, chinese));
    for (int k = 0; k < 4; ++k) {
        const QStringList names = Names(*list_entries[k]);
        sections[4].rows.emplace_back(list_names[k].Pick(chinese), names.isEmpty() ? none.Pick(chinese) : names.join(QStringLiteral("; ")));
    }
    return sections;
}

QStringList Plain_Lines(const Live_Report& report, const State_Lists& lists, i18n::Language Language)
{
    std::vector<std::pair<QString, QString>> rows;
    for (const Live_Section& section : Live_Sections(report, lists, Language))
        rows.insert(rows.end(), section.rows.begin(), section.rows.end());
    // Padded by the columns a name takes on a terminal, not its characters: Chinese ones take two.
    int width = 0;
    for (const auto& row : rows) width = std::max(width, i18n::Display_Width(row.first));
    QStringList lines;
    for (const auto& [name, value] : rows)
        lines << (name + QString(width + 2 - i18n::Display_Width(name), QLatin1Char(' ')) + value).trimmed();
    return lines;
}

namespace {
// "2026-12-14T02:58:57.448+08:00", "Z" for UTC: Qt's ISO form with milliseconds, written by hand
// for the years 1 to 9999 (a poll's line carries one or two), by Qt for any other.
void Write_Iso_Time(json::Writer& out, const QDateTime& time)
{
    if (!time.isValid()) return;  // as Qt writes it: nothing
    const int offset = time.offsetFromUtc();
    const qint64 local_ms = time.toMSecsSinceEpoch() + offset * qint64(1000);
    const qint64 day = local_ms >= 0 ? local_ms / 86400000 : (local_ms - 86399999) / 86400000;
    const qint64 ms_of_day = local_ms - day * 86400000;
    int year = 0, month = 0, date = 0;
    QDate::fromJulianDay(day + 2440588).getDate(&year, &month, &date);  // 2440588: 1970-01-01
    if (year < 1 || year > 9999) return out.Raw(time.toOffsetFromUtc(offset).toString(Qt::ISODateWithMs).toStdString());
    const auto put = [&out](qint64 value, int width) {
        char digits[4];
        for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
        out.Raw(std::string_view(digits, static_cast<size_t>(width)));
    };
    put(year, 4), out.Raw('-'), put(month, 2), out.Raw('-'), put(date, 2), out.Raw('T');
    put(ms_of_day / 3600000, 2), out.Raw(':'), put(ms_of_day / 60000 % 60, 2), out.Raw(':'), put(ms_of_day / 1000 % 60, 2);
    out.Raw('.'), put(ms_of_day % 1000, 3);
    if (offset == 0) return out.Raw('Z');
    out.Raw(offset > 0 ? '+' : '-');
    put(std::abs(offset) / 3600, 2), out.Raw(':'), put(std::abs(offset) / 60 % 60, 2);
}

void Write_Time(json::Writer& out, const QDateTime& time)
{
    out.Raw('"');
    Write_Iso_Time(out, time);
    out.Raw('"');
}

void Write_Time_Or_Null(json::Writer& out, const QDateTime& time)
{
    if (time.isValid()) Write_Time(out, time);
    else out.Raw("null");
}

void Write_Number_Or_Null(json::Writer& out, const std::optional<double>& number)
{
    if (number) out.Number(*number);
    else out.Raw("null");
}

std::string_view Bool_Or_Null(bool known, bool value) { return !known ? "null" : value ? "true" : "false"; }

// The places of the items in key order. A poll's objects have the same keys in the same order
// every time: the order is worked out once per list of keys and kept while the keys stay.
struct Key_Order {
    std::vector<QString> keys;
    std::vector<size_t> order;
};
template <class Item>
const std::vector<size_t>& In_Key_Order(const std::vector<const Item*>& items, Key_Order& known)
{
    const bool same = known.keys.size() == items.size() &&
                      std::equal(items.begin(), items.end(), known.keys.begin(), [](const Item* i, const QString& k) { return i->key == k; });
    if (!same) {
        known.keys.clear();
        for (const Item* item : items) known.keys.push_back(item->key);
        known.order.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) known.order[i] = i;
        std::sort(known.order.begin(), known.order.end(), [&](size_t a, size_t b) { return known.keys[a] < known.keys[b]; });
    }
    return known.order;
}

// A member of an object of objects, "key":{...}, as the last line wrote it, with what it was
// written from.
template <class Item, class Context>
struct Written_Member {
    Item item;
    Context context;  // what else the member says: times, whether the status is current
    QByteArray json;
};

// An object of objects by key, written member by member in key order: a poll's line has some thirty
// of them. `write` writes the members of one, in key order too, with what else it needs to say
// (`context`); a member written from the same item and context as in the last line is copied from it.
template <class Item, class Context, class Write>
QByteArray Json_By_Key(const std::vector<const Item*>& items, Key_Order& order, std::vector<Written_Member<Item, Context>>& last,
                       const Context& context, Write write)
{
    last.resize(items.size());
    json::Writer out(120 * qsizetype(items.size()) + 2);
    out.Raw('{');
    bool first = true;
    for (const size_t i : In_Key_Order(items, order)) {
        if (!std::exchange(first, false)) out.Raw(',');
        Written_Member<Item, Context>& member = last[i];
        if (member.json.isEmpty() || !(member.item == *items[i]) || !(member.context == context)) {
            json::Writer one(160);
            one.String(items[i]->key);
            one.Raw(":{");
            write(one, *items[i]);
            one.Raw('}');
            member = {*items[i], context, one.Take()};
        }
        out.Bytes(member.json);
    }
    out.Raw('}');
    return out.Take();
}

// What a reading's member says besides the reading: the time of the last value of a stale one.
struct Reading_Context {
    QDateTime last_time;
    bool operator==(const Reading_Context&) const = default;
};
// What an indicator's member says besides the indicator: whether its state is current or known,
// and the time of the last known.
struct Indicator_Context {
    bool current = false, known = false;
    QDateTime last_time;
    bool operator==(const Indicator_Context&) const = default;
};
}  // namespace

struct Json_Memory::Parts {
    Key_Order readings_order, indicators_order[3];
    std::vector<Written_Member<Reported_Reading, Reading_Context>> readings;
    std::vector<Written_Member<Reported_Indicator, Indicator_Context>> indicators[3];  // by kind
};
Json_Memory::Json_Memory() : parts_(std::make_unique<Parts>()) {}
Json_Memory::~Json_Memory() = default;

namespace {
QByteArray Json_Readings(const Live_State& state, const Live_Report& report, Json_Memory::Parts& memory)
{
    std::vector<const Reported_Reading*> readings;
    readings.reserve(report.readings.size());
    bool stale = false;
    for (const Reported_Reading& r : report.readings) {
        readings.push_back(&r);
        stale = stale || r.validity == Validity::Stale;
    }
    const Reading_Context context{stale ? state.measured_at : QDateTime()};
    return Json_By_Key(readings, memory.readings_order, memory.readings, context, [&](json::Writer& out, const Reported_Reading& r) {
        if (r.validity == Validity::Stale) {
            out.Raw("\"last_time\":");
            Write_Time_Or_Null(out, state.measured_at);
            out.Raw(",\"last_value\":");
            Write_Number_Or_Null(out, r.last_number);
            out.Raw(',');
        }
        out.Raw("\"name\":");
        out.String(r.name);
        out.Raw(",\"raw\":[");
        for (qsizetype i = 0; i < r.raw.size(); ++i) {
            if (i) out.Raw(',');
            out.Integer(r.raw[i]);
        }
        out.Raw("],\"text\":");
        out.String(r.text);
        out.Raw(",\"unit\":");
        out.String(r.unit);
        out.Raw(",\"validity\":");
        out.String(Validity_Key(r.validity));
        out.Raw(",\"value\":");
        Write_Number_Or_Null(out, r.number);
    });
}

// The lamps, contacts or LEDs.
QByteArray Json_Indicators(const Live_Report& report, Indicator_Kind kind, bool current, bool known, Json_Memory::Parts& memory)
{
    std::vector<const Reported_Indicator*> indicators;
    indicators.reserve(report.indicators.size());
    for (const Reported_Indicator& i : report.indicators)
        if (i.kind == kind) indicators.push_back(&i);
    const int k = static_cast<int>(kind);
    const Indicator_Context context{current, known, current ? QDateTime() : report.status_at};
    return Json_By_Key(indicators, memory.indicators_order[k], memory.indicators[k], context, [&](json::Writer& out, const Reported_Indicator& i) {
        if (!i.function.isEmpty()) {
            out.Raw("\"function\":");
            out.String(i.function);
            out.Raw(',');
        }
        if (!current) {
            out.Raw("\"last_on\":");
            out.Raw(Bool_Or_Null(known, i.on));
            out.Raw(",\"last_time\":");
            Write_Time_Or_Null(out, report.status_at);
            out.Raw(',');
        }
        out.Raw("\"name\":");
        out.String(i.name);
        out.Raw(",\"on\":");
        out.Raw(Bool_Or_Null(current, i.on));
    });
}

// The four state lists, in key order: generator, mains, shutdowns, warnings.
QByteArray Json_Lists(const State_Lists& lists, bool current)
{
    json::Writer out;
    const auto array = [&out, current](const State_List& list) {
        if (!current) return out.Raw("null");
        out.Raw('[');
        for (const List_Entry& e : list) {
            if (&e != &list.front()) out.Raw(',');
            out.Raw("{\"key\":");
            out.String(e.key);
            out.Raw(",\"name\":");
            out.String(e.name);
            out.Raw('}');
        }
        out.Raw(']');
    };
    out.Raw("{\"generator\":");
    array(lists.generator);
    out.Raw(",\"mains\":");
    array(lists.mains);
    out.Raw(",\"shutdowns\":");
    array(lists.shutdowns);
    out.Raw(",\"warnings\":");
    array(lists.warnings);
    out.Raw('}');
    return out.Take();
}

QByteArray Time_Or_Null(const QDateTime& time)
{
    json::Writer out(40);
    Write_Time_Or_Null(out, time);
    return out.Take();
}

QByteArray Time_String(const QDateTime& time)
{
    json::Writer out(40);
    Write_Time(out, time);
    return out.Take();
}
}  // namespace

QString Timestamp_With_Offset(const QDateTime& time)
{
    json::Writer out(40);
    Write_Iso_Time(out, time);
    return QString::fromLatin1(out.Take());
}

json::Object Json_Members(const Live_State& state, const Live_Report& report, const QDateTime& time)
{
    Json_Memory none;
    return Json_Members(state, report, time, none);
}

json::Object Json_Members(const Live_State& state, const Live_Report& report, const QDateTime& time, Json_Memory& memory)
{
    Json_Memory::Parts& last = *memory.parts_;
    json::Object line;
    line.Add(QStringLiteral("time"), Time_String(time));
    line.Add(QStringLiteral("link"), json::String(state.link_lost ? u"lost" : u"ok"));
    // Never identified: no model, no indicators, nothing to tell but the link.
    if (!report.identified) return line;
    // The status read's results (lamps, contacts, LEDs, NORMAL, the lists) are current only while the
    // link is; otherwise they stand beside a null as the last known, with their time.
    const bool current = report.status_current;
    const bool known = report.status_at.isValid();
    line.Add(QStringLiteral("model"), json::String(config::Model_Short_Name(state.auto_start)));
    line.Add(QStringLiteral("version"), json::String(state.version));
    line.Add(QStringLiteral("normal"), current ? json::Bool(report.normal) : json::Null());
    line.Add(QStringLiteral("readings"), Json_Readings(state, report, last));
    line.Add(QStringLiteral("lamps"), Json_Indicators(report, Indicator_Kind::Lamp, current, known, last));
    line.Add(QStringLiteral("contacts"), Json_Indicators(report, Indicator_Kind::Contact, current, known, last));
    line.Add(QStringLiteral("leds"), Json_Indicators(report, Indicator_Kind::Led, current, known, last));
    line.Add(QStringLiteral("lists"), Json_Lists(state.lists, current));
    if (!current) {
        line.Add(QStringLiteral("last_normal"), known ? json::Bool(report.normal) : json::Null());
        line.Add(QStringLiteral("last_lists"), known ? Json_Lists(state.lists, true) : json::Null());
        line.Add(QStringLiteral("last_status_time"), Time_Or_Null(report.status_at));
    }
    return line;
}

QString Csv_Header(bool auto_start)
{
    return QStringLiteral("time,link,") + Reading_Keys(auto_start).join(QLatin1Char(','));
}

QString Csv_Row(const Live_Report& report, bool auto_start, bool link_lost, const QDateTime& time)
{
    QStringList fields{Timestamp(time), link_lost ? QStringLiteral("lost") : QStringLiteral("ok")};
    for (const QString& key : Reading_Keys(auto_start)) {
        QString field;
        for (const Reported_Reading& r : report.readings)
            if (r.key == key) field = r.text;
        fields << Csv_Field(field);
    }
    return fields.join(QLatin1Char(','));
}

}  // namespace monitor
