/*
 * Builds the widgets of a generator monitoring page: a status strip above three tabs for the
 * mimic, the state display and the trend. The constructor runs the builders; they create the
 * widgets, keep many of them in public members for the page's user to fill, and leave a few
 * reachable by object name, which is how Set_Shown finds its targets. Captions are picked while
 * building, so the language has to be known before any builder runs. Qt's parent-child ownership
 * frees the widgets with the page. Nothing here reads a controller: readings start blank or as
 * placeholders, and alarms start hidden.
 */
#include "ui/Remote_Instrumentation_Page.h"

#include "config/Config_Layout.h"
#include "i18n/Language.h"
#include "ui/Edit_Config_Page.h"
#include "ui/Indicators.h"
#include "ui/Up_Down.h"
#include "ui/Trend_Page.h"
#include "ui/Widgets.h"

#include <algorithm>

#include <QGridLayout>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
const i18n::Bilingual Address_Text{"Address", "地址"};
const i18n::Bilingual Mains_Text{"MAINS", "市电"};
const i18n::Bilingual Mains_Breaker_Text{"Mains breaker", "市电开关"};
const i18n::Bilingual Load_Text{"LOAD", "负载"};
const i18n::Bilingual Gens_Breaker_Text{"Generator breaker", "发电开关"};
const i18n::Bilingual Gens_Text{"GENERATOR", "发电机"};
const i18n::Bilingual Auto_Start_Text{"Auto start: the generator feeds the load", "自起动：发电机向负载供电"};
const i18n::Bilingual Remote_Control_Text{"Remote control", "遥控"};

// A small coloured square that marks a phase or a sensor row.
QFrame* Marker(QWidget* parent, const QString& name, const QColor& colour)
{
    auto* f = Named<QFrame>(parent, name);
    f->setFixedSize(10, 10);
    // QColor::name() yields "#rrggbb", which the style sheet accepts; QColor(230, 190, 0) becomes
    // "#e6be00".
    f->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #444;").arg(colour.name()));
    return f;
}

QFrame* Wire(QWidget* parent, const QString& name)
{
    auto* f = Named<QFrame>(parent, name);
    f->setFrameShape(QFrame::HLine);
    f->setLineWidth(3);
    f->setMinimumWidth(28);
    // A plain HLine is drawn in the foreground colour, so "color" rather than "background" tints
    // the wire.
    f->setStyleSheet(QStringLiteral("color: #333;"));
    return f;
}

QLabel* Title(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = Label(parent, name, text);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: #234;"));
    return l;
}

// Indexed by phase, 0 to 2, and shared by the mains, generator and load rows, so one phase has one
// colour across the diagram.
const QColor Phase_Colours[3] = {QColor(230, 190, 0), QColor(40, 160, 60), QColor(200, 40, 40)};
const QColor Sensor_Colour(90, 110, 160);

QLabel* Status_Label(QWidget* parent, const QString& name, const QString& style)
{
    QLabel* l = Label(parent, name);
    l->setAlignment(Qt::AlignCenter);
    // Build_Hint_Frame counts on these 120 pixels when it reserves room for three status labels;
    // change both together.
    l->setMinimumWidth(120);
    l->setStyleSheet(style);
    return l;
}
}  // namespace

// The initializer list sets language_ before the body runs, because the builders pick their
// captions with it.
Remote_Instrumentation_Page::Remote_Instrumentation_Page(i18n::Language Language, QWidget* parent)
    : QWidget(parent), language_(Language)
{
    Build_Hint_Frame();
    SSTab9 = Tab_Strip(this, QStringLiteral("SSTab9"), 3);
    auto* mimic_layout = new QVBoxLayout(SSTab9->widget(0));
    // The mimic is created as a child of the page; adding it to this layout hands it over to the
    // tab's widget. The state display goes the same way.
    mimic_layout->addWidget(Build_Mimic());
    auto* state_layout = new QVBoxLayout(SSTab9->widget(1));
    state_layout->addWidget(Build_State_Display());
    // Trend_Tab is 2, the last index of the three-page strip made above; with fewer pages widget()
    // would have nothing to return for it.
    Trend = new Trend_Page(Language, SSTab9->widget(Trend_Tab));
    auto* trend_layout = new QVBoxLayout(SSTab9->widget(Trend_Tab));
    trend_layout->addWidget(Trend);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Hint_Frame);
    // Stretch 1 gives the tabs the spare height, while the strip above stays at the height it
    // needs.
    layout->addWidget(SSTab9, 1);
}

