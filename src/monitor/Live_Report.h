#pragma once
#include "i18n/Language.h"
#include "monitor/Catalogue.h"
#include "monitor/Json_Text.h"
#include "monitor/Live_State.h"
#include "monitor/Live_Presentation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The live state in words: every reading, lamp, contact and LED with a stable key, a name in the
// chosen language, its unit and the text the window shows. `kpl monitor` prints it as text, JSON
// and CSV rows.
namespace monitor {

struct Reported_Reading {
    QString key;    // stable: "generator_voltage_1", "power_factor", ...
    QString name;   // "Generator L1-N voltage"
    QString text;   // as the window shows it: "231", "0.85", "+++"; empty when stale or absent
    QString unit;   // "V", "°C", "" for none
    std::optional<double> number;  // the value at full resolution; empty without one (sensor fault, stale)
    Validity validity = Validity::Ok;
    QList<int> raw;                     // the register values
    std::optional<double> last_number;  // stale: the value of the last read that went through
    bool operator==(const Reported_Reading&) const = default;
};

struct Reported_Indicator {
    QString key;
    QString name;
    Indicator_Kind kind;
    bool on = false;  // lamp lit, contact closed, relay active
    QString function;  // inputs 1-6 and relay outputs 1-4: the configured function by key ("remote_start")
    bool operator==(const Reported_Indicator&) const = default;
};

struct Live_Report {
    std::vector<Reported_Reading> readings;
    std::vector<Reported_Indicator> indicators;
    bool normal = true;  // no alarm: NORMAL shows
    // Whether the indicators, `normal` and the state lists are current: false while the link is lost
    // (they are then the last known ones, read at `status_at`) and before the first status read.
    bool status_current = false;
    QDateTime status_at;
    bool identified = false;  // the controller was ever identified: it has a model and indicators
};

// Every reading of the last measurement read (none before the first); while the link is lost they
// are stale: no value and no text, the last value kept apart.
Live_Report Describe_Live_State(const Live_State& state, i18n::Language Language);

// The live state in titled groups of (name, "value unit") rows: the readings, the lamps, the inputs'
// contacts, the relay outputs, and the four state lists ("none" for an empty one).
struct Live_Section {
    QString title;
    std::vector<std::pair<QString, QString>> rows;
};
std::vector<Live_Section> Live_Sections(const Live_Report& report, const State_Lists& lists, i18n::Language Language);

// The report for people: one "name  value unit" line each, names padded to one column, then the
// four state lists.
QStringList Plain_Lines(const Live_Report& report, const State_Lists& lists, i18n::Language Language);

// The report for scripts, one object per poll (the keys are documented in the README), stamped with
// `time` and its UTC offset. A controller never identified has only its time and link; while the
// link is lost, readings, indicators, `normal` and the state lists carry no current value, the last
// known one and its time beside it.
json::Object Json_Members(const Live_State& state, const Live_Report& report, const QDateTime& time);

// What one controller's last line said, reading by reading and indicator by indicator: one that did
// not change since (most of them, most polls) is copied from it instead of written again. The line
// is the same with or without it; each controller needs its own.
class Json_Memory {
public:
    Json_Memory();
    ~Json_Memory();
    Json_Memory(const Json_Memory&) = delete;
    Json_Memory& operator=(const Json_Memory&) = delete;
    struct Parts;

private:
    friend json::Object Json_Members(const Live_State&, const Live_Report&, const QDateTime&, Json_Memory&);
    std::unique_ptr<Parts> parts_;
};
json::Object Json_Members(const Live_State& state, const Live_Report& report, const QDateTime& time, Json_Memory& memory);
// "2026-12-14T02:58:57.448+08:00".
QString Timestamp_With_Offset(const QDateTime& time);

// A CSV log: the header once, then one row per tick with the link's state; a reading without a
// value now (stale, absent) is an empty field.
QString Csv_Header(bool auto_start);
QString Csv_Row(const Live_Report& report, bool auto_start, bool link_lost, const QDateTime& time);

}  // namespace monitor
