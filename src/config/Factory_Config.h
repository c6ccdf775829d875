#pragma once
#include "config/ConfigImage.h"
#include "curves/SenderCurve.h"

#include <array>

namespace config {

// The factory value of every editable word (list fields as codes); reserved words and curves are 0.
const std::array<uint16_t, Word_Count>& Factory_Words();

// The curve words of the sender chosen in the image, taken from the tables.
// Returns false (image untouched for that input) when a point does not fit a word.
bool Encode_Selected_Curves(ConfigImage& image, const curves::Curve_Tables& tables);

// The whole factory configuration of a model with the standard curves of the factory senders.
ConfigImage Factory_Image(bool auto_start);

// Which input's sender word selects the curve table, and whether its readings travel in tenths.
int Sender_Word_Of(curves::Curve_Input input);
bool Reading_In_Tenths(curves::Curve_Input input, int entry);

}  // namespace config
