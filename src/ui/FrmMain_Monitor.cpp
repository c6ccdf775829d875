// The main window's live monitoring: the poll, the measurement and status displays, alarm
// annunciation, remote commands and the counter settings of the Engine Run page.
#include "config/Config_Writer.h"
#include "i18n/Language.h"
#include "maintenance/Counter_Registers.h"
#include "monitor/Measurements.h"
#include "monitor/Poll_Requests.h"
#include "monitor/Live_Presentation.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Edit_Config_Page.h"
#include "ui/FrmMain.h"
#include "ui/Indicators.h"
#include "ui/Remote_Instrumentation_Page.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace ui {

namespace {
// Shows the poll's live state in the window and hands counter settings back to the poll.
// poll_.State() is the common source: Show_Live_State draws texts, lamps and lists from it, and
// On_Alarms_Tick moves the blinking on and hides empty lists. What was last drawn is kept in
// shown_labels_ and shown_, so later calls can leave unchanged texts and lists alone. A counter
// setting goes from its Set button through Queue_Counter to the poll, and its outcome returns to
// On_Counter_Read_Back.
const i18n::Bilingual Not_A_Number_Title{"Warning", "警告"};
const i18n::Bilingual Not_A_Number{"Enter a whole number before pressing Set.", "请先输入整数再按设置。"};
const i18n::Bilingual Clock_Out_Of_Range{"The PC's clock is outside the years 2000 to 2099, which the module cannot hold.",
                                         "计算机时钟不在2000至2099年之间，模块无法保存。"};

// Turns the monitor's colour names into colours for one widget, which must not be null because
// Button_Face comes from its own palette.
QColor Colour_Of(monitor::Colour colour, const QWidget* widget)
{
    switch (colour) {
    case monitor::Colour::Green: return Colours::Green;
    case monitor::Colour::Red: return Colours::Red;
    case monitor::Colour::Yellow: return Colours::Yellow;
    case monitor::Colour::Button_Face: return widget->palette().button().color();
    // White leaves the switch and shares the final return, which also gives a colour to a value
    // outside the enumeration.
    case monitor::Colour::White: break;
    }
    return Colours::White;
}

// Rebuilds the whole list, which loses its selection, so Show_Live_State calls this just for lists
// whose entries changed.
void Show_List(QListWidget* widget, const monitor::State_List& entries)
{
    widget->clear();
    widget->addItems(monitor::Names(entries));
}
}  // namespace

// Joins the alarm timer, the Set buttons and the poll's signals to their handlers. Like
// Connect_Editor it is meant to run once, or one press of Set would queue the counter twice.
void FrmMain::Connect_Monitor()
{
    Alarms_Timer.callOnTimeout(this, &FrmMain::On_Alarms_Tick);
    // Clicks on these two labels reach eventFilter, since a QLabel has no clicked signal.
    for (QLabel* label : {remote_->WARN_Label[1], remote_->SHUTDOWN_Label[1]}) label->installEventFilter(this);

    // The counter settings are checked when Set is pressed and wait for the next poll tick.
    for (QPushButton* set : {edit_config_->RuntimeSet_Command, edit_config_->RunEnergySet_Command, edit_config_->Command2})
        set->setToolTip(config::Shared_Line_Note(services_.global.Language));
    connect(edit_config_->RuntimeSet_Command, &QPushButton::clicked, this, [this] { Queue_Counter(monitor::Counter::Run_Time); });
    connect(edit_config_->RunEnergySet_Command, &QPushButton::clicked, this, [this] { Queue_Counter(monitor::Counter::Energy); });
    connect(edit_config_->Command2, &QPushButton::clicked, this, [this] { Queue_Counter(monitor::Counter::Clock); });
    connect(&poll_, &monitor::Poll_Cycle::Counter_Writing, this, [this](monitor::Counter counter, bool running) {
        // Whatever is neither Run_Time nor Energy falls to the clock's button, so a further
        // counter would need its own branch here.
        QPushButton* button = counter == monitor::Counter::Run_Time ? edit_config_->RuntimeSet_Command
                              : counter == monitor::Counter::Energy ? edit_config_->RunEnergySet_Command
                                                                    : edit_config_->Command2;
        // The button stays disabled while its counter is being written, so the same setting cannot
        // be queued again in that time.
        button->setEnabled(!running);
    });
    // A counter whose echo was missing or damaged: the same tick's read says whether the module took it.
    connect(&poll_, &monitor::Poll_Cycle::Counter_Read_Back, this, &FrmMain::On_Counter_Read_Back);
    // Digits only; the minutes stop at 59.
    for (QLineEdit* field : {edit_config_->RunText[0], edit_config_->RunText[1], edit_config_->RunText[3]}) {
        // The pattern also accepts an empty field, so a missing number has to be caught when Set
        // is pressed, in Queue_Counter. The field is the validator's parent and deletes it.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        connect(field, &QLineEdit::textChanged, this, [this] {
            QLineEdit* minutes = edit_config_->RunText[1];
            // Typing 75 puts 59 in the field. setText fires textChanged once more, but 59 is not
            // above 59, so the handler stops there. An empty field converts to 0 and is left
            // alone.
            if (minutes->text().toLongLong() > 59) minutes->setText(QStringLiteral("59"));
        });
    }
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The curve strip comes first because it may use the event up. A release on the two labels is
    // passed on after the switch of tab, so they still handle it themselves.
    if (On_Curve_Strip_Event(watched, event)) return true;
    // The status strip's WARNING and SHUTDOWN labels bring the state lists to the front.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == remote_->WARN_Label[1] || watched == remote_->SHUTDOWN_Label[1]))
        remote_->SSTab9->setCurrentIndex(1);
    return QWidget::eventFilter(watched, event);
}

