#pragma once
#include <QString>

#include <optional>
#include <span>

// What the controller says, one row per key: where each reading and indicator sits in the replies
// of each model, how it is scaled, named in both languages and written, and what an exporter makes
// of it. The decoders, the presentation, the live report (text, JSON, CSV), the trend and the MQTT
// discovery all read these rows; adding a reading or an indicator is adding a row.
namespace monitor {

// How a reading's register(s) become its value.
enum class Reading_Rule {
    Phase_Voltage,  // one of three phase voltages; line-to-line computed from two of them
    Scaled,         // the register divided by `divisor`, in `unit`
    Temperature,    // °C or °F as the configuration chooses; 65535 is a sensor fault
    Pressure,       // kPa, Bar or Psi as the configuration chooses; 65535 is a sensor fault
    Sensor_1,       // the configurable sensors: what each is depends on its configured type
    Sensor_2,
    Sensor_3,
    Run_Time,       // two packed-decimal registers: hours and minutes
    Energy,         // two packed-decimal registers: kWh
    Clock,          // three packed-decimal registers: second|minute, hour|day, month|year
};

// How a reading's text is written.
enum class Reading_Format {
    Fixed,      // the value rounded to its decimals, halves away from zero (or with as many as it needs)
    Truncated,  // whole units, the fraction dropped (line-to-line voltages)
    Run_Time,   // the packed digits "HHHHHH:MM"
    Energy,     // the number, or the packed digits when one is not decimal
    Clock,      // "HH:MM:SS" and "20YY-MM-DD"
};

struct Reading_Row {
    const char* key;
    int amf_register;     // index of its first register in the measurement reply; -1: the model has none
    int asm_register;
    Reading_Rule rule;
    int phase = 0;        // a phase voltage's phase, 1 to 3
    double divisor = 1;   // Scaled: the register over this, with `decimals` shown, in `unit`
    int decimals = 0;     //   (-1: as many as the value needs)
    const char* unit = "";
    const char* english = "";  // its name; %1: the phase pair of a voltage
    const char* chinese = "";  // UTF-8
    Reading_Format format = Reading_Format::Fixed;
    const char* fault_text = "";       // shown for a sensor fault
    const char* exporter_class = "";   // the device class an exporter gives it whatever its unit
};
std::span<const Reading_Row> Reading_Rows();
const Reading_Row* Reading_Row_Of(const QString& key);
// The register of a reading in a model's measurement reply (-1: none).
inline int Register_Of(const Reading_Row& row, bool auto_start) { return auto_start ? row.asm_register : row.amf_register; }

// How an exporter (MQTT discovery) takes a reading: its device class, state class and the unit's
// spelling; nothing for a reading without a number to plot (the run time as hours:minutes, the clock).
struct Exporter_Class {
    QString device_class, state_class, unit;
};
std::optional<Exporter_Class> Exporter_Class_Of(const QString& key, const QString& unit);

enum class Indicator_Kind { Lamp, Contact, Led };

// Where an indicator's state comes from: status coils, lit when set (or when clear, `inverted`), or
// the alarm coil (the alarm lamp is lit whenever NORMAL does not show).
enum class Indicator_Source { Coil, Alarm };

struct Indicator_Row {
    const char* key;
    Indicator_Kind kind;
    const char* english;  // as the window's label beside it reads
    const char* chinese;  // UTF-8
    // The status coils of each model that set it, in the order they are read (the later decides);
    // -1 where a model has none.
    int amf_coils[2];
    int asm_coils[2];
    bool inverted = false;
    Indicator_Source source = Indicator_Source::Coil;
    int input = -1;   // a digital input (0 to 5): named and given a function by the configuration
    int output = -1;  // a relay output (0 to 3): the same
};
std::span<const Indicator_Row> Indicator_Rows();

// A row's name in the language (a reading's with its %1 still in it), made once: every poll names
// every reading and indicator.
const QString& Name_Of(const Reading_Row& row, bool chinese);
const QString& Name_Of(const Indicator_Row& row, bool chinese);
// A row's key as a string, made once.
const QString& Key_Of(const Reading_Row& row);
const QString& Key_Of(const Indicator_Row& row);
// A reading's `unit` as a string, made once.
const QString& Unit_Of(const Reading_Row& row);

// Whether a model has the indicator.
bool Has_Indicator(const Indicator_Row& row, bool auto_start);

// The status coil of the inhibit-load state.
inline int Inhibit_Load_Status_Coil(bool auto_start) { return auto_start ? 49 : 60; }

}  // namespace monitor
