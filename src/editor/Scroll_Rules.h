#pragma once
#include <QString>

#include <optional>
#include <vector>

// The threshold and timer scroll bars: steps, legends and the rule that turns a value
// into the text of its value label.
namespace editor {

enum class Label_Rule {
    Whole,        // 276V
    Tenths,       // 55.0Hz
    Free,         // 14 Hz (the unit begins with a blank)
    Temperature,  // 98°C/208°F
    Oil_Pressure, // 103KPa/14.9PSI
    Overcurrent,  // 120%    600.0A
};

// A bar's rule, by the configuration word it shows (its range is that word's, from the layout).
struct Bar_Rule {
    int word;
    int large_step;
    Label_Rule text_rule;
    QString unit;
    QString min_legend;  // empty: no legends
    QString max_legend;
};

// Every bar, in the order the editor's pages show them.
const std::vector<Bar_Rule>& Bar_Rules();
// The rule of the bar that shows a word; null when the word has no bar.
const Bar_Rule* Bar_Rule_Of(int word);

// The value label's text. `full_load` is the generator full-load rating, for the overcurrent rule.
QString Scroll_Label_Text(const Bar_Rule& bar_rule, int value, double full_load = 0);

// A value the user typed for a bar, in the first unit its label shows (volts, seconds, °C, kPa,
// percent; tenths where the label shows tenths: "55.5" is 555): the bar's value, or nothing with
// `why` set when it is not a number or outside minimum..maximum (said in that unit).
struct Typed_Value {
    std::optional<int> value;
    QString why;
};
Typed_Value Typed_Scroll_Value(const Bar_Rule& bar_rule, const QString& typed, int minimum, int maximum,
                               bool chinese = false);

// v / 10 with one decimal, rounded halves away from zero, at least one digit before the point.
QString Tenths_Text(qint64 tenths);
// numerator / denominator in tenths, rounded halves away from zero.
QString Ratio_Tenths_Text(qint64 numerator, qint64 denominator);

}  // namespace editor
