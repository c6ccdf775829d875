#include "monitor/Live_Report.h"

#include "config/Module_Info.h"
#include "i18n/Language.h"


#include <algorithm>

namespace monitor {

namespace {

// The catalogue's indicators the model has, in its order: an input or relay output named and given
// its function by the configuration, when it is known.
void Add_Indicators(Live_Report& report, const Live_State& state, bool chinese)
{
    for (const Indicator_Row& row : Indicator_Rows()) {
        if (!Has_Indicator(row, state.auto_start)) continue;
        const QString key = QLatin1String(row.key);
        QString name = Name_Of(row, chinese), function;
        if (state.summary && row.input >= 0) {
            name = state.summary->input_captions[size_t(row.input)];
            function = state.summary->input_functions[size_t(row.input)];
        } else if (state.summary && row.output >= 0) {
            name = state.summary->output_captions[size_t(row.output)];
            function = state.summary->output_functions[size_t(row.output)];
        }
        if (row.source == Indicator_Source::Alarm) {
            report.indicators.push_back({key, name, row.kind, !report.normal});  // lit whenever NORMAL does not show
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
        report.readings.push_back(r);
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

QString Timestamp_With_Offset(const QDateTime& time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

namespace {
QByteArray Time_Or_Null(const QDateTime& time)
{
    return time.isValid() ? json::String(Timestamp_With_Offset(time)) : json::Null();
}

QByteArray Number_Or_Null(const std::optional<double>& number) { return number ? json::Number(*number) : json::Null(); }

// An object of objects by key, written member by member in key order: a poll's line has some thirty
// of them. `write` writes the members of one, in key order too.
template <class Item, class Write>
QByteArray Json_By_Key(std::vector<const Item*> items, Write write)
{
    std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->key < b->key; });
    QByteArray out;
    out.reserve(120 * qsizetype(items.size()) + 2);
    out += '{';
    for (const Item* item : items) {
        if (item != items.front()) out += ',';
        json::Append_String(out, item->key);
        out += ":{";
        write(out, *item);
        out += '}';
    }
    out += '}';
    return out;
}

QByteArray Json_Readings(const Live_State& state, const Live_Report& report)
{
    std::vector<const Reported_Reading*> readings;
    for (const Reported_Reading& r : report.readings) readings.push_back(&r);
    return Json_By_Key(readings, [&](QByteArray& out, const Reported_Reading& r) {
        if (r.validity == Validity::Stale) {
            out += "\"last_time\":";
            out += Time_Or_Null(state.measured_at);
            out += ",\"last_value\":";
            out += Number_Or_Null(r.last_number);
            out += ',';
        }
        out += "\"name\":";
        json::Append_String(out, r.name);
        out += ",\"raw\":[";
        for (qsizetype i = 0; i < r.raw.size(); ++i) {
            if (i) out += ',';
            json::Append_Integer(out, r.raw[i]);
        }
        out += "],\"text\":";
        json::Append_String(out, r.text);
        out += ",\"unit\":";
        json::Append_String(out, r.unit);
        out += ",\"validity\":";
        json::Append_String(out, Validity_Key(r.validity));
        out += ",\"value\":";
        out += Number_Or_Null(r.number);
    });
}

// The lamps, contacts or LEDs.
QByteArray Json_Indicators(const Live_Report& report, Indicator_Kind kind, bool current, bool known)
{
    std::vector<const Reported_Indicator*> indicators;
    for (const Reported_Indicator& i : report.indicators)
        if (i.kind == kind) indicators.push_back(&i);
    return Json_By_Key(indicators, [&](QByteArray& out, const Reported_Indicator& i) {
        if (!i.function.isEmpty()) {
            out += "\"function\":";
            json::Append_String(out, i.function);
            out += ',';
        }
        if (!current) {
            out += "\"last_on\":";
            out += known ? json::Bool(i.on) : json::Null();
            out += ",\"last_time\":";
            out += Time_Or_Null(report.status_at);
            out += ',';
        }
        out += "\"name\":";
        json::Append_String(out, i.name);
        out += ",\"on\":";
        out += current ? json::Bool(i.on) : json::Null();
    });
}

QByteArray Json_Lists(const State_Lists& lists, bool current)
{
    const auto array = [current](const State_List& list) {
        if (!current) return json::Null();
        std::vector<QByteArray> entries;
        for (const List_Entry& e : list)
            entries.push_back(json::Object().Add(QStringLiteral("key"), json::String(e.key)).Add(QStringLiteral("name"), json::String(e.name)).Text());
        return json::Array(entries);
    };
    return json::Object()
        .Add(QStringLiteral("mains"), array(lists.mains))
        .Add(QStringLiteral("generator"), array(lists.generator))
        .Add(QStringLiteral("warnings"), array(lists.warnings))
        .Add(QStringLiteral("shutdowns"), array(lists.shutdowns))
        .Text();
}
}  // namespace

json::Object Json_Members(const Live_State& state, const Live_Report& report, const QDateTime& time)
{
    json::Object line;
    line.Add(QStringLiteral("time"), json::String(Timestamp_With_Offset(time)));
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
    line.Add(QStringLiteral("readings"), Json_Readings(state, report));
    line.Add(QStringLiteral("lamps"), Json_Indicators(report, Indicator_Kind::Lamp, current, known));
    line.Add(QStringLiteral("contacts"), Json_Indicators(report, Indicator_Kind::Contact, current, known));
    line.Add(QStringLiteral("leds"), Json_Indicators(report, Indicator_Kind::Led, current, known));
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
