#pragma once
#include <QString>

#include <optional>

// How a curve point's text travels as one configuration word.
namespace curves {

// The text's number times 10, rounded to the nearest integer (ties to even); empty when the
// text is not a number or the result does not fit a word.
std::optional<int> Encode_Signal(const QString& text);

// The text's number rounded to an integer (ties to even), times 10 first when `tenths`.
std::optional<int> Encode_Reading(const QString& text, bool tenths = false);

}  // namespace curves
