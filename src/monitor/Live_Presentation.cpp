/*
 * Turns readings into text by the format in their catalogue row, found by key. Window_Text settles
 * absent and faulty readings before it looks at the format; Report_Text handles run time and clock
 * itself and leaves the rest to Window_Text. Packed-decimal registers are written digit by digit
 * from the raw values, without arithmetic. Names and key lists come from the same catalogue, and
 * the phase voltage names are kept after their first use.
 */
#include "monitor/Live_Presentation.h"

#include "monitor/Catalogue.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace monitor {

namespace {

QString Fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The nudge lifts halves that binary storage leaves just short: 1.005 * 100 comes to
    // 100.49999999999999, and rounds to 101 only with it.
    const double units = std::round(value * scale + (value >= 0 ? 1e-9 : -1e-9));
    // The limits leave at most 15 digits, which fit both buffers below. A negative value that
    // rounds to zero is not below zero here and is written without a sign.
    if (units < 0 || units >= 1e15 || decimals < 0 || decimals > 9) return QString::number(units / scale, 'f', decimals);
    // What every reading is: the whole number of its last place, written with the point put in (the
    // same text as the number's, without going through a double's conversion). Padded with zeros to
    // one digit before the point first: 5 hundredths are "0.05".
    char digits[20];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, static_cast<qint64>(units)).ptr - digits);
    // For 0.85 with two decimals: digits "85", width 3, text "085", then "0.85" once the point is
    // in.
    const int width = std::max(count, decimals + 1);
    char text[32];
    std::fill(text, text + width - count, '0');
    std::copy(digits, digits + count, text + width - count);
    if (decimals == 0) return QString::fromLatin1(text, width);
    // Backward because the ranges overlap: the decimals move one place right to make room for the
    // point.
    std::copy_backward(text + width - decimals, text + width, text + width + 1);
    text[width - decimals] = '.';
    return QString::fromLatin1(text, width + 1);
}

// The text of packed-decimal registers: each byte as its two upper-case hex digits (the decimal
// digits it packs), with separators between them where asked.
class Packed_Text {
public:
    // Uses only the low eight bits, so a whole register can be passed for its low byte.
    Packed_Text& Byte(int byte)
    {
        static constexpr char16_t digits[] = u"0123456789ABCDEF";
        text_.append(digits[(byte >> 4) & 0xF]);
        text_.append(digits[byte & 0xF]);
        return *this;
    }
    Packed_Text& Put(char16_t c)
    {
        text_.append(c);
        return *this;
    }
    QString Text() const { return QString(reinterpret_cast<const QChar*>(text_.constData()), text_.size()); }

private:
    // Room for the longest text, a date-time of 19 characters, without a heap allocation.
    QVarLengthArray<char16_t, 24> text_;
};
// A register the reading lacks counts as zero, so a short reading still gives a text.
int Raw(const Reading& r, int i) { return i < r.raw.size() ? r.raw[i] : 0; }

QString Packed_Digits(const Reading& r)
{
    Packed_Text digits;
    // High byte first: 0x0012, 0x3456 give "00123456".
    for (int v : r.raw) digits.Byte(v >> 8).Byte(v);
    return digits.Text();
}

// "HH:MM:SS" and the whole date, "20YY-MM-DD", of the clock's three registers (second|minute,
// hour|day, month|year).
Packed_Text& Clock_Time(Packed_Text& text, const Reading& r)
{
    // Registers 0x0823, 0x0013, 0x1226 give "00:23:08" here and "2026-12-13" in Clock_Date; the
    // century is fixed.
    return text.Byte(Raw(r, 1) >> 8).Put(u':').Byte(Raw(r, 0)).Put(u':').Byte(Raw(r, 0) >> 8);
}
Packed_Text& Clock_Date(Packed_Text& text, const Reading& r)
{
    return text.Put(u'2').Put(u'0').Byte(Raw(r, 2)).Put(u'-').Byte(Raw(r, 2) >> 8).Put(u'-').Byte(Raw(r, 1));
}
QString Clock_Time_Text(const Reading& r)
{
    Packed_Text text;
    return Clock_Time(text, r).Text();
}
QString Clock_Date_Text(const Reading& r)
{
    Packed_Text text;
    return Clock_Date(text, r).Text();
}

