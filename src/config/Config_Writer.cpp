#include "config/Config_Writer.h"

#include "config/Module_Info.h"
#include "config/Write_Plan.h"
#include "i18n/Language.h"
#include "link/Link.h"

namespace config {

QString Type_Mismatch_Text(const QString& Language)
{
    static const i18n::Bilingual text{"Module type not match!", "模块类型不匹配!"};
    return text.Pick(Language);
}

QString Shared_Line_Note(const QString& Language)
{
    static const i18n::Bilingual note{
        "Register writes go to address 0: every controller on the line takes them, whatever its address.",
        "寄存器写入发往地址0：线路上的每个控制器都会接收，无论其地址。"};
    return note.Pick(Language);
}

QString Shared_Line_Question(const std::vector<int>& addresses, const QString& Language)
{
    static const i18n::Bilingual question{
        "The scan found %1 controllers on this line. This write goes to address 0 and every one of them takes it: "
        "addresses %2.\n\nWrite to all of them?",
        "搜索到线路上有%1个控制器。本次写入发往地址0，它们都会接收：地址%2。\n\n确定写入全部控制器？"};
    QStringList list;
    for (int a : addresses) list << QString::number(a);
    return question.Pick(Language).arg(addresses.size()).arg(list.join(QStringLiteral(", ")));
}

Write_Result Write_AllConfig(comlink::Link& link, int Ats_Addr, const ConfigImage& edited, bool auto_start,
                             bool superuser, const Write_Hooks& hooks)
{
    if (!superuser) {
        const std::optional<ConfigImage> module = Read_Config_Block(link, Ats_Addr, Block_Read::Full);
        if (!module) return Write_Result::Check_Read_Failed;
        if (module->Byte(Byte::Module_Type) != (auto_start ? 1 : 2)) return Write_Result::Type_Mismatch;
    }
    if (hooks.started) hooks.started();
    const std::optional<ConfigImage> reference = Read_Config_Block(link, Ats_Addr, Block_Read::Summary);
    if (!reference) return Write_Result::Reference_Read_Failed;

    const std::vector<Write_Step> plan = Write_Plan(edited, *reference, auto_start, superuser);
    if (hooks.planned && !hooks.planned(plan, *reference)) return Write_Result::Planned_Only;
    for (const Write_Step& step : plan) {
        if (step.value) {
            if (!link.WriteConfig_Value(comlink::Broadcast_Address, comlink::Function::Write_Single_Register, step.reg,
                                        *step.value))
                return Write_Result::Write_Cancelled;
            if (hooks.written) hooks.written(step.reg, *step.value);
            if (step.reg == Layout_Of(Word::Module_Address).Register() && hooks.address_written)
                hooks.address_written(*step.value);
        } else if (step.reg != Layout_Of(Word::Unused_Setting).Register()) {
            continue;  // equal to the module: nothing sent, no progress (the unused register counts as written)
        }
        if (!step.progress) continue;
        if (hooks.progress) hooks.progress(*step.progress);
        if (step.check_cancel && hooks.cancelled && hooks.cancelled()) return Write_Result::Stopped;
    }
    return Write_Result::Written;
}

}  // namespace config
