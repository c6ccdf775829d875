/*
 * Translates readings and indicator states, which come by key, into texts, colours and visibility
 * by control name. Two constant tables hold the pairs, and the functions walk them without
 * touching a widget, so the caller applies the results. What the input does not contain is left
 * out of the result, which lets a control keep its present look. The alarm is handled apart from
 * the tables, because it comes as its own arguments. A new control needs only a table row, and
 * Bound_Control_Names() then lists it too.
 */
#include "ui/Live_Bindings.h"

namespace ui {

namespace {

// What of a reading a control shows.
enum class Part { Value, Unit, Date };

// One row ties one part of a reading to one control; a reading shown in several places has several
// rows.
struct Reading_Binding {
    const char* key;
    const char* control;
    Part part;
};

// Each control appears once here. Were one named twice, the later write in Window_Labels() would
// replace the earlier. Where a unit has a row, it is a separate control: engine_temperature puts
// its value in Wt_Label and its unit in Test_Lamp_Label(16).
const Reading_Binding Reading_Bindings[] = {
    {"mains_voltage_1", "MAINS_ULN_Label(0)", Part::Value},
    {"mains_voltage_2", "MAINS_ULN_Label(1)", Part::Value},
    {"mains_voltage_3", "MAINS_ULN_Label(2)", Part::Value},
    {"mains_frequency", "MAINS_Freq_Label", Part::Value},
    {"generator_voltage_1", "GENS_ULN_Label(0)", Part::Value},
    {"generator_voltage_2", "GENS_ULN_Label(1)", Part::Value},
    {"generator_voltage_3", "GENS_ULN_Label(2)", Part::Value},
    {"generator_frequency", "GENS_Freq_Label", Part::Value},
    {"load_current_1", "Load_I_Label(0)", Part::Value},
    {"load_current_2", "Load_I_Label(1)", Part::Value},
    {"load_current_3", "Load_I_Label(2)", Part::Value},
    {"active_power", "Load_Power_Label", Part::Value},
    {"apparent_power", "Label5", Part::Value},
    {"power_factor", "Label15", Part::Value},
    {"battery_voltage", "Bat_Label", Part::Value},
    {"engine_temperature", "Wt_Label", Part::Value},
    {"engine_temperature", "Test_Lamp_Label(16)", Part::Unit},
    {"oil_pressure", "Op_Label", Part::Value},
    {"oil_pressure", "Test_Lamp_Label(14)", Part::Unit},
    {"sensor_1", "BA1_Label", Part::Value},
    {"sensor_1", "BA1_Unit_Label", Part::Unit},
    {"sensor_2", "BA2_Label", Part::Value},
    {"sensor_2", "BA2_Unit_Label", Part::Unit},
    {"sensor_3", "BA3_Label", Part::Value},
    {"sensor_3", "BA3_Unit_Label", Part::Unit},
    {"engine_speed", "Speed_Label", Part::Value},
    // The Engine Run page shows the run time and energy a second time, and the clock's date.
    {"run_time", "Run_Label(0)", Part::Value},
    {"run_time", "Label24", Part::Value},
    {"energy", "Run_Label(2)", Part::Value},
    {"energy", "Label25", Part::Value},
    {"controller_clock", "Label16", Part::Value},
    {"controller_clock", "Label17", Part::Date},
};

// off_control decides how the row is shown: null means one control that changes colour, otherwise
// two controls of which one is visible.
struct Indicator_Binding {
    const char* key;
    const char* on_control;   // a lamp or LED; for a contact the stroke drawn closed
    const char* off_control;  // a contact's stroke drawn open; null for lamps and LEDs
    Colour on;                // lamps light green, LEDs yellow
};

// Mind the order of the strokes: the numbered inputs and the emergency stop draw closed on Line4
// and open on Line3, while mains_closed_input draws closed on the lower number, Line7, and open on
// Line8.
const Indicator_Binding Indicator_Bindings[] = {
    {"auto_mode", "Test_Misc_Lamp(0)", nullptr, Colour::Green},
    {"manual_mode", "Test_Misc_Lamp(1)", nullptr, Colour::Green},
    {"manual_start", "Test_Misc_Lamp(3)", nullptr, Colour::Green},
    {"remote_start", "Test_Misc_Lamp(4)", nullptr, Colour::Green},
    {"mimic_mains", "Test_Lamp(0)", nullptr, Colour::Green},
    {"mimic_mains_breaker", "Test_Lamp(1)", nullptr, Colour::Green},
    {"mimic_generator", "Test_Lamp(2)", nullptr, Colour::Green},
    {"mimic_generator_breaker", "Test_Lamp(3)", nullptr, Colour::Green},
    {"input_1", "Line4(0)", "Line3(0)", Colour::Green},
    {"input_2", "Line4(1)", "Line3(1)", Colour::Green},
    {"input_3", "Line4(2)", "Line3(2)", Colour::Green},
    {"input_4", "Line4(3)", "Line3(3)", Colour::Green},
    {"input_5", "Line4(4)", "Line3(4)", Colour::Green},
    {"input_6", "Line4(5)", "Line3(5)", Colour::Green},
    {"emergency_stop_input", "Line4(6)", "Line3(6)", Colour::Green},
    {"mains_closed_input", "Line7", "Line8", Colour::Green},
    {"fuel_relay", "fuel_out_LED", nullptr, Colour::Yellow},
    {"start_relay", "start_out_LED", nullptr, Colour::Yellow},
    {"generator_close_relay", "Gens_Close_led", nullptr, Colour::Yellow},
    {"mains_close_relay", "Mains_Close_led", nullptr, Colour::Yellow},
    {"output_1", "OUT1_LED", nullptr, Colour::Yellow},
    {"output_2", "OUT2_LED", nullptr, Colour::Yellow},
    {"output_3", "OUT3_LED", nullptr, Colour::Yellow},
    {"output_4", "OUT4_LED", nullptr, Colour::Yellow},
};

// These two have no table row, as they follow the alarm arguments of Window_Looks() and no
// indicator key.
const char* const Normal_Label = "NORMAL_Label";
const char* const Alarm_Lamp = "Test_Misc_Lamp(5)";

}  // namespace

Label_Texts Window_Labels(const monitor::Readings& readings)
{
    Label_Texts t;
    for (const monitor::Reading& r : readings) {
        // No entry is made, so the caller has nothing to write and the label keeps its text.
        if (r.validity == monitor::Validity::Absent) continue;
        // The search goes on after a match, since a key may have more rows: run_time fills both
        // Run_Label(0) and Label24. A key without a row adds nothing.
        for (const Reading_Binding& b : Reading_Bindings) {
            if (r.key != QLatin1String(b.key)) continue;
            t[QLatin1String(b.control)] = b.part == Part::Value ? monitor::Window_Text(r)
                                          : b.part == Part::Unit ? r.unit
                                                                 : monitor::Window_Date_Text(r);
        }
    }
    return t;
}

// Takes the alarm in two parts: alarm says whether one stands, alarm_lamp_lit how the lamp looks
// at this moment.
Indicator_Looks Window_Looks(const monitor::Indicator_States& indicators, std::optional<bool> alarm, bool alarm_lamp_lit)
{
    Indicator_Looks result;
    for (const Indicator_Binding& b : Indicator_Bindings) {
        const auto it = indicators.constFind(QLatin1String(b.key));
        // An indicator that was not delivered is not the same as one that is off: its controls get
        // no entry at all.
        if (it == indicators.cend()) continue;
        if (b.off_control) {
            // The two strokes always get opposite values, so exactly one shows: input_1 on gives
            // Line4(0) true and Line3(0) false.
            result.visible[QLatin1String(b.on_control)] = *it;
            result.visible[QLatin1String(b.off_control)] = !*it;
        } else {
            // The off colour follows from the on colour: a yellow LED goes back to the button
            // face, a green lamp to white. So fuel_relay off gives Button_Face, and auto_mode off
            // gives White.
            const Colour off = b.on == Colour::Yellow ? Colour::Button_Face : Colour::White;
            result.colours[QLatin1String(b.on_control)] = *it ? b.on : off;
        }
    }
    // An empty optional means the alarm state is unknown, and neither control is mentioned. A
    // state of false is known and shows NORMAL_Label.
    if (alarm) {
        result.visible[QLatin1String(Normal_Label)] = !*alarm;
        // The colour goes by alarm_lamp_lit alone, so the lamp can be white while an alarm stands
        // and NORMAL_Label is hidden.
        result.colours[QLatin1String(Alarm_Lamp)] = alarm_lamp_lit ? Colour::Red : Colour::White;
    }
    return result;
}

QStringList Bound_Control_Names()
{
    QStringList names{QLatin1String(Normal_Label), QLatin1String(Alarm_Lamp)};
    for (const Reading_Binding& b : Reading_Bindings) names << QLatin1String(b.control);
    for (const Indicator_Binding& b : Indicator_Bindings) {
        names << QLatin1String(b.on_control);
        // Lamps and LEDs have no second control; without the check an empty name would enter the
        // list for each of them.
        if (b.off_control) names << QLatin1String(b.off_control);
    }
    return names;
}

}  // namespace ui