// Turns the fields or the PC clock into register writes, asks for confirmation and hands them to
// the poll. Nothing is sent from here: the poll does the writing at its next tick.
void FrmMain::Queue_Counter(monitor::Counter counter)
{
    i18n::Language Language = services_.global.Language;
    // Stays empty when the input cannot be turned into registers, which is the sign for the
    // message below.
    std::optional<std::vector<maintenance::Register_Write>> writes;
    switch (counter) {
    case monitor::Counter::Run_Time:
        writes = maintenance::Run_Time_Writes(edit_config_->RunText[0]->text(), edit_config_->RunText[1]->text());
        break;
    case monitor::Counter::Energy: writes = maintenance::Energy_Writes(edit_config_->RunText[3]->text()); break;
    case monitor::Counter::Clock: writes = maintenance::Clock_Writes(Pc_Clock()); break;
    }
    if (!writes) {
        // The clock needs a text of its own, because its failure comes from the PC's date and not
        // from something typed.
        services_.prompter.Information(Not_A_Number_Title.Pick(Language), counter == monitor::Counter::Clock
                                                                              ? Clock_Out_Of_Range.Pick(Language)
                                                                              : Not_A_Number.Pick(Language));
        return;
    }
    // Asked after the check, so the user does not confirm a write that could not be made.
    if (!Confirm_Shared_Line_Write()) return;
    poll_.Queue_Counter(counter, *writes);
}

