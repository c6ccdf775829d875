/*
 * Stores one list of curves per analogue input and converts between fixed-width text, numbers and
 * the decimal texts a curve holds. The constructor sizes each list by Entry_Count, and Curve reads
 * it with a bounds check, so an entry outside the list throws std::out_of_range.
 */
#include "curves/SenderCurve.h"

#include <cstring>

namespace curves {

namespace {
// The enum value is the index into tables_, so a new input needs a larger array too.
int Index_Of(Curve_Input input) { return static_cast<int>(input); }
}  // namespace

int Entry_Count(Curve_Input input)
{
    switch (input) {
    case Curve_Input::TemIn:
    case Curve_Input::OilIn:
        return 11;
    case Curve_Input::BA1In:
    case Curve_Input::BA2In:
        return 5;
    case Curve_Input::BA3In:
        return 3;
    }
    return 0;
}

Curve_Tables::Curve_Tables()
{
    for (Curve_Input input : All_Curve_Inputs) tables_[Index_Of(input)].resize(Entry_Count(input));
}

std::vector<SenderCurve>& Curve_Tables::Table(Curve_Input input) { return tables_[Index_Of(input)]; }
const std::vector<SenderCurve>& Curve_Tables::Table(Curve_Input input) const { return tables_[Index_Of(input)]; }
SenderCurve& Curve_Tables::Curve(Curve_Input input, int entry) { return Table(input).at(entry); }
const SenderCurve& Curve_Tables::Curve(Curve_Input input, int entry) const { return Table(input).at(entry); }

// Fifteen significant digits hide binary noise, so 0.1 stays "0.1"; trailing zeros are dropped.
QString Decimal_Text(double value) { return QString::number(value, 'g', 15); }

std::array<QString, Curve_Points> Parse_Fixed_Width(const char* text, int width)
{
    std::array<QString, Curve_Points> points;
    const int length = static_cast<int>(std::strlen(text));
    for (int k = 0; k < Curve_Points; ++k) {
        const int start = k * width;
        // Fields are cut by position, not by blanks: at width 4, " 95223206284" gives 952, 2320
        // and 6284. A text that ends early leaves the remaining fields empty, and they become "0".
        QString field = start < length ? QString::fromLatin1(text + start, std::min(width, length - start)) : QString();
        int i = 0;
        while (i < field.size() && field[i] == QLatin1Char(' ')) ++i;
        QString literal;
        bool seen_point = false;
        for (; i < field.size(); ++i) {
            const QChar c = field[i];
            if (c.isDigit()) {
                literal += c;
            } else if (c == QLatin1Char('.') && !seen_point) {
                seen_point = true;
                literal += c;
            } else {
                break;
            }
        }
        points[k] = Decimal_Text(literal.isEmpty() || literal == QLatin1String(".") ? 0.0 : literal.toDouble());
    }
    return points;
}

}  // namespace curves