QString Remote_Instrumentation_Page::Scan_Progress_Text(int address, int found) const
{
    static const i18n::Bilingual scanning{"scanning address %1 of %2 · %3 found", "正在搜索地址%1/%2 · 已找到%3个"};
    // Each arg() call fills the lowest-numbered marker left, so the order of the calls matters:
    // address, highest address, count. Address 12 with 1 found starts "scanning address 12 of" and
    // ends "1 found".
    return scanning.Pick(language_).arg(address).arg(config::Max_Module_Address).arg(found);
}

// Changes the caption only; it neither starts nor stops a scan. Build_Hint_Frame also calls it to
// measure both captions, so Scan_Command must already exist.
void Remote_Instrumentation_Page::Show_Scanning(bool scanning)
{
    static const i18n::Bilingual scan_text{"Scan", "搜索"}, cancel_text{"Cancel scan", "取消搜索"};
    Scan_Command->setText((scanning ? cancel_text : scan_text).Pick(language_));
}

// Takes object names, not member names, and searches the page's descendants at any depth. A name
// without a widget is skipped, so the "_Unit" lookup is harmless for controls that have no unit.
// "MAINS_Freq_Label" also switches "MAINS_Freq_Label_Unit", named so by phase_row in
// Build_One_Line_Diagram.
void Remote_Instrumentation_Page::Set_Shown(const QStringList& names, bool shown)
{
    // A reading's unit goes with it.
    for (const QString& name : names)
        for (const QString& part : {name, name + QStringLiteral("_Unit")})
            if (QWidget* w = findChild<QWidget*>(part)) w->setVisible(shown);
}

