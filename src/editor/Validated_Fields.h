#pragma once
#include <QString>

// The typed parameters: normalised and clamped when their field loses the focus.
namespace editor {

// The number a text begins with, blanks ignored; 0 when it begins with no number.
double Leading_Number(const QString& text);

// The field's text after normalising and clamping to [min, max], as a whole number
// (halves rounded up).
int Normalised_Value(const QString& text, int min, int max);

// The maximum of the full-load up-down that follows the CT primary.
int Full_Load_Maximum(int ct_primary);

constexpr int CT_Primary_Min = 5, CT_Primary_Max = 6000;
constexpr int Full_Load_Min = 5, Full_Load_Max = 5000;
constexpr int Start_Attempts_Min = 1, Start_Attempts_Max = 9;
constexpr int Pickup_Teeth_Min = 10, Pickup_Teeth_Max = 500, Pickup_UpDown_Max = 300;
constexpr int Poles_Min = 2, Poles_Max = 16;

}  // namespace editor
