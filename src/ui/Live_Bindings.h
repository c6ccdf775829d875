#pragma once
#include "monitor/Live_Presentation.h"
#include "monitor/Status_Display.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Which control of the window shows each reading and indicator: the core speaks keys, the window
// binds the names its controls were given.
namespace ui {

// The texts of the instrument panel by control name: the value labels, the unit labels of the
// readings whose unit is configured, and both clock labels. Absent readings leave their labels as
// they are.
using Label_Texts = QHash<QString, QString>;
Label_Texts Window_Labels(const monitor::Readings& readings);

enum class Colour { White, Green, Red, Yellow, Button_Face };

// The lamps and LEDs by control name with their colours, and the controls shown or hidden (the
// contact strokes and NORMAL_Label), for indicators and an alarm state as the status read gave them.
struct Indicator_Looks {
    QHash<QString, Colour> colours;
    QHash<QString, bool> visible;
};
Indicator_Looks Window_Looks(const monitor::Indicator_States& indicators, std::optional<bool> alarm, bool alarm_lamp_lit);

// Every control name bound here, so that a test can hold them against the window.
QStringList Bound_Control_Names();

}  // namespace ui
