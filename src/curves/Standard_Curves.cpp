/*
 * Keeps the standard curves as text rows and writes them into a Curve_Tables. StandCurve_Value
 * walks the list of tables, takes each row by its entry number and splits its two texts with the
 * widths given for that table. Row order is therefore the order of the sender list, and each table
 * needs as many rows as Entry_Count returns for its input.
 */
#include "curves/SenderCurve.h"

// The standard curves of every sender, as fixed-width texts: signal fields first, then readings.
// Full fields run into their neighbours ("95223206284" is 952, 2320, 6284).
namespace curves {

namespace {
struct Standard_Text {
    const char* signal;
    const char* reading;
};

// Signals are 4 characters wide and readings 3, so the second row's "  0 20 60 80100150150150"
// reads as 0, 20, 60, 80, 100, 150, 150, 150.
const Standard_Text TemIn_Texts[] = {
    {"   0   0   0   0   0   0   0   0", "  0  0  0  0  0  0  0  0"},
    {"   0   5  15  20  25  30  31  32", "  0 20 60 80100150150150"},
    {"  19  32  56  77 106 217 327 508", "140120100 90 80 60 50 40"},
    {"   0  32  64  96 128 192 256 480", "163110 85 73 64 53 44 35"},
    {"  55  76 106 197 426 95223206284", "140120100 80 60 40 20  0"},
    {"  19  32  56  77 106 217 5086284", "140120100 90 80 60 40  0"},
    {"   0  47  77 133 246 480 480 480", "140120100 80 60 35 35 35"},
    {"   0  32  64  96 128 192 320 480", "180112 93 80 72 60 46 36"},
    {"   0  17  28  36  64 128 288 732", "180130110100 80 60 40 20"},
    {"   0  32  64  96 128 192 320 480", "180115 93 80 73 66 48 38"},
    {" 100 108 116 123 131 139 147 154", "  0 20 40 60 80100120140"},
};
const Standard_Text OilIn_Texts[] = {
    {"   0   0   0   0   0   0   0   0", "   0   0   0   0   0   0   0   0"},
    {"   0   5  10  15  20  25  30  32", "   0 200 400 600 800100012001200"},
    {"  25  35  59  98 134 162 192 200", "   0   0 200 400 600 80010001000"},
    {"   0  16  32  48  64  96 128 176", "   0   0 179 241 338 503 7031034"},
    {"   0  38  62 101 127 160 206 207", "10341034 758 483 345 207  69   0"},
    {"  25  35  59  98 134 162 192 200", "   0   0 200 400 600 80010001000"},
    {"   0  16  32  48  64 128 176 180", "   0   0  83 138 186 359 517 517"},
    {"   0  48  80  96 128 160 192 224", " 703 627 455 372 241 159  97   0"},
    {"   0  48  64  96 128 160 208 224", " 517 517 414 296 207 145  76   0"},
    {"  15  24  48  88 119 149 177 200", "   0   0 200 400 600 80010001000"},
    {"   0  10  49  88 119 149 178 240", "   0   0 200 400 600 80010001000"},
};
// Rows 2 and 4, counted from 0, are the fuel level entries, with readings up to 100; rows 1 and 3
// are temperatures.
const Standard_Text BA1In_Texts[] = {
    {"   0   0   0   0   0   0   0   0", "  0  0  0  0  0  0  0  0"},
    {"   0 0.5   1 1.5   2 2.5   3 3.5", "  0 30 60 90120150150150"},
    {"   0 0.5   1 1.5   2 2.5   3 3.2", "  0 10 20 40 60 80100100"},
    {"  19  32  56  77 106 217 327 508", "140120100 90 80 60 50 40"},
    {"   0   7  21  34  71 107 107 107", "100100 75 50 25  0  0  0"},
};
// Pressure rows reach 1000, so the temperature rows are padded to 4 characters as well: one
// reading width serves the whole table.
const Standard_Text BA2In_Texts[] = {
    {"   0   0   0   0   0   0   0   0", "   0   0   0   0   0   0   0   0"},
    {"   0 0.5   1 1.5   2 2.5   3 3.2", "   0   0 200 400 600 80010001000"},
    {"   0 0.5   1 1.5   2 2.5   3 3.2", "   0  30  60  90 120 150 150 150"},
    {"  25  35  59  98 134 162 192 200", "   0   0 200 400 600 80010001000"},
    {"  19  32  56  77 106 217 327 508", " 140 120 100  90  80  60  50  40"},
};
const Standard_Text BA3In_Texts[] = {
    {"  0  0  0  0  0  0  0  0", "   0   0   0   0   0   0   0   0"},
    {"  0  5 15 20 25 30 35 40", "   0   5  15  20  25  30  35  35"},
    {"  0  5 10 15 20 25 30 32", "   0   0 200 400 600 80010001000"},
};

struct Table_Texts {
    Curve_Input input;
    const Standard_Text* texts;
    int signal_width;
    int reading_width;
};

// The widths must match the literals. Read at width 4 instead of 3, the BA3In signals "  0  5 15
// 20 25" would come out as 0, 5, 5, 25.
const Table_Texts All_Texts[] = {
    {Curve_Input::TemIn, TemIn_Texts, 4, 3}, {Curve_Input::OilIn, OilIn_Texts, 4, 4},
    {Curve_Input::BA1In, BA1In_Texts, 4, 3}, {Curve_Input::BA2In, BA2In_Texts, 4, 4},
    {Curve_Input::BA3In, BA3In_Texts, 3, 4},
};
}  // namespace

// Overwrites both halves of each curve, including the entries for user-defined senders, so edited
// curves are lost unless they are loaded after this call.
void StandCurve_Value(Curve_Tables& tables)
{
    for (const Table_Texts& t : All_Texts) {
        for (int entry = 0; entry < Entry_Count(t.input); ++entry) {
            SenderCurve& curve = tables.Curve(t.input, entry);
            curve.SignalPoints = Parse_Fixed_Width(t.texts[entry].signal, t.signal_width);
            curve.ReadingPoints = Parse_Fixed_Width(t.texts[entry].reading, t.reading_width);
        }
    }
}

}  // namespace curves
