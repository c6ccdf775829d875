#include "editor/Scroll_Rules.h"

#include <QRegularExpression>

#include <cmath>

namespace editor {

namespace {
using R = Label_Rule;
using P = Editor_Page;

QString Idx(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }
QString S(const char* s) { return QString::fromUtf8(s); }

std::vector<Bar_Rule> Build()
{
    std::vector<Bar_Rule> rules;
    const auto threshold = [&](const char* bar, const char* label, int caption, int large, R rule,
                               const char* unit, const char* lo, const char* hi, QString lo_name, QString hi_name,
                               P page) {
        rules.push_back({S(bar), S(label), Idx("Hard_Threshold_Label", caption), large, rule, S(unit), S(lo),
                         S(hi), lo_name, hi_name, page});
    };
    const auto legend = [](const char* bar, const char* end) { return QStringLiteral("%1_%2").arg(S(bar), S(end)); };
#define LEGENDS(bar) legend(bar, "Min"), legend(bar, "Max")
    threshold("Mains_OV_HScroll", "Mains_OV_Label", 0, 50, R::Whole, "V", "30V", "360V", Idx("ADJ_Label", 8),
              Idx("ADJ_Label", 93), P::Threshold_1);
    threshold("Mains_LV_HScroll", "Mains_LV_Label", 1, 50, R::Whole, "V", "30V", "360V", Idx("ADJ_Label", 11),
              Idx("ADJ_Label", 94), P::Threshold_1);
    threshold("Gens_OV_HScroll", "Gens_OV_Label", 8, 50, R::Whole, "V", "30V", "360V",
              LEGENDS("Gens_OV_HScroll"), P::Threshold_1);
    threshold("Gens_LV_HScroll", "Gens_LV_Label", 9, 50, R::Whole, "V", "30V", "360V",
              LEGENDS("Gens_LV_HScroll"), P::Threshold_1);
    threshold("Mains_OF_HScroll", "Mains_OF_Label", 4, 100, R::Tenths, "Hz", "0Hz", "75.0Hz",
              Idx("ADJ_Label", 17), Idx("ADJ_Label", 97), P::Threshold_1);
    threshold("Mains_LF_HScroll", "Mains_LF_Label", 5, 100, R::Tenths, "Hz", "0Hz", "75.0Hz",
              Idx("ADJ_Label", 19), Idx("ADJ_Label", 98), P::Threshold_1);
    threshold("Gen_OF_Hscroll", "Gen_OF_Label", 6, 100, R::Tenths, "Hz", "0Hz", "75.0Hz",
              LEGENDS("Gen_OF_Hscroll"), P::Threshold_1);
    threshold("Gen_LF_Hscroll", "Gen_LF_Label", 7, 100, R::Tenths, "Hz", "0Hz", "75.0Hz",
              LEGENDS("Gen_LF_Hscroll"), P::Threshold_1);

    threshold("Bat_OV_HScroll", "Bat_OV_Label", 2, 10, R::Tenths, "V", "12V", "40V",
              LEGENDS("Bat_OV_HScroll"), P::Threshold_2);
    threshold("Bat_LV_HScroll", "Bat_LV_Label", 3, 10, R::Tenths, "V", "4V", "30V", LEGENDS("Bat_LV_HScroll"),
              P::Threshold_2);
    threshold("Gen_OS_Hscroll", "Gen_OS_Label", 11, 100, R::Whole, "RPM", "0RPM", "6000RPM",
              LEGENDS("Gen_OS_Hscroll"), P::Threshold_2);
    threshold("Gen_LS_Hscroll", "Gen_LS_Label", 10, 100, R::Whole, "RPM", "0RPM", "6000RPM",
              LEGENDS("Gen_LS_Hscroll"), P::Threshold_2);
    threshold("Low_Fuel_HScroll", "Low_Fuel_Label", 14, 10, R::Whole, "%", "0%", "100%",
              LEGENDS("Low_Fuel_HScroll"), P::Threshold_2);
    threshold("High_Water_HScroll", "High_Water_Label", 13, 10, R::Temperature, "", "80°C", "140°C",
              Idx("ADJ_Label", 118), Idx("ADJ_Label", 121), P::Threshold_2);
    threshold("Low_Oil_Hscroll", "Low_Oil_Label", 12, 10, R::Oil_Pressure, "", "0kPa", "400kPa",
              LEGENDS("Low_Oil_Hscroll"), P::Threshold_2);
    threshold("Charge_Volt_HScroll", "Charge_Volt_Label", 15, 10, R::Tenths, "V", "0V", "30V",
              LEGENDS("Charge_Volt_HScroll"), P::Threshold_2);
#undef LEGENDS

    struct Timer {
        int large;
        bool tenths;
        const char *lo, *hi;
    };
    const Timer start[] = {{60, false, "0s", "9999s"}, {60, false, "0s", "9999s"},
                           {60, true, "0s", "999.9s"}, {60, false, "0s", "9999s"},
                           {1, true, "0s", "10s"},      {10, false, "3s", "60s"},
                           {10, false, "3s", "60s"},     {60, false, "0s", "9999s"},
                           {60, false, "3s", "9999s"}, {10, false, "0s", "300s"},
                           {10, false, "0s", "300s"}};
    for (int k = 0; k < 11; ++k) {
        const Timer& t = start[k];
        rules.push_back({Idx("Start_Timers_HScroll", k), Idx("Start_Timers", k), Idx("Start_Timer_Label", k),
                         t.large, t.tenths ? R::Tenths : R::Whole, S("s"), S(t.lo), S(t.hi), Idx("time_min", k),
                         Idx("Label28", k), P::Start_Timers});
    }
    const Timer load[] = {{60, false, "0s", "9999s"}, {60, false, "3s", "9999s"},
                          {60, false, "0s", "9999s"}, {10, false, "0s", "120s"},
                          {10, false, "0s", "120s"},   {1, false, "1s", "25s"},
                          {1, false, "1s", "60s"},      {1, false, "0s", "9999s"},
                          {1, true, "0s", "20.0s"},    {1, true, "0s", "20.0s"}};
    for (int k = 0; k < 10; ++k) {
        const Timer& t = load[k];
        rules.push_back({Idx("Load_Timers_HScroll", k), Idx("Load_Timers", k), Idx("Load_Timer_Label", k),
                         t.large, t.tenths ? R::Tenths : R::Whole, S("s"), S(t.lo), S(t.hi), Idx("Load_time_min", k), Idx("Load_time_max", k), P::Load_Timers});
    }
    for (int k = 0; k < 6; ++k)
        rules.push_back({Idx("Analog_Timers_HScroll", k), Idx("Analog_Delay", k), Idx("Analog_Delay_Label", k), 1,
                         R::Tenths, S("s"), S("0s"), S("20s"), Idx("Analog_min", k), Idx("Analog_max", k),
                         P::Digital_Inputs});
    rules.push_back({S("OICurrent_Trip"), S("OICurrent_Trip_Label"), Idx("Label2", 66), 1, R::Overcurrent, {},
                     {}, {}, {}, {}, P::Misc});
    rules.push_back({S("Gen_FDis"), S("Gen_FDis_Label"), Idx("Label2", 69), 1, R::Free, S(" Hz"), {}, {}, {},
                     {}, P::Misc});
    rules.push_back({S("Gen_MagDis"), S("Gen_MagDis_label"), Idx("Label2", 121), 1, R::Free, S(" RPM"), {}, {},
                     {}, {}, P::Misc});
    rules.push_back({S("BATDis"), S("BATDis_label"), Idx("Label2", 70), 1, R::Tenths, S(" V"), {}, {}, {}, {},
                     P::Misc});
    return rules;
}
}  // namespace

const std::vector<Bar_Rule>& Bar_Rules()
{
    static const std::vector<Bar_Rule> rules = Build();
    return rules;
}

const Bar_Rule* Bar_Rule_Of(const QString& bar)
{
    for (const Bar_Rule& s : Bar_Rules())
        if (s.bar == bar) return &s;
    return nullptr;
}

QString Ratio_Tenths_Text(qint64 numerator, qint64 denominator)
{
    // tenths = numerator * 10 / denominator, rounded halves away from zero
    const bool negative = (numerator < 0) != (denominator < 0);
    const qint64 n = std::llabs(numerator) * 10;
    const qint64 d = std::llabs(denominator);
    const qint64 tenths = (2 * n + d) / (2 * d);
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
        return QStringLiteral("%1°C/%2°F").arg(v).arg(static_cast<qint64>(std::trunc(v * 9.0 / 5.0 + 32)));
    case Label_Rule::Oil_Pressure:
        return QStringLiteral("%1KPa/%2PSI").arg(v).arg(Ratio_Tenths_Text(qint64(v) * 29, 200));
    case Label_Rule::Overcurrent: {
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
    const QRegularExpressionMatch match = number.match(typed);
    Typed_Value result;
    if (!match.hasMatch()) {
        result.why = chinese ? QStringLiteral("“%1”不是数字").arg(typed) : QStringLiteral("\"%1\" is not a number").arg(typed);
        return result;
    }
    const double amount = match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * scale;
    const qint64 value = static_cast<qint64>(std::floor(std::fabs(amount) + 0.5)) * (amount < 0 ? -1 : 1);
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