// Fills the strip from left to right: address and scan, line lamps, clock, link state, waiting
// command, alarms. Most of the sizing here keeps neighbours from moving when a text changes or a
// widget is hidden.
void Remote_Instrumentation_Page::Build_Hint_Frame()
{
    Hint_Frame = Frame(this, QStringLiteral("Hint_Frame"), QStringLiteral(" "));
    auto* row = new QHBoxLayout(Hint_Frame);

    row->addWidget(new QLabel(Address_Text.Pick(language_), Hint_Frame));
    Soft_ADDR_TextBox = Named<QLineEdit>(Hint_Frame, QStringLiteral("Soft_ADDR_TextBox"));
    Soft_ADDR_TextBox->setText(QStringLiteral("1"));
    Soft_ADDR_TextBox->setFixedWidth(44);
    Soft_ADDR_TextBox->setAlignment(Qt::AlignRight);
    // The up-down is not a buddy of the field: only its arrows show.
    Soft_ADDR_UpDown = new Up_Down(Hint_Frame, QStringLiteral("Soft_ADDR_UpDown"), config::Min_Module_Address,
                                  config::Max_Module_Address);
    row->addWidget(Soft_ADDR_TextBox);
    row->addWidget(Soft_ADDR_UpDown);
    // Created without a caption, since the Show_Scanning calls below set one.
    Scan_Command = Button(Hint_Frame, QStringLiteral("Scan_Command"), QString());
    // As wide as its longer caption: the button says "Cancel scan" while a scan runs.
    Show_Scanning(true);
    // The hint must be read while the cancel caption is in place; the next call puts "Scan" back,
    // which is also the state the page starts in.
    const int cancel_width = Scan_Command->sizeHint().width();
    Show_Scanning(false);
    // Taking the larger of both hints keeps this right in either language, whichever caption is
    // the wider.
    Scan_Command->setMinimumWidth(std::max(cancel_width, Scan_Command->sizeHint().width()));
    row->addWidget(Scan_Command);
    row->addSpacing(16);

    TXD_Lamp = new Lamp(Hint_Frame, QStringLiteral("TXD_Lamp"), Lamp::Shape::Round, 14);
    RXD_Lamp = new Lamp(Hint_Frame, QStringLiteral("RXD_Lamp"), Lamp::Shape::Round, 14);
    row->addWidget(new QLabel(QStringLiteral("TX"), Hint_Frame));
    row->addWidget(TXD_Lamp);
    row->addWidget(new QLabel(QStringLiteral("RX"), Hint_Frame));
    row->addWidget(RXD_Lamp);
    row->addSpacing(16);

    PCDate_Label = Label(Hint_Frame, QStringLiteral("PCDate_Label"), QStringLiteral("----------"));
    PCTime_Label = Label(Hint_Frame, QStringLiteral("PCTime_Label"), QStringLiteral("--:--:--"));
    for (QLabel* l : {PCDate_Label, PCTime_Label}) {
        l->setStyleSheet(QStringLiteral("font-family: monospace;"));
        // Applies the style sheet's font now. Without it the size hint and font metrics below
        // could still measure the inherited font, and the fixed size would be wrong.
        l->ensurePolished();
        // The clock ticks without re-laying out the window; room for its widest digits, whatever
        // font stands in for "monospace" (a proportional one on Windows).
        const QString widest = l == PCDate_Label ? QStringLiteral("8888-88-88") : QStringLiteral("88:88:88");
        // The width covers both the dashes shown at first and the digits that replace them, with 6
        // pixels to spare. The height comes from the hint alone, as it does not depend on the
        // text.
        l->setFixedSize(std::max(l->sizeHint().width(), l->fontMetrics().horizontalAdvance(widest) + 6), l->sizeHint().height());
    }
    row->addWidget(PCDate_Label);
    row->addWidget(PCTime_Label);
    row->addSpacing(16);
    {
        // Asks for room for a scan's progress, and needs at least the room of the link's state; a
        // longer text (why nothing answers, since when the readings are old, a scan's progress on
        // a small screen) never widens the window: it takes the room there is, and its whole text
        // is in the tooltip.
        QFont bold = font();
        bold.setBold(true);
        // Measured with the highest address and a one-digit count. A count of 10 or more is wider
        // and falls under the longer texts described above.
        const int progress = QFontMetrics(font()).horizontalAdvance(Scan_Progress_Text(config::Max_Module_Address, 9));
        const int state = QFontMetrics(bold).horizontalAdvance(QStringLiteral("link lost"));
        Link_State_Label = new Message_Label(Hint_Frame, QStringLiteral("Link_State_Label"), std::max(progress, state) + 8);
        // The asked width and the least width differ on purpose: if the progress text measured 260
        // pixels and the state 60, the label would ask for 268 but could be squeezed to 68.
        Link_State_Label->setMinimumWidth(state + 8);
    }
    // The stretch factors divide the room 2 : 3 : 1 between this label, the waiting command and
    // the empty end of the row.
    row->addWidget(Link_State_Label, 2);
    static const i18n::Bilingual cancel_text{"Cancel", "取消"};
    Pending_Command_Label = new Message_Label(Hint_Frame, QStringLiteral("Pending_Command_Label"));
    Pending_Command_Label->setStyleSheet(QStringLiteral("color: rgb(200,0,0);"));
    Cancel_Command_Button = Button(Hint_Frame, QStringLiteral("Cancel_Command_Button"), cancel_text.Pick(language_));
    // The casts give both elements one type; a braced list of a label and a button pointer could
    // not be deduced otherwise.
    for (QWidget* w : {static_cast<QWidget*>(Pending_Command_Label), static_cast<QWidget*>(Cancel_Command_Button)}) {
        // Their room is kept while they are hidden: a command's waiting never re-lays the row out.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        // sizePolicy() returns a copy, so the flag takes effect only once the policy is set back.
        w->setSizePolicy(policy);
        w->setVisible(false);
        row->addWidget(w, w == Pending_Command_Label ? 3 : 0);
    }
    row->addStretch(1);

    // The bordered frame of the three status labels; NORMAL spans the places of the other two.
    Alarms_Label = Named<QLabel>(Hint_Frame, QStringLiteral("Alarms_Label"));
    Alarms_Label->setFrameShape(QFrame::Box);
    // A label's own size hint ignores its layout: room for all three at once (NORMAL beside an alarm).
    Alarms_Label->setMinimumSize(3 * 120 + 2 * 6 + 6, 30);
    auto* alarms = new QHBoxLayout(Alarms_Label);
    // These margins are the last 6 pixels of the 378 reserved above: 3 × 120 for the labels, 2 × 6
    // for the gaps between them and 2 × 3 here.
    alarms->setContentsMargins(3, 3, 3, 3);
    NORMAL_Label = Status_Label(Alarms_Label, QStringLiteral("NORMAL_Label"),
                                QStringLiteral("background: rgb(0,192,0); color: white; font-weight: bold;"));
    // Element 1 belongs to this strip; element 0 heads the warning list in Build_State_Display.
    // SHUTDOWN_Label is split the same way.
    WARN_Label[1] = Status_Label(Alarms_Label, Indexed("WARN_Label", 1),
                                 QStringLiteral("background: rgb(255,255,0); font-weight: bold;"));
    SHUTDOWN_Label[1] = Status_Label(Alarms_Label, Indexed("SHUTDOWN_Label", 1),
                                     QStringLiteral("background: rgb(255,0,0); color: white; font-weight: bold;"));
    alarms->addWidget(NORMAL_Label, 2);
    alarms->addWidget(WARN_Label[1], 1);
    alarms->addWidget(SHUTDOWN_Label[1], 1);
    // All three start hidden, so the strip claims neither a normal state nor an alarm before one
    // is shown from outside.
    for (QLabel* l : {NORMAL_Label, WARN_Label[1], SHUTDOWN_Label[1]}) l->hide();
    row->addWidget(Alarms_Label);
}

