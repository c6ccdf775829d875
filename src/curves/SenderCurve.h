#pragma once
#include <QString>

#include <array>
#include <vector>

namespace curves {

constexpr int Curve_Points = 8;

// One 8-point sender curve, held as the decimal texts the curve editors show.
struct SenderCurve {
    std::array<QString, Curve_Points> SignalPoints;
    std::array<QString, Curve_Points> ReadingPoints;
    bool operator==(const SenderCurve&) const = default;
};

// The five analogue inputs, in the order their curves travel in the configuration.
enum class Curve_Input { TemIn, OilIn, BA1In, BA2In, BA3In };
constexpr std::array<Curve_Input, 5> All_Curve_Inputs{Curve_Input::TemIn, Curve_Input::OilIn, Curve_Input::BA1In,
                                                      Curve_Input::BA2In, Curve_Input::BA3In};

// One curve per entry of each input's sender list.
class Curve_Tables {
public:
    Curve_Tables();
    std::vector<SenderCurve>& Table(Curve_Input input);
    const std::vector<SenderCurve>& Table(Curve_Input input) const;
    SenderCurve& Curve(Curve_Input input, int entry);
    const SenderCurve& Curve(Curve_Input input, int entry) const;
    bool operator==(const Curve_Tables&) const = default;

private:
    std::array<std::vector<SenderCurve>, 5> tables_;
};

// Number of entries of each input's sender list.
int Entry_Count(Curve_Input input);

// The shortest decimal text of a number ("0.5", "3", "1034").
QString Decimal_Text(double value);

// A fixed-width curve text: 8 fields of `width` characters, read like decimal literals
// (leading blanks skipped, digits with at most one point, an empty field is 0).
std::array<QString, Curve_Points> Parse_Fixed_Width(const char* text, int width);

// Fills every entry of the five tables with the standard curves.
void StandCurve_Value(Curve_Tables& tables);

}  // namespace curves
