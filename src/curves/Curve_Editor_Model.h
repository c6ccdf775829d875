#pragma once
#include "i18n/Language.h"
#include "curves/SenderCurve.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The graphical curve editors' logic: which curve is edited with which scale, captions and units,
// and the eight points as dot heights (readings) and signal texts. Positions are in twips, the
// unit of the editors' layout; the window only scales them to pixels.
namespace curves {

enum class Quantity { Temperature, Fuel_Level, Pressure, Charger_Voltage, None };
enum class Secondary { Fahrenheit, Bar_Psi, None };

struct Curve_Editor_Setup {
    QString object_name;     // "OPCurve" or "TemFuelCurve"
    Quantity quantity = Quantity::None;
    Secondary secondary = Secondary::None;
    int full_scale = 0;      // 0: no curve to edit
    QString signal_unit;     // "Vol" or "Ohms"
    QString unit_text;       // "Kpa", "°C", "%", "Vol"
    QString caption;
    QString title;
    QStringList axis_texts;  // top to bottom
    double plot_top = 0;     // T, twips
    double plot_height = 0;  // H, twips
    double plot_left = 0;
    double plot_width = 0;
    std::array<double, Curve_Points> columns{};  // centre x of each point, twips
    double window_width = 0;
    double window_height = 0;
    bool limit_signal_length = false;     // four characters, oil pressure editor only
    bool backspace_keeps_zero = false;    // oil pressure editor: a last backspace leaves "0"
    bool shortest_signal_on_ok = false;   // sensor 2's editor stores signals in shortest form
};

// The oil pressure editor for the sender at list position `entry`.
Curve_Editor_Setup Oil_Pressure_Setup(int entry, i18n::Language Language);
// The temperature and fuel editor for CurveSelect 1 to 4 (anything else: no curve) and `entry`.
Curve_Editor_Setup Temperature_Fuel_Setup(int CurveSelect, int entry, i18n::Language Language);
// The editor of an input's curve at list position `entry`: scale, units and title.
Curve_Editor_Setup Setup_Of(Curve_Input input, int entry, i18n::Language Language);

class Curve_Editor_Model {
public:
    Curve_Editor_Model(Curve_Editor_Setup setup, const SenderCurve& curve);

    const Curve_Editor_Setup& Setup() const { return setup_; }
    int SelectedPoint() const { return selected_; }
    double Dot_Y(int k) const { return y_[k]; }
    int Reading(int k) const;  // read back from the dot's height
    const QString& Signal(int k) const { return signals_[k]; }

    void Select(int k);
    void Set_Reading(int r);      // the selected point; clamped to 0..FullScale
    void Drag_To(double y);       // the selected dot follows the pointer within the plot
    void Key_Up();
    void Key_Down();
    void Key_Left();
    void Key_Right();
    void Set_Signal_Text(int k, const QString& text) { signals_[k] = text; }
    // Normalises the signal and keeps the signals in order. A signal that cannot be stored in a
    // configuration word goes back to what the field held before and the reason is returned.
    std::optional<QString> Leave_Signal(int k, i18n::Language Language);

    QString Signal_Display() const;                 // display_Ohms: "25 Ohms"
    std::pair<QString, QString> Secondary_Texts() const;  // OFPSI/Label3 and OFBAR/Label4; empty: hidden
    // What OK stores; empty: nothing to store. A reading the user did not move keeps its stored text
    // exactly, also one beyond the scale (its dot only shows at the edge).
    std::optional<SenderCurve> Result() const;

    double Y_Of(int reading) const;

private:
    Curve_Editor_Setup setup_;
    std::array<double, Curve_Points> y_{};
    std::array<QString, Curve_Points> signals_;
    std::array<QString, Curve_Points> kept_signals_;  // the last signals that fit a word
    std::array<QString, Curve_Points> stored_readings_;
    std::array<bool, Curve_Points> moved_{};
    int selected_ = 0;
};

// A signal field's number in shortest form ("007" -> "7", "12/5" -> "12", "" -> "0").
QString Normalised_Signal(const QString& text);
// Whether a typed character is accepted in a signal field ("." "/" and digits).
bool Signal_Key_Accepted(QChar c);

}  // namespace curves
