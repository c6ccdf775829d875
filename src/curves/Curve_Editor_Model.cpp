/*
 * Keeps one curve's eight points while they are edited, as dot heights in twips and signal texts,
 * and turns them back into a SenderCurve. A setup function first fixes scale, units and plot
 * geometry; Y_Of and Reading then convert between readings and heights. Drags and the up and down
 * keys act on the selected point and flag it as moved, so Result can leave the other readings as
 * stored. Signal texts are taken in raw, so Leave_Signal must run on an edited field before Result
 * if its number is to fit and stay in order.
 */
#include "curves/Curve_Editor_Model.h"

#include "curves/Curve_Codec.h"
#include "i18n/Language.h"

#include <algorithm>
#include <cmath>

namespace curves {

namespace {
bool Chinese(i18n::Language Language) { return i18n::Is_Chinese(Language); }

// Skips leading blanks, takes digits with at most one point and stops at the first other
// character, so "12/5" gives 12 and "-3" gives 0. A text without a digit, such as "" or ".", also
// gives 0, so callers need no error path.
double Number_Of(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    QString literal;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) literal += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            literal += c;
        } else break;
    }
    return literal.isEmpty() || literal == QLatin1String(".") ? 0 : literal.toDouble();
}

// Divides in whole numbers from full scale down to 0, so steps should divide full_scale evenly:
// 1200 in 8 steps gives 1200, 1050, 900 and so on.
QStringList Axis(int full_scale, int steps)
{
    QStringList texts;
    for (int i = steps; i >= 0; --i) texts << QString::number(full_scale * i / steps);
    return texts;
}

// Rounds the magnitude and then puts the sign back, so halves go away from zero. The 1e-9 lifts a
// product that binary arithmetic left just under a half: 250 * 0.145 is 36.25 and shows as 36.3.
QString Fixed1(double v)
{
    const double tenths = std::floor(std::fabs(v) * 10.0 + 0.5 + 1e-9);
    return QString::number((v < 0 ? -tenths : tenths) / 10.0, 'f', 1);
}
}  // namespace

QString Normalised_Signal(const QString& text) { return Decimal_Text(Number_Of(text)); }

// Code points 46 to 57 are ".", "/" and the ten digits in one run. A "/" can be typed, but
// Number_Of stops reading there.
bool Signal_Key_Accepted(QChar c) { return c.unicode() >= 46 && c.unicode() <= 57; }

Curve_Editor_Setup Oil_Pressure_Setup(int entry, i18n::Language Language)
{
    Curve_Editor_Setup s;
    s.object_name = QStringLiteral("OPCurve");
    s.quantity = Quantity::Pressure;
    s.secondary = Secondary::Bar_Psi;
    s.full_scale = 1200;
    s.signal_unit = entry == 1 ? QStringLiteral("Vol") : QStringLiteral("Ohms");
    s.unit_text = QStringLiteral("Kpa");
    s.caption = Chinese(Language) ? QString::fromUtf8("油压传感器编辑") : QStringLiteral("Edit Custom Oil Pressure Sender");
    s.title = Chinese(Language) ? QString::fromUtf8("油压传感器曲线") : QStringLiteral("Oil pressure sender curve");
    s.axis_texts = Axis(1200, 8);
    s.plot_left = 645;
    s.plot_top = 420;
    s.plot_width = 4710;
    s.plot_height = 3315;
    s.columns = {660, 1196, 1791, 2387, 2982, 3577, 4170, 4770};
    s.window_width = 5790;
    s.window_height = 5550;
    s.limit_signal_length = true;
    s.backspace_keeps_zero = true;
    return s;
}

