#include "config/Config_Writer.h"

#include "config/Write_Plan.h"
#include "link/Link.h"

namespace config {

Write_Result Write_AllConfig(comlink::Link& link, int Ats_Addr, const ConfigImage& edited, bool auto_start,
                             bool superuser, const Write_Hooks& hooks)
{
    const auto read_block = [&](int count) -> std::optional<ConfigImage> {
        if (!link.Read(Ats_Addr, 3, First_Register, count, comlink::Config_Block_ComCount)) return std::nullopt;
        return ConfigImage::From_Block(link.ReplyBuffer());
    };
    if (!superuser) {
        const std::optional<ConfigImage> module = read_block(comlink::Config_Block_Length);
        if (!module) return Write_Result::Check_Read_Failed;
        if (module->Is_Auto_Start() != auto_start) return Write_Result::Type_Mismatch;
    }
    if (hooks.started) hooks.started();
    const std::optional<ConfigImage> reference = read_block(0);
    if (!reference) return Write_Result::Reference_Read_Failed;

    for (const Write_Step& step : Write_Plan(edited, *reference, auto_start, superuser)) {
        if (step.value) {
            if (!link.WriteConfig_Value(0, 6, step.reg, *step.value)) return Write_Result::Write_Cancelled;
            if (step.reg == Layout_Of(Word::Module_Address).Register() && hooks.address_written)
                hooks.address_written(*step.value);
        } else if (step.reg != First_Register + 72) {
            continue;  // equal to the module: nothing sent, no progress (register 4168 counts as written)
        }
        if (!step.progress) continue;
        if (hooks.progress) hooks.progress(*step.progress);
        if (step.check_cancel && hooks.cancelled && hooks.cancelled()) return Write_Result::Stopped;
    }
    return Write_Result::Written;
}

}  // namespace config
