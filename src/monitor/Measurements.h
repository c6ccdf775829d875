#pragma once
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The measurement registers of both models, turned into the texts of the monitoring panel.
namespace monitor {

struct Display_Options {
    int temperature_unit = 0;         // Tem_unit_Combo: 0 degrees C, else degrees F
    int pressure_unit = 0;            // Press_unit_Combo: 0 kPa, 1 Bar, 2 Psi, else nothing new
    bool mains_line_to_neutral = true;  // Change_LN_Command(0) reads "L-L"
    bool gens_line_to_neutral = true;   // Change_LN_Command(1) reads "L-L"
    int BA1_Type = 0;
    int BA2_Type = 0;
    int BA3_Type = 0;
};

// Label objectName -> new text; a label that is not in the map keeps its text.
using Label_Texts = QHash<QString, QString>;

Label_Texts Set_Display_Value_331_A(QByteArrayView reply, const Display_Options& options);  // auto-start, 24 registers
Label_Texts Set_Display_Value_352_A(QByteArrayView reply, const Display_Options& options);  // AMF, 28 registers

// The module's counters from a measurement reply, as numbers (empty where the module's digits are
// not decimal): run time in minutes, energy in kWh, the clock.
struct Counter_Readings {
    std::optional<qint64> run_time_minutes;
    std::optional<qint64> energy_kwh;
    std::optional<QDateTime> clock;
};
Counter_Readings Decode_Counters(QByteArrayView reply, bool auto_start);

// Format helpers, shared with the tests.
QString Fixed(double value, int decimals);  // halves away from zero
QString Line_To_Line(int a, int b);

}  // namespace monitor