// CurveSelect picks the input and p the position in its sender list; together they decide
// quantity, scale and unit. The two lambdas fill the fields that temperature and pressure cases
// share, and a case may then overwrite one, as case 3 does with the signal unit.
Curve_Editor_Setup Temperature_Fuel_Setup(int CurveSelect, int p, i18n::Language Language)
{
    Curve_Editor_Setup s;
    s.object_name = QStringLiteral("TemFuelCurve");
    s.plot_left = 720;
    s.plot_width = 4680;
    s.plot_top = 720;
    s.plot_height = 2670;
    s.columns = {720, 1305, 1890, 2475, 3060, 3645, 4230, 4815};
    s.window_width = 5820;
    s.window_height = 5280;
    // full_scale is still 0 here, which the model takes as nothing to edit: drags are ignored and
    // Result is empty.
    if (CurveSelect < 1 || CurveSelect > 4) return s;  // no curve: the layout's starting state
    if (CurveSelect > 1) {
        s.plot_top -= 50;  // the plot grows upwards by 50 for the three sensors
        s.plot_height += 50;
    }
    const bool zh = Chinese(Language);
    const auto temperature = [&](int full_scale, bool volts, bool custom) {
        s.quantity = Quantity::Temperature;
        s.secondary = Secondary::Fahrenheit;
        s.full_scale = full_scale;
        s.signal_unit = volts ? QStringLiteral("Vol") : QStringLiteral("Ohms");
        s.unit_text = QStringLiteral("°C");
        s.caption = QStringLiteral("Edit Custom Temperature sender");
        s.title = QStringLiteral("Temperature sender curve");
        if (zh) {
            s.caption = QString::fromUtf8(custom ? "自定义温度传感器编辑" : "温度传感器编辑");
            s.title = QString::fromUtf8(custom ? "自定义温度传感器曲线" : "温度传感器曲线");
        }
    };
    const auto pressure = [&](Secondary secondary, bool sensor3) {
        s.quantity = Quantity::Pressure;
        s.secondary = secondary;
        s.full_scale = 1200;
        s.signal_unit = QStringLiteral("Vol");
        s.unit_text = QStringLiteral("Kpa");
        s.caption = zh ? QString::fromUtf8(sensor3 ? "压力传感器编辑" : "油压传感器编辑")
                       : QStringLiteral("Edit Custom Oil pressure sender");
        s.title = zh ? QString::fromUtf8(sensor3 ? "压力传感器曲线" : "油压传感器曲线")
                     : QStringLiteral("Oil pressure sender curve");
    };
    switch (CurveSelect) {
    case 1:
        temperature(250, p == 1, false);
        break;
    case 2:
        if (p == 2 || p == 4) {
            s.quantity = Quantity::Fuel_Level;
            s.secondary = Secondary::None;
            s.full_scale = 200;
            s.signal_unit = p == 2 ? QStringLiteral("Vol") : QStringLiteral("Ohms");
            s.unit_text = QStringLiteral("%");
            s.caption = zh ? QString::fromUtf8("燃油液位传感器编辑") : QStringLiteral("Edit Custom Fuel Level sender");
            s.title = zh ? QString::fromUtf8("燃油液位传感器曲线") : QStringLiteral("Fuel level sender curve");
        } else {
            temperature(200, p == 1, true);
        }
        break;
    case 3:
        if (p == 1 || p == 3) {
            pressure(Secondary::Bar_Psi, false);
            s.signal_unit = p == 1 ? QStringLiteral("Vol") : QStringLiteral("Ohms");
        } else {
            temperature(200, p == 2, true);
        }
        s.shortest_signal_on_ok = true;
        break;
    case 4:
        if (p == 1) {
            s.quantity = Quantity::Charger_Voltage;
            s.secondary = Secondary::None;
            s.full_scale = 50;
            s.signal_unit = s.unit_text = QStringLiteral("Vol");
            s.caption = zh ? QString::fromUtf8("充电机电压编辑") : QStringLiteral("Edit Charger D+(WL)");
            s.title = zh ? QString::fromUtf8("充电机电压曲线") : QStringLiteral(" Charger D+(WL) curve");
        } else {
            pressure(p == 2 ? Secondary::Bar_Psi : Secondary::None, true);
        }
        break;
    }
    s.axis_texts = Axis(s.full_scale, 5);
    return s;
}

Curve_Editor_Setup Setup_Of(Curve_Input input, int entry, i18n::Language Language)
{
    switch (input) {
    case Curve_Input::OilIn: return Oil_Pressure_Setup(entry, Language);
    case Curve_Input::TemIn: return Temperature_Fuel_Setup(1, entry, Language);
    case Curve_Input::BA1In: return Temperature_Fuel_Setup(2, entry, Language);
    case Curve_Input::BA2In: return Temperature_Fuel_Setup(3, entry, Language);
    case Curve_Input::BA3In: return Temperature_Fuel_Setup(4, entry, Language);
    }
    return {};
}

// Dots come from the stored readings, rounded to whole units and held to the scale, while the
// original texts stay beside them for Result. kept_signals_ starts with the curve's own texts, so
// the first refused entry has something to go back to.
Curve_Editor_Model::Curve_Editor_Model(Curve_Editor_Setup setup, const SenderCurve& curve) : setup_(std::move(setup))
{
    for (int k = 0; k < Curve_Points; ++k) {
        signals_[k] = kept_signals_[k] = curve.SignalPoints[k];
        stored_readings_[k] = curve.ReadingPoints[k];
        y_[k] = Y_Of(static_cast<int>(std::lround(Number_Of(curve.ReadingPoints[k]))));
    }
}

double Curve_Editor_Model::Y_Of(int r) const
{
    const int fs = setup_.full_scale;
    if (fs <= 0) return setup_.plot_top + setup_.plot_height;
    // Readings beyond the scale are held at its edges.
    r = std::clamp(r, 0, fs);
    // y grows downwards, so full scale lies at plot_top and 0 at the bottom. On the oil pressure
    // plot, 1034 of 1200 gives 420 + 166 * 3315 / 1200 = 878.575.
    return setup_.plot_top + double(fs - r) * setup_.plot_height / fs;
}

