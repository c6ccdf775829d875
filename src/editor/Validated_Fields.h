#pragma once
#include <QString>

// The typed parameters: normalised and clamped when their field loses the focus, to the range of
// their word in the configuration layout.
namespace editor {

// The number a text begins with, blanks ignored; 0 when it begins with no number.
double Leading_Number(const QString& text);

// The field's text after normalising and clamping to [min, max], as a whole number
// (halves rounded up).
int Normalised_Value(const QString& text, int min, int max);

}  // namespace editor
