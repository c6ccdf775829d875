// The live page's drawing: the instrument panel, the state lists and their blink, the exchange
// lamps, the PC's clock, and the panel's shape for the model and the configuration summary.
#include "ui/Remote_Controller.h"

#include "ui/Indicators.h"
#include "ui/Remote_Instrumentation_Page.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace ui {

namespace {
// Live-view elements of the mains, shown for the AMF model only.
const QStringList Amf_Shown = {"Input_Label(8)", "Mains_Closed_Contact", "Line4(6)", "Line8", "Line5", "Line6", "Shape11", "Shape12",
                               "Image1", "Image2", "Test_Lamp(0)", "Test_Lamp(1)", "Mains_Line(0)", "Mains_Line(1)",
                               "Test_Lamp_Label(4)", "Test_Lamp_Label(7)", "Shape8(2)", "Shape8(4)", "Test_LN_Label(0)",
                               "MAINS_Freq_Label", "MAINS_ULN_Label(0)", "Label57(1)", "Mains_Close_led"};
const QStringList Amf_Hidden = {"Line3(6)", "Line7", "Image5"};
const QStringList Mains_Three_Phase = {"Shape8(5)", "Shape8(6)", "Test_Lamp_Label(5)", "Test_Lamp_Label(6)",
                                       "Change_LN_Command(0)", "MAINS_ULN_Label(1)", "MAINS_ULN_Label(2)"};
const QStringList Gens_Three_Phase = {"GENS_ULN_Label(1)", "GENS_ULN_Label(2)", "Shape8(9)", "Shape8(10)",
                                      "Test_Lamp_Label(18)", "Test_Lamp_Label(19)", "Change_LN_Command(1)"};
const QStringList Asm_Shown = {"Input_Label(7)", "Line4(6)", "Image5"};
const QStringList Asm_Hidden = {"Input_Label(8)", "Mains_Closed_Contact", "Label57(1)", "Mains_Close_led", "Line3(6)", "Line5", "Line6", "Line7", "Line8", "Shape11",
                                "Shape12", "Image1", "Image2", "Mains_Line(0)", "Mains_Line(1)", "Test_Lamp(0)",
                                "Test_Lamp(1)", "Test_Lamp_Label(4)", "Test_Lamp_Label(5)", "Test_Lamp_Label(6)",
                                "Test_Lamp_Label(7)", "Shape8(2)", "Shape8(4)", "Shape8(5)", "Shape8(6)",
                                "Test_LN_Label(0)", "Change_LN_Command(0)", "MAINS_Freq_Label", "MAINS_ULN_Label(0)",
                                "MAINS_ULN_Label(1)", "MAINS_ULN_Label(2)"};

void Show_List(QListWidget* widget, const monitor::State_List& entries)
{
    widget->clear();
    widget->addItems(monitor::Names(entries));
}
}  // namespace

void Remote_Controller::Apply_ModuleType()
{
    // The auto-start model has no mains, so the mains elements are hidden.
    const monitor::Live_State& live = session_.State();
    if (live.auto_start) {
        page_.Set_Shown(Asm_Shown, true);
        page_.Set_Shown(Asm_Hidden, false);
    } else {
        page_.Set_Shown(Amf_Shown, true);
        page_.Set_Shown(Amf_Hidden, false);
        if (live.ACsys_Type == 1) page_.Set_Shown(Mains_Three_Phase, true);
    }
}

void Remote_Controller::Apply_Summary(const config::Summary_View& view)
{
    for (int i = 0; i < 6; ++i) page_.Input_Label[i + 1]->setText(view.input_captions[i]);
    for (int i = 0; i < 4; ++i) page_.Out_Label[i + 1]->setText(view.output_captions[i]);
    const int markers[] = {17, 18, 3};
    for (int i = 0; i < 3; ++i) {
        const config::Sensor_Summary& s = view.sensors[i];
        if (s.show == config::Show::Unchanged) continue;
        const QString n = QString::number(i + 1);
        page_.Set_Shown({QStringLiteral("BA%1_Type_Label").arg(n), QStringLiteral("BA%1_Label").arg(n),
                         QStringLiteral("BA%1_Unit_Label").arg(n), QStringLiteral("Shape8(%1)").arg(markers[i])},
                        s.show == config::Show::Shown);
        if (s.show == config::Show::Shown) page_.BA_Unit_Label[i]->setText(s.unit);
    }
    if (view.three_phase == config::Show::Unchanged) return;
    const bool three = view.three_phase == config::Show::Shown;
    page_.Set_Shown(Gens_Three_Phase, three);
    page_.Set_Shown(Mains_Three_Phase, three && !session_.State().auto_start);
}

