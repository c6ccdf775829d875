#pragma once
#include "maintenance/Counter_Registers.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The measurement registers of both models as typed readings: each by its stable key, with the
// register values it comes from, its value at full resolution, its unit and whether it can be
// trusted. How a reading is shown lives in Live_Presentation.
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

struct Reading_Row;
// Whether a phase voltage's row is shown line to neutral: the mains' or the generator's mode.
bool Line_To_Neutral(const Reading_Row& row, const Display_Options& options);

enum class Validity {
    Ok,
    Sensor_Fault,  // the module reports the sender open or shorted ("+++" in the window)
    Invalid,       // packed-decimal registers (run time, energy, clock) with a digit above 9, or no date
    Stale,         // the last read failed: the value is the one before
    Absent,        // an input that is not configured, or a unit not chosen: nothing to show
};
// "ok", "sensor_fault", "invalid", "stale", "absent".
QString Validity_Key(Validity validity);

struct Reading {
    QString key;                  // "generator_voltage_1", "power_factor", ...
    QList<int> raw;               // the register values it comes from
    std::optional<double> value;  // in `unit`, at full resolution; empty when there is none
    QString unit;                 // "V", "°F", "h:min" (the value in minutes), "" for none
    int decimals = 0;             // as many as the window shows; -1: as many as the value needs
    Validity validity = Validity::Ok;
};
using Readings = std::vector<Reading>;

// Every reading of the model, in report order; the voltages follow the voltage modes.
Readings Decode_Readings(QByteArrayView reply, bool auto_start, const Display_Options& options);
// Null when the key is not among them.
const Reading* Find_Reading(const Readings& readings, const QString& key);

// The module's counters from a measurement reply, as numbers (empty where the module's digits are
// not decimal): run time in minutes, energy in kWh, the clock.
struct Counter_Readings {
    std::optional<qint64> run_time_minutes;
    std::optional<qint64> energy_kwh;
    std::optional<maintenance::Wall_Clock_Time> clock;
};
Counter_Readings Decode_Counters(QByteArrayView reply, bool auto_start);

}  // namespace monitor
