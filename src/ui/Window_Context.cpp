/*
 * Asks the user before a write that several controllers may take, and writes journal entries of
 * changes. Record builds its context anew at each call, so an entry carries the port, address and
 * module as they are at that moment.
 */
#include "ui/Window_Context.h"

#include "app/Command_Line.h"
#include "config/Config_Writer.h"
#include "config/Module_Info.h"

namespace ui {

bool Window_Context::Confirm_Shared_Line_Write() const
{
    static const i18n::Bilingual title{"Several controllers on the line", "线路上有多个控制器"};
    // No address or a single one passes without a question; from two on, the user's answer is the
    // result.
    if (line_addresses.size() < 2) return true;
    return prompter.Ok_Cancel(title.Pick(Language()), config::Shared_Line_Question(line_addresses, Language()));
}

journal::Context Window_Context::Journal_Context() const
{
    const monitor::Live_State& live = session.State();
    return {app::Access_Level_Caption(global.AccessLevel, i18n::Language::English), port.Device(), session.Address(),
            config::Model_Short_Name(live.auto_start), live.version, live.date, QStringLiteral("kplconfig ") + app::Version_Text()};
}

bool Window_Context::Record(const QString& action, const QString& stage, const QJsonObject& values,
                            const QString& result) const
{
    static const i18n::Bilingual not_made{"Nothing was changed: the journal of changes cannot be written.",
                                          "未做任何更改：无法写入操作记录。"};
    static const i18n::Bilingual not_recorded{"The change was made, but its result could not be written to the journal.",
                                              "更改已完成，但其结果无法写入操作记录。"};
    QString error;
    if (journal::Journal(data_folder).Append(Journal_Context(), action, stage, values, result, &error, Language())) return true;
    // Any stage but exactly "before" gets the wording that the change was already made, so callers
    // must spell that stage this way.
    const bool before = stage == QLatin1String("before");
    prompter.Warning(i18n::Error_Title.Pick(Language()),
                     (before ? not_made : not_recorded).Pick(Language()) + QLatin1Char('\n') + error);
    return false;
}

}  // namespace ui
