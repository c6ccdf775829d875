/*
 * Writes an edited configuration to a controller register by register over an asynchronous line,
 * and words the messages about such a write. A run checks the module's type unless it is a
 * superuser run, reads a reference image, plans the steps against it and sends them one at a time,
 * each only after the previous one is confirmed. An echo confirms a write; without a good one the
 * retry hook decides, and after that the module is read back. Writes are broadcast while reads go
 * to one address, so the run tracks where the module answers. The outcome reaches the caller once,
 * through the done callback.
 */
#include "config/Config_Writer.h"

#include "config/Config_Text.h"
#include "config/Module_Info.h"
#include "config/Write_Plan.h"
#include "i18n/Language.h"
#include "link/Conversation.h"

#include <memory>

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
    // The count fills %1 and the joined list %2: addresses 3 and 7 give "2 controllers" and
    // "addresses 3, 7".
    return question.Pick(Language).arg(addresses.size()).arg(list.join(QStringLiteral(", ")));
}

QString Read_Back_Text(Read_Back verdict, i18n::Language Language)
{
    static const i18n::Bilingual texts[] = {{"taken", "已写入"}, {"not taken", "未写入"},
                                            {"unknown (no reply to the read-back)", "未知（回读无应答）"}};
    // The verdict's numeric value is the index, so the texts must stand in the order of the enum's
    // values.
    return texts[static_cast<int>(verdict)].Pick(Language);
}

QString Read_Back_Line(const Register_Check& check, i18n::Language Language)
{
    static const i18n::Bilingual holds{" (holds %1)", "（现为%1）"};
    QString verdict = Read_Back_Text(check.Verdict(), Language);
    // The held value is read under Not_Taken alone, as it is empty when the module gave no image.
    // With 5 wanted and 3 held the line ends in "5: not taken (holds 3)".
    if (check.Verdict() == Read_Back::Not_Taken) verdict += holds.Pick(Language).arg(*check.held);
    // Registers start at 4096, so register 4126 takes the label of word 30.
    return QStringLiteral("%1  %2  %3: %4")
        .arg(check.reg)
        .arg(Word_Label(check.reg - First_Register, Language))
        .arg(check.wanted)
        .arg(verdict);
}

QString Failure_Reason(const comlink::Transaction_Result& result, i18n::Language Language)
{
    const QString outcome = comlink::Describe_Outcome(result.outcome, result.detail, Language);
    return comlink::Echo_Damaged(result.outcome) ? outcome + QStringLiteral("; ") + Damaged_Echo_Note(Language) : outcome;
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
    // Steps without a value send nothing, so they get no check. Without an image, held stays empty
    // in each check.
    std::vector<Register_Check> checks;
    for (const Write_Step& step : plan) {
        if (!step.value) continue;
        Register_Check c{step.reg, *step.value, std::nullopt};
        if (module) c.held = static_cast<uint16_t>(module->Word(step.reg - First_Register));
        checks.push_back(c);
    }
    return checks;
}

// One write under way: each step queues the next from the line's callback.
class Write_Run : public std::enable_shared_from_this<Write_Run> {
public:
    Write_Run(comlink::Conversation& line, int address, const ConfigImage& edited, bool auto_start, bool superuser,
              Write_Hooks hooks, Write_Done done)
        : line_(line), address_(address), module_address_(address), edited_(edited), auto_start_(auto_start),
          superuser_(superuser), hooks_(std::move(hooks)), done_(std::move(done))
    {
    }

    void Start()
    {
        // A superuser run goes straight to the reference read, so a module of the other type does
        // not stop it here.
        if (superuser_) return Read_Reference();
        Read_Config_Block(line_, address_, Block_Read::Full,
                          [self = shared_from_this()](const std::optional<ConfigImage>& module, const comlink::Transaction_Result& read) {
                              if (!module) return self->Finish(Write_Result::Check_Read_Failed, read);
                              // Byte 175 is the low byte of word 87. A value other than 1 or 2
                              // matches neither model and ends the run too.
                              if (module->Byte(Byte::Module_Type) != (self->auto_start_ ? 1 : 2))
                                  return self->Finish(Write_Result::Type_Mismatch, read);
                              self->Read_Reference();
                          });
    }

private:
    void Read_Reference()
    {
        // Signalled after the model check has passed, so a write refused for its type never
        // reports as started.
        if (hooks_.started) hooks_.started();
        Read_Config_Block(line_, address_, Block_Read::Summary,
                          [self = shared_from_this()](const std::optional<ConfigImage>& reference,
                                                      const comlink::Transaction_Result& read) {
                              if (!reference) return self->Finish(Write_Result::Reference_Read_Failed, read);
                              // Kept so that a plan with nothing to send still has a result to
                              // hand over with Written.
                              self->last_ = read;
                              self->plan_ = Write_Plan(self->edited_, *reference, self->auto_start_, self->superuser_);
                              // The hook sees the plan before anything is sent; false ends the run
                              // with no register written. Without the hook the run goes on.
                              if (self->hooks_.planned && !self->hooks_.planned(self->plan_, *reference))
                                  return self->Finish(Write_Result::Planned_Only, read);
                              self->Next_Step();
                          });
    }

    void Next_Step()
    {
        // The index is a member so that the loop can leave at a step with a value and resume after
        // its echo: Confirmed moves next_ on and calls this method again.
        for (; next_ < plan_.size(); ++next_) {
            const Write_Step& step = plan_[next_];
            if (step.value) return Write(0);
            // Equal to the module: nothing sent, no progress (the unused register counts as written).
            if (step.reg != Layout_Of(Word::Unused_Setting).Register()) continue;
            // When Step_Done returns false it has already finished the run, so nothing may follow.
            if (!Step_Done(step)) return;
        }
        // The registers after the last one written were equal: the write is whole all the same.
        if (hooks_.progress) hooks_.progress(100);
        Finish(Write_Result::Written, last_);
    }

