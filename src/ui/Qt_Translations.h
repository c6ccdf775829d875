#pragma once
#include "i18n/Language.h"
#include <QString>

namespace ui {

// Qt's own texts (standard buttons, file dialogs) follow the chosen language: its Chinese
// translations are loaded for Chinese and removed again for English.
void Use_Qt_Translations(i18n::Language Language);

}  // namespace ui
