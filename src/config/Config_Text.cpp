/*
 * Turns a configuration image into the labelled lines the editor would show, and lists where two
 * images differ. Describe_Config walks the layout table for the plain words, then appends two
 * lines for each selected sender curve; Compare_Configs runs it on both images, pairs the lines
 * and sorts the differences by editor page. Texts follow the chosen language, while keys are built
 * from the English labels so they stay the same in either. The words' labels, ranges and kinds
 * come from the layout table, so a change to a row reaches display, keys and comparison alike.
 */
#include "config/Config_Text.h"

#include <algorithm>

#include "config/Editor_Values.h"
#include "config/Factory_Config.h"
#include "editor/Scroll_Rules.h"
#include "editor/Vocabularies.h"
#include "i18n/Language.h"

namespace config {

namespace {
using editor::Vocabulary;

// The editor's page of a field: its tab and, where that tab has inner tabs, the inner one.
QString Page_Text(Editor_Page page, i18n::Language Language)
{
    struct Page_Name {
        Editor_Page page;
        i18n::Bilingual outer, inner;
    };
    static const Page_Name names[] = {
        {Editor_Page::Module, {"Module", "模块"}, {"", ""}},
        {Editor_Page::Misc, {"Misc", "杂项"}, {"", ""}},
        {Editor_Page::Analogue_Inputs, {"Inputs and Outputs", "输入/输出"}, {"Analogue inputs", "模拟量输入"}},
        {Editor_Page::Digital_Inputs, {"Inputs and Outputs", "输入/输出"}, {"Digital inputs", "开关量输入"}},
        {Editor_Page::Relay_Outputs, {"Inputs and Outputs", "输入/输出"}, {"Outputs", "开关量输出"}},
        {Editor_Page::Start_Timers, {"Timers", "定时器"}, {"Start Timers", "开机定时器"}},
        {Editor_Page::Load_Timers, {"Timers", "定时器"}, {"Load/Stopping Timers", "带载/停机定时器"}},
        {Editor_Page::Threshold_1, {"Threshold", "阈值"}, {"Threshold 1", "阈值1"}},
        {Editor_Page::Threshold_2, {"Threshold", "阈值"}, {"Threshold 2", "阈值2"}}};
    for (const Page_Name& name : names) {
        if (name.page != page) continue;
        // An empty inner name means the tab has no inner tabs, so Misc stays "Misc" while
        // Start_Timers gives "Timers › Start Timers". Compare_Configs sorts by these texts, so two
        // pages must not share one.
        const QString inner = name.inner.Pick(Language);
        return inner.isEmpty() ? name.outer.Pick(Language) : name.outer.Pick(Language) + QStringLiteral(" › ") + inner;
    }
    return {};
}

QString Label_Of(const Word_Layout& row, i18n::Language Language)
{
    // A row without a Chinese label falls back to the English one rather than showing blank.
    return i18n::Is_Chinese(Language) && !row.chinese.isEmpty() ? row.chinese : row.meaning;
}

Vocabulary Vocabulary_Of_Word(int word)
{
    // A row with no vocabulary is read as OutFunction, so the caller has a list to look in either
    // way.
    return Layout_Of(word).vocabulary.value_or(Vocabulary::OutFunction);
}

QString List_Text(int word, int code, bool auto_start, i18n::Language Language)
{
    const Vocabulary vocabulary = Vocabulary_Of_Word(word);
    // An auto-start module has its own text for the mains outputs. The positions count from 0 and
    // the codes from 1, so position 3 would match code 4; other codes go on to the ordinary list
    // lookup.
    if (vocabulary == Vocabulary::OutFunction && auto_start)
        for (int position : editor::Mains_Output_Positions)
            if (code == position + 1) return editor::Auto_Start_Output_Text(Language);
    return editor::Entry_Of_Code(vocabulary, code, Language);
}

QString Mask_Text(int mask, i18n::Language Language)
{
    // Names come in the order of Crank_Sources: mask 5 has bits 4 and 1 and gives "Generator
    // frequency, Magnetic pickup". A mask of 0 gives an empty text.
    QStringList ticked;
    for (const Crank_Source& source : Crank_Sources)
        if (mask & source.bit)
            ticked << Crank_Source_Name(source, Language);
    return ticked.join(QStringLiteral(", "));
}
}  // namespace

std::vector<Field_Text> Describe_Config(const ConfigImage& image, i18n::Language Language)
{
    // Only the curve part below reads these values; the words are taken from the image itself.
    Editor_Values values = Factory_Values();
    EditConfig_Value(values, image);  // out-of-range fields are marked below
    const bool auto_start = image.Is_Auto_Start();
    std::vector<Field_Text> fields;
    for (const Word_Layout& row : Layout()) {
        // Curve points are shown as whole curves after this loop, so their words get no line of
        // their own.
        if (row.kind == Word_Kind::Reserved || row.kind == Word_Kind::Curve_Signal || row.kind == Word_Kind::Curve_Reading)
            continue;
        Field_Text f;
        f.key = Word_Key(row.word);
        f.word = row.word;
        f.raw = image.Word(row.word);
        f.label = Label_Of(row, Language);
        f.page = Page_Text(row.page, Language);
        // The module type counts as in range whatever its raw value, since its text comes from
        // Is_Auto_Start. A mask of 0, no source ticked, is accepted even where the row's minimum
        // is higher.
        const bool in_range = row.kind == Word_Kind::Module_Type || (f.raw >= row.min && f.raw <= row.max) ||
                              (row.kind == Word_Kind::Bit_Mask && f.raw == 0);
        f.out_of_range = !in_range;
        // Tested before the kinds, so a list code outside its row's range never reaches the list
        // lookup. With a range of 1 to 254, a raw 300 reads "300 (out of range 1 to 254)".
        if (!in_range) {
            f.text = QStringLiteral("%1 (out of range %2 to %3)").arg(f.raw).arg(row.min).arg(row.max);
        } else if (row.kind == Word_Kind::List_Code) {
            f.text = List_Text(row.word, f.raw, auto_start, Language);
        } else if (row.kind == Word_Kind::Bit_Mask) {
            f.text = Mask_Text(f.raw, Language);
        } else if (row.kind == Word_Kind::Module_Type) {
            f.text = Module_Option_Text(auto_start, Language);
        } else if (const editor::Bar_Rule* bar_rule = editor::Bar_Rule_Of(row.word)) {
            // Word 15 is the full-load rating, handed over with each bar value, so a label may
            // depend on a second word besides its own.
            f.text = editor::Scroll_Label_Text(*bar_rule, f.raw, image.Word(15));
        } else {
            f.text = QString::number(f.raw);
        }
        fields.push_back(f);
    }
    // The curves of the selected senders, as the curve editors show their points.
    for (curves::Curve_Input input : curves::All_Curve_Inputs) {
        // List codes count from 1 and curve entries from 0: code 1 selects entry 0, code 0 gives
        // -1. A code with no curve behind it adds no lines, so two images can differ in their
        // number of lines.
        const int entry = values.word[Sender_Word_Of(input)] - 1;
        if (entry < 0 || entry >= curves::Entry_Count(input)) continue;
        const curves::SenderCurve& curve = values.curves.Curve(input, entry);
        const QString name = Curve_Name(input, Language);
        static const i18n::Bilingual signal_suffix{" curve signal", " 曲线信号"};
        static const i18n::Bilingual reading_suffix{" curve reading", " 曲线读数"};
        Field_Text signal;
        signal.page = Page_Text(Editor_Page::Analogue_Inputs, Language);
        signal.label = name + signal_suffix.Pick(Language);
        signal.text = QStringList(curve.SignalPoints.begin(), curve.SignalPoints.end()).join(' ');
        signal.curve = input;
        signal.key = Curve_Key(input) + QStringLiteral("_signal");
        // The copy carries over page, curve, word -1 and raw 0; key, label and text are then
        // replaced.
        Field_Text reading = signal;
        reading.key = Curve_Key(input) + QStringLiteral("_reading");
        reading.label = name + reading_suffix.Pick(Language);
        reading.text = QStringList(curve.ReadingPoints.begin(), curve.ReadingPoints.end()).join(' ');
        fields.push_back(signal);
        fields.push_back(reading);
    }
    return fields;
}

QString Word_Label(int word, i18n::Language Language) { return Label_Of(Layout_Of(word), Language); }

// The key follows the English label, so rewording that label changes the key that callers must
// use.
QString Word_Key(int word) { return i18n::Key_Of(Layout_Of(word).meaning.toUtf8().constData()); }

std::optional<int> Word_Of_Key(const QString& key)
{
    // Skips the same kinds as Describe_Config, so a key found here has a line there. The first row
    // with the key wins.
    for (const Word_Layout& row : Layout())
        if (row.kind != Word_Kind::Reserved && row.kind != Word_Kind::Curve_Signal && row.kind != Word_Kind::Curve_Reading &&
            Word_Key(row.word) == key)
            return row.word;
    return std::nullopt;
}

QString Curve_Key(curves::Curve_Input input)
{
    // The English name is used whatever the display language. Describe_Config appends _signal or
    // _reading to this key, while Curve_Of_Key matches it only without them.
    return i18n::Key_Of(Curve_Name(input, i18n::Language::English).toUtf8().constData()) + QStringLiteral("_curve");
}

std::optional<curves::Curve_Input> Curve_Of_Key(const QString& key)
{
    for (curves::Curve_Input input : curves::All_Curve_Inputs)
        if (Curve_Key(input) == key) return input;
    return std::nullopt;
}

QStringList Editor_Pages(i18n::Language Language)
{
    QStringList pages;
    for (Editor_Page page : Editor_Pages_In_Order) pages << Page_Text(page, Language);
    return pages;
}

std::vector<Field_Difference> Compare_Configs(const ConfigImage& left, const ConfigImage& right, i18n::Language Language)
{
    const std::vector<Field_Text> left_fields = Describe_Config(left, Language);
    const std::vector<Field_Text> right_fields = Describe_Config(right, Language);
    // Words are on both sides; a curve line only where its sender is in use, so lines pair by label.
    const auto same_field = [](const Field_Text& a, const Field_Text& b) {
        return a.word >= 0 ? a.word == b.word : a.label == b.label;
    };
    // The pointer leads into the vector passed in, which stays unchanged for the rest of the
    // comparison.
    const auto find = [&](const std::vector<Field_Text>& fields, const Field_Text& key) -> const Field_Text* {
        for (const Field_Text& f : fields)
            if (same_field(f, key)) return &f;
        return nullptr;
    };
    // Of one model, what the model does not use is left out, as the write leaves it out; of two
    // models, the model comes first and every field either of them uses is compared.
    const bool same_model = left.Is_Auto_Start() == right.Is_Auto_Start();
    std::vector<Field_Difference> differences;
    const auto add = [&](const Field_Text& key, const Field_Text* l, const Field_Text* r) {
        // Both raw and text must match. Equal raws can read differently, as a mains output code
        // does under two models, and curve lines all have raw 0, so only their text tells them
        // apart.
        if (l && r && l->raw == r->raw && l->text == r->text) return;
        if (same_model && key.word >= 0 && !Applies_To(key.word, left.Is_Auto_Start())) return;
        Field_Difference d{key.page, key.label, l ? l->text : QString(), r ? r->text : QString(), key.word, key.curve, key.key};
        if (key.word == Word::Module_Type) differences.insert(differences.begin(), d);
        else differences.push_back(d);
    };
    for (const Field_Text& l : left_fields) add(l, &l, find(right_fields, l));
    // Words were all handled from the left side; what remains are curves in use only on the right,
    // reported with an empty left value.
    for (const Field_Text& r : right_fields)
        if (r.word < 0 && !find(left_fields, r)) add(r, nullptr, &r);
    // In the order of the editor's pages, as the user finds the fields; the model stays first.
    const QStringList pages = Editor_Pages(Language);
    // The model ranks -1, ahead of page 0, and a page that is not in the list goes last.
    const auto rank = [&](const Field_Difference& d) {
        if (d.word == Word::Module_Type) return -1;
        const int page = pages.indexOf(d.page);
        return page < 0 ? int(pages.size()) : page;
    };
    // Being stable, the sort keeps table order within a page and leaves the curve lines after the
    // words of the analogue page.
    std::stable_sort(differences.begin(), differences.end(),
                     [&](const Field_Difference& a, const Field_Difference& b) { return rank(a) < rank(b); });
    return differences;
}

QString Curve_Name(curves::Curve_Input input, i18n::Language Language)
{
    return Word_Label(Sender_Word_Of(input), Language);  // the sender list's own label
}

QString Module_Option_Text(bool auto_start, i18n::Language Language)
{
    static const i18n::Bilingual auto_start_module{"Auto Start Module", "自起动模块"};
    static const i18n::Bilingual amf_module{"AMF Module", "带检测市电模块"};
    return (auto_start ? auto_start_module : amf_module).Pick(Language);
}

}  // namespace config