// Reports how a counter write ended. With complete set, the module echoed the registers and
// verdict tells what its next reading shows; otherwise the echo was missing or damaged, and
// verdict is the evidence of what the module took.
void FrmMain::On_Counter_Read_Back(monitor::Counter counter, monitor::Read_Back verdict, bool complete)
{
    // Indexed by the value of monitor::Counter, so the order has to follow the enumeration: run
    // time, energy, clock.
    static const i18n::Bilingual names[] = {{"The run time", "运行时间"}, {"The energy counter", "累计电能"},
                                            {"The clock", "时钟"}};
    i18n::Language Language = services_.global.Language;
    if (complete) {
        static const i18n::Bilingual done_title{"Set", "已设置"};
        static const i18n::Bilingual done{"%1 was set: the module confirmed every register and now shows it.",
                                          "%1已设置：模块确认了每个寄存器，现在显示的是新值。"};
        static const i18n::Bilingual shows_other{"%1 was written and confirmed, but the module's next reading shows %2.",
                                                 "%1已写入并确认，但模块的下一次读数为%2。"};
        // Indexed by the value of Read_Back. The first pair is blank because Taken uses the other
        // sentence and does not look here.
        static const i18n::Bilingual other_verdicts[] = {{"", ""}, {"another value", "其他值"}, {"nothing (no reply)", "无（无应答）"}};
        const QString name = names[static_cast<int>(counter)].Pick(Language);
        services_.prompter.Information(done_title.Pick(Language),
                                       verdict == monitor::Read_Back::Taken
                                           ? done.Pick(Language).arg(name)
                                           : shows_other.Pick(Language).arg(name, other_verdicts[static_cast<int>(verdict)].Pick(Language)));
        return;
    }
    static const i18n::Bilingual title{"What the module took", "模块已写入的内容"};
    static const i18n::Bilingual text{"%1 was not confirmed by the module's echo. Read back from address %2: %3.",
                                      "%1未得到模块回显确认。从地址%2回读：%3。"};
    static const i18n::Bilingual verdicts[] = {{"taken", "已写入"}, {"not taken", "未写入"},
                                               {"unknown (no reply to the read-back)", "未知（回读无应答）"}};
    // The chained calls fill %1, %2 and %3 in turn. For the clock at address 1 with the second
    // verdict it reads: "The clock was not confirmed by the module's echo. Read back from address
    // 1: not taken."
    services_.prompter.Warning(title.Pick(Language), text.Pick(Language)
                                                         .arg(names[static_cast<int>(counter)].Pick(Language))
                                                         .arg(poll_.Address())
                                                         .arg(verdicts[static_cast<int>(verdict)].Pick(Language)));
}

// Finds a control by object name and remembers it, since the display code asks for the same names
// at each update. The result is null when there is no such widget or it is not a W, so callers
// test it.
template <class W>
W* FrmMain::Live_Control(const QString& name)
{
    auto it = live_controls_.constFind(name);
    // A failed search is stored as well, so a widget that gets this name after the first lookup
    // will not be found.
    if (it == live_controls_.constEnd()) it = live_controls_.insert(name, findChild<QWidget*>(name));
    return qobject_cast<W*>(*it);
}

// The two lamps are opposites: TXD is green until a reply is in, then RXD turns green and TXD
// white.
void FrmMain::Show_Exchange(bool replied)
{
    remote_->TXD_Lamp->Set_Colour(replied ? Colours::White : Colours::Green);
    remote_->RXD_Lamp->Set_Colour(replied ? Colours::Green : Colours::White);
}

void FrmMain::Show_Voltage_Modes()
{
    const monitor::Display_Options& display = poll_.State().display;
    // Index 0 is the mains and 1 the generator, matching the button and label arrays. A true entry
    // puts L-N on the label and L-L on the button.
    const bool line_to_neutral[] = {display.mains_line_to_neutral, display.gens_line_to_neutral};
    for (int i = 0; i < 2; ++i) {
        // The button offers the other mode; the label names the one shown.
        remote_->Change_LN_Command[i]->setText(line_to_neutral[i] ? QStringLiteral("L-L") : QStringLiteral("L-N"));
        remote_->Test_LN_Label[i]->setText(line_to_neutral[i] ? QStringLiteral("L-N") : QStringLiteral("L-L"));
    }
}

