/*
 * Holds the fixed table of scroll bars and converts a bar's whole-number value to label text and
 * typed text back to a value. A bar is found by its configuration word, and its text rule then
 * steers both directions. Under the tenths rule the value is ten times the number shown, so 555 is
 * "55.5". Typed text is checked against limits passed by the caller; the legends in the table are
 * display text only.
 */
#include "editor/Scroll_Rules.h"

#include <QRegularExpression>

#include <cmath>
#include <span>

namespace editor {

namespace {
using R = Label_Rule;

QString S(const char* s) { return QString::fromUtf8(s); }

std::vector<Bar_Rule> Build()
{
    std::vector<Bar_Rule> rules;
    const auto bar = [&](int word, int large, R rule, const char* unit, const char* lo = "", const char* hi = "") {
        rules.push_back({word, large, rule, S(unit), S(lo), S(hi)});
    };
    // Threshold 1
    bar(2, 50, R::Whole, "V", "30V", "360V");
    bar(3, 50, R::Whole, "V", "30V", "360V");
    bar(10, 50, R::Whole, "V", "30V", "360V");
    bar(11, 50, R::Whole, "V", "30V", "360V");
    // The large step counts in the bar's own value, so on a tenths bar 100 means 10.0 Hz.
    bar(4, 100, R::Tenths, "Hz", "0Hz", "75.0Hz");
    bar(5, 100, R::Tenths, "Hz", "0Hz", "75.0Hz");
    bar(12, 100, R::Tenths, "Hz", "0Hz", "75.0Hz");
    bar(13, 100, R::Tenths, "Hz", "0Hz", "75.0Hz");
    // Threshold 2
    bar(44, 10, R::Tenths, "V", "12V", "40V");
    bar(45, 10, R::Tenths, "V", "4V", "30V");
    bar(32, 100, R::Whole, "RPM", "0RPM", "6000RPM");
    bar(33, 100, R::Whole, "RPM", "0RPM", "6000RPM");
    bar(43, 10, R::Whole, "%", "0%", "100%");
    // The unit stays empty here and for oil pressure because those rules write both of their units
    // themselves.
    bar(41, 10, R::Temperature, "", "80°C", "140°C");
    bar(39, 10, R::Oil_Pressure, "", "0kPa", "400kPa");
    bar(46, 10, R::Tenths, "V", "0V", "30V");

    struct Timer {
        int word;
        int large;
        bool tenths;
        const char *lo, *hi;
    };
    const Timer start[] = {{0, 60, false, "0s", "9999s"},  {1, 60, false, "0s", "9999s"}, {6, 60, true, "0s", "999.9s"},
                           {7, 60, false, "0s", "9999s"},  {9, 1, true, "0s", "10s"},      {19, 10, false, "3s", "60s"},
                           {20, 10, false, "3s", "60s"},   {22, 60, false, "0s", "9999s"}, {23, 60, false, "3s", "9999s"},
                           {28, 10, false, "0s", "300s"},  {29, 10, false, "0s", "300s"}};
    const Timer load[] = {{8, 60, false, "0s", "9999s"},  {24, 60, false, "3s", "9999s"}, {25, 60, false, "0s", "9999s"},
                          {26, 10, false, "0s", "120s"},  {27, 10, false, "0s", "120s"},  {47, 1, false, "1s", "25s"},
                          {21, 1, false, "1s", "60s"},    {17, 1, false, "0s", "9999s"},  {40, 1, true, "0s", "20.0s"},
                          {42, 1, true, "0s", "20.0s"}};
    // The start timers go in before the load timers, since the order of the rules is the order
    // callers see.
    for (const auto& timers : {std::span<const Timer>(start), std::span<const Timer>(load)})
        for (const Timer& t : timers) bar(t.word, t.large, t.tenths ? R::Tenths : R::Whole, "s", t.lo, t.hi);
    for (int k = 0; k < 6; ++k) bar(54 + k, 1, R::Tenths, "s", "0s", "20s");  // the digital inputs' delays
    // Misc: the overcurrent trip and the crank-disconnect thresholds
    bar(16, 1, R::Overcurrent, "");
    bar(35, 1, R::Free, " Hz");
    bar(37, 1, R::Free, " RPM");
    bar(36, 1, R::Tenths, " V");
    return rules;
}
}  // namespace

// Built on the first call and never changed afterwards, so the pointers from Bar_Rule_Of stay
// valid while the program runs.
const std::vector<Bar_Rule>& Bar_Rules()
{
    static const std::vector<Bar_Rule> rules = Build();
    return rules;
}

const Bar_Rule* Bar_Rule_Of(int word)
{
    for (const Bar_Rule& s : Bar_Rules())
        if (s.word == word) return &s;
    return nullptr;
}

QString Ratio_Tenths_Text(qint64 numerator, qint64 denominator)
{
    // tenths = numerator * 10 / denominator, rounded halves away from zero
    const bool negative = (numerator < 0) != (denominator < 0);
    const qint64 n = std::llabs(numerator) * 10;
    const qint64 d = std::llabs(denominator);
    // Adds half a divisor before the whole-number division, without floating point. For 7250 /
    // 200, n is 72500 and (145000 + 200) / 400 is 363, shown as 36.3. The denominator must not be
    // 0.
    const qint64 tenths = (2 * n + d) / (2 * d);
    // The sign is dropped when the result rounds to zero, so -1 / 100 shows "0.0" and not "-0.0".
    return QStringLiteral("%1%2.%3").arg(negative && tenths ? "-" : "").arg(tenths / 10).arg(tenths % 10);
}

QString Tenths_Text(qint64 tenths) { return Ratio_Tenths_Text(tenths, 10); }

QString Scroll_Label_Text(const Bar_Rule& bar_rule, int v, double full_load)
{
    switch (bar_rule.text_rule) {
    case Label_Rule::Whole:
    case Label_Rule::Free:
        return QString::number(v) + bar_rule.unit;
    case Label_Rule::Tenths:
        return Tenths_Text(v) + bar_rule.unit;
    case Label_Rule::Temperature:
        // Cuts the fraction off, while the curve editor rounds its Fahrenheit text: 81°C is 177.8
        // and shows as 177°F.
        return QStringLiteral("%1°C/%2°F").arg(v).arg(static_cast<qint64>(std::trunc(v * 9.0 / 5.0 + 32)));
    case Label_Rule::Oil_Pressure:
        // 29 / 200 is the factor 0.145 from kPa to psi as a whole-number ratio, which keeps the
        // rounding exact.
        return QStringLiteral("%1KPa/%2PSI").arg(v).arg(Ratio_Tenths_Text(qint64(v) * 29, 200));
    case Label_Rule::Overcurrent: {
        // The value is a percentage of full load: 120 at a rating of 500 gives 600.0A. With the
        // default rating of 0 the label shows 0.0A.
        const double amps = full_load * v / 100.0;
        const qint64 tenths = static_cast<qint64>(std::floor(std::fabs(amps) * 10.0 + 0.5 + 1e-9));
        return QStringLiteral("%1%    %2A").arg(v).arg(Tenths_Text(amps < 0 ? -tenths : tenths));
    }
    }
    return {};
}

Typed_Value Typed_Scroll_Value(const Bar_Rule& bar_rule, const QString& typed, int minimum, int maximum, bool chinese)
{
    const int scale = bar_rule.text_rule == Label_Rule::Tenths ? 10 : 1;
    const auto in_unit = [scale](int value) {
        return scale == 10 ? Tenths_Text(value) : QString::number(value);
    };
    // The number and, if the user typed it too, the unit after it.
    static const QRegularExpression number(QStringLiteral("^\\s*(-?[0-9]+(?:[.,][0-9]+)?)\\s*[^0-9.,\\s]*\\s*$"));
    // Accepts "55.5", "55,5" and "55.5 Hz". The trailing unit is not compared with the bar's own,
    // and a full double label such as "98°C/208°F" does not match because of its second number.
    const QRegularExpressionMatch match = number.match(typed);
    Typed_Value result;
    if (!match.hasMatch()) {
        result.why = chinese ? QStringLiteral("“%1”不是数字").arg(typed) : QStringLiteral("\"%1\" is not a number").arg(typed);
        return result;
    }
    const double amount = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * scale;
    const qint64 value = static_cast<qint64>(std::floor(std::fabs(amount) + 0.5)) * (amount < 0 ? -1 : 1);
    // A number finer than the bar's step is refused, not rounded: "55.55" becomes 555.5, which is
    // half a step from 556. The small tolerance only absorbs binary noise from the multiplication.
    if (value < minimum || value > maximum || std::fabs(amount - double(value)) > 1e-6) {
        const QString range = in_unit(minimum) + QStringLiteral("–") + in_unit(maximum);
        const QString step = scale == 10 ? QStringLiteral(" (0.1)") : QString();
        result.why = chinese ? QStringLiteral("%1 不在 %2%3 范围内").arg(typed.trimmed(), range, step)
                             : QStringLiteral("%1 is not a value of %2%3").arg(typed.trimmed(), range, step);
        return result;
    }
    result.value = static_cast<int>(value);
    return result;
}

}  // namespace editor
