#include "ui/Window_Context.h"

#include "config/Config_Writer.h"

namespace ui {

bool Window_Context::Confirm_Shared_Line_Write() const
{
    static const i18n::Bilingual title{"Several controllers on the line", "线路上有多个控制器"};
    if (line_addresses.size() < 2) return true;
    return prompter.Ok_Cancel(title.Pick(Language()), config::Shared_Line_Question(line_addresses, Language()));
}

}  // namespace ui
