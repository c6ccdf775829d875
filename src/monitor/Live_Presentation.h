#pragma once
#include "monitor/Measurements.h"
#include "monitor/Status_Display.h"

#include <QString>

// How each reading and indicator is shown: the control that shows it in the window, its name in
// both languages and its text. Every format of a reading is applied here and nowhere else.
namespace monitor {

enum class Colour { White, Green, Red, Yellow, Button_Face };

// The lamps and LEDs by control name with their colours, and the controls shown or hidden (the
// contact strokes and NORMAL_Label), for indicators and an alarm state as the status read gave them.
struct Indicator_Looks {
    QHash<QString, Colour> colours;
    QHash<QString, bool> visible;
};
Indicator_Looks Window_Looks(const Indicator_States& indicators, std::optional<bool> alarm, bool alarm_lamp_lit);

// The window's text of a reading: "0.85", "+++", "001234:56"; empty for an absent one.
QString Window_Text(const Reading& reading);
// The text `kpl`, the report and the trend show: the window's, but the run time without leading
// zeros ("1234:56") and the clock as a date-time ("2026-12-13 00:23:08").
QString Report_Text(const Reading& reading);
// The reading's name, with the phase pair of a voltage as the voltage mode gives it.
QString Reading_Name(const QString& key, const Display_Options& options, bool chinese);

// The labels of the instrument panel: the value labels, the unit labels of the readings whose unit
// is configured, and both clock labels. Absent readings leave their labels as they are.
Label_Texts Window_Labels(const Readings& readings);

// Every reading key of a model, in report order.
QStringList Reading_Keys(bool auto_start);

// The window's labels of one measurement reply (the names of the decoding procedures).
Label_Texts Set_Display_Value_331_A(QByteArrayView reply, const Display_Options& options);  // auto-start, 24 registers
Label_Texts Set_Display_Value_352_A(QByteArrayView reply, const Display_Options& options);  // AMF, 28 registers

}  // namespace monitor
