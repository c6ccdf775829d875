#pragma once
#include <utility>
#include <vector>
#include "i18n/Language.h"
#include "config/ConfigImage.h"

#include <QString>

#include <array>

// The read-only summary of the module's configuration that the live view follows.
namespace config {

QString Display_InputConfig(int code, i18n::Language Language);
QString outConfig(int code, i18n::Language Language);

enum class Show { Unchanged, Hidden, Shown };

struct Sensor_Summary {
    int type = 0;   // the sender code (1 not used)
    Show show = Show::Unchanged;
    QString unit;   // when shown
};

struct Summary_View {
    std::array<QString, 6> input_captions;   // Input_Label(1) to (6)
    std::array<QString, 4> output_captions;  // Out_Label(1) to (4)
    std::array<QString, 6> input_functions;  // the inputs' functions by key ("remote_start"), empty for none
    std::array<QString, 4> output_functions; // the relay outputs' functions by key ("common_alarm")
    std::array<Sensor_Summary, 3> sensors;   // configurable sensors 1 to 3
    int ACsys_Type = 0;
    Show three_phase = Show::Unchanged;      // the second and third phase readings
};

// The configuration summary decoded for the monitoring panel (known as Set_Display_Value_B).
Summary_View Decode_Summary(const ConfigImage& image, i18n::Language Language);

// The summary as lines of text, for the command line.
// The summary by stable keys ("input_1".."input_6", "output_1".."output_4", "sensor_1".."sensor_3",
// "ac_system") with the window's texts.
std::vector<std::pair<QString, QString>> Summary_Fields(const ConfigImage& image, i18n::Language Language);
QStringList Summary_Lines(const ConfigImage& image, i18n::Language Language);

}  // namespace config