// Compares the live state with what was last drawn, updates the controls and records the new state
// at the very end. Names without a matching control are passed over.
void FrmMain::Show_Live_State()
{
    // Only what changed since the last state shown is drawn again: a new text costs a repaint.
    const monitor::Live_State& live = poll_.State();
    const monitor::Label_Texts labels = monitor::Window_Labels(live.measurements);
    // A name not shown before compares as an empty text, so its first real text counts as a
    // change.
    for (auto it = labels.begin(); it != labels.end(); ++it)
        if (shown_labels_.value(it.key()) != it.value())
            if (auto* label = Live_Control<QLabel>(it.key())) label->setText(it.value());
    const monitor::Indicator_Looks looks = monitor::Window_Looks(live.indicators, live.alarm, live.alarm_lamp_lit);
    for (auto it = looks.colours.begin(); it != looks.colours.end(); ++it)
        if (auto* lamp = Live_Control<Lamp>(it.key())) lamp->Set_Colour(Colour_Of(it.value(), lamp));
    // Showing a widget that already shows costs nothing; the model's reshaping shows and hides some
    // of these too, so they are always set.
    for (auto it = looks.visible.begin(); it != looks.visible.end(); ++it)
        if (auto* w = Live_Control<QWidget>(it.key())) w->setVisible(it.value());
    // Until the state carries a caption, the button keeps the text it has.
    if (live.inhibit_caption && live.inhibit_caption != shown_.inhibit_caption)
        remote_->Remote_Command[6]->setText(*live.inhibit_caption);
    // Each row pairs a widget with a pointer to the matching member, so one loop can compare that
    // list in the live state with the same list in shown_.
    const std::pair<QListWidget*, monitor::State_List monitor::State_Lists::*> lists[] = {
        {remote_->MAINS_State_List, &monitor::State_Lists::MAINS_State_List},
        {remote_->GENS_State_List, &monitor::State_Lists::GENS_State_List},
        {remote_->WARN_List, &monitor::State_Lists::WARN_List},
        {remote_->SHUTDOWN_List, &monitor::State_Lists::SHUTDOWN_List}};
    for (auto [widget, list] : lists)
        if (live.lists.*list != shown_.lists.*list) Show_List(widget, live.lists.*list);
    // Recorded after the comparisons above; done earlier, old and new would match and nothing
    // would be redrawn. The names stored here are also the ones Show_Readings_Age greys.
    for (auto it = labels.begin(); it != labels.end(); ++it) shown_labels_[it.key()] = it.value();
    shown_.inhibit_caption = live.inhibit_caption;
    shown_.lists = live.lists;
}

void FrmMain::Show_Readings_Age(bool lost)
{
    // The last readings stay on the panel through an outage, greyed as old until a read goes through.
    for (auto it = shown_labels_.begin(); it != shown_labels_.end(); ++it)
        if (auto* label = Live_Control<QLabel>(it.key())) label->setEnabled(!lost);
}

void FrmMain::On_Alarms_Tick()
{
    // Stepped before the state is read, so the styles below use the new phase.
    poll_.Blink_Step();
    const monitor::Live_State& live = poll_.State();
    // Shows the given widgets while the list has entries and hides them when it is empty, so a
    // list and its captions come and go together.
    const auto show = [](const monitor::State_List& entries, const QList<QWidget*>& with) {
        for (QWidget* w : with) w->setVisible(!entries.isEmpty());
    };
    show(live.lists.GENS_State_List, {remote_->GENS_State_List, Live_Control<QWidget>(QStringLiteral("GENS_State_Label"))});
    show(live.lists.MAINS_State_List, {remote_->MAINS_State_List, Live_Control<QWidget>(QStringLiteral("MAINS_State_Label"))});
    show(live.lists.WARN_List, {remote_->WARN_List, remote_->WARN_Label[0], remote_->WARN_Label[1]});
    show(live.lists.SHUTDOWN_List, {remote_->SHUTDOWN_List, remote_->SHUTDOWN_Label[0], remote_->SHUTDOWN_Label[1]});
    // Both SHUTDOWN labels blink together.
    const QString style = live.shutdown_blink ? QStringLiteral("background: red; color: white; font-weight: bold;")
                                              : QStringLiteral("background: white; color: red; font-weight: bold;");
    // Restyling costs a style pass: the labels are restyled only while they show (when they show
    // again they take the phase of that step).
    if (live.lists.SHUTDOWN_List.isEmpty()) {
        // An empty optional equals neither phase, so the first tick with a shutdown entry again
        // passes the comparison below and restyles the labels.
        styled_blink_.reset();
        return;
    }
    // Nothing to do when the labels already wear this phase, for instance when two ticks in a row
    // find the same one.
    if (styled_blink_ == live.shutdown_blink) return;
    styled_blink_ = live.shutdown_blink;
    for (QLabel* label : remote_->SHUTDOWN_Label) label->setStyleSheet(style);
}

}  // namespace ui