// The diagram sits above the remote panel on the left, and the engine panel spans both rows on the
// right. The columns share the width 3 : 2.
QWidget* Remote_Instrumentation_Page::Build_Mimic()
{
    auto* mimic = new QWidget(this);
    auto* layout = new QGridLayout(mimic);
    layout->addWidget(Build_One_Line_Diagram(mimic), 0, 0);
    layout->addWidget(Build_Engine_Panel(mimic), 0, 1, 2, 1);
    layout->addWidget(Build_Remote_Panel(mimic), 1, 0);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    // Row 2 holds no widget; it soaks up spare height so that the panels stay together at the top.
    layout->setRowStretch(2, 1);
    return mimic;
}

// Lays everything on 13 grid columns: mains 0 to 1, its breaker 2 to 4, load 5 to 7, generator
// breaker 8 to 10, generator 11 to 12. Headings, lamps and readings line up only while they all
// use these same columns.
QWidget* Remote_Instrumentation_Page::Build_One_Line_Diagram(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);

    // Row 0: what each column is.
    grid->addWidget(Title(box, QStringLiteral("Image1"), Mains_Text.Pick(language_)), 0, 0, 1, 2);
    grid->addWidget(Title(box, QStringLiteral("Image2"), Mains_Breaker_Text.Pick(language_)), 0, 2, 1, 3);
    grid->addWidget(Title(box, QString(), Load_Text.Pick(language_)), 0, 5, 1, 3);
    grid->addWidget(Title(box, QString(), Gens_Breaker_Text.Pick(language_)), 0, 8, 1, 3);
    grid->addWidget(Title(box, QString(), Gens_Text.Pick(language_)), 0, 11, 1, 2);
    QLabel* image5 = Title(box, QStringLiteral("Image5"), Auto_Start_Text.Pick(language_));
    // Hidden at first and kept in no member; its object name "Image5" is the handle for showing
    // it, for example through Set_Shown.
    image5->hide();
    grid->addWidget(image5, 6, 0, 1, 13);

    // Row 1: the line: source lamp, breaker lamp, load bus, breaker lamp, source lamp.
    for (int i = 0; i < 4; ++i) Test_Lamp[i] = new Lamp(box, Indexed("Test_Lamp", i), Lamp::Shape::Round, 22);
    auto* mains_box = Named<QFrame>(box, QStringLiteral("Shape12"));
    auto* mains_breaker_box = Named<QFrame>(box, QStringLiteral("Shape11"));
    for (QFrame* f : {mains_box, mains_breaker_box}) {
        f->setFrameShape(QFrame::Box);
        auto* l = new QHBoxLayout(f);
        l->setContentsMargins(4, 4, 4, 4);
    }
    // layout() is valid here only because the loop above has given each box its layout.
    mains_box->layout()->addWidget(Test_Lamp[0]);
    mains_breaker_box->layout()->addWidget(Test_Lamp[1]);
    grid->addWidget(mains_box, 1, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(Wire(box, Indexed("Mains_Line", 0)), 1, 2);
    grid->addWidget(mains_breaker_box, 1, 3, Qt::AlignCenter);
    grid->addWidget(Wire(box, Indexed("Mains_Line", 1)), 1, 4);
    grid->addWidget(Wire(box, QStringLiteral("Line5")), 1, 5);
    auto* bus = new QLabel(QStringLiteral("▮"), box);
    bus->setAlignment(Qt::AlignCenter);
    bus->setStyleSheet(QStringLiteral("font-size: 22px; color: #333;"));
    grid->addWidget(bus, 1, 6);
    grid->addWidget(Wire(box, QStringLiteral("Line6")), 1, 7);
    grid->addWidget(Wire(box, Indexed("Gens_Line", 0)), 1, 8);
    // The lamp indices do not run from left to right: 0 is the mains, 1 its breaker, 3 the
    // generator breaker and 2 the generator.
    grid->addWidget(Test_Lamp[3], 1, 9, Qt::AlignCenter);
    grid->addWidget(Wire(box, Indexed("Gens_Line", 1)), 1, 10);
    grid->addWidget(Test_Lamp[2], 1, 11, 1, 2, Qt::AlignCenter);

    // Rows 2 to 5: the readings under each source and under the load.
    const auto phase_row = [&](int row, int column, QFrame* marker, QLabel* caption, QLabel* reading, const char* unit) {
        auto* cell = new QHBoxLayout;
        cell->addWidget(marker);
        cell->addWidget(caption);
        cell->addWidget(reading, 1);
        // The unit's name is the reading's name plus "_Unit", the pattern Set_Shown relies on to
        // hide both together.
        cell->addWidget(Unit(box, reading->objectName() + QStringLiteral("_Unit"), QLatin1String(unit)));
        // Source columns 0 and 11 span two grid columns and the load at 5 spans three, matching
        // the headings in row 0.
        grid->addLayout(cell, row, column, 1, column == 0 || column == 11 ? 2 : 3);
    };
    const char* phases[] = {"L1", "L2", "L3"};
    // These arrays map a phase to the numbers in its widgets' object names, which are not
    // consecutive for the markers. For i = 1 the marker takes index 5, the caption index 5, and
    // the reading goes to row 3.
    const int mains_markers[] = {2, 5, 6};
    const int mains_captions[] = {4, 5, 6};
    for (int i = 0; i < 3; ++i) {
        MAINS_ULN_Label[i] = Reading(box, Indexed("MAINS_ULN_Label", i));
        phase_row(2 + i, 0, Marker(box, Indexed("Shape8", mains_markers[i]), Phase_Colours[i]),
                  Unit(box, Indexed("Test_Lamp_Label", mains_captions[i]), QLatin1String(phases[i])), MAINS_ULN_Label[i],
                  "V");
    }
    MAINS_Freq_Label = Reading(box, QStringLiteral("MAINS_Freq_Label"));
    // Number 4, left out of the phase markers, belongs to the frequency row; grey sets it apart
    // from the phases.
    phase_row(5, 0, Marker(box, Indexed("Shape8", 4), QColor(120, 120, 120)),
              Unit(box, Indexed("Test_Lamp_Label", 7), QStringLiteral("f")), MAINS_Freq_Label, "Hz");

    const int gen_markers[] = {8, 9, 10};
    const int gen_captions[] = {17, 18, 19};
    for (int i = 0; i < 3; ++i) {
        GENS_ULN_Label[i] = Reading(box, Indexed("GENS_ULN_Label", i));
        phase_row(2 + i, 11, Marker(box, Indexed("Shape8", gen_markers[i]), Phase_Colours[i]),
                  Unit(box, Indexed("Test_Lamp_Label", gen_captions[i]), QLatin1String(phases[i])), GENS_ULN_Label[i], "V");
    }
    GENS_Freq_Label = Reading(box, QStringLiteral("GENS_Freq_Label"));
    phase_row(5, 11, Marker(box, Indexed("Shape8", 11), QColor(120, 120, 120)), Unit(box, {}, QStringLiteral("f")),
              GENS_Freq_Label, "Hz");

    for (int i = 0; i < 3; ++i) {
        // Row 2 + i puts each current level with the voltages of the same phase: I1 beside L1 in
        // row 2. Row 5 stays empty here, as the load has no frequency reading.
        Load_I_Label[i] = Reading(box, Indexed("Load_I_Label", i));
        phase_row(2 + i, 5, Marker(box, {}, Phase_Colours[i]), Unit(box, {}, QStringLiteral("I%1").arg(i + 1)),
                  Load_I_Label[i], "A");
    }

    // Row 7: the line-to-line / line-to-neutral switches.
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the mains pair in column 0, index 1 the generator pair in column 11. At the
        // start the label reads L-N and the button L-L; nothing here swaps them.
        Change_LN_Command[i] = Button(box, Indexed("Change_LN_Command", i), QStringLiteral("L-L"));
        Test_LN_Label[i] = Label(box, Indexed("Test_LN_Label", i), QStringLiteral("L-N"));
        Test_LN_Label[i]->setAlignment(Qt::AlignCenter);
        Test_LN_Label[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        auto* cell = new QHBoxLayout;
        cell->addWidget(Test_LN_Label[i]);
        cell->addWidget(Change_LN_Command[i]);
        grid->addLayout(cell, 7, i == 0 ? 0 : 11, 1, 2);
    }
    grid->setRowStretch(8, 1);
    return box;
}

