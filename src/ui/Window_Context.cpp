#include "ui/Window_Context.h"

#include "app/Command_Line.h"
#include "config/Config_Writer.h"
#include "config/Module_Info.h"

namespace ui {

bool Window_Context::Confirm_Shared_Line_Write() const
{
    static const i18n::Bilingual title{"Several controllers on the line", "线路上有多个控制器"};
    if (line_addresses.size() < 2) return true;
    return prompter.Ok_Cancel(title.Pick(Language()), config::Shared_Line_Question(line_addresses, Language()));
}

journal::Context Window_Context::Journal_Context() const
{
    const monitor::Live_State& live = session.State();
    return {app::Access_Level_Caption(global.AccessLevel, i18n::Language::English), port.Device(), session.Address(),
            config::Model_Short_Name(live.auto_start), live.version, live.date, QStringLiteral("kplconfig ") + app::Version_Text()};
}

}  // namespace ui
