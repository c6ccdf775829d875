/*
 * Translates between a configuration image and the values the editor shows. Decoding range-checks
 * each held word, fills the curves of the selected senders and then stores a snapshot as the
 * origin. Encoding builds a fresh image from the values and finally lets the origin put back words
 * whose fields did not change, since the editor's texts cannot carry everything a word holds. Word
 * positions and kinds come from the layout table, and a sender's code minus one is its entry in
 * the curve tables.
 */
#include "config/Editor_Values.h"

#include "config/Config_Text.h"
#include "i18n/Language.h"

#include "curves/Curve_Codec.h"
#include "config/Factory_Config.h"

namespace config {

namespace {
// True for the kinds stored in the word array. The module type falls under default because the
// editor keeps it in auto_start, so both directions handle it separately.
bool Holds_Value(const Word_Layout& row)
{
    switch (row.kind) {
    case Word_Kind::Value:
    case Word_Kind::List_Code:
    case Word_Kind::Bit_Mask:
    case Word_Kind::Address:
        return true;
    default:
        return false;
    }
}

// Signals of the temperature, oil pressure and sensor-3 curves read back as whole numbers; those of
// sensors 1 and 2 keep their decimal.
bool Signal_Keeps_Decimal(curves::Curve_Input input)
{
    return input == curves::Curve_Input::BA1In || input == curves::Curve_Input::BA2In;
}
}  // namespace

Editor_Values Factory_Values()
{
    Editor_Values values;
    const auto& words = Factory_Words();
    // Words of the other kinds stay 0 here, whatever the factory table gives for them.
    for (int k = 0; k < Word_Count; ++k)
        if (Holds_Value(Layout_Of(k))) values.word[k] = words[k];
    values.current_address = words[Word::Module_Address];
    values.auto_start = false;
    curves::StandCurve_Value(values.curves);
    return values;
}

curves::SenderCurve Decode_Curve(curves::Curve_Input input, int entry, const std::array<uint16_t, 16>& words)
{
    curves::SenderCurve curve;
    for (int i = 0; i < curves::Curve_Points; ++i) {
        if (entry == 0) {
            curve.SignalPoints[i] = curve.ReadingPoints[i] = QStringLiteral("0");
            continue;
        }
        const int signal = words[i];
        const int reading = words[8 + i];
        // Signal words count tenths: 1234 becomes 123.4 for BA1In and BA2In but 123 for the other
        // inputs. The dropped digit survives only in the origin's image.
        curve.SignalPoints[i] = Signal_Keeps_Decimal(input) ? curves::Decimal_Text(signal / 10.0)
                                                            : QString::number(signal / 10);
        // The same loss happens to readings in tenths, where 138 is shown as 13; other readings
        // are shown as the word stands.
        curve.ReadingPoints[i] = Reading_In_Tenths(input, entry) ? QString::number(reading / 10) : QString::number(reading);
    }
    return curve;
}

QStringList EditConfig_Value(Editor_Values& values, const ConfigImage& image, i18n::Language Language)
{
    static const i18n::Bilingual range{"%1: %2 (range %3 to %4)", "%1：%2（范围%3至%4）"};
    auto origin = std::make_shared<Editor_Origin>();
    origin->image = image;
    QStringList out_of_range;
    const auto refuse = [&](const Word_Layout& row, int value) {
        out_of_range << range.Pick(Language).arg(Word_Label(row.word, Language)).arg(value).arg(row.min).arg(row.max);
    };
    // Words 0 to 71 and 73 in ascending order (15 before 16), the sender lists among them.
    for (int k = 0; k < Word_Count; ++k) {
        const Word_Layout& row = Layout_Of(k);
        if (!Holds_Value(row)) continue;
        const int value = image.Word(k);
        if (row.kind == Word_Kind::Bit_Mask) {
            // A zero mask is neither reported nor marked as taken, so a later encode writes the
            // mask the editor kept, not this 0.
            if (value == 0) continue;  // no source chosen: the boxes stay as they were
            if (value > 7) {
                refuse(row, value);
                continue;
            }
        } else if (value < row.min || value > row.max) {
            refuse(row, value);
            continue;
        }
        if (row.kind == Word_Kind::Address) {
            values.current_address = value;  // the current address; its change sets the setting too
        }
        values.word[k] = value;
        // Reached only by accepted words. A refused one stays false, which stops Keep_Origin_Words
        // from bringing the refused number back when the field still looks unchanged.
        origin->taken[k] = true;
    }
    // The curves, into the records of the senders now selected.
    for (curves::Curve_Input input : curves::All_Curve_Inputs) {
        // Has to follow the word loop, as it reads the sender just decoded; if that sender was
        // refused, the curve goes to the entry the editor already had selected. Code 3 means entry
        // 2, and code 0 gives -1 and is skipped.
        const int entry = values.word[Sender_Word_Of(input)] - 1;
        if (entry < 0 || entry >= curves::Entry_Count(input)) continue;
        std::array<uint16_t, 16> words{};
        // Each input owns 16 consecutive words, eight signals and then eight readings, so input 2
        // starts 32 words after First_Curve.
        const int first = Word::First_Curve + 16 * static_cast<int>(input);
        for (int i = 0; i < 16; ++i) words[i] = image.Word(first + i);
        values.curves.Curve(input, entry) = Decode_Curve(input, entry, words);
    }
    values.auto_start = image.Is_Auto_Start();
    // The snapshot is taken after all decoding, so it also holds the values that refused fields
    // kept. Any later difference from it is an edit.
    origin->word = values.word;
    origin->auto_start = values.auto_start;
    origin->curves = values.curves;
    values.origin = std::move(origin);
    return out_of_range;
}

namespace {
// Gives back the words of the origin whose fields still hold what decoding it gave them.
void Keep_Origin_Words(ConfigImage& image, const Editor_Values& values, const Editor_Origin& origin)
{
    for (int k = 0; k < Word_Count; ++k) {
        const Word_Layout& row = Layout_Of(k);
        // Curve words and the module type have their own tests below, because no entry of the word
        // array tells whether they changed.
        if (k >= Word::First_Curve || k == Word::Module_Type) continue;
        const bool reserved = !Holds_Value(row);
        // Reserved words come back unconditionally, since no control can change them. A held word
        // needs both conditions: it was accepted, and it still has its decoded value.
        if (reserved || (origin.taken[k] && values.word[k] == origin.word[k])) image.Set_Word(k, origin.image.Word(k));
    }
    // The encoder wrote a bare 1 or 2; with the model unchanged, the complete original word
    // replaces it.
    if (values.auto_start == origin.auto_start) image.Set_Word(Word::Module_Type, origin.image.Word(Word::Module_Type));
    // A curve counts as changed when its input's sender or the selected sender's points changed.
    for (curves::Curve_Input input : curves::All_Curve_Inputs) {
        const int sender = Sender_Word_Of(input);
        // With another sender selected the original words describe the wrong curve, so the newly
        // encoded ones stay.
        if (values.word[sender] != origin.word[sender]) continue;
        const int entry = values.word[sender] - 1;
        // An input without a usable entry fails the range test and goes on to the copy below,
        // which preserves its curve words as they came.
        if (entry >= 0 && entry < curves::Entry_Count(input) &&
            !(values.curves.Curve(input, entry) == origin.curves.Curve(input, entry)))
            continue;
        const int first = Word::First_Curve + 16 * static_cast<int>(input);
        for (int i = 0; i < 16; ++i) image.Set_Word(first + i, origin.image.Word(first + i));
    }
}
}  // namespace

std::optional<ConfigImage> Encode_Editor(const Editor_Values& values, QString* error, i18n::Language Language)
{
    static const i18n::Bilingual word_too_big{"%1: %2 does not fit a word", "%1：%2超出配置字范围"};
    static const i18n::Bilingual point_too_big{"%1: point %2 (%3, %4) does not fit a word",
                                               "%1：第%2点（%3，%4）超出配置字范围"};
    ConfigImage image;
    for (int k = 0; k < Word_Count; ++k) {
        if (!Holds_Value(Layout_Of(k))) continue;
        const int value = values.word[k];
        // Checked before the cast, which would turn 65536 into 0 without notice. The layout's
        // narrower minimum and maximum are not tested here.
        if (value < 0 || value > 65535) {
            if (error) *error = word_too_big.Pick(Language).arg(Word_Label(k, Language)).arg(value);
            return std::nullopt;
        }
        image.Set_Word(k, static_cast<uint16_t>(value));
    }
    image.Set_Word(Word::Module_Type, values.auto_start ? 1 : 2);
    for (curves::Curve_Input input : curves::All_Curve_Inputs) {
        const int entry = values.word[Sender_Word_Of(input)] - 1;
        if (entry < 0 || entry >= curves::Entry_Count(input)) continue;
        const curves::SenderCurve& curve = values.curves.Curve(input, entry);
        const int first = Word::First_Curve + 16 * static_cast<int>(input);
        for (int p = 0; p < curves::Curve_Points; ++p) {
            // Point p takes two words eight apart: for input 1 and p 2 they are First_Curve + 18
            // for the signal and + 26 for the reading.
            const auto s = curves::Encode_Signal(curve.SignalPoints[p]);
            const auto r = curves::Encode_Reading(curve.ReadingPoints[p], Reading_In_Tenths(input, entry));
            if (!s || !r) {
                if (error)
                    *error = point_too_big.Pick(Language)
                                 .arg(Curve_Name(input, Language))
                                 .arg(p + 1)
                                 .arg(curve.SignalPoints[p], curve.ReadingPoints[p]);
                return std::nullopt;
            }
            image.Set_Word(first + p, static_cast<uint16_t>(*s));
            image.Set_Word(first + 8 + p, static_cast<uint16_t>(*r));
        }
    }
    // Must come last, because it overwrites words encoded above.
    if (values.origin) Keep_Origin_Words(image, values, *values.origin);
    return image;
}

QString Rules_Problem(const Editor_Values& values, i18n::Language Language)
{
    return Load_Rating_Problem(values.word[Word::CT_Primary], values.word[Word::Full_Load_Rating], Language);
}

std::optional<ConfigImage> Encode_For_Writing(const Editor_Values& values, QString* error, i18n::Language Language)
{
    // Checked only on this path, so values that break the rule can still be encoded by
    // Encode_Editor.
    if (const QString problem = Rules_Problem(values, Language); !problem.isEmpty()) {
        if (error) *error = problem;
        return std::nullopt;
    }
    return Encode_Editor(values, error, Language);
}

void Take_Field(Editor_Values& into, const Editor_Values& from, int word, std::optional<curves::Curve_Input> curve)
{
    if (curve) {
        // The entry comes from the source's sender, and the target's sender word is left alone.
        // The copied curve is therefore in use there only if the target selects the same sender.
        const int entry = from.word[Sender_Word_Of(*curve)] - 1;
        if (entry >= 0 && entry < curves::Entry_Count(*curve)) into.curves.Curve(*curve, entry) = from.curves.Curve(*curve, entry);
        return;
    }
    if (word == Word::Module_Type) into.auto_start = from.auto_start;
    else into.word.at(word) = from.word.at(word);
}

}  // namespace config
