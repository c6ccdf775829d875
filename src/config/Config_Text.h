#pragma once
#include "curves/SenderCurve.h"
#include "config/ConfigImage.h"

#include <QString>

#include <vector>

// A configuration as the editor shows it: every field with its editor label and its value text.
namespace config {

struct Field_Text {
    int word = -1;        // -1 for a curve line
    int raw = 0;
    QString label;
    QString text;
    bool out_of_range = false;
};

// The editor's label of a word in the chosen language.
QString Word_Label(int word, const QString& Language);
// The name of a sender curve in the chosen language ("Engine temperature").
QString Curve_Name(curves::Curve_Input input, const QString& Language);

std::vector<Field_Text> Describe_Config(const ConfigImage& image, const QString& Language);

}  // namespace config
