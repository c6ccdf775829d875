#pragma once
#include "config/Editor_Values.h"
#include "i18n/Language.h"

#include <QString>

// Changing a configuration's fields by their keys, with values as the editor shows them, each checked
// by the field's rule in the configuration layout: numbers in the field's unit (the unit may be
// given), list entries by their text in either language or by their code, the crank-disconnect
// sources by name, the model as asm or amf, and a sender curve as eight "signal:reading" pairs.
namespace config {

// Sets one field of `values`; false with `error` naming the field, the value and what it takes, and
// `values` as it was. Rules between fields hold for the whole set of changes: see Rules_Problem.
bool Set_Field(Editor_Values& values, const QString& key, const QString& value, QString* error,
               i18n::Language Language = i18n::Language::English);

// A field's value as the editor shows it ("25s", "Psi", or the curve's "signal:reading" pairs); empty
// with `error` for a key that names no field.
std::optional<QString> Field_Text_Of(const ConfigImage& image, const QString& key, i18n::Language Language, QString* error);

}  // namespace config