QWidget* Remote_Instrumentation_Page::Build_Engine_Panel(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* grid = new QGridLayout(box);
    int row = 0;
    // Appends one line and advances row, which is captured by reference, so the order of the calls
    // is the order on screen. A null marker leaves column 0 empty.
    const auto add = [&](QWidget* marker, QLabel* caption, QLabel* reading, QLabel* unit) {
        if (marker) grid->addWidget(marker, row, 0);
        grid->addWidget(caption, row, 1);
        // 150 is a floor: a width of 110 is raised to 150, while 180 would stay 180.
        reading->setFixedWidth(std::max(reading->width(), 150));  // the engine panel's wider column
        grid->addWidget(reading, row, 2);
        grid->addWidget(unit, row, 3);
        ++row;
    };
    Load_Power_Label = Reading(box, QStringLiteral("Load_Power_Label"));
    Label5 = Reading(box, QStringLiteral("Label5"));
    Label15 = Reading(box, QStringLiteral("Label15"));
    // The captions in this panel get an object name but no text, and their pointers are not kept,
    // so whoever sets the text has to find them by name.
    add(nullptr, Label(box, Indexed("Test_Misc_Label", 14)), Load_Power_Label, Unit(box, {}, QStringLiteral("kW")));
    add(nullptr, Label(box, QStringLiteral("Label3")), Label5, Unit(box, {}, QStringLiteral("kVA")));
    add(nullptr, Label(box, QStringLiteral("Label14")), Label15, Unit(box, {}, QString()));
    // Spends a whole empty row as an 8-pixel gap. The readings above took rows 0 to 2, the gap is
    // row 3, and the next add() starts at row 4.
    grid->setRowMinimumHeight(row++, 8);

    Bat_Label = Reading(box, QStringLiteral("Bat_Label"));
    Wt_Label = Reading(box, QStringLiteral("Wt_Label"));
    Op_Label = Reading(box, QStringLiteral("Op_Label"));
    Speed_Label = Reading(box, QStringLiteral("Speed_Label"));
    add(nullptr, Label(box, Indexed("Test_Misc_Label", 6)), Bat_Label, Unit(box, {}, QStringLiteral("V")));
    add(nullptr, Label(box, Indexed("Test_Misc_Label", 7)), Wt_Label,
        Unit(box, Indexed("Test_Lamp_Label", 16), QStringLiteral("°C")));
    add(nullptr, Label(box, Indexed("Test_Misc_Label", 8)), Op_Label,
        Unit(box, Indexed("Test_Lamp_Label", 14), QStringLiteral("kPa")));
    add(nullptr, Label(box, Indexed("Test_Misc_Label", 9)), Speed_Label, Unit(box, {}, QStringLiteral("RPM")));
    const int sensor_markers[] = {17, 18, 3};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        // The arrays count from 0 but the object names from 1: BA_Label[0] is "BA1_Label".
        BA_Label[i] = Reading(box, QStringLiteral("BA%1_Label").arg(n));
        // Unlike the fixed units above, this one is kept in a member, so its text can be set later
        // for each sensor.
        BA_Unit_Label[i] = Unit(box, QStringLiteral("BA%1_Unit_Label").arg(n), QString());
        add(Marker(box, Indexed("Shape8", sensor_markers[i]), Sensor_Colour),
            Label(box, QStringLiteral("BA%1_Type_Label").arg(n)), BA_Label[i], BA_Unit_Label[i]);
    }
    grid->setRowMinimumHeight(row++, 8);
    Label24 = Reading(box, QStringLiteral("Label24"), 110);
    Label25 = Reading(box, QStringLiteral("Label25"), 110);
    add(nullptr, Label(box, Indexed("Test_Misc_Label", 12)), Label24, Label(box, Indexed("Test_Misc_Label", 13)));
    add(nullptr, Label(box, Indexed("Test_Misc_Label", 15)), Label25, Unit(box, {}, QStringLiteral("kWh")));
    grid->setRowMinimumHeight(row++, 8);

    // The mode and alarm lamps.
    auto* lamps = new QGridLayout;
    int lamp_row = 0;
    // Index 2 is skipped, so Test_Misc_Lamp[2] stays null; code that loops over the array must
    // skip it too.
    for (int i : {0, 1, 3, 4, 5}) {
        Test_Misc_Lamp[i] = new Lamp(box, Indexed("Test_Misc_Lamp", i), Lamp::Shape::Round, 16);
        // lamp_row counts the lamps placed, not their index, so the gap at 2 leaves no hole. Three
        // lamp and caption pairs fit in a row: lamp 3 is the third placed and lands in row 0,
        // column 4; lamp 4 starts row 1.
        lamps->addWidget(Test_Misc_Lamp[i], lamp_row / 3, 2 * (lamp_row % 3));
        lamps->addWidget(Label(box, Indexed("Test_Misc_Label", i)), lamp_row / 3, 2 * (lamp_row % 3) + 1);
        ++lamp_row;
    }
    grid->addLayout(lamps, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return box;
}

