/*
 * Sets one editor field from a key and a text, and gives the text of a field by its key. Set_Field
 * first parses the text according to the kind of field the key names. If that is refused, the text
 * is still accepted when it equals what the field shows now, so printed output can be fed back in.
 * Curves and values with a companion are tried on a copy of the values, which replaces the
 * caller's only after the checks pass. Refusals leave the values alone and describe what the key
 * takes.
 */
#include "config/Field_Input.h"

#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Factory_Config.h"
#include "config/Module_Info.h"
#include "editor/Scroll_Rules.h"
#include "editor/Vocabularies.h"

#include <QRegularExpression>

#include <cmath>

namespace config {

namespace {

// The number a value text gives in the word's units: tenths for a field shown in tenths.
std::optional<int> Number_Of(const Word_Layout& row, QString text, bool tenths)
{
    text = text.trimmed();
    if (!row.unit.isEmpty() && text.endsWith(row.unit, Qt::CaseInsensitive)) text.chop(row.unit.size());
    // The bar rule may carry a unit of its own, so that one is stripped as well. Any other
    // trailing text stays and makes the pattern below fail.
    if (const editor::Bar_Rule* rule = editor::Bar_Rule_Of(row.word))
        if (!rule->unit.trimmed().isEmpty() && text.trimmed().endsWith(rule->unit.trimmed(), Qt::CaseInsensitive))
            text = text.trimmed().chopped(rule->unit.trimmed().size());
    static const QRegularExpression number(QStringLiteral("^\\s*(-?[0-9]+)(?:\\.([0-9]))?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    // A field in whole units refuses a decimal digit instead of rounding it, so even 12.0 is
    // turned down there.
    if (!m.hasMatch() || (!tenths && !m.captured(2).isEmpty())) return std::nullopt;
    bool fits = false;  // a number too long for any type is refused, never read as 0
    const qint64 whole = m.captured(1).toLongLong(&fits);
    // The limit leaves room for the multiplication by ten, so the result still fits an int.
    if (!fits || std::llabs(whole) > 1'000'000) return std::nullopt;
    // In a tenths field 12.5 gives 12 * 10 + 5 = 125, and 12 without a decimal gives 120.
    return int(tenths ? whole * 10 + (whole < 0 ? -1 : 1) * m.captured(2).toInt() : whole);
}

using B = i18n::Bilingual;

QString Range_Text(const Word_Layout& row, bool tenths, i18n::Language Language)
{
    static const B range{"%1 to %2%3", "%1 至 %2%3"};
    // The layout's limits are in word units, so a tenths field has them converted to the form the
    // user types.
    const auto shown = [&](int v) { return tenths ? editor::Tenths_Text(v) : QString::number(v); };
    // The unit brings its own leading blank, so a field without a unit gets no trailing one.
    return range.Pick(Language).arg(shown(row.min), shown(row.max), row.unit.isEmpty() ? QString() : QLatin1Char(' ') + row.unit);
}

const B No_Field{"no such field (show-config --json lists the keys)", "没有这个字段（show-config --json 列出所有键）"};
const B No_Curve{"the input has no sender with a curve selected", "该输入未选择带曲线的传感器"};
const B Eight_Pairs{"eight signal:reading pairs, separated by commas", "八对“信号:读数”，以逗号分隔"};
const B Eight_Numbers{"eight numbers separated by blanks", "八个以空格分隔的数字"};
const B One_Of{"one of: %1 (or its code)", "取值之一：%1（或其编号）"};
const B Sources{"sources from: Generator frequency, Charge alternator voltage, Magnetic pickup",
                "来源取自：发电频率、充电发电机电压、磁电传感器"};
const B Models{"asm or amf", "asm 或 amf"};
const B A_Number{"a number from %1", "%1 范围内的数字"};
const B Not_Settable{"this field cannot be set", "该字段不能设置"};

// Accepts a code or an entry's text in either language, whatever language the messages use. Codes
// count from 1, so the first entry is code 1. When a text occurs twice, the first entry within the
// row's range wins.
std::optional<int> List_Code_Of(const Word_Layout& row, const QString& text)
{
    const editor::Vocabulary vocabulary = row.vocabulary.value_or(editor::Vocabulary::OutFunction);
    bool is_number = false;
    const int code = text.trimmed().toInt(&is_number);
    const QStringList entries[] = {editor::Entries(vocabulary, i18n::Language::English),
                                   editor::Entries(vocabulary, i18n::Language::Chinese)};
    // A text that parses as a number is taken only as a code and never compared with the entries.
    // It has to lie within the row's range and within the list.
    if (is_number) return code >= row.min && code <= row.max && code <= entries[0].size() ? std::optional(code) : std::nullopt;
    for (const QStringList& list : entries)
        for (int i = 0; i < list.size(); ++i)
            if (list[i].trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0 && i + 1 >= row.min && i + 1 <= row.max)
                return i + 1;
    return std::nullopt;
}

std::optional<int> Mask_Of(const QString& text)
{
    bool is_number = false;
    const int n = text.trimmed().toInt(&is_number);
    // Three sources make three bits, hence 0 to 7; 5 stands for bits 1 and 4 together.
    if (is_number) return n >= 0 && n <= 7 ? std::optional(n) : std::nullopt;
    int mask = 0;
    // Names are combined bit by bit, so their order and repetitions do not matter. One unknown
    // name refuses the whole text, and an empty text gives 0.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // By name in either language, as `get` prints them.
        const auto it = std::find_if(std::begin(Crank_Sources), std::end(Crank_Sources), [&](const Crank_Source& s) {
            return part.trimmed().compare(Crank_Source_Name(s, i18n::Language::English), Qt::CaseInsensitive) == 0 ||
                   part.trimmed() == Crank_Source_Name(s, i18n::Language::Chinese);
        });
        if (it == std::end(Crank_Sources)) return std::nullopt;
        mask |= it->bit;
    }
    return mask;
}

// Returns false in every case, so a caller can report and leave in one statement. A null error
// pointer just drops the message.
bool Refuse(QString* error, const QString& key, const QString& value, const QString& takes)
{
    // The three texts are filled in with one arg call, so a percent sign in the user's value is
    // not taken for a placeholder.
    if (error) *error = QStringLiteral("%1=%2: %3").arg(key, value, takes);
    return false;
}

bool Set_Curve(Editor_Values& values, curves::Curve_Input input, const QString& key, const QString& value, QString* error,
               i18n::Language Language)
{
    const int entry = values.word[Sender_Word_Of(input)] - 1;
    // Entry 0 is excluded too, as it has no curve of its own and decodes to zeros. The sender code
    // must therefore be at least 2.
    if (entry < 1 || entry >= curves::Entry_Count(input))
        return Refuse(error, key, value, No_Curve.Pick(Language));
    const QStringList pairs = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Edited as a copy: if the fifth pair is malformed, the four already stored in it are
    // discarded on return.
    curves::SenderCurve curve = values.curves.Curve(input, entry);
    // Each number has at most one decimal digit and no sign, as in 12.5:98.
    static const QRegularExpression pair(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9])?)\\s*:\\s*([0-9]+(?:\\.[0-9])?)\\s*$"));
    // The count is settled first because the loop below indexes the pairs without checking.
    if (pairs.size() != curves::Curve_Points)
        return Refuse(error, key, value, Eight_Pairs.Pick(Language));
    for (int p = 0; p < curves::Curve_Points; ++p) {
        const QRegularExpressionMatch m = pair.match(pairs[p]);
        if (!m.hasMatch()) return Refuse(error, key, value, Eight_Pairs.Pick(Language));
        curve.SignalPoints[p] = m.captured(1);
        curve.ReadingPoints[p] = m.captured(2);
    }
    Editor_Values trial = values;
    trial.curves.Curve(input, entry) = curve;
    QString why;
    // Encoding the trial is the test of whether the numbers fit their words. It covers the whole
    // configuration, so a misfit in another field refuses this curve too, and the reason names the
    // place.
    if (!Encode_Editor(trial, &why, Language)) return Refuse(error, key, value, why);
    values = trial;
    return true;
}

// One row of a curve in use ("_signal" or "_reading" key): eight numbers separated by blanks, as
// `get` prints them.
bool Set_Curve_Row(Editor_Values& values, curves::Curve_Input input, bool signal, const QString& key, const QString& value,
                   QString* error, i18n::Language Language)
{
    const int entry = values.word[Sender_Word_Of(input)] - 1;
    if (entry < 1 || entry >= curves::Entry_Count(input))
        return Refuse(error, key, value, No_Curve.Pick(Language));
    // Simplifying first turns tabs and runs of blanks into single blanks, so aligned output splits
    // cleanly.
    const QStringList numbers = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QRegularExpression number(QStringLiteral("^[0-9]+(?:\\.[0-9])?$"));
    const bool well_formed = numbers.size() == curves::Curve_Points &&
                             std::all_of(numbers.begin(), numbers.end(), [](const QString& n) { return number.match(n).hasMatch(); });
    if (!well_formed) return Refuse(error, key, value, Eight_Numbers.Pick(Language));
    Editor_Values trial = values;
    // A reference into the trial, so the row changes there and the caller's values stay as they
    // are until the encode succeeds. The curve's other row keeps its points.
    curves::SenderCurve& curve = trial.curves.Curve(input, entry);
    for (int p = 0; p < curves::Curve_Points; ++p) (signal ? curve.SignalPoints : curve.ReadingPoints)[p] = numbers[p];
    QString why;
    if (!Encode_Editor(trial, &why, Language)) return Refuse(error, key, value, why);
    values = trial;
    return true;
}

// "engine_temperature_curve_signal" → the curve and which of its rows.
std::optional<std::pair<curves::Curve_Input, bool>> Curve_Row_Of_Key(const QString& key)
{
    for (const auto& [suffix, signal] : {std::pair{QStringLiteral("_signal"), true}, std::pair{QStringLiteral("_reading"), false}})
        if (key.endsWith(suffix))
            if (const std::optional<curves::Curve_Input> input = Curve_Of_Key(key.chopped(suffix.size())))
                return std::pair{*input, signal};
    return std::nullopt;
}

// The text the field shows for `values`, in either language; empty when the values do not encode.
QStringList Shown_Texts(const Editor_Values& values, const QString& key)
{
    // Goes through the real encoder, including the words restored from the origin, so the texts
    // describe what would be written and not just what the controls hold.
    const std::optional<ConfigImage> image = Encode_Editor(values, nullptr);
    if (!image) return {};
    QStringList texts;
    for (const i18n::Language Language : {i18n::Language::English, i18n::Language::Chinese})
        if (const std::optional<QString> text = Field_Text_Of(*image, key, Language, nullptr)) texts << text->simplified();
    return texts;
}

// A value as `get` prints it with a companion the window shows beside it ("120%    600.0A",
// "103KPa/14.9PSI", "98°C/208°F"): the first part sets the field, and the whole must then read as
// the field shows it, so that a companion that does not match is refused, not ignored.
bool Set_With_Companion(Editor_Values& values, const Word_Layout& row, int word, bool tenths, const QString& key,
                        const QString& value)
{
    // The first group ends at the first slash or run of two or more blanks that has text after it:
    // "103KPa/14.9PSI" yields "103KPa". A single blank does not split, so "50 Hz" has no
    // companion.
    static const QRegularExpression companion(QStringLiteral("^(.*?\\S)(?:\\s{2,}|/)\\S.*$"));
    const QRegularExpressionMatch m = companion.match(value.trimmed());
    if (!m.hasMatch()) return false;
    const std::optional<int> n = Number_Of(row, m.captured(1), tenths);
    if (!n || *n < row.min || *n > row.max) return false;
    Editor_Values trial = values;
    trial.word[word] = *n;
    // The companion is never parsed. The candidate number is put into the trial, the field's text
    // is produced again, and the input must match it in one of the two languages.
    if (!Shown_Texts(trial, key).contains(value.simplified())) return false;
    values = trial;
    return true;
}

bool Set_Known_Field(Editor_Values& values, const QString& key, const QString& value, QString* error, i18n::Language Language)
{
    // Curve keys and their row keys are resolved before the word lookup, because a curve is set as
    // points and not as a single word.
    if (const std::optional<curves::Curve_Input> input = Curve_Of_Key(key))
        return Set_Curve(values, *input, key, value, error, Language);
    if (const auto row = Curve_Row_Of_Key(key))
        return Set_Curve_Row(values, row->first, row->second, key, value, error, Language);
    const std::optional<int> word = Word_Of_Key(key);
    if (!word) return Refuse(error, key, value, No_Field.Pick(Language));
    const Word_Layout& row = Layout_Of(*word);
    switch (row.kind) {
    case Word_Kind::List_Code: {
        const std::optional<int> code = List_Code_Of(row, value);
        if (!code) {
            const QStringList entries = editor::Entries(row.vocabulary.value_or(editor::Vocabulary::OutFunction), Language);
            return Refuse(error, key, value, One_Of.Pick(Language).arg(entries.join(QStringLiteral("; "))));
        }
        values.word[*word] = *code;
        return true;
    }
    case Word_Kind::Bit_Mask: {
        const std::optional<int> mask = Mask_Of(value);
        if (!mask)
            return Refuse(error, key, value, Sources.Pick(Language));
        values.word[*word] = *mask;
        return true;
    }
    case Word_Kind::Module_Type: {
        // asm or amf, or the model's name as `get` prints it in either language.
        const QString model = value.trimmed();
        for (const bool auto_start : {true, false}) {
            // The short names select the model directly: asm sets auto_start and amf clears it.
            // The printed names are tried in both languages.
            const bool named = model.compare(QLatin1String(auto_start ? "asm" : "amf"), Qt::CaseInsensitive) == 0 ||
                               model.compare(Module_Type_Text(auto_start, i18n::Language::English), Qt::CaseInsensitive) == 0 ||
                               model == Module_Type_Text(auto_start, i18n::Language::Chinese);
            if (!named) continue;
            values.auto_start = auto_start;
            return true;
        }
        return Refuse(error, key, value, Models.Pick(Language));
    }
    case Word_Kind::Value:
    case Word_Kind::Address: {
        const editor::Bar_Rule* rule = editor::Bar_Rule_Of(row.word);
        const bool tenths = rule && rule->text_rule == editor::Label_Rule::Tenths;
        const std::optional<int> n = Number_Of(row, value, tenths);
        // The companion form is tried only after the plain reading fails or is out of range, so an
        // ordinary number never depends on the configuration being encodable.
        if ((!n || *n < row.min || *n > row.max) && Set_With_Companion(values, row, *word, tenths, key, value)) return true;
        if (!n || *n < row.min || *n > row.max)
            return Refuse(error, key, value, A_Number.Pick(Language).arg(Range_Text(row, tenths, Language)));
        // For the address field this changes the setting alone; current_address, the address in
        // use, is not touched.
        values.word[*word] = *n;
        return true;
    }
    // The kinds not listed, such as reserved words, end in the refusal below although their key
    // may be known.
    default: break;
    }
    return Refuse(error, key, value, Not_Settable.Pick(Language));
}

}  // namespace

