// "Write to controller": the registers that differ from the module, one at a time, with the
// progress window, Retry/Cancel after a register the module did not confirm, and what it took.
#include "ui/Config_Manager_Controller.h"

#include "app/App_State.h"
#include "app/Command_Line.h"
#include "config/Module_Info.h"
#include "journal/Backups.h"
#include "journal/Journal.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"
#include "ui/DeliverDialog.h"
#include "ui/Reminder.h"

#include <QCheckBox>
#include <QTimer>

namespace ui {

namespace {
const i18n::Bilingual Com_Cannot_Open{"The COM can't open!", "COM口打开错误！       "};
const i18n::Bilingual No_Answer_At{"No controller answers at address %1.", "地址%1没有控制器应答。"};
}  // namespace

void Config_Manager_Controller::Write_AllConfig()
{
    if (transfer_running_) return;  // one read or write of the configuration at a time
    const i18n::Language Language = context_.Language();
    QString why;
    if (!context_.open_port(&why)) {
        context_.prompter.Warning(i18n::Error_Title.Pick(Language), Com_Cannot_Open.Pick(Language) + QLatin1Char('\n') + why);
        return emit Config_Write_Ended();
    }
    QString error;
    const std::optional<config::ConfigImage> edited = config::Encode_For_Writing(editor_.Values(), &error, Language);
    if (!edited) {
        context_.prompter.Warning(i18n::Error_Title.Pick(Language), error);
        return emit Config_Write_Ended();
    }
    if (!context_.Confirm_Shared_Line_Write()) return emit Config_Write_Ended();
    Set_Transfer(true);
    context_.line.Set_Fast_Write(page_.Fast_Write_Check->isChecked(),
                                 app::Load_Tool_Settings(context_.data_folder).fast_write_settle_ms);
    config::Write_AllConfig(context_.line, context_.session.Address(), *edited, context_.session.State().auto_start,
                            context_.global.AccessLevel == app::Access_Level::Superuser, Write_Hooks(Language),
                            [this, Language](config::Write_Result result, const comlink::Transaction_Result&) {
                                context_.line.Set_Fast_Write(false);  // counters and commands stay as documented
                                // Said once the write has ended, outside the line's callback.
                                QTimer::singleShot(0, this, [this, Language, result] { Write_Ended(result, Language); });
                            });
}

config::Write_Hooks Config_Manager_Controller::Write_Hooks(i18n::Language Language)
{
    // The progress window deletes itself when closed (by its Cancel or at 100 %), which can happen
    // at any moment of the write: it is held through a guarded pointer. One at a time: one left
    // open by an earlier write is closed before a new one opens.
    bool& CancelWrite = context_.global.CancelWrite;
    config::Write_Hooks hooks;
    hooks.started = [this, Language, &CancelWrite] {
        if (progress_) progress_->close();
        progress_ = new DeliverDialog(Language, CancelWrite, &window_);
        progress_->setAttribute(Qt::WA_DeleteOnClose);
        progress_->show();
        emit Write_Progress_Shown(true);
        CancelWrite = false;
    };
    hooks.progress = [this](int percent) {
        if (progress_) progress_->Set_Progress(percent);
    };
    hooks.cancelled = [&CancelWrite] { return CancelWrite; };
    // Before anything goes out: the module's configuration as read for the plan is kept in the
    // history, and the write is journaled; when either cannot be written nothing is sent.
    hooks.planned = [this, Language](const std::vector<config::Write_Step>& plan, const config::ConfigImage& reference) {
        const bool sends = std::any_of(plan.begin(), plan.end(), [](const config::Write_Step& s) { return s.value.has_value(); });
        if (!sends) return true;
        QString error;
        const std::optional<config::ConfigImage> edited = config::Encode_For_Writing(editor_.Values(), &error, Language);
        const std::optional<QString> backup =
            edited ? journal::Save_Backup(context_.data_folder, reference, context_.session.Address(), context_.clock(), &error,
                                          app::Load_Tool_Settings(context_.data_folder).backups_kept, Language)
                   : std::nullopt;
        if (!backup) {
            static const i18n::Bilingual not_written{"The configuration was not written: its backup failed:",
                                                     "未写入配置：备份失败："};
            context_.prompter.Warning(i18n::Error_Title.Pick(Language), not_written.Pick(Language) + QLatin1Char('\n') + error);
            return false;
        }
        return context_.Record(QStringLiteral("write-config"), QStringLiteral("before"),
                               journal::Write_Plan_Record(plan, reference, *edited, *backup, editor_.Model().Kept_Source()));
    };
    hooks.address_written = [this](int address) { context_.session.Set_Address(address); };
    // A register the module did not confirm: the user chooses to send it again or to give up.
    hooks.retry = [this, Language](int, const comlink::Transaction_Result& echo) {
        static const i18n::Bilingual title{"Write error", "写入错误"}, text{"Communication failure!", "通讯失败！"};
        return context_.prompter.Retry_Cancel(title.Pick(Language), text.Pick(Language) + QLatin1Char('\n') +
                                                                        config::Failure_Reason(echo, Language));
    };
    // The user gave the write up: the module is read back and what it took is said, register by register.
    hooks.read_back = [this, Language](const std::vector<config::Register_Check>& checks, bool damaged) {
        static const i18n::Bilingual title{"What the module took", "模块已写入的内容"};
        static const i18n::Bilingual intro{"The write stopped. Read back from address %1:", "写入已停止。从地址%1回读："};
        QStringList lines{intro.Pick(Language).arg(context_.session.Address())};
        for (const config::Register_Check& c : checks) lines << config::Read_Back_Line(c, Language);
        if (damaged) lines << QString() << config::Damaged_Echo_Note(Language);
        context_.prompter.Warning(title.Pick(Language), lines.join('\n'));
    };
    return hooks;
}

void Config_Manager_Controller::Write_Ended(config::Write_Result result, i18n::Language Language)
{
    if (result == config::Write_Result::Written || result == config::Write_Result::Write_Cancelled ||
        result == config::Write_Result::Stopped) {
        context_.Record(QStringLiteral("write-config"), QStringLiteral("after"), {}, journal::Write_Result_Text(result));
    }
    switch (result) {
    case config::Write_Result::Type_Mismatch:
        context_.prompter.Warning(i18n::Error_Title.Pick(Language), config::Type_Mismatch_Text(Language));
        break;
    case config::Write_Result::Check_Read_Failed:
        // A loaded file may have moved the address to one where nothing answers: say so.
        context_.prompter.Warning(i18n::Error_Title.Pick(Language), No_Answer_At.Pick(Language).arg(context_.session.Address()));
        break;
    case config::Write_Result::Write_Cancelled:
        if (progress_) progress_->close();  // the user gave the write up: nothing more to show
        break;
    case config::Write_Result::Reference_Read_Failed:
        if (progress_) progress_->Set_Progress(0);  // the window stays open until its Cancel
        context_.port.Close();
        break;
    case config::Write_Result::Written: {
        if (progress_) progress_->Set_Progress(100);
        // The controller holds what the editor holds now: nothing of it is unsaved any more.
        Mark_Kept(Controller_Source(Language), config::Config_Origin::Kind::Controller_Written);
        Reminder note(Language, &window_, Reminder_Ms);
        note.exec();
        break;
    }
    default:  // Cancel on the progress closed it already
        break;
    }
    Set_Transfer(false);
    emit Write_Progress_Shown(false);
    window_.activateWindow();
    emit Config_Write_Ended();
}

}  // namespace ui
