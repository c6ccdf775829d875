#include "config/Config_Text.h"

#include <algorithm>

#include "config/Editor_Values.h"
#include "config/Factory_Config.h"
#include "editor/Scroll_Rules.h"
#include "editor/Vocabularies.h"
#include "i18n/Chinese_Captions.h"
#include "i18n/Language.h"

namespace config {

namespace {
using editor::Vocabulary;

// The control whose caption names a field that has no scroll bar of its own.
QString Caption_Control(const QString& control)
{
    static const std::pair<const char*, const char*> captions[] = {
        {"CT_Prinary_Text", "Label2(62)"},  {"Gen_FullLoad_Text", "Label2(63)"}, {"StartNum_Text", "Label2(8)"},
        {"Magnetic_pickup", "Label2(1)"},   {"Generator", "Label2(0)"},          {"Edit_TemIn_Combo", "Label2(5)"},
        {"Edit_OilIn_Combo", "Label2(10)"}, {"Edit_BA1In_Combo", "Label2(6)"},   {"Edit_BA2In_Combo", "Label2(7)"},
        {"Edit_BA3In_Combo", "Label2(9)"},  {"Tem_unit_Combo", "Label2(11)"},    {"Press_unit_Combo", "Label2(12)"},
        {"Edit_Misc_ACsys_Combo", "Label2(4)"}, {"Edit_Oiloutputs", "Frame8"},   {"hide_Check", "Frame1"},
        {"Soft_Addr_HScroll(1)", "Frame2(101)"}, {"Module_Option", "Frame3"}};
    for (auto [c, caption] : captions)
        if (control == QLatin1String(c)) return QLatin1String(caption);
    if (const editor::Bar_Rule* bar_rule = editor::Bar_Rule_Of(control)) return bar_rule->caption;
    return {};
}

// The editor page of a control: the tab of the outer strip and, where it has one, of the inner strip.
struct Page_Place {
    int outer;
    const char* inner_strip;  // null: the outer tab has no inner strip
    int inner;
};

constexpr int Analogue_Tab = 0;
const Page_Place Module_Place{0, nullptr, 0}, Misc_Place{1, nullptr, 0}, Analogue_Place{2, "SSTab3", Analogue_Tab},
    Digital_Place{2, "SSTab3", 1}, Outputs_Place{2, "SSTab3", 2};

Page_Place Place_Of_Control(const QString& control)
{
    if (const editor::Bar_Rule* bar_rule = editor::Bar_Rule_Of(control)) {
        switch (bar_rule->page) {
        case editor::Editor_Page::Threshold_1: return {4, "SSTab4", 0};
        case editor::Editor_Page::Threshold_2: return {4, "SSTab4", 1};
        case editor::Editor_Page::Start_Timers: return {3, "SSTab6", 0};
        case editor::Editor_Page::Load_Timers: return {3, "SSTab6", 1};
        case editor::Editor_Page::Digital_Inputs: return Digital_Place;
        case editor::Editor_Page::Misc: return Misc_Place;
        }
    }
    if (control.startsWith(QLatin1String("Soft_Addr_HScroll")) || control == QLatin1String("Module_Option"))
        return Module_Place;
    if (control.startsWith(QLatin1String("Edit_DIn_Combo"))) return Digital_Place;
    if (control.startsWith(QLatin1String("Edit_Out_Combo"))) return Outputs_Place;
    if (control.startsWith(QLatin1String("Edit_")) && control.endsWith(QLatin1String("In_Combo"))) return Analogue_Place;
    return Misc_Place;
}

QString Page_Text(const Page_Place& place, i18n::Language Language)
{
    const QString outer = i18n::Tab_Caption(QStringLiteral("SSTab2"), place.outer, Language);
    if (!place.inner_strip) return outer;
    return outer + QStringLiteral(" › ") + i18n::Tab_Caption(QLatin1String(place.inner_strip), place.inner, Language);
}

QString Label_Of(const Word_Layout& row, i18n::Language Language)
{
    if (!i18n::Is_Chinese(Language)) return row.meaning;
    if (row.control.startsWith(QLatin1String("Edit_DIn_Combo")))
        return i18n::Chinese_Caption(QStringLiteral("Frame2(16)")) + QString::number(row.word - Word::Digital_Input_Function_1 + 1);
    if (row.control.startsWith(QLatin1String("Edit_Out_Combo")))
        return i18n::Chinese_Caption(QStringLiteral("Frame2(18)")) + QString::number(row.word - Word::Relay_Output_Function_1 + 1);
    const QString zh = i18n::Chinese_Caption(Caption_Control(row.control)).trimmed();  // captions carry padding
    return zh.isEmpty() ? row.meaning : zh;
}

Vocabulary Vocabulary_Of_Word(int word)
{
    return Layout_Of(word).vocabulary.value_or(Vocabulary::OutFunction);
}

QString List_Text(int word, int code, bool auto_start, i18n::Language Language)
{
    const Vocabulary vocabulary = Vocabulary_Of_Word(word);
    if (vocabulary == Vocabulary::OutFunction && auto_start)
        for (int position : editor::Mains_Output_Positions)
            if (code == position + 1) return editor::Auto_Start_Output_Text(Language);
    return editor::Entry_Of_Code(vocabulary, code, Language);
}

QString Mask_Text(int mask, i18n::Language Language)
{
    QStringList ticked;
    for (const Crank_Source& source : Crank_Sources)
        if (mask & source.bit)
            ticked << Crank_Source_Name(source, Language);
    return ticked.join(QStringLiteral(", "));
}
}  // namespace

std::vector<Field_Text> Describe_Config(const ConfigImage& image, i18n::Language Language)
{
    Editor_Values values = Factory_Values();
    EditConfig_Value(values, image);  // out-of-range fields are marked below
    const bool auto_start = image.Is_Auto_Start();
    std::vector<Field_Text> fields;
    for (const Word_Layout& row : Layout()) {
        if (row.kind == Word_Kind::Reserved || row.kind == Word_Kind::Curve_Signal || row.kind == Word_Kind::Curve_Reading)
            continue;
        Field_Text f;
        f.key = Word_Key(row.word);
        f.word = row.word;
        f.raw = image.Word(row.word);
        f.label = Label_Of(row, Language);
        f.page = Page_Text(Place_Of_Control(row.control), Language);
        const bool in_range = row.kind == Word_Kind::Module_Type || (f.raw >= row.min && f.raw <= row.max) ||
                              (row.kind == Word_Kind::Bit_Mask && f.raw == 0);
        f.out_of_range = !in_range;
        if (!in_range) {
            f.text = QStringLiteral("%1 (out of range %2 to %3)").arg(f.raw).arg(row.min).arg(row.max);
        } else if (row.kind == Word_Kind::List_Code) {
            f.text = List_Text(row.word, f.raw, auto_start, Language);
        } else if (row.kind == Word_Kind::Bit_Mask) {
            f.text = Mask_Text(f.raw, Language);
        } else if (row.kind == Word_Kind::Module_Type) {
            f.text = i18n::Is_Chinese(Language)
                         ? i18n::Chinese_Caption(auto_start ? QStringLiteral("Module_Option(0)") : QStringLiteral("Module_Option(1)"))
                         : (auto_start ? QStringLiteral("Auto Start Module") : QStringLiteral("AMF Module"));
        } else if (const editor::Bar_Rule* bar_rule = editor::Bar_Rule_Of(row.control)) {
            f.text = editor::Scroll_Label_Text(*bar_rule, f.raw, image.Word(15));
        } else {
            f.text = QString::number(f.raw);
        }
        fields.push_back(f);
    }
    // The curves of the selected senders, as the curve editors show their points.
    for (curves::Curve_Input input : curves::All_Curve_Inputs) {
        const int entry = values.word[Sender_Word_Of(input)] - 1;
        if (entry < 0 || entry >= curves::Entry_Count(input)) continue;
        const curves::SenderCurve& curve = values.curves.Curve(input, entry);
        const QString name = Curve_Name(input, Language);
        static const i18n::Bilingual signal_suffix{" curve signal", " 曲线信号"};
        static const i18n::Bilingual reading_suffix{" curve reading", " 曲线读数"};
        Field_Text signal;
        signal.page = Page_Text(Analogue_Place, Language);
        signal.label = name + signal_suffix.Pick(Language);
        signal.text = QStringList(curve.SignalPoints.begin(), curve.SignalPoints.end()).join(' ');
        signal.curve = input;
        signal.key = Curve_Key(input) + QStringLiteral("_signal");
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

QString Word_Key(int word) { return i18n::Key_Of(Layout_Of(word).meaning.toUtf8().constData()); }

std::optional<int> Word_Of_Key(const QString& key)
{
    for (const Word_Layout& row : Layout())
        if (row.kind != Word_Kind::Reserved && row.kind != Word_Kind::Curve_Signal && row.kind != Word_Kind::Curve_Reading &&
            Word_Key(row.word) == key)
            return row.word;
    return std::nullopt;
}

QString Curve_Key(curves::Curve_Input input)
{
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
    for (const Page_Place& place : {Module_Place, Misc_Place, Analogue_Place, Digital_Place, Outputs_Place,
                                    Page_Place{3, "SSTab6", 0}, Page_Place{3, "SSTab6", 1}, Page_Place{4, "SSTab4", 0},
                                    Page_Place{4, "SSTab4", 1}})
        pages << Page_Text(place, Language);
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
        if (l && r && l->raw == r->raw && l->text == r->text) return;
        if (same_model && key.word >= 0 && !Applies_To(key.word, left.Is_Auto_Start())) return;
        Field_Difference d{key.page, key.label, l ? l->text : QString(), r ? r->text : QString(), key.word, key.curve, key.key};
        if (key.word == Word::Module_Type) differences.insert(differences.begin(), d);
        else differences.push_back(d);
    };
    for (const Field_Text& l : left_fields) add(l, &l, find(right_fields, l));
    for (const Field_Text& r : right_fields)
        if (r.word < 0 && !find(left_fields, r)) add(r, nullptr, &r);
    // In the order of the editor's pages, as the user finds the fields; the model stays first.
    const QStringList pages = Editor_Pages(Language);
    const auto rank = [&](const Field_Difference& d) {
        if (d.word == Word::Module_Type) return -1;
        const int page = pages.indexOf(d.page);
        return page < 0 ? int(pages.size()) : page;
    };
    std::stable_sort(differences.begin(), differences.end(),
                     [&](const Field_Difference& a, const Field_Difference& b) { return rank(a) < rank(b); });
    return differences;
}

QString Curve_Name(curves::Curve_Input input, i18n::Language Language)
{
    static const char* labels[] = {"Engine temperature", "Oil pressure", "Configurable sensor 1",
                                   "Configurable sensor 2", "Configurable sensor 3"};
    static const char* captions[] = {"Label2(5)", "Label2(10)", "Label2(6)", "Label2(7)", "Label2(9)"};
    const int i = static_cast<int>(input);
    return i18n::Is_Chinese(Language) ? i18n::Chinese_Caption(QLatin1String(captions[i])) : QLatin1String(labels[i]);
}

}  // namespace config
