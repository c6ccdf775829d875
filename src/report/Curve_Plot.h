#pragma once
#include "curves/Curve_Editor_Model.h"
#include "curves/SenderCurve.h"

#include <QImage>

// A sender curve drawn for a printed page: reading over signal, with the scale of its editor.
namespace report {

// The curve windows' unit captions ("Vol", "Ohms", "Kpa") as the rest of the window spells units.
QString Unit_Spelling(const QString& caption);

QImage Plot_Curve(const curves::SenderCurve& curve, const curves::Curve_Editor_Setup& setup, QSize size);

}  // namespace report
