#pragma once
#include "config/ConfigImage.h"

#include <optional>
#include <vector>

// Which registers "Write to controller" sends, in order, and the progress after each.
namespace config {

struct Write_Step {
    int reg;
    std::optional<uint16_t> value;  // empty: nothing to send (equal to the module, or never written)
    std::optional<int> progress;    // percentage shown after the step; empty for the module type
    bool check_cancel = true;       // the module type is written without looking at Cancel
};

// The editor's image against the module's reference image. The auto-start plan starts at register
// 4103; the superuser's plan also writes the module type after register 4169.
std::vector<Write_Step> Write_Plan(const ConfigImage& editor, const ConfigImage& reference, bool auto_start,
                                   bool superuser);

}  // namespace config