bool Set_Field(Editor_Values& values, const QString& key, const QString& value, QString* error, i18n::Language Language)
{
    // A failed attempt has already filled the error, and the comparison below may still accept the
    // text. Callers have to go by the return value, not by whether an error text is present.
    if (Set_Known_Field(values, key, value, error, Language)) return true;
    // What `get` prints for the field as it stands is taken as it is (a curve of an input that is not
    // used, for one): setting a field to its own value changes nothing.
    if (Shown_Texts(values, key).contains(value.simplified())) return true;
    return false;
}

std::optional<QString> Field_Text_Of(const ConfigImage& image, const QString& key, i18n::Language Language, QString* error)
{
    const std::vector<Field_Text> fields = Describe_Config(image, Language);
    if (const std::optional<curves::Curve_Input> input = Curve_Of_Key(key)) {
        // These point into the fields vector, which must stay alive and unchanged until the pairs
        // are joined.
        const Field_Text* signal = nullptr;
        const Field_Text* reading = nullptr;
        for (const Field_Text& f : fields) {
            if (f.key == key + QStringLiteral("_signal")) signal = &f;
            if (f.key == key + QStringLiteral("_reading")) reading = &f;
        }
        // An empty text, not an empty optional: the key is known but has nothing to show, while an
        // unknown key ends in the error below.
        if (!signal || !reading) return QString();  // no curve in use
        const QStringList s = signal->text.split(QLatin1Char(' ')), r = reading->text.split(QLatin1Char(' '));
        QStringList pairs;
        // Signals "10 20" and readings "5 6" become "10:5,20:6", the form Set_Curve parses. The
        // shorter row sets the length, so neither list is read past its end.
        for (int p = 0; p < std::min(s.size(), r.size()); ++p) pairs << s[p] + QLatin1Char(':') + r[p];
        return pairs.join(QLatin1Char(','));
    }
    for (const Field_Text& f : fields)
        if (f.key == key) return f.text;
    if (error) *error = QStringLiteral("%1: %2").arg(key, No_Field.Pick(Language));
    return std::nullopt;
}

}  // namespace config
