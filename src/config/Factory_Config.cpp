/*
 * Supplies the factory configuration as words and as a complete image, plus the curve encoding for
 * images. The word table is built once and shared; Factory_Image copies it, sets the model and
 * then encodes the curves of the senders the table selects. The two small helpers give the
 * sender-to-curve mapping that the editor's codec uses as well.
 */
#include "config/Factory_Config.h"

#include "curves/Curve_Codec.h"

namespace config {

namespace {
std::array<uint16_t, Word_Count> Build_Factory_Words()
{
    // Zero-filled first, so words after the listed 74 stay 0 unless set below.
    std::array<uint16_t, Word_Count> w{};
    const uint16_t values[] = {
        10,   5,   276, 184, 550, 450, 10, 1,   1,  30,  264, 196, 570, 400, 500, 500,  // 0-15
        120, 1296, 3,   5,   10,  10,  0,  10,  10, 0,   30,  0,   0,   0,               // 16-29
        5,                                                                            // 30: frequency + pickup
        118, 1710, 1200, 4,  14,  80,  360, 1,  103, 20,  98,  20,  10,  330, 80,  60, 5,  // 31-47
        13,  14,  15,  2,   5,   10,                                                  // 48-53 digital inputs
        20,  20,  0,   10,  20,  0,                                                   // 54-59 input delays
        8,   10,  11,  2,                                                             // 60-63 relay outputs
        1,                                                                            // 64 module address
        9,   10,  1,   1,   2,                                                        // 65-69 senders
        1,   1,   0,   1,                                                             // 70-73 units, AC system
    };
    // Values are placed by position, so one missing or extra entry would shift all the words after
    // it; the count stops that at compile time.
    static_assert(std::size(values) == 74);
    for (size_t k = 0; k < std::size(values); ++k) w[k] = values[k];
    w[Word::Module_Type] = 2;
    return w;
}
}  // namespace

const std::array<uint16_t, Word_Count>& Factory_Words()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::array<uint16_t, Word_Count> words = Build_Factory_Words();
    return words;
}

// Relies on the sender words lying next to each other in the order of Curve_Input.
int Sender_Word_Of(curves::Curve_Input input) { return Word::TemIn_Sender + static_cast<int>(input); }

bool Reading_In_Tenths(curves::Curve_Input input, int entry)
{
    return input == curves::Curve_Input::BA3In && entry == 1;  // "Charger D+(WL)" in volts x 10
}

bool Encode_Selected_Curves(ConfigImage& image, const curves::Curve_Tables& tables)
{
    bool all_fit = true;
    for (curves::Curve_Input input : curves::All_Curve_Inputs) {
        // Codes count from 1 and entries from 0: sender code 9 selects entry 8.
        const int entry = image.Word(Sender_Word_Of(input)) - 1;
        if (entry < 0 || entry >= curves::Entry_Count(input)) continue;
        const curves::SenderCurve& curve = tables.Curve(input, entry);
        // All eight points are encoded here first, so a point that does not fit leaves no
        // half-written curve in the image.
        std::array<uint16_t, 16> encoded{};
        bool fits = true;
        for (int p = 0; p < curves::Curve_Points; ++p) {
            const auto s = curves::Encode_Signal(curve.SignalPoints[p]);
            const auto r = curves::Encode_Reading(curve.ReadingPoints[p], Reading_In_Tenths(input, entry));
            fits = fits && s && r;
            if (!fits) break;
            encoded[p] = static_cast<uint16_t>(*s);
            encoded[8 + p] = static_cast<uint16_t>(*r);
        }
        if (!fits) {
            // The remaining inputs are still encoded; only the return value tells that one was
            // left out.
            all_fit = false;
            continue;
        }
        const int first = Word::First_Curve + 16 * static_cast<int>(input);
        for (int i = 0; i < 16; ++i) image.Set_Word(first + i, encoded[i]);
    }
    return all_fit;
}

ConfigImage Factory_Image(bool auto_start)
{
    ConfigImage image;
    const auto& words = Factory_Words();
    // The words go in before the curves, because Encode_Selected_Curves reads the sender codes
    // from the image.
    for (int k = 0; k < Word_Count; ++k) image.Set_Word(k, words[k]);
    image.Set_Word(Word::Module_Type, auto_start ? 1 : 2);
    curves::Curve_Tables tables;
    curves::StandCurve_Value(tables);
    Encode_Selected_Curves(image, tables);
    return image;
}

}  // namespace config