int Curve_Editor_Model::Reading(int k) const
{
    const int fs = setup_.full_scale;
    if (fs <= 0) return 0;
    // Flooring the distance shifts it by less than one twip. That is less than one unit as long as
    // the plot has more twips than units, so the outer floor gives back the reading that Y_Of was
    // given. For 878.575 the distance is 458, 1200 - 165.79 is 1034.21 and the result is 1034.
    const double d = std::floor(y_[k] - setup_.plot_top);
    return static_cast<int>(std::floor(fs - d * fs / setup_.plot_height + 1e-9));
}

void Curve_Editor_Model::Select(int k) { selected_ = std::clamp(k, 0, Curve_Points - 1); }

void Curve_Editor_Model::Set_Reading(int r)
{
    // Asking for the reading already shown must not set moved_, or a stored text beyond the scale
    // would be replaced by the edge value.
    if (setup_.full_scale <= 0 || r == Reading(selected_)) return;
    y_[selected_] = Y_Of(r);
    moved_[selected_] = true;
}

void Curve_Editor_Model::Drag_To(double y)
{
    if (setup_.full_scale <= 0) return;
    y_[selected_] = std::clamp(y, setup_.plot_top, setup_.plot_top + setup_.plot_height);
    // A drag counts as a move even when it ends on the same reading. The height is kept as
    // dragged, and Reading floors it to a whole unit.
    moved_[selected_] = true;
}

void Curve_Editor_Model::Key_Up()
{
    const int r = Reading(selected_);
    if (r < setup_.full_scale) Set_Reading(r + 1);
}

void Curve_Editor_Model::Key_Down()
{
    const int r = Reading(selected_);
    if (r > 0) Set_Reading(r - 1);
}

void Curve_Editor_Model::Key_Left() { Select(selected_ == 0 ? Curve_Points - 1 : selected_ - 1); }
void Curve_Editor_Model::Key_Right() { Select(selected_ == Curve_Points - 1 ? 0 : selected_ + 1); }

std::optional<QString> Curve_Editor_Model::Leave_Signal(int k, i18n::Language Language)
{
    if (!Encode_Signal(Normalised_Signal(signals_[k]))) {
        static const i18n::Bilingual refused{"%1: point %2 (%3) does not fit a configuration word; it is back to %4.",
                                       "%1：第%2点（%3）超出配置字范围，已恢复为%4。"};
        // Passing the typed and the kept text in one arg call keeps a "%4" inside the typed text
        // from being filled in as a placeholder.
        const QString why = refused.Pick(Language).arg(setup_.title.trimmed()).arg(k + 1).arg(signals_[k], kept_signals_[k]);
        signals_[k] = kept_signals_[k];
        return why;
    }
    signals_[k] = Normalised_Signal(signals_[k]);
    // Compared as numbers, because as text "9" would sort after "10". Between neighbours 15 and
    // 25, a typed 10 becomes 15 and a typed 30 becomes 25; the neighbours themselves do not move.
    if (k > 0 && Number_Of(signals_[k - 1]) > Number_Of(signals_[k])) signals_[k] = signals_[k - 1];
    if (k < Curve_Points - 1 && Number_Of(signals_[k + 1]) < Number_Of(signals_[k])) signals_[k] = signals_[k + 1];
    kept_signals_[k] = signals_[k];
    return std::nullopt;
}

QString Curve_Editor_Model::Signal_Display() const { return signals_[selected_] + QLatin1Char(' ') + setup_.signal_unit; }

std::pair<QString, QString> Curve_Editor_Model::Secondary_Texts() const
{
    const int r = Reading(selected_);
    switch (setup_.secondary) {
    case Secondary::Fahrenheit:
        return {QStringLiteral("%1°F").arg(static_cast<long long>(std::floor(r * 9.0 / 5.0 + 32 + 0.5))), {}};
    case Secondary::Bar_Psi:
        return {Fixed1(r / 100.0) + QStringLiteral("Bar"), Fixed1(r * 0.145) + QStringLiteral("Psi")};
    case Secondary::None:
        break;
    }
    return {};
}

std::optional<SenderCurve> Curve_Editor_Model::Result() const
{
    if (setup_.full_scale <= 0) return std::nullopt;
    SenderCurve curve;
    for (int k = 0; k < Curve_Points; ++k) {
        curve.ReadingPoints[k] = moved_[k] ? QString::number(Reading(k)) : stored_readings_[k];
        curve.SignalPoints[k] = setup_.shortest_signal_on_ok ? Normalised_Signal(signals_[k]) : signals_[k];
    }
    return curve;
}

}  // namespace curves