void Remote_Controller::On_PCTime_Tick()
{
    page_.TXD_Lamp->Set_Colour(Colours::White);
    page_.RXD_Lamp->Set_Colour(Colours::White);
    const QDateTime now = context_.clock();
    page_.PCDate_Label->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    page_.PCTime_Label->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

void Remote_Controller::Show_Exchange(bool replied)
{
    page_.TXD_Lamp->Set_Colour(replied ? Colours::White : Colours::Green);
    page_.RXD_Lamp->Set_Colour(replied ? Colours::Green : Colours::White);
}

void Remote_Controller::Show_Voltage_Modes()
{
    const monitor::Display_Options& display = session_.State().display;
    const bool line_to_neutral[] = {display.mains_line_to_neutral, display.gens_line_to_neutral};
    for (int i = 0; i < 2; ++i) {
        // The button offers the other mode; the label names the one shown.
        page_.Change_LN_Command[i]->setText(line_to_neutral[i] ? QStringLiteral("L-L") : QStringLiteral("L-N"));
        page_.Test_LN_Label[i]->setText(line_to_neutral[i] ? QStringLiteral("L-N") : QStringLiteral("L-L"));
    }
}

void Remote_Controller::Show_Live_State()
{
    // Only what changed since the last state shown is drawn again: a new text costs a repaint.
    const monitor::Live_State& live = session_.State();
    controls_.Show(live);
    if (live.inhibit_caption && live.inhibit_caption != shown_.inhibit_caption)
        page_.Remote_Command[6]->setText(*live.inhibit_caption);
    const std::pair<QListWidget*, monitor::State_List monitor::State_Lists::*> lists[] = {
        {page_.MAINS_State_List, &monitor::State_Lists::mains},
        {page_.GENS_State_List, &monitor::State_Lists::generator},
        {page_.WARN_List, &monitor::State_Lists::warnings},
        {page_.SHUTDOWN_List, &monitor::State_Lists::shutdowns}};
    for (auto [widget, list] : lists)
        if (live.lists.*list != shown_.lists.*list) Show_List(widget, live.lists.*list);
    shown_.inhibit_caption = live.inhibit_caption;
    shown_.lists = live.lists;
}

void Remote_Controller::On_Alarms_Tick()
{
    session_.Blink_Step();
    const monitor::Live_State& live = session_.State();
    const auto show = [](const monitor::State_List& entries, const QList<QWidget*>& with) {
        for (QWidget* w : with)
            if (w) w->setVisible(!entries.isEmpty());
    };
    show(live.lists.generator, {page_.GENS_State_List, controls_.Find<QWidget>(QStringLiteral("GENS_State_Label"))});
    show(live.lists.mains, {page_.MAINS_State_List, controls_.Find<QWidget>(QStringLiteral("MAINS_State_Label"))});
    show(live.lists.warnings, {page_.WARN_List, page_.WARN_Label[0], page_.WARN_Label[1]});
    show(live.lists.shutdowns, {page_.SHUTDOWN_List, page_.SHUTDOWN_Label[0], page_.SHUTDOWN_Label[1]});
    // Both SHUTDOWN labels blink together.
    const QString style = live.shutdown_blink ? QStringLiteral("background: red; color: white; font-weight: bold;")
                                              : QStringLiteral("background: white; color: red; font-weight: bold;");
    // Restyling costs a style pass: the labels are restyled only while they show (when they show
    // again they take the phase of that step).
    // While the link is lost the labels keep the old look they were given; the blink takes them up
    // again with the next step after the link is back.
    if (live.lists.shutdowns.isEmpty() || live.link_lost) {
        styled_blink_.reset();
        return;
    }
    if (styled_blink_ == live.shutdown_blink) return;
    styled_blink_ = live.shutdown_blink;
    for (QLabel* label : page_.SHUTDOWN_Label) label->setStyleSheet(style);
}

}  // namespace ui
