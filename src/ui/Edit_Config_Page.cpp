/*
 * Builds the widgets of the configuration editor's page and finds them again by object name. The
 * constructor makes the outer tab strip, nests three more strips in it, and then lets one builder
 * fill each group of tabs, so the strips must exist before the builders run. Scroll bar rows come
 * from a table of rules, with ranges taken from each word's layout. Bar, Value_Label and
 * Controls_Of look widgets up by the names given while building, which makes those names part of
 * the contract. Mark_Differences uses that lookup to colour differing controls and the tabs that
 * lead to them.
 */
#include "ui/Edit_Config_Page.h"

#include "config/Config_Layout.h"
#include "editor/Scroll_Rules.h"
#include "i18n/Language.h"
#include "ui/Editor_Controls.h"
#include "ui/Up_Down.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
const i18n::Bilingual Curve_Caption{"Curve...", "曲线..."};
}

// Relies on Build_Inputs_Outputs having filled Curve_Buttons, which holds once the constructor has
// returned.
void Edit_Config_Page::Show_Language(i18n::Language Language)
{
    // Our own captions that the window's caption table does not hold.
    for (QPushButton* button : Curve_Buttons) button->setText(Curve_Caption.Pick(Language));
}

namespace {
// The values are used as tab indices of SSTab2, so their order is the order of the tabs:
// Timers_Tab is 3, the fourth tab. Moving an entry moves the content built for it.
enum Page_Index { Module_Tab, Misc_Tab, Inputs_Outputs_Tab, Timers_Tab, Threshold_Tab };

// The arrows of a typed field, over the range its word takes.
Up_Down* Field_Arrows(QWidget* parent, const QString& name, int word, int step = 1);

// The arrows are given a range and a step but no field; Field_Row merely places the two side by
// side.
Up_Down* Arrows(QWidget* parent, const QString& name, int min, int max, int step = 1)
{
    return new Up_Down(parent, name, min, max, step);
}

// Takes the limits from the word's layout, so a change there reaches the arrows without an edit
// here. Ranges that differ from the word's own go through Arrows directly.
Up_Down* Field_Arrows(QWidget* parent, const QString& name, int word, int step)
{
    const config::Word_Layout& row = config::Layout_Of(word);
    return Arrows(parent, name, row.min, row.max, step);
}

QLineEdit* Field(QWidget* parent, const QString& name, const QString& text)
{
    auto* f = Named<QLineEdit>(parent, name);
    f->setText(text);
    f->setFixedWidth(64);
    f->setAlignment(Qt::AlignRight);
    return f;
}

// A typed parameter: caption, field, its up-down and the unit.
void Field_Row(QGridLayout* grid, int row, QLabel* caption, QLineEdit* field, Up_Down* up_down, QLabel* unit)
{
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(up_down, row, 2);
    // Rows without a unit pass null and leave column 3 empty.
    if (unit) grid->addWidget(unit, row, 3);
}

// Makes the list without any entries; the minimum width keeps it readable until it has some.
QComboBox* List(QWidget* parent, const QString& name, int min_width = 240)
{
    auto* c = Named<QComboBox>(parent, name);
    c->setMinimumWidth(min_width);
    // A scrolling list of at most 16 entries, not a menu the height of the screen.
    c->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The limit depends on the style rule above: styles that show the list as a menu ignore the
    // number of visible items.
    c->setMaxVisibleItems(16);
    return c;
}

// Puts an empty body at the top of the page, with a stretch below that keeps the rows from
// spreading over the full height. The caller installs its own layout on the returned body, because
// the page already has one and a widget can hold only one. For the same reason it can be used once
// per page.
QWidget* Scroll_Area_Page(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* body = new QWidget(page);
    layout->addWidget(body);
    layout->addStretch(1);
    return body;
}
}  // namespace

// Adds the given number of empty pages, each with a caption looked up by strip name and index. The
// strip's parent owns it, and the strip owns its pages.
QTabWidget* Tab_Strip(QWidget* parent, const QString& name, int tabs)
{
    auto* strip = Named<QTabWidget>(parent, name);
    for (int i = 0; i < tabs; ++i) {
        auto* page = new QWidget(strip);
        // The third page of SSTab3, for example, is named "SSTab3_Page(2)".
        page->setObjectName(QStringLiteral("%1_Page(%2)").arg(name).arg(i));
        strip->addTab(page, i18n::English_Caption(name, i));
    }
    return strip;
}

