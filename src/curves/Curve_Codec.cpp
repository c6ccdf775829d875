/*
 * Converts the typed text of curve points to configuration words, scaling by ten where needed, so
 * "2.5" as a signal becomes 25.
 */
#include "curves/Curve_Codec.h"

#include <cmath>

namespace curves {

namespace {
std::optional<int> Round_To_Word(const QString& text, double factor)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(value * factor);
    // Checked after rounding, so with factor 1 "65535.4" still fits, while "65536" gives empty.
    if (rounded < 0 || rounded > 65535) return std::nullopt;
    return static_cast<int>(rounded);
}
}  // namespace

std::optional<int> Encode_Signal(const QString& text) { return Round_To_Word(text, 10.0); }

std::optional<int> Encode_Reading(const QString& text, bool tenths) { return Round_To_Word(text, tenths ? 10.0 : 1.0); }

}  // namespace curves
