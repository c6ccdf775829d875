#pragma once
#include "curves/Curve_Editor_Model.h"
#include "curves/SenderCurve.h"

#include <QImage>

// A sender curve drawn for a printed page: reading over signal, with the scale of its editor.
namespace report {

QImage Plot_Curve(const curves::SenderCurve& curve, const curves::Curve_Editor_Setup& setup, QSize size);

}  // namespace report
