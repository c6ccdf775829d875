#pragma once
#include "i18n/Language.h"
#include <QString>
#include <QStringList>

// The option lists of the editor. A stored code is the list position plus 1.
namespace editor {

enum class Vocabulary {
    TempUnit,
    PressUnit,
    AcSystem,
    FuelOutput,
    TemInSender,
    OilInSender,
    BA1InSender,
    BA2InSender,
    BA3InSender,
    DInFunction,
    OutFunction,
};

// The entries in the language's column (the unit lists are the same in both).
QStringList Entries(Vocabulary vocabulary, i18n::Language Language);

// The entry text of a code; empty for a code outside the list.
QString Entry_Of_Code(Vocabulary vocabulary, int code, i18n::Language Language);

// Relay output positions that only the AMF model has; the auto-start model shows "Not used".
constexpr int Mains_Output_Positions[] = {22, 37, 39, 49};
QString Auto_Start_Output_Text(i18n::Language Language);

}  // namespace editor
