#pragma once
#include "monitor/Measurements.h"
#include "ui/Live_Bindings.h"

namespace reference {
// The label texts of one measurement reply, as the window's decoder gave them.
ui::Label_Texts Labels(QByteArrayView reply, bool auto_start, const monitor::Display_Options& options);
}
