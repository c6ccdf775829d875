#include "config/Config_Writer.h"

#include "config/Config_Text.h"
#include "config/Module_Info.h"
#include "config/Write_Plan.h"
#include "i18n/Language.h"
#include "link/Link.h"

namespace config {

QString Type_Mismatch_Text(i18n::Language Language)
{
    static const i18n::Bilingual text{"Module type not match!", "模块类型不匹配!"};
    return text.Pick(Language);
}

QString Shared_Line_Note(i18n::Language Language)
{
    static const i18n::Bilingual note{
        "Register writes go to address 0: every controller on the line takes them, whatever its address.",
        "寄存器写入发往地址0：线路上的每个控制器都会接收，无论其地址。"};
    return note.Pick(Language);
}

QString Shared_Line_Question(const std::vector<int>& addresses, i18n::Language Language)
{
    static const i18n::Bilingual question{
        "The scan found %1 controllers on this line. This write goes to address 0 and every one of them takes it: "
        "addresses %2.\n\nWrite to all of them?",
        "搜索到线路上有%1个控制器。本次写入发往地址0，它们都会接收：地址%2。\n\n确定写入全部控制器？"};
    QStringList list;
    for (int a : addresses) list << QString::number(a);
    return question.Pick(Language).arg(addresses.size()).arg(list.join(QStringLiteral(", ")));
}

QString Read_Back_Line(const Register_Check& check, i18n::Language Language)
{
    static const i18n::Bilingual taken{"taken", "已写入"}, not_taken{"not taken (holds %1)", "未写入（现为%1）"},
        unknown{"unknown (no reply to the read-back)", "未知（回读无应答）"};
    const QString verdict = !check.held     ? unknown.Pick(Language)
                            : check.Taken() ? taken.Pick(Language)
                                            : not_taken.Pick(Language).arg(*check.held);
    return QStringLiteral("%1  %2  %3: %4")
        .arg(check.reg)
        .arg(Word_Label(check.reg - First_Register, Language))
        .arg(check.wanted)
        .arg(verdict);
}

QString Damaged_Echo_Note(i18n::Language Language)
{
    static const i18n::Bilingual note{
        "the echo came damaged: several controllers on the line answering the same write at once is one likely cause",
        "回显已损坏：线路上多个控制器同时应答同一写入是可能的原因之一"};
    return note.Pick(Language);
}

namespace {
std::vector<Register_Check> Checks_Of(const std::vector<Write_Step>& plan, const std::optional<ConfigImage>& module)
{
    std::vector<Register_Check> checks;
    for (const Write_Step& step : plan) {
        if (!step.value) continue;
        Register_Check c{step.reg, *step.value, std::nullopt};
        if (module) c.held = static_cast<uint16_t>(module->Word(step.reg - First_Register));
        checks.push_back(c);
    }
    return checks;
}

// The module's block after an unconfirmed write; a new address being written is tried first.
std::optional<ConfigImage> Read_Back(comlink::Link& link, int address, const Write_Step& step)
{
    const bool moves = step.reg == Layout_Of(Word::Module_Address).Register() && Is_Module_Address(*step.value);
    if (moves)
        if (std::optional<ConfigImage> at_new = Read_Config_Block(link, *step.value, Block_Read::Full)) return at_new;
    return Read_Config_Block(link, address, Block_Read::Full);
}
}  // namespace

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
    int address = Ats_Addr;
    for (const Write_Step& step : plan) {
        if (step.value) {
            if (!link.WriteConfig_Value(comlink::Broadcast_Address, comlink::Function::Write_Single_Register, step.reg,
                                        *step.value)) {
                // The echo is missing or damaged: whether the module took the value is not known until
                // it is read back.
                const bool damaged = link.Last_Echo_Damaged();
                const std::optional<ConfigImage> module = Read_Back(link, address, step);
                const bool taken = module && module->Word(step.reg - First_Register) == *step.value;
                if (!taken || !hooks.go_on_when_taken) {
                    if (hooks.read_back) hooks.read_back(Checks_Of(plan, module), damaged);
                    return Write_Result::Write_Cancelled;
                }
                if (hooks.taken_without_echo) hooks.taken_without_echo(step.reg, *step.value, damaged);
            }
            if (hooks.written) hooks.written(step.reg, *step.value);
            if (step.reg == Layout_Of(Word::Module_Address).Register()) {
                address = *step.value;
                if (hooks.address_written) hooks.address_written(*step.value);
            }
        } else if (step.reg != Layout_Of(Word::Unused_Setting).Register()) {
            continue;  // equal to the module: nothing sent, no progress (the unused register counts as written)
        }
        if (!step.progress) continue;
        if (hooks.progress) hooks.progress(*step.progress);
        if (step.check_cancel && hooks.cancelled && hooks.cancelled()) return Write_Result::Stopped;
    }
    // The registers after the last one written were equal: the write is whole all the same.
    if (hooks.progress) hooks.progress(100);
    return Write_Result::Written;
}

}  // namespace config