QGroupBox* Remote_Instrumentation_Page::Build_Remote_Panel(QWidget* parent)
{
    Frame4 = Frame(parent, QStringLiteral("Frame4"), Remote_Control_Text.Pick(language_));
    auto* grid = new QGridLayout(Frame4);
    // There is no button 4, and Remote_Command[4] stays null. The counter k closes the gap, giving
    // two rows of four: button 5 has k = 4 and opens the second row.
    const int order[] = {0, 1, 2, 3, 5, 6, 7, 8};
    int k = 0;
    for (int i : order) {
        Remote_Command[i] = Button(Frame4, Indexed("Remote_Command", i));
        Remote_Command[i]->setMinimumHeight(30);
        // No command can be clicked until code using the page enables its button.
        Remote_Command[i]->setEnabled(false);
        grid->addWidget(Remote_Command[i], k / 4, k % 4);
        ++k;
    }
    // The :enabled selector confines the red to the usable state; while disabled, the button looks
    // like the others.
    Remote_Command[2]->setStyleSheet(QStringLiteral("QPushButton:enabled { color: rgb(200,0,0); font-weight: bold; }"));
    return Frame4;
}

QWidget* Remote_Instrumentation_Page::Build_State_Display()
{
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);

    QGroupBox* inputs = Frame(page, Indexed("Frame2", 54));
    auto* in_grid = new QGridLayout(inputs);
    for (int i = 1; i <= 8; ++i) {
        // Labels are numbered from 1 and sit in the grid row of the same number; Input_Label[0]
        // stays null.
        Input_Label[i] = Label(inputs, Indexed("Input_Label", i));
        Input_Label[i]->setMinimumWidth(180);
        in_grid->addWidget(Input_Label[i], i, 0);
    }
    for (int i = 0; i < 7; ++i) {
        Input_Contact[i] = new Contact_Symbol(inputs, Indexed("Line3", i), Indexed("Line4", i));
        // The emergency-stop input (symbol 6) is in row 7; inputs 1 to 6 in rows 1 to 6.
        in_grid->addWidget(Input_Contact[i], i + 1, 1);
    }
    // Row 8 places this contact beside Input_Label[8], the one input the loop above leaves without
    // a symbol.
    Mains_Closed_Contact = new Contact_Symbol(inputs, QStringLiteral("Line8"), QStringLiteral("Line7"));
    Mains_Closed_Contact->setObjectName(QStringLiteral("Mains_Closed_Contact"));
    in_grid->addWidget(Mains_Closed_Contact, 8, 1);
    in_grid->setRowStretch(9, 1);

    QGroupBox* outputs = Frame(page, Indexed("Frame2", 55));
    auto* out_grid = new QGridLayout(outputs);
    int row = 0;
    const auto led_row = [&](QLabel* caption, Lamp* led) {
        out_grid->addWidget(led, row, 0);
        out_grid->addWidget(caption, row, 1);
        ++row;
    };
    const auto led = [&](const QString& name) {
        auto* l = new Lamp(outputs, name, Lamp::Shape::Square, 16);
        // The button colour of the page's palette makes a lamp look unlit until another colour is
        // set.
        l->Set_Colour(palette().button().color());
        return l;
    };
    for (int i = 1; i <= 4; ++i) {
        Out_Label[i] = Label(outputs, Indexed("Out_Label", i));
        // Out_Label counts from 1 and OUT_LED from 0, so Out_Label[1] goes with OUT_LED[0], whose
        // object name is "OUT1_LED".
        OUT_LED[i - 1] = led(QStringLiteral("OUT%1_LED").arg(i));
        led_row(Out_Label[i], OUT_LED[i - 1]);
    }
    fuel_out_LED = led(QStringLiteral("fuel_out_LED"));
    start_out_LED = led(QStringLiteral("start_out_LED"));
    Gens_Close_led = led(QStringLiteral("Gens_Close_led"));
    Mains_Close_led = led(QStringLiteral("Mains_Close_led"));
    led_row(Label(outputs, Indexed("Label57", 4)), fuel_out_LED);
    led_row(Label(outputs, Indexed("Label57", 5)), start_out_LED);
    led_row(Label(outputs, Indexed("Label57", 0)), Gens_Close_led);
    led_row(Label(outputs, Indexed("Label57", 1)), Mains_Close_led);
    out_grid->setColumnStretch(1, 1);

    QGroupBox* states = Frame(page, Indexed("Frame2", 51));
    auto* state_grid = new QGridLayout(states);
    // Each list takes two grid rows, caption at 2r and list at 2r + 1: r = 1 uses rows 2 and 3.
    // Caption and list are hidden separately, so both have to be shown again.
    const auto list = [&](const char* name, QLabel* caption, int r, int c) {
        auto* l = Named<QListWidget>(states, QLatin1String(name));
        l->setMinimumHeight(90);
        state_grid->addWidget(caption, 2 * r, c);
        state_grid->addWidget(l, 2 * r + 1, c);
        caption->hide();
        l->hide();
        return l;
    };
    // Both labels must exist before the list() calls below, which receive them as captions.
    WARN_Label[0] = Status_Label(states, Indexed("WARN_Label", 0), QStringLiteral("background: rgb(255,255,0); font-weight: bold;"));
    SHUTDOWN_Label[0] = Status_Label(states, Indexed("SHUTDOWN_Label", 0),
                                     QStringLiteral("background: rgb(255,0,0); color: white; font-weight: bold;"));
    GENS_State_List = list("GENS_State_List", Label(states, QStringLiteral("GENS_State_Label")), 0, 0);
    MAINS_State_List = list("MAINS_State_List", Label(states, QStringLiteral("MAINS_State_Label")), 0, 1);
    WARN_List = list("WARN_List", WARN_Label[0], 1, 0);
    SHUTDOWN_List = list("SHUTDOWN_List", SHUTDOWN_Label[0], 1, 1);

    QGroupBox* info = Frame(page, Indexed("Frame2", 1));
    auto* info_layout = new QGridLayout(info);
    // The module's own texts may be of any length: they never widen the window.
    ModInf_Type_Label = Label(info, QStringLiteral("ModInf_Type_Label"), QStringLiteral("---"));
    ModInf_Ver_Label = new Message_Label(info, QStringLiteral("ModInf_Ver_Label"), 120);
    ModInf_Date_Label = new Message_Label(info, QStringLiteral("ModInf_Date_Label"), 120);
    for (QLabel* l : {ModInf_Ver_Label, ModInf_Date_Label}) l->setText(QStringLiteral("---"));
    // Matched to the labels by position, so the symbols and the label list below must keep the
    // same order and length.
    const QString info_symbols[] = {QStringLiteral("▣"), QStringLiteral("V"), QStringLiteral("◷")};
    int info_row = 0;
    for (QLabel* l : {ModInf_Type_Label, ModInf_Ver_Label, ModInf_Date_Label}) {
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        info_layout->addWidget(Unit(info, {}, info_symbols[info_row]), info_row, 0);
        // The increment comes last because the symbol and both cells of a line use the same
        // info_row; after the loop it names the empty row that takes the stretch.
        info_layout->addWidget(l, info_row++, 1);
    }
    info_layout->setRowStretch(info_row, 1);
    info_layout->setColumnStretch(1, 1);

    // Inputs fill the left column and states the right, each over both rows, with outputs above
    // module information between them. Only the states column stretches.
    layout->addWidget(inputs, 0, 0, 2, 1);
    layout->addWidget(outputs, 0, 1);
    layout->addWidget(info, 1, 1);
    layout->addWidget(states, 0, 2, 2, 1);
    layout->setColumnStretch(2, 1);
    return page;
}

}  // namespace ui
