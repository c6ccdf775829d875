#pragma once
#include "monitor/Measurements.h"
#include "monitor/Status_Display.h"

#include <QString>

// How each reading is shown: its name in both languages and its text. Every format of a reading is
// applied here and nowhere else; which control of the window shows it is the window's business.
namespace monitor {

// The window's text of a reading: "0.85", "+++", "001234:56"; empty for an absent one.
QString Window_Text(const Reading& reading);
// The clock's date as the window shows it beside the time: "2009-06-15".
QString Window_Date_Text(const Reading& clock);
// The text `kpl`, the report and the trend show: the window's, but the run time without leading
// zeros ("1234:56") and the clock as a date-time ("2026-12-13 00:23:08").
QString Report_Text(const Reading& reading);
// The reading's name, with the phase pair of a voltage as the voltage mode gives it.
QString Reading_Name(const QString& key, const Display_Options& options, bool chinese);

// Every reading key of a model, in report order.
QStringList Reading_Keys(bool auto_start);

}  // namespace monitor