QString Phase_Pair(int index, bool line_to_neutral)
{
    // `index` must be 0 to 2, one less than the catalogue's phase.
    static const char* const neutral[] = {"L1-N", "L2-N", "L3-N"};
    static const char* const line[] = {"L1-L2", "L2-L3", "L3-L1"};
    return QLatin1String(line_to_neutral ? neutral[index] : line[index]);
}

QString Window_Text(const Reading& r, const Reading_Row* p)
{
    if (!p || r.validity == Validity::Absent) return {};
    if (r.validity == Validity::Sensor_Fault) return QLatin1String(p->fault_text);
    switch (p->format) {
    case Reading_Format::Run_Time: {
        const QString digits = Packed_Digits(r);
        // Six digits of hours, then two of minutes: "00123456" becomes "001234:56".
        return digits.left(6) + QLatin1Char(':') + digits.mid(6, 2);
    }
    // Without a value the packed digits are shown, leading zeros included.
    case Reading_Format::Energy: return r.value ? QString::number(qint64(*r.value)) : Packed_Digits(r);
    case Reading_Format::Clock: return Clock_Time_Text(r);
    case Reading_Format::Truncated: return QString::number(static_cast<qint64>(r.value.value_or(0)));
    case Reading_Format::Fixed: break;
    }
    // Negative decimals mean no fixed number of places: up to ten significant digits are shown.
    if (r.decimals < 0) return QString::number(r.value.value_or(0), 'g', 10);
    return Fixed(r.value.value_or(0), r.decimals);
}
}  // namespace

QString Window_Text(const Reading& r) { return Window_Text(r, Reading_Row_Of(r.key)); }

QString Window_Date_Text(const Reading& clock) { return Clock_Date_Text(clock); }

QString Report_Text(const Reading& r)
{
    const Reading_Row* row = Reading_Row_Of(r.key);
    const Reading_Format format = row ? row->format : Reading_Format::Fixed;
    if (r.validity != Validity::Absent && format == Reading_Format::Run_Time && r.value) {
        // The value counts minutes: 74096 / 60 gives 1234 hours without leading zeros, while the
        // "56" is taken from the packed digits.
        const qint64 minutes = qint64(*r.value);
        const QString digits = Packed_Digits(r);
        return QString::number(minutes / 60) + QLatin1Char(':') + digits.mid(6, 2);
    }
    if (r.validity != Validity::Absent && format == Reading_Format::Clock) {
        Packed_Text text;
        return Clock_Time(Clock_Date(text, r).Put(u' '), r).Text();
    }
    return Window_Text(r, row);
}

QString Reading_Name(const QString& key, const Display_Options& options, bool chinese)
{
    const Reading_Row* p = Reading_Row_Of(key);
    if (!p) return key;
    if (p->rule != Reading_Rule::Phase_Voltage) return Name_Of(*p, chinese);
    // A phase voltage's name in each language and voltage mode, made once.
    static const std::vector<std::array<QString, 4>> phase_names = [] {
        std::vector<std::array<QString, 4>> made;
        for (const Reading_Row& row : Reading_Rows()) {
            // Rows of other rules get an empty entry too, so that an index into the catalogue is
            // also one into this table.
            std::array<QString, 4>& names = made.emplace_back();
            if (row.rule != Reading_Rule::Phase_Voltage) continue;
            // Bit 0 of k picks Chinese, bit 1 line-to-neutral; the lookup below must build its
            // index the same way.
            for (int k = 0; k < 4; ++k) names[size_t(k)] = Name_Of(row, k & 1).arg(Phase_Pair(row.phase - 1, k & 2));
        }
        return made;
    }();
    // The subtraction needs p to point into Reading_Rows() itself, not to a copy of the row.
    return phase_names[size_t(p - Reading_Rows().data())][(chinese ? 1 : 0) | (Line_To_Neutral(*p, options) ? 2 : 0)];
}

QStringList Reading_Keys(bool auto_start)
{
    QStringList keys;
    for (const Reading_Row& row : Reading_Rows())
        if (Register_Of(row, auto_start) >= 0) keys << QLatin1String(row.key);
    return keys;
}

}  // namespace monitor
