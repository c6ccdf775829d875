#pragma once
#include "i18n/Language.h"
#include "curves/SenderCurve.h"
#include "config/ConfigImage.h"

#include <QString>

#include <optional>
#include <vector>

// A configuration as the editor shows it: every field with its editor label and its value text.
namespace config {

struct Field_Text {
    QString key;          // stable, from the English label: "start_delay", "engine_temperature_curve_signal"
    int word = -1;        // -1 for a curve line
    int raw = 0;
    QString page;         // the editor page that shows it: "Timers › Start Timers"
    QString label;
    QString text;
    bool out_of_range = false;
    std::optional<curves::Curve_Input> curve;  // the sender of a curve line
};

// The stable key of a word's field ("start_delay"), and the word of a key.
QString Word_Key(int word);
std::optional<int> Word_Of_Key(const QString& key);
// The key of a sender curve as a whole ("engine_temperature_curve"), and the curve of a key.
QString Curve_Key(curves::Curve_Input input);
std::optional<curves::Curve_Input> Curve_Of_Key(const QString& key);

// The editor's label of a word in the chosen language.
QString Word_Label(int word, i18n::Language Language);
// The name of a sender curve in the chosen language ("Engine temperature").
QString Curve_Name(curves::Curve_Input input, i18n::Language Language);
// The model's name as the editor's module-type buttons give it ("AMF Module"; in Chinese not the
// module information's name).
QString Module_Option_Text(bool auto_start, i18n::Language Language);

std::vector<Field_Text> Describe_Config(const ConfigImage& image, i18n::Language Language);

// The editor pages in the order of its tabs, each as "Page › Inner page" where it has inner tabs.
QStringList Editor_Pages(i18n::Language Language);

// One field that two configurations hold differently, with both values as the editor shows them.
struct Field_Difference {
    QString page;
    QString label;
    QString left, right;  // "" on the side where a curve line is not in use
    int word = -1;        // -1 for a curve line
    std::optional<curves::Curve_Input> curve;
    QString key;  // the field's key, as `kpl get` and `set` name it
};

// Every field whose value differs, in the editor's order (words, then the curves in use).
std::vector<Field_Difference> Compare_Configs(const ConfigImage& left, const ConfigImage& right,
                                              i18n::Language Language);

}  // namespace config
