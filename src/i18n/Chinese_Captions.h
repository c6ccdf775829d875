#pragma once
#include "i18n/Language.h"
#include <QString>

#include <span>

namespace i18n {

enum class Caption_Kind { Caption, Tab, Tool_Tip };

// One assignment of the main window's Chinese captions, applied by the control's objectName.
struct Caption_Row {
    const char* control;
    Caption_Kind kind;
    int tab;         // tab index for Caption_Kind::Tab, else -1
    const char* en;  // the caption the control is created with (empty for tool tips)
    const char* zh;
};

std::span<const Caption_Row> Main_Window_Captions();

// The English caption a control of the main window is created with; empty when it has none here.
QString English_Caption(const QString& control, int tab = -1);

// A tab's caption in the chosen language, without the padding blanks the tab strip shows.
QString Tab_Caption(const QString& strip, int tab, i18n::Language Language);

}  // namespace i18n

namespace i18n {
// The Chinese caption of a main-window control; empty when the table has none.
QString Chinese_Caption(const QString& control);
}  // namespace i18n
