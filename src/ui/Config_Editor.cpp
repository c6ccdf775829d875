/*
 * Keeps the controls of the configuration page and the editor model in step. A changed control
 * writes its word to the model, and the model's Word_Changed and Loaded signals lead back through
 * Show_Word and Show_Model to the controls. User edits, coupled controls and loaded configurations
 * thus take the same way into the model. Page and model are held by reference and must outlive
 * their use here. Fill_OptionLists has to run before a configuration is shown, since an empty list
 * cannot take a position.
 */
#include "ui/Config_Editor.h"

#include "config/Config_Layout.h"
#include "editor/Scroll_Rules.h"
#include "editor/Validated_Fields.h"
#include "editor/Vocabularies.h"
#include "ui/Edit_Config_Page.h"
#include "ui/Editor_Controls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QShortcut>

#include <memory>
#include <utility>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include "ui/Up_Down.h"

namespace ui {

namespace {
using editor::Vocabulary;

// The threshold row each crank-disconnect box shows: generator frequency, magnetic pickup, charge
// alternator voltage.
constexpr int Crank_Row_Word[3] = {35, 37, 36};

}  // namespace

Config_Editor::Config_Editor(Edit_Config_Page& page, config::Editor_Model& model, i18n::Language Language,
                             QObject* parent)
    : QObject(parent), page_(page), model_(model), language_(Language)
{
    // Qt runs slots in the order they were connected, so the labels and coupled fields are wired
    // before the model. A bar's label is thus up to date when the model hears of the change.
    Connect_Scroll_Bars();
    Connect_Fields();
    Bind_Model();
    for (int i = 0; i < 2; ++i)
        connect(page_.Module_Option[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            // Both buttons toggle when the choice moves; only the one that became checked reports,
            // which gives one signal for each choice.
            if (checked) emit Module_Option_Selected(i == 0);
        });
}

void Config_Editor::Connect_Scroll_Bars()
{
    // The lambdas below keep a reference to bar_rule, so Bar_Rules() has to return a list that
    // outlives the connections.
    for (const editor::Bar_Rule& bar_rule : editor::Bar_Rules()) {
        QScrollBar* bar = page_.Bar(bar_rule.word);
        QLabel* label = page_.Value_Label(bar_rule.word);
        if (!bar || !label) continue;
        const auto update = [this, &bar_rule, label](int value) {
            // This label needs the full-load rating besides the bar's value, so it has its own
            // update method.
            if (bar_rule.text_rule == editor::Label_Rule::Overcurrent) {
                Update_Overcurrent_Label(false);
                return;
            }
            label->setText(editor::Scroll_Label_Text(bar_rule, value));
        };
        connect(bar, &QScrollBar::valueChanged, this, update);
        // A bar emits valueChanged only on a change, so the first label text is set by hand.
        update(bar->value());
        // The keyboard reaches the bar (arrows, page keys) and a typed number; the mouse can type
        // into the value label with a double click.
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setInvertedControls(false);  // a scroll bar's own default turns Right into "less"
        bar->installEventFilter(this);
        label->installEventFilter(this);
        label->setToolTip(i18n::Is_Chinese(language_) ? QStringLiteral("双击输入数值") : QStringLiteral("Double-click to type the value"));
    }
}

// Looks for the rule whose bar or label the event belongs to. Returning true swallows the event,
// so a typed digit does not reach the bar as well.
bool Config_Editor::eventFilter(QObject* watched, QEvent* event)
{
    for (const editor::Bar_Rule& bar_rule : editor::Bar_Rules()) {
        QScrollBar* bar = page_.Bar(bar_rule.word);
        if (watched == bar && event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            static const QRegularExpression starts_number(QStringLiteral("^[0-9.,-]$"));
            // Arrow and page keys carry no matching text and go on to the bar, while a 7 opens the
            // number field with "7" in it. A disabled bar takes no typed value.
            if (!starts_number.match(text).hasMatch() || !bar->isEnabled()) return false;
            Type_Value(bar_rule, text);
            return true;
        }
        if (watched == page_.Value_Label(bar_rule.word) && event->type() == QEvent::MouseButtonDblClick && bar &&
            bar->isEnabled()) {
            const int value = bar->value();
            Type_Value(bar_rule, bar_rule.text_rule == editor::Label_Rule::Tenths ? editor::Tenths_Text(value)
                                                                                 : QString::number(value));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Lays a temporary line edit over the value label. Enter or losing the focus takes the text,
// Escape discards it, and the bar gets the focus back.
void Config_Editor::Type_Value(const editor::Bar_Rule& bar_rule, const QString& start)
{
    QScrollBar* bar = page_.Bar(bar_rule.word);
    QLabel* label = page_.Value_Label(bar_rule.word);
    auto* typed = new QLineEdit(label->parentWidget());
    typed->setObjectName(QStringLiteral("Typed_Value"));
    typed->setGeometry(label->geometry().adjusted(0, -2, 0, 2));
    typed->setText(start);
    typed->show();
    typed->setFocus();
    // Without a selection and with the cursor at the end, the next key adds to `start`: opened
    // with 7, typing 5 gives 75 and not 5.
    typed->deselect();
    typed->setCursorPosition(start.size());
    // Both connections hold a copy of this lambda, so the flag is shared between them; a plain
    // bool would exist once in each. It is set before hide(), which moves the focus and can emit
    // editingFinished again, even after Escape.
    const auto finish = [this, typed, bar, &bar_rule, done = std::make_shared<bool>(false)](bool take) {
        if (std::exchange(*done, true)) return;  // taken already (Enter, then the focus left)
        typed->setObjectName(QString());  // on its way out: the next editor is the one to find
        typed->hide();
        // This runs inside a signal of the field or its shortcut, so the field may only be deleted
        // after control returns to the event loop.
        typed->deleteLater();
        bar->setFocus();
        if (!take) return;
        const editor::Typed_Value result =
            editor::Typed_Scroll_Value(bar_rule, typed->text(), bar->minimum(), bar->maximum(), i18n::Is_Chinese(language_));
        // Setting the bar updates label and model through valueChanged. A refused text leaves the
        // bar alone and says why.
        if (result.value) bar->setValue(*result.value);
        else Warn(result.why);
    };
    connect(typed, &QLineEdit::editingFinished, this, [finish] { finish(true); });
    // Limited to the field itself, so Escape keeps its usual meaning everywhere else.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), typed, nullptr, nullptr, Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, [finish] { finish(false); });
}

// Called from the bar and from the full-load up-down, as the text depends on both. Red marks a
// text that changed because the rating moved; the bar or a newly shown configuration turns it
// black again.
void Config_Editor::Update_Overcurrent_Label(bool red)
{
    const int word = config::Word::Overcurrent_Percentage;
    QLabel* label = page_.Value_Label(word);
    const double full_load = editor::Leading_Number(page_.Gen_FullLoad_Text->text());
    label->setText(editor::Scroll_Label_Text(*editor::Bar_Rule_Of(word), page_.Bar(word)->value(), full_load));
    label->setStyleSheet(red ? QStringLiteral("font-weight: bold; color: red;")
                             : QStringLiteral("font-weight: bold; color: black;"));
}

void Config_Editor::Connect_Fields()
{
    Edit_Config_Page& p = page_;
    // Each up-down writes its value into its field.
    const auto mirror = [this](Up_Down* up_down, QLineEdit* field) {
        // Works one way only. What is typed into a field reaches its up-down, if at all, when
        // editing finishes.
        connect(up_down, &Up_Down::valueChanged, this, [field](int v) { field->setText(QString::number(v)); });
    };
    mirror(p.CT_Prinary_UpDown, p.CT_Prinary_Text);
    mirror(p.Gen_FullLoad_UpDown, p.Gen_FullLoad_Text);
    mirror(p.UpDown2, p.StartNum_Text);
    mirror(p.UpDown3, p.Magnetic_pickup);
    mirror(p.UpDown1, p.Generator);
    // A CT primary of 100 limits the full-load up-down to 100, unless the word's own maximum is
    // lower still. The typed full-load value is clamped to the same limit, as its range is read
    // from the up-down.
    connect(p.CT_Prinary_UpDown, &Up_Down::valueChanged, this,
            [&p](int v) {
                // The largest rating that keeps the load-rating rule, within what the word takes.
                p.Gen_FullLoad_UpDown->setMaximum(std::min(v, config::Layout_Of(config::Word::Full_Load_Rating).max));
            });
    // Connected after the mirror above, so Gen_FullLoad_Text already holds the new value when the
    // label reads it.
    connect(p.Gen_FullLoad_UpDown, &Up_Down::valueChanged, this, [this] { Update_Overcurrent_Label(true); });

    // Focus loss: normalise and clamp.
    const auto clamp_with_up_down = [this](QLineEdit* field, Up_Down* up_down) {
        connect(field, &QLineEdit::editingFinished, this, [this, field, up_down] {
            // The range is read when editing finishes, not when connecting, because the full-load
            // maximum moves with the CT primary.
            const int v = editor::Normalised_Value(field->text(), up_down->minimum(), up_down->maximum());
            // Has to come before setText, which replaces what the user typed.
            Say_If_Clamped(field->text(), v, up_down->minimum(), up_down->maximum());
            // Written here as well as through the mirror: if the up-down holds v already, it need
            // not signal, and the field would keep its untidy text.
            field->setText(QString::number(v));
            up_down->setValue(v);
        });
    };
    clamp_with_up_down(p.CT_Prinary_Text, p.CT_Prinary_UpDown);
    clamp_with_up_down(p.Gen_FullLoad_Text, p.Gen_FullLoad_UpDown);
    // For fields whose up-down is not set from the typed text. The range is a function so that it
    // can be asked afresh each time, as the Generator field needs.
    const auto clamp_text = [this](QLineEdit* field, std::function<std::pair<int, int>()> range) {
        connect(field, &QLineEdit::editingFinished, this, [this, field, range] {
            const auto [min, max] = range();
            const int v = editor::Normalised_Value(field->text(), min, max);
            Say_If_Clamped(field->text(), v, min, max);
            field->setText(QString::number(v));
        });
    };
    const auto word_range = [](int word) {
        return [word] { return std::pair{config::Layout_Of(word).min, config::Layout_Of(word).max}; };
    };
    clamp_text(p.StartNum_Text, word_range(18));
    clamp_text(p.Magnetic_pickup, word_range(31));
    clamp_text(p.Generator, [&p] { return std::pair{p.UpDown1->minimum(), p.UpDown1->maximum()}; });

    for (int i = 0; i < 3; ++i) {
        // Shows or hides the controls of one threshold row with its box: ticking box 1 shows the
        // row of word 37.
        const auto show_row = [&p, i](bool ticked) {
            for (const QString& name : Bar_Controls_Of(Crank_Row_Word[i])->Names())
                if (QWidget* w = p.findChild<QWidget*>(name)) w->setVisible(ticked);
        };
        connect(p.hide_Check[i], &QCheckBox::toggled, this, show_row);
        // toggled fires only on a change, so the rows are matched to the boxes once at the start.
        show_row(p.hide_Check[i]->isChecked());
    }
}

// Checks the number as typed, with both bounds allowed, so a value that was merely rounded or
// tidied within the range stays silent. Typing 3 where 5 to 100 is allowed warns and names the
// value it was set to.
void Config_Editor::Say_If_Clamped(const QString& typed, int value, int min, int max)
{
    const double number = editor::Leading_Number(typed);
    if (number >= min && number <= max) return;
    Warn(i18n::Is_Chinese(language_) ? QStringLiteral("%1 不在 %2–%3 范围内，已改为 %4").arg(typed.trimmed()).arg(min).arg(max).arg(value)
                                     : QStringLiteral("%1 is outside %2–%3; it was set to %4").arg(typed.trimmed()).arg(min).arg(max).arg(value));
}

void Config_Editor::Fill_OptionLists()
{
    for (const config::Word_Layout& row : config::Layout()) {
        if (row.kind != config::Word_Kind::List_Code) continue;
        auto* list = page_.findChild<QComboBox*>(Control_Of(row.word));
        // Lists that have entries are left alone, so a second call does not double them; the
        // starting positions below are set again all the same.
        if (!list || list->count() > 0) continue;
        list->addItems(editor::Entries(row.vocabulary.value_or(Vocabulary::OutFunction), language_));
    }
    // Positions count from 0 while the stored words count from 1, so position 7 of the first
    // output stands for word value 8.
    const std::pair<QComboBox*, int> starting[] = {
        {page_.Tem_unit_Combo, 0},    {page_.Press_unit_Combo, 0}, {page_.Edit_Misc_ACsys_Combo, 0},
        {page_.Edit_Oiloutputs, 0},   {page_.Edit_TemIn_Combo, 8}, {page_.Edit_OilIn_Combo, 9},
        {page_.Edit_BA1In_Combo, 0},  {page_.Edit_BA2In_Combo, 0}, {page_.Edit_BA3In_Combo, 1},
        {page_.Edit_Out_Combo[0], 7}, {page_.Edit_Out_Combo[1], 9}, {page_.Edit_Out_Combo[2], 10},
        {page_.Edit_Out_Combo[3], 1}};
    for (auto [list, position] : starting) list->setCurrentIndex(position);
    // A list selects its first entry when it is filled, so "nothing chosen" has to be set
    // explicitly.
    for (QComboBox* list : page_.Edit_DIn_Combo) list->setCurrentIndex(-1);
}

// Rounds halves upwards: 12.5 gives 13 and 12.4 gives 12. A word without a field gives 0.
int Config_Editor::Field_Number(int word) const
{
    const auto* field = page_.findChild<QLineEdit*>(Control_Of(word));
    return field ? static_cast<int>(std::floor(editor::Leading_Number(field->text()) + 0.5)) : 0;
}

void Config_Editor::Bind_Model()
{
    // Every control that holds a word tells the model what it holds whenever that changes, whoever
    // changed it (the user, a coupled control, a configuration being shown).
    for (const config::Word_Layout& row : config::Layout()) {
        const int word = row.word;
        switch (row.kind) {
        case config::Word_Kind::Value:
            // A bar takes precedence; the text field is bound only for words that have no bar.
            if (QScrollBar* bar = page_.Bar(word))
                connect(bar, &QScrollBar::valueChanged, this, [this, word](int v) { model_.Set_Word(word, v); });
            else if (auto* field = page_.findChild<QLineEdit*>(Control_Of(word)))
                connect(field, &QLineEdit::textChanged, this, [this, word] { model_.Set_Word(word, Field_Number(word)); });
            break;
        case config::Word_Kind::List_Code:
            // Position 0 is stored as 1, and no choice (-1) as 0. Show_Word reverses this.
            if (auto* list = page_.findChild<QComboBox*>(Control_Of(word)))
                connect(list, &QComboBox::currentIndexChanged, this, [this, word](int i) { model_.Set_Word(word, i + 1); });
            break;
        case config::Word_Kind::Bit_Mask:
            for (QCheckBox* box : page_.hide_Check)
                connect(box, &QCheckBox::toggled, this, [this, word] {
                    // Built anew from all boxes instead of flipping one bit, so the word matches
                    // the boxes whatever it held before.
                    int mask = 0;
                    for (const config::Crank_Source& source : config::Crank_Sources)
                        if (page_.hide_Check[source.box]->isChecked()) mask |= source.bit;
                    model_.Set_Word(word, mask);
                });
            break;
        case config::Word_Kind::Address:
            // Bar 1 holds the address stored in the configuration, bar 0 the model's current
            // address, which is kept apart from the words.
            connect(page_.Soft_Addr_HScroll[1], &QScrollBar::valueChanged, this, [this, word](int v) { model_.Set_Word(word, v); });
            connect(page_.Soft_Addr_HScroll[0], &QScrollBar::valueChanged, this, [this](int v) { model_.Set_Current_Address(v); });
            break;
        default:
            break;
        }
    }
    // One button is enough here, because toggled reports its being switched off as well as on.
    connect(page_.Module_Option[0], &QRadioButton::toggled, this, [this](bool asm_chosen) { model_.Set_Auto_Start(asm_chosen); });
    connect(&model_, &config::Editor_Model::Loaded, this, &Config_Editor::Show_Model);
    connect(&model_, &config::Editor_Model::Word_Changed, this, &Config_Editor::Show_Word);
}

// Puts the model's value into its control. The control reports back through Bind_Model, but Qt
// controls signal only a real change, so the exchange ends once both sides agree.
void Config_Editor::Show_Word(int word)
{
    const config::Editor_Values& values = model_.Values();
    const config::Word_Layout& row = config::Layout_Of(word);
    // Copied, because setting a control can write to the model. While the crank boxes are set one
    // by one, each may store an interim mask, and the loop must go on with the wanted bits.
    const int v = values.word[word];
    switch (row.kind) {
    case config::Word_Kind::Value:
        if (QScrollBar* bar = page_.Bar(word)) {
            bar->setValue(v);
        } else if (auto* field = page_.findChild<QLineEdit*>(Control_Of(word)); field && Field_Number(word) != v) {
            // The coupled up-downs follow the two current fields (the CT primary first, so the
            // full-load maximum is right); the field then shows the stored word as it is. A field
            // that already reads as the value is left as typed.
            if (field == page_.CT_Prinary_Text) page_.CT_Prinary_UpDown->setValue(v);
            if (field == page_.Gen_FullLoad_Text) page_.Gen_FullLoad_UpDown->setValue(v);
            field->setText(QString::number(v));
        }
        break;
    case config::Word_Kind::List_Code:
        // A stored 8 selects position 7, and a stored 0 gives -1, which leaves the list without a
        // choice.
        if (auto* list = page_.findChild<QComboBox*>(Control_Of(word))) list->setCurrentIndex(v - 1);
        break;
    case config::Word_Kind::Bit_Mask:
        for (const config::Crank_Source& source : config::Crank_Sources) page_.hide_Check[source.box]->setChecked(v & source.bit);
        break;
    case config::Word_Kind::Address:
        page_.Soft_Addr_HScroll[1]->setValue(v);
        break;
    default:
        break;
    }
}

void Config_Editor::Show_Model()
{
    // In word order: the full-load rating before the overcurrent percentage, the sender lists
    // before the curves, the module type last. The controls feed the model as they change: each
    // shows the value the loaded configuration has, taken from a copy.
    const config::Editor_Values values = model_.Values();
    page_.Soft_Addr_HScroll[0]->setValue(values.current_address);
    for (const config::Word_Layout& row : config::Layout()) {
        // A coupled control of an earlier row may have altered this word in the model meanwhile,
        // so it is restored from the copy before it is shown.
        model_.Set_Word(row.word, values.word[row.word]);
        Show_Word(row.word);
    }
    // Showing the full-load rating may have turned the label red, which is meant for edits and not
    // for loading.
    Update_Overcurrent_Label(false);
    // If this option is checked already nothing toggles, so Module_Option_Selected follows only a
    // real change of type.
    page_.Module_Option[values.auto_start ? 0 : 1]->setChecked(true);
}

// Loads the image into the model and returns what Decode reports as out of range. The untouched
// mark must come after the decoding, or the loaded words themselves would count as edits.
QStringList Config_Editor::EditConfig_Value(const config::ConfigImage& image)
{
    const QStringList out_of_range = model_.Decode(image, language_);
    // What the controls now hold is the untouched state: a field counts as changed when it differs.
    model_.Mark_Untouched();
    return out_of_range;
}

void Config_Editor::Apply_ModuleType(bool auto_start)
{
    for (const Bar_Controls& controls : Every_Bar_Controls()) {
        // Words that apply to the auto-start type are never hidden here; the remaining ones show
        // only for the other type.
        if (config::Applies_To(controls.word, true)) continue;  // shown for both models
        for (const QString& name : controls.Names())
            if (QWidget* w = page_.findChild<QWidget*>(name)) w->setVisible(!auto_start);
    }
    // The normal texts are fetched each time, so switching back from auto-start restores them.
    // Changing the texts in place keeps the positions, and with them the stored codes and the
    // user's choice. The lists must be filled before, since setItemText does nothing for a missing
    // entry.
    const QStringList amf_texts = editor::Entries(Vocabulary::OutFunction, language_);
    for (QComboBox* list : page_.Edit_Out_Combo)
        for (int position : editor::Mains_Output_Positions)
            list->setItemText(position, auto_start ? editor::Auto_Start_Output_Text(language_) : amf_texts[position]);
}

}  // namespace ui
