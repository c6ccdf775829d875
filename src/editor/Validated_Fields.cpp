/*
 * Turns field text into a whole number within a range: Leading_Number reads it, then
 * Normalised_Value clamps and rounds. Text without a number counts as 0 and is clamped like the
 * rest, so with a minimum of 30 it becomes 30.
 */
#include "editor/Validated_Fields.h"

#include <algorithm>
#include <cmath>

namespace editor {

double Leading_Number(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    int end = 0;
    bool point = false;
    if (end < compact.size() && (compact[end] == QLatin1Char('-') || compact[end] == QLatin1Char('+'))) ++end;
    const int digits_from = end;
    while (end < compact.size() && (compact[end].isDigit() || (compact[end] == QLatin1Char('.') && !point))) {
        if (compact[end] == QLatin1Char('.')) point = true;
        ++end;
    }
    if (end == digits_from) return 0;
    bool ok = false;
    const double value = compact.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

int Normalised_Value(const QString& text, int min, int max)
{
    const double v = Leading_Number(text);
    if (v < min) return min;
    if (v > max) return max;
    // The earlier comparisons keep huge values out of the int cast. 54.5 gives 55, and -2.5 gives
    // -2.
    return std::clamp(static_cast<int>(std::floor(v + 0.5)), min, max);
}


}  // namespace editor