    // Sends the current step, which must have a value, and handles its echo. The count covers this
    // register alone: its first failure calls the retry hook with 1, and the next register starts
    // from 0 again.
    void Write(int failures)
    {
        const Write_Step& step = plan_[next_];
        line_.Write(comlink::Broadcast_Address, comlink::Function::Write_Single_Register, step.reg, *step.value,
                    [self = shared_from_this(), failures](const comlink::Transaction_Result& echo) {
                        self->last_ = echo;
                        if (echo.Ok()) return self->Confirmed();
                        // Without a retry hook, or once it returns false, the read-back follows.
                        if (self->hooks_.retry && self->hooks_.retry(failures + 1, echo)) {
                            comlink::Serial_Port& port = self->line_.Port();
                            // A port that is found closed is reopened before the next try; one
                            // with no device name has nothing to reopen.
                            if (!port.Is_Open() && !port.Device().isEmpty()) port.Reopen();
                            return self->Write(failures + 1);
                        }
                        // The echo is missing or damaged: whether the module took the value is not
                        // known until it is read back.
                        self->Read_Back(comlink::Echo_Damaged(echo.outcome));
                    });
    }

    // The module's block after an unconfirmed write; a new address being written is tried first.
    void Read_Back(bool damaged)
    {
        const Write_Step& step = plan_[next_];
        const auto judge = [self = shared_from_this(), damaged](const std::optional<ConfigImage>& module,
                                                                const comlink::Transaction_Result&) {
            self->Judge_Read_Back(module, damaged);
        };
        // A module that took its new address before the echo was lost answers there. Going from 1
        // to 5, address 5 is asked first and address 1 only if 5 gives no image. A value outside 1
        // to 254 is not tried as an address.
        const bool moves = step.reg == Layout_Of(Word::Module_Address).Register() && Is_Module_Address(*step.value);
        if (!moves) return Read_Config_Block(line_, module_address_, Block_Read::Full, judge);
        Read_Config_Block(line_, *step.value, Block_Read::Full,
                          [self = shared_from_this(), judge](const std::optional<ConfigImage>& at_new,
                                                             const comlink::Transaction_Result& read) {
                              if (at_new) return judge(at_new, read);
                              Read_Config_Block(self->line_, self->module_address_, Block_Read::Full, judge);
                          });
    }

    void Judge_Read_Back(const std::optional<ConfigImage>& module, bool damaged)
    {
        const Write_Step& step = plan_[next_];
        const bool taken = module && module->Word(step.reg - First_Register) == *step.value;
        // The run ends here in three cases: no image, another value held, or the value taken but
        // go_on_when_taken not set. The hook gets a check for every step of the plan that has a
        // value, including those not yet sent.
        if (!taken || !hooks_.go_on_when_taken) {
            if (hooks_.read_back) hooks_.read_back(Checks_Of(plan_, module), damaged);
            return Finish(Write_Result::Write_Cancelled, last_);
        }
        if (hooks_.taken_without_echo) hooks_.taken_without_echo(step.reg, *step.value, damaged);
        // From here the step counts like an echoed one, so the written hook is called for it as
        // well.
        Confirmed();
    }

    void Confirmed()
    {
        const Write_Step& step = plan_[next_];
        if (hooks_.written) hooks_.written(step.reg, *step.value);
        if (step.reg == Layout_Of(Word::Module_Address).Register()) {
            // Later read-backs must ask at the new address. The writes need no such change, as
            // they are broadcast.
            module_address_ = *step.value;
            if (hooks_.address_written) hooks_.address_written(*step.value);
        }
        // A stop takes effect between registers, after the confirmed one has been reported.
        if (!Step_Done(step)) return;
        ++next_;
        Next_Step();
    }

    // Progress after a register; false when the user stopped the write there.
    bool Step_Done(const Write_Step& step)
    {
        // A step without progress also skips the question whether the user cancelled.
        if (!step.progress) return true;
        if (hooks_.progress) hooks_.progress(*step.progress);
        if (step.check_cancel && hooks_.cancelled && hooks_.cancelled()) {
            Finish(Write_Result::Stopped, last_);
            return false;
        }
        return true;
    }

    void Finish(Write_Result result, const comlink::Transaction_Result& last)
    {
        // The callback is emptied before it is called, so a second Finish, even from within it,
        // does nothing.
        if (done_) std::exchange(done_, nullptr)(result, last);
    }

    // Held by reference, so the line must outlive the run; the edited image is the run's own copy.
    comlink::Conversation& line_;
    const int address_;   // where the model check and the reference read ask
    int module_address_;  // where the module answers now (a written address moves it)
    const ConfigImage edited_;
    const bool auto_start_, superuser_;
    Write_Hooks hooks_;
    Write_Done done_;
    std::vector<Write_Step> plan_;
    // Index of the step in progress, which the echo and read-back handlers look up again; it must
    // not move until that step is confirmed or skipped.
    size_t next_ = 0;
    comlink::Transaction_Result last_;
};
}  // namespace

void Write_AllConfig(comlink::Conversation& line, int address, const ConfigImage& edited, bool auto_start,
                     bool superuser, Write_Hooks hooks, Write_Done done)
{
    // This pointer is gone once Start returns; from then on the callbacks waiting for replies keep
    // the run alive.
    std::make_shared<Write_Run>(line, address, edited, auto_start, superuser, std::move(hooks), std::move(done))->Start();
}

}  // namespace config