Edit_Config_Page::Edit_Config_Page(QWidget* parent) : QWidget(parent)
{
    SSTab2 = Tab_Strip(this, QStringLiteral("SSTab2"), 6);
    Clear_Marks_Command = Button(this, QStringLiteral("Clear_Marks_Command"));
    Clear_Marks_Command->setToolTip(QStringLiteral("The fields marked in yellow differ from the compared configuration"));
    // Mark_Differences has the same colour in its own constant, so the two have to be changed
    // together.
    Clear_Marks_Command->setStyleSheet(QStringLiteral("background-color: #ffd966;"));  // the marks' own colour
    Clear_Marks_Command->setVisible(false);
    SSTab2->setCornerWidget(Clear_Marks_Command);
    // An empty list of differences restores the styles and tab colours and hides this button
    // again.
    connect(Clear_Marks_Command, &QPushButton::clicked, this, [this] { Mark_Differences({}); });
    // The nested strip fills the page through a layout of its own, so a page used here must not be
    // passed to Scroll_Area_Page as well; the builders use the nested strip's pages instead.
    const auto nest = [this](int page, const char* name, int tabs) {
        auto* layout = new QVBoxLayout(SSTab2->widget(page));
        QTabWidget* strip = Tab_Strip(SSTab2->widget(page), QLatin1String(name), tabs);
        layout->addWidget(strip);
        return strip;
    };
    SSTab3 = nest(Inputs_Outputs_Tab, "SSTab3", 3);
    SSTab6 = nest(Timers_Tab, "SSTab6", 2);
    SSTab4 = nest(Threshold_Tab, "SSTab4", 2);
    // The nested strips above must be in place by now: Build_Inputs_Outputs fills SSTab3, and
    // Build_Scroll_Pages fills SSTab4 and SSTab6.
    Build_Module_Page();
    Build_Misc_Page();
    Build_Inputs_Outputs();
    Build_Scroll_Pages();
    Build_Engine_Run_Page();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab2);
}

// Tries three ways in turn: a curve gives the button that opens it, a word with a scroll bar gives
// its value label, and any other word gives the controls that carry its name. An empty list means
// there is nothing on the page to mark.
QList<QWidget*> Edit_Config_Page::Controls_Of(const config::Field_Difference& difference) const
{
    if (difference.curve) return {Curve_Buttons.at(static_cast<size_t>(*difference.curve))};
    if (QLabel* value = Value_Label(difference.word)) return {value};
    const QString control = Control_Of(difference.word);
    // Without this test an empty name would match every child widget that has no object name.
    if (control.isEmpty()) return {};
    // A row names one control, or a group of them with their index in brackets.
    QList<QWidget*> controls;
    // The bracket is part of the prefix so that a longer name is not taken for a group member:
    // "UpDown1" matches "UpDown1(0)" but not "UpDown14(0)".
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName() == control || w->objectName().startsWith(control + QLatin1Char('('))) controls << w;
    return controls;
}

// Replaces the earlier marks instead of adding to them: saved styles are put back and tab colours
// reset before the new list is applied.
void Edit_Config_Page::Mark_Differences(const std::vector<config::Field_Difference>& differences)
{
    static const QString Marked_Style = QStringLiteral("background-color: #ffd966;");
    for (QWidget* w : marked_)
        if (w) w->setStyleSheet(w->property("unmarked_style").toString());
    marked_.clear();
    Clear_Marks_Command->setVisible(!differences.empty());
    // All four strips are listed because a tab is coloured or reset only through this array; a new
    // strip has to be added to it.
    QTabWidget* const strips[] = {SSTab2, SSTab3, SSTab4, SSTab6};
    // An invalid QColor gives the tab its default text colour back.
    for (QTabWidget* strip : strips)
        for (int i = 0; i < strip->count(); ++i) strip->tabBar()->setTabTextColor(i, QColor());
    for (const config::Field_Difference& difference : differences) {
        for (QWidget* w : Controls_Of(difference)) {
            // Saved only the first time a control is marked. If two differences lead to the same
            // control, the second finds it already yellow, and saving again would make the yellow
            // its normal style.
            if (!w->property("unmarked_style").isValid()) w->setProperty("unmarked_style", w->styleSheet());
            // A rule of the control's own class after the style it has (bare declarations made a rule too).
            const QString own_class = QLatin1String(w->metaObject()->className());
            // Qt cannot read bare declarations mixed with rules in one style sheet, so they are
            // wrapped first. A QLabel with "font-weight: bold;" gets "QLabel { font-weight: bold;
            // }" followed by the yellow rule, while a style that already contains a brace, such as
            // that of the lists, is kept as it is.
            const QString unmarked = w->property("unmarked_style").toString();
            const QString base = unmarked.isEmpty() || unmarked.contains(QLatin1Char('{'))
                                     ? unmarked
                                     : QStringLiteral("%1 { %2 }").arg(own_class, unmarked);
            // The mark comes last so that it wins over an earlier background set for the same
            // class.
            w->setStyleSheet(base + QStringLiteral("\n%1 { %2 }").arg(own_class, Marked_Style));
            marked_ << w;
            // isAncestorOf also holds for nested pages, so one control can colour two tabs: a
            // digital input's list colours the second tab of SSTab3 and the third tab of SSTab2,
            // showing the way to it from the outside.
            for (QTabWidget* strip : strips)
                for (int i = 0; i < strip->count(); ++i)
                    if (strip->widget(i)->isAncestorOf(w)) strip->tabBar()->setTabTextColor(i, QColor(0xb3, 0x5c, 0x00));
        }
    }
}

QWidget* Edit_Config_Page::Page(int index) const { return SSTab2->widget(index); }

// Gives null for a word without bar controls, and also when no bar of that name has been built, so
// callers have to test the result.
QScrollBar* Edit_Config_Page::Bar(int word) const
{
    const Bar_Controls* controls = Bar_Controls_Of(word);
    return controls ? findChild<QScrollBar*>(controls->bar) : nullptr;
}

// Controls_Of uses the null result to tell words with a scroll bar from those with typed fields or
// lists.
QLabel* Edit_Config_Page::Value_Label(int word) const
{
    const Bar_Controls* controls = Bar_Controls_Of(word);
    return controls ? findChild<QLabel*>(controls->value_label) : nullptr;
}

// Rows follow the order of the rule table. The row number advances only for rules that belong to
// the page, so no gaps appear, and a caller can start at 1 to keep row 0 for a heading.
void Edit_Config_Page::Add_Scroll_Rows(QGridLayout* grid, config::Editor_Page page, int row)
{
    for (const editor::Bar_Rule& bar_rule : editor::Bar_Rules())
        if (config::Layout_Of(bar_rule.word).page == page) Add_Scroll_Row(grid, row++, bar_rule);
}

// Lays one word out over five columns: caption, low legend, bar, high legend and value. The object
// names given here are the ones Bar and Value_Label search for.
void Edit_Config_Page::Add_Scroll_Row(QGridLayout* grid, int row, const editor::Bar_Rule& bar_rule)
{
    // Works only if the grid is already installed on a widget; otherwise the parent is null. The
    // callers create their grids with the widget as argument.
    QWidget* parent = grid->parentWidget();
    const Bar_Controls* names = Bar_Controls_Of(bar_rule.word);
    Q_ASSERT(names);  // every bar rule has its controls
    QLabel* caption = Label(parent, names->caption);
    caption->setMinimumWidth(200);
    auto* bar = Named<QScrollBar>(parent, names->bar);
    bar->setOrientation(Qt::Horizontal);
    const config::Word_Layout& word = config::Layout_Of(bar_rule.word);
    // The bar moves in the word's own numbers, so its position is the stored value and not the
    // text shown beside it.
    bar->setRange(word.min, word.max);
    bar->setSingleStep(1);
    bar->setPageStep(bar_rule.large_step);
    bar->setMinimumWidth(220);
    QLabel* value = Label(parent, names->value_label, QStringLiteral(" "));
    value->setMinimumWidth(120);
    value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(caption, row, 0);
    // The low legend decides for both. Without legends columns 1 and 3 stay empty, and the bar
    // keeps column 2 so that it lines up with the other rows.
    if (!bar_rule.min_legend.isEmpty()) {
        QLabel* lo = Label(parent, names->min_legend, bar_rule.min_legend);
        QLabel* hi = Label(parent, names->max_legend, bar_rule.max_legend);
        lo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QLabel* l : {lo, hi}) l->setStyleSheet(QStringLiteral("color: #666;"));
        grid->addWidget(lo, row, 1);
        grid->addWidget(hi, row, 3);
    }
    grid->addWidget(bar, row, 2);
    grid->addWidget(value, row, 4);
}

void Edit_Config_Page::Build_Module_Page()
{
    QWidget* page = Scroll_Area_Page(SSTab2->widget(Module_Tab));
    auto* layout = new QHBoxLayout(page);

    QGroupBox* address = Frame(page, Indexed("Frame2", 101));
    auto* grid = new QGridLayout(address);
    // Both address rows have the same range and differ only in index; their captions are Label2
    // with 21 and 22.
    for (int i = 0; i < 2; ++i) {
        Soft_Addr_HScroll[i] = Named<QScrollBar>(address, Indexed("Soft_Addr_HScroll", i));
        Soft_Addr_HScroll[i]->setOrientation(Qt::Horizontal);
        Soft_Addr_HScroll[i]->setRange(config::Min_Module_Address, config::Max_Module_Address);
        Soft_Addr_HScroll[i]->setPageStep(10);
        Soft_Addr_HScroll[i]->setMinimumWidth(200);
        Soft_ADDR_Label[i] = Label(address, Indexed("Soft_ADDR_Label", i), QStringLiteral("1"));
        Soft_ADDR_Label[i]->setMinimumWidth(40);
        Soft_ADDR_Label[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(Label(address, Indexed("Label2", 21 + i)), i, 0);
        grid->addWidget(Soft_Addr_HScroll[i], i, 1);
        grid->addWidget(Soft_ADDR_Label[i], i, 2);
    }
    layout->addWidget(address);

    QGroupBox* type = Frame(page, QStringLiteral("Frame3"));
    auto* type_layout = new QVBoxLayout(type);
    // Radio buttons with the same parent exclude each other, so both have to stay inside this
    // frame.
    for (int i = 0; i < 2; ++i) {
        Module_Option[i] = Named<QRadioButton>(type, Indexed("Module_Option", i));
        Module_Option[i]->setText(Caption(Module_Option[i]->objectName()));
        type_layout->addWidget(Module_Option[i]);
    }
    Label55_0 = Label(type, Indexed("Label55", 0), QStringLiteral("AMF"));
    Label55_0->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #234;"));
    type_layout->addWidget(Label55_0);
    layout->addWidget(type);
    layout->addStretch(1);
}

void Edit_Config_Page::Build_Misc_Page()
{
    QWidget* page = Scroll_Area_Page(SSTab2->widget(Misc_Tab));
    auto* layout = new QGridLayout(page);

    // Crank disconnect: the three sources and their thresholds.
    QGroupBox* crank = Frame(page, QStringLiteral("Frame1"));
    auto* crank_grid = new QGridLayout(crank);
    // Holds the index of the check box for each column: the second column shows hide_Check[2] and
    // the third hide_Check[1]. The indices belong to the controls and stay fixed while the display
    // order differs.
    const int order[] = {0, 2, 1};  // generator frequency, charge alternator, magnetic pickup
    for (int r = 0; r < 3; ++r) {
        hide_Check[order[r]] = Named<QCheckBox>(crank, Indexed("hide_Check", order[r]));
        hide_Check[order[r]]->setText(Caption(hide_Check[order[r]]->objectName()));
        crank_grid->addWidget(hide_Check[order[r]], 0, r);
    }
    // The thresholds get a grid of their own because their rows need five columns, which would
    // otherwise stretch the three columns of check boxes.
    auto* thresholds = new QWidget(crank);
    auto* threshold_grid = new QGridLayout(thresholds);
    threshold_grid->setContentsMargins(0, 6, 0, 0);
    threshold_grid->setVerticalSpacing(10);
    threshold_grid->setHorizontalSpacing(16);
    int row = 0;
    // Follows the column order of the check boxes above. The rule is dereferenced unchecked, so
    // each word listed must have one.
    for (int word : {35, 36, 37})  // generator frequency, charge alternator, magnetic pickup
        Add_Scroll_Row(threshold_grid, row++, *editor::Bar_Rule_Of(word));
    crank_grid->addWidget(thresholds, 1, 0, 1, 3);
    layout->addWidget(crank, 0, 0, 1, 2);

    // Load current.
    QGroupBox* load = Frame(page, Indexed("Frame2", 39));
    auto* load_grid = new QGridLayout(load);
    CT_Prinary_Text = Field(load, QStringLiteral("CT_Prinary_Text"), QStringLiteral("5"));
    CT_Prinary_UpDown = Field_Arrows(load, QStringLiteral("CT_Prinary_UpDown"), 14);
    Gen_FullLoad_Text = Field(load, QStringLiteral("Gen_FullLoad_Text"), QStringLiteral("5"));
    Gen_FullLoad_UpDown = Field_Arrows(load, QStringLiteral("Gen_FullLoad_UpDown"), 15);
    Field_Row(load_grid, 0, Label(load, Indexed("Label2", 62)), CT_Prinary_Text, CT_Prinary_UpDown,
              new QLabel(QStringLiteral("A"), load));
    Field_Row(load_grid, 1, Label(load, Indexed("Label2", 63)), Gen_FullLoad_Text, Gen_FullLoad_UpDown,
              new QLabel(QStringLiteral("A"), load));
    // A separate grid again, so the wide bar row does not set the column widths of the typed
    // fields above it.
    auto* overcurrent = new QWidget(load);
    auto* overcurrent_grid = new QGridLayout(overcurrent);
    overcurrent_grid->setContentsMargins(0, 0, 0, 0);
    Add_Scroll_Row(overcurrent_grid, 0, *editor::Bar_Rule_Of(config::Word::Overcurrent_Percentage));
    load_grid->addWidget(overcurrent, 2, 0, 1, 5);
    load_grid->setColumnStretch(4, 1);
    layout->addWidget(load, 1, 0, 1, 2);

    // Sensing, starting, AC and units.
    QGroupBox* sensing = Frame(page, Indexed("Frame2", 2));
    auto* sensing_grid = new QGridLayout(sensing);
    Magnetic_pickup = Field(sensing, QStringLiteral("Magnetic_pickup"), QStringLiteral("10"));
    // The pickup's arrows stop at 300 teeth; the field itself takes as many as its word.
    UpDown3 = Arrows(sensing, QStringLiteral("UpDown3"), config::Layout_Of(31).min, 300);
    Generator = Field(sensing, QStringLiteral("Generator"), QStringLiteral("4"));
    UpDown1 = Field_Arrows(sensing, QStringLiteral("UpDown1"), 34, 2);
    // Starts the arrows at the 4 the field shows, so the two agree before a configuration is
    // loaded.
    UpDown1->setValue(4);
    Field_Row(sensing_grid, 0, Label(sensing, Indexed("Label2", 1)), Magnetic_pickup, UpDown3,
              Label(sensing, Indexed("Label2", 2)));
    Field_Row(sensing_grid, 1, Label(sensing, Indexed("Label2", 0)), Generator, UpDown1,
              Label(sensing, Indexed("Label2", 3)));
    layout->addWidget(sensing, 2, 0);

    QGroupBox* starting = Frame(page, Indexed("Frame2", 5));
    auto* starting_grid = new QGridLayout(starting);
    StartNum_Text = Field(starting, QStringLiteral("StartNum_Text"), QStringLiteral("1"));
    UpDown2 = Field_Arrows(starting, QStringLiteral("UpDown2"), 18);
    Field_Row(starting_grid, 0, Label(starting, Indexed("Label2", 8)), StartNum_Text, UpDown2, nullptr);
    starting_grid->setColumnStretch(3, 1);
    layout->addWidget(starting, 2, 1);

    QGroupBox* ac = Frame(page, Indexed("Frame2", 3));
    auto* ac_grid = new QGridLayout(ac);
    Edit_Misc_ACsys_Combo = List(ac, QStringLiteral("Edit_Misc_ACsys_Combo"), 180);
    ac_grid->addWidget(Label(ac, Indexed("Label2", 4)), 0, 0);
    ac_grid->addWidget(Edit_Misc_ACsys_Combo, 0, 1);
    layout->addWidget(ac, 3, 0);

    QGroupBox* units = Frame(page, Indexed("Frame2", 0));
    auto* units_grid = new QGridLayout(units);
    Tem_unit_Combo = List(units, QStringLiteral("Tem_unit_Combo"), 80);
    Press_unit_Combo = List(units, QStringLiteral("Press_unit_Combo"), 80);
    units_grid->addWidget(Label(units, Indexed("Label2", 11)), 0, 0);
    units_grid->addWidget(Tem_unit_Combo, 0, 1);
    units_grid->addWidget(Label(units, Indexed("Label2", 12)), 1, 0);
    units_grid->addWidget(Press_unit_Combo, 1, 1);
    layout->addWidget(units, 3, 1);

    QGroupBox* fuel = Frame(page, QStringLiteral("Frame8"));
    auto* fuel_layout = new QHBoxLayout(fuel);
    Edit_Oiloutputs = List(fuel, QStringLiteral("Edit_Oiloutputs"), 140);
    fuel_layout->addWidget(Edit_Oiloutputs);
    fuel_layout->addStretch(1);
    layout->addWidget(fuel, 4, 0);
    // Column 2 holds no frame and takes up the spare width, which keeps the frames at their
    // natural size.
    layout->setColumnStretch(2, 1);
}

void Edit_Config_Page::Build_Inputs_Outputs()
{
    // Analogue inputs: each sender list with the button that opens its curve.
    QWidget* analogue = Scroll_Area_Page(SSTab3->widget(0));
    auto* grid = new QGridLayout(analogue);
    // This table and lists[] below are read with the same index, so their orders must match: row 1
    // pairs Edit_OilIn_Combo with OPCurve_Command.
    const struct {
        int caption;
        const char* list;
        const char* button;
    } senders[] = {{5, "Edit_TemIn_Combo", "TemFuelCurve_Command"},
                   {10, "Edit_OilIn_Combo", "OPCurve_Command"},
                   {6, "Edit_BA1In_Combo", "Analog1_Command"},
                   {7, "Edit_BA2In_Combo", "Analog2_Command"},
                   {9, "Edit_BA3In_Combo", "Analog3_Command"}};
    QComboBox** lists[] = {&Edit_TemIn_Combo, &Edit_OilIn_Combo, &Edit_BA1In_Combo, &Edit_BA2In_Combo,
                           &Edit_BA3In_Combo};
    for (int r = 0; r < 5; ++r) {
        *lists[r] = List(analogue, QLatin1String(senders[r].list), 300);
        QPushButton* curve = Button(analogue, QLatin1String(senders[r].button), Curve_Caption.Pick(false));
        // The row number becomes the curve's index, and Controls_Of picks the button to mark by
        // it. Reordering the senders would therefore mark the wrong button.
        Curve_Buttons[r] = curve;
        grid->addWidget(Label(analogue, Indexed("Label2", senders[r].caption)), r, 0);
        grid->addWidget(*lists[r], r, 1);
        grid->addWidget(curve, r, 2);
    }
    grid->setColumnStretch(3, 1);

    // Digital inputs: function and delay of each input.
    QWidget* digital = Scroll_Area_Page(SSTab3->widget(1));
    auto* digital_layout = new QHBoxLayout(digital);
    QGroupBox* functions = Frame(digital, Indexed("Frame2", 16));
    auto* function_grid = new QGridLayout(functions);
    function_grid->addWidget(Label(functions, Indexed("Label18", 7)), 0, 1);
    // Row 0 holds the heading, so input i stands in row i + 1 and is numbered from 1, while its
    // object name counts from 0.
    for (int i = 0; i < 6; ++i) {
        Edit_DIn_Combo[i] = List(functions, Indexed("Edit_DIn_Combo", i), 260);
        function_grid->addWidget(new QLabel(QString::number(i + 1), functions), i + 1, 0);
        function_grid->addWidget(Edit_DIn_Combo[i], i + 1, 1);
    }
    digital_layout->addWidget(functions, 0, Qt::AlignTop);
    QGroupBox* delays = Frame(digital, QStringLiteral("Frame10"));
    auto* delay_grid = new QGridLayout(delays);
    delay_grid->addWidget(Label(delays, Indexed("Label18", 6)), 0, 2);
    // Starts at row 1 to leave room for the heading, as in the functions frame.
    Add_Scroll_Rows(delay_grid, config::Editor_Page::Digital_Inputs, 1);
    digital_layout->addWidget(delays, 1, Qt::AlignTop);
    // Input k's function and its delay sit on one line: both frames have the same rows.
    for (QGridLayout* grid : {function_grid, delay_grid}) {
        grid->setVerticalSpacing(4);
        // Rows 0 to 6 are the heading and the six inputs. The common minimum height is needed
        // because a list and a scroll bar differ in natural height.
        for (int r = 0; r <= 6; ++r) grid->setRowMinimumHeight(r, 30);
    }

    // Relay outputs.
    QWidget* outputs = Scroll_Area_Page(SSTab3->widget(2));
    auto* outputs_layout = new QHBoxLayout(outputs);
    QGroupBox* relays = Frame(outputs, Indexed("Frame2", 18));
    auto* relay_grid = new QGridLayout(relays);
    for (int i = 0; i < 4; ++i) {
        Edit_Out_Combo[i] = List(relays, Indexed("Edit_Out_Combo", i), 280);
        relay_grid->addWidget(new QLabel(QString::number(i + 1), relays), i, 0);
        relay_grid->addWidget(Edit_Out_Combo[i], i, 1);
    }
    outputs_layout->addWidget(relays);
    outputs_layout->addStretch(1);
}

void Edit_Config_Page::Build_Scroll_Pages()
{
    using P = config::Editor_Page;
    // Pairs each group of words with the tab that shows it; which words appear there is decided by
    // the page entry in their layout.
    const std::pair<P, QWidget*> pages[] = {{P::Threshold_1, SSTab4->widget(0)}, {P::Threshold_2, SSTab4->widget(1)},
                                            {P::Start_Timers, SSTab6->widget(0)}, {P::Load_Timers, SSTab6->widget(1)}};
    for (auto [kind, page] : pages) {
        QWidget* body = Scroll_Area_Page(page);
        auto* grid = new QGridLayout(body);
        grid->setVerticalSpacing(6);
        Add_Scroll_Rows(grid, kind);
        // Column 2 holds the bars, so they grow with the window while captions and values keep
        // their width.
        grid->setColumnStretch(2, 1);
    }
}

void Edit_Config_Page::Build_Engine_Run_Page()
{
    QWidget* page = Scroll_Area_Page(SSTab2->widget(Engine_Run_Tab));
    auto* layout = new QGridLayout(page);
    // Readings start as dashes, so a value not yet received cannot be mistaken for a zero.
    const auto reading = [](QWidget* parent, const QString& name) {
        QLabel* l = Label(parent, name, QStringLiteral("---"));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(120);
        l->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold;"));
        return l;
    };
    const auto number_field = [](QWidget* parent, int index) {
        auto* f = Named<QLineEdit>(parent, Indexed("RunText", index));
        f->setText(QStringLiteral("0"));
        f->setFixedWidth(100);
        f->setAlignment(Qt::AlignRight);
        return f;
    };

    QGroupBox* clock = Frame(page, QStringLiteral("Frame9"));
    auto* clock_grid = new QGridLayout(clock);
    Label17 = reading(clock, QStringLiteral("Label17"));
    Label16 = reading(clock, QStringLiteral("Label16"));
    Command2 = Button(clock, QStringLiteral("Command2"));
    clock_grid->addWidget(Label(clock, QStringLiteral("Label20")), 0, 0);
    clock_grid->addWidget(Label17, 1, 0);
    clock_grid->addWidget(Label(clock, QStringLiteral("Label22")), 0, 1);
    clock_grid->addWidget(Label16, 1, 1);
    // The clock has no input field: its Set button sends the time taken from the window context
    // when it is pressed.
    clock_grid->addWidget(Command2, 1, 2);
    layout->addWidget(clock, 0, 0, 1, 2);

    QGroupBox* hours = Frame(page, Indexed("Frame201", 91));
    auto* hours_layout = new QHBoxLayout(hours);
    QGroupBox* hours_set = Frame(hours, Indexed("Frame2", 92));
    auto* hours_grid = new QGridLayout(hours_set);
    RunText[0] = number_field(hours_set, 0);
    RunText[1] = number_field(hours_set, 1);
    hours_grid->addWidget(RunText[0], 0, 0);
    // These limits are written out here, while Connect_Counters takes those of the typed text from
    // the maintenance constants. A change of range has to be made in both places.
    hours_grid->addWidget(Arrows(hours_set, Indexed("UpDown14", 0), 0, 65535), 0, 1);
    hours_grid->addWidget(Label(hours_set, QStringLiteral("hour_eng")), 0, 2);
    hours_grid->addWidget(RunText[1], 1, 0);
    hours_grid->addWidget(Arrows(hours_set, Indexed("UpDown14", 1), 0, 59), 1, 1);
    hours_grid->addWidget(Label(hours_set, Indexed("Label66", 5)), 1, 2);
    RuntimeSet_Command = Button(hours_set, QStringLiteral("RuntimeSet_Command"));
    hours_grid->addWidget(RuntimeSet_Command, 2, 0, 1, 3);
    hours_layout->addWidget(hours_set);
    QGroupBox* hours_now = Frame(hours, Indexed("Frame2", 94));
    auto* hours_now_grid = new QGridLayout(hours_now);
    Run_Label[0] = reading(hours_now, Indexed("Run_Label", 0));
    hours_now_grid->addWidget(Label(hours_now, Indexed("Label66", 7)), 0, 0);
    hours_now_grid->addWidget(Run_Label[0], 1, 0);
    hours_now_grid->addWidget(Label(hours_now, QStringLiteral("Label266")), 1, 1);
    hours_layout->addWidget(hours_now);
    layout->addWidget(hours, 1, 0);

    QGroupBox* energy = Frame(page, Indexed("Frame201", 48));
    auto* energy_layout = new QHBoxLayout(energy);
    QGroupBox* energy_set = Frame(energy, Indexed("Frame2", 108));
    auto* energy_grid = new QGridLayout(energy_set);
    // The index is 3, not 2, and Queue_Counter and Connect_Counters use the same number. Run_Label
    // skips an index too, so neither array should be looped over as if it were filled without
    // gaps.
    RunText[3] = number_field(energy_set, 3);
    energy_grid->addWidget(RunText[3], 0, 0);
    // The upper limit is the largest 32-bit signed integer, as Arrows takes its range as int.
    auto* energy_updown = Arrows(energy_set, Indexed("UpDown14", 3), 0, 2147483647);
    energy_grid->addWidget(energy_updown, 0, 1);
    energy_grid->addWidget(new QLabel(QStringLiteral("kWh"), energy_set), 0, 2);
    RunEnergySet_Command = Button(energy_set, QStringLiteral("RunEnergySet_Command"));
    energy_grid->addWidget(RunEnergySet_Command, 1, 0, 1, 3);
    energy_layout->addWidget(energy_set);
    QGroupBox* energy_now = Frame(energy, Indexed("Frame2", 49));
    auto* energy_now_grid = new QGridLayout(energy_now);
    Run_Label[2] = reading(energy_now, Indexed("Run_Label", 2));
    energy_now_grid->addWidget(Label(energy_now, Indexed("Label66", 10)), 0, 0);
    energy_now_grid->addWidget(Run_Label[2], 1, 0);
    energy_now_grid->addWidget(new QLabel(QStringLiteral("(kWh)"), energy_now), 1, 1);
    energy_layout->addWidget(energy_now);
    layout->addWidget(energy, 1, 1);
    layout->setColumnStretch(2, 1);
}

}  // namespace ui
