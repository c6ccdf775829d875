// The editor page: the model choice, the module address, the sender-curve editors and the Engine
// Run tab's readings.
#include "ui/Edit_Config_Controller.h"

#include "config/Factory_Config.h"
#include "config/Module_Info.h"
#include "curves/SenderCurve.h"
#include "ui/Config_Editor.h"
#include "ui/Curve_Editor_Window.h"
#include "ui/Edit_Config_Page.h"

#include <QComboBox>

#include <tuple>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

namespace ui {

// Joins page, model and session for the controller's lifetime. Some of the connecting steps also
// read the page's lists at once, so the page must be fully built before this runs.
Edit_Config_Controller::Edit_Config_Controller(Edit_Config_Page& page, config::Editor_Model& model, Window_Context& context,
                                               QWidget& window)
    : page_(page),
      model_(model),
      context_(context),
      session_(context.session),
      window_(window),
      editor_(new Config_Editor(page, model, context.Language(), this)),
      controls_(page)
{
    connect(editor_, &Config_Editor::Module_Option_Selected, this, &Edit_Config_Controller::Module_Option_Selected);
    editor_->Warn = [this](const QString& why) {
        context_.prompter.Warning(i18n::Is_Chinese(context_.Language()) ? QStringLiteral("警告") : QStringLiteral("Warning"), why);
    };
    Connect_Curves();
    Connect_Address();
    Connect_Counters();
    Connect_Live_Readings();
}

void Edit_Config_Controller::Load()
{
    page_.Show_Language(context_.Language());
    editor_->Fill_OptionLists();
}

void Edit_Config_Controller::Show_First_Tabs()
{
    for (QTabWidget* strip : {page_.SSTab2, page_.SSTab3, page_.SSTab4, page_.SSTab6}) strip->setCurrentIndex(0);
}

void Edit_Config_Controller::Stand_Value()
{
    // The legends are looked up by object name, and one that the page does not have is skipped.
    for (auto [name, text] : {std::pair{"ADJ_Label(118)", "80°C"}, std::pair{"ADJ_Label(121)", "140°C"}})
        if (auto* legend = page_.findChild<QLabel*>(QLatin1String(name))) legend->setText(QString::fromUtf8(text));
    config::Editor_Values factory = config::Factory_Values();
    // The factory set is shown as a whole, so the model's present curves are put into it first.
    factory.curves = model_.Curves();  // the standard curves are loaded right after
    editor_->Show(factory);
    // The scroll bar reports only a changed value. Setting the address directly keeps the session
    // in step even when the bar already stood there.
    session_.Set_Address(page_.Soft_Addr_HScroll[0]->value());
}

// Shows the given model on the page: true picks option 0, false option 1. The page's texts are set
// here, the rest is left to the editor.
void Edit_Config_Controller::Apply_ModuleType(bool auto_start)
{
    QRadioButton* option = page_.Module_Option[auto_start ? 0 : 1];
    {
        // Holds back the button's signals while code checks it, so it does not pass for a user's
        // choice. The inner block ends the hold before the editor is called.
        const QSignalBlocker block(option);
        option->setChecked(true);
    }
    page_.Label55_0->setText(config::Model_Short_Name(auto_start));
    editor_->Apply_ModuleType(auto_start);
}

QString Edit_Config_Controller::Module_Caption(bool auto_start) const { return page_.Module_Option[auto_start ? 0 : 1]->text(); }

bool Edit_Config_Controller::Shows_Live_Data() const
{
    return page_.SSTab2->currentIndex() == Edit_Config_Page::Engine_Run_Tab;
}

// The session owns the address, and the widgets follow its signal. Moving the first bar to 5 sets
// the session, which then sets the first label and the second bar to 5; the second bar's own
// signal fills its label. The circle ends there, because setting a bar to the value it has raises
// no signal. Moving the second bar alone changes only its label, not the session's address.
void Edit_Config_Controller::Connect_Address()
{
    // "Current" names the session's module and moves "Setting" with it.
    connect(page_.Soft_Addr_HScroll[0], &QScrollBar::valueChanged, &session_, &monitor::Poll_Cycle::Set_Address);
    connect(&session_, &monitor::Poll_Cycle::Address_Changed, this, [this](int address) {
        page_.Soft_Addr_HScroll[0]->setValue(address);
        page_.Soft_ADDR_Label[0]->setText(QString::number(address));
        page_.Soft_Addr_HScroll[1]->setValue(address);
    });
    connect(page_.Soft_Addr_HScroll[1], &QScrollBar::valueChanged, this,
            [this](int v) { page_.Soft_ADDR_Label[1]->setText(QString::number(v)); });
}

void Edit_Config_Controller::Connect_Live_Readings()
{
    connect(&session_, &monitor::Poll_Cycle::Polled, this, [this] { controls_.Show(session_.State()); });
    connect(&session_, &monitor::Poll_Cycle::Link_Lost_Changed, this, [this](bool lost) { controls_.Show_Age(lost); });
    // The editor's unit choices are the units of the live view.
    const auto units = [this] {
        session_.Set_Units(page_.Tem_unit_Combo->currentIndex(), page_.Press_unit_Combo->currentIndex());
    };
    connect(page_.Tem_unit_Combo, &QComboBox::currentIndexChanged, this, units);
    connect(page_.Press_unit_Combo, &QComboBox::currentIndexChanged, this, units);
    // Called once by hand so the session starts with the units on the page, without waiting for a
    // first change.
    units();
}

// The numbers 1 to 4 are the ones Open_Curve expects, and the names must match the object names of
// the page's buttons.
void Edit_Config_Controller::Connect_Curves()
{
    const std::tuple<const char*, int, QComboBox*> curve_buttons[] = {{"TemFuelCurve_Command", 1, page_.Edit_TemIn_Combo},
                                                                       {"Analog1_Command", 2, page_.Edit_BA1In_Combo},
                                                                       {"Analog2_Command", 3, page_.Edit_BA2In_Combo},
                                                                       {"Analog3_Command", 4, page_.Edit_BA3In_Combo}};
    for (auto [name, select, list] : curve_buttons) {
        auto* button = page_.findChild<QPushButton*>(QLatin1String(name));
        // An input that is not used (the first entry of its sender list) has no curve to edit.
        const auto enable = [button](int entry) { button->setEnabled(entry != 0); };
        connect(list, &QComboBox::currentIndexChanged, this, enable);
        // Sets the button for the entry already chosen; the signal reports later changes only.
        enable(list->currentIndex());
        // The number is remembered before the editor opens, for the double click on the tab strip.
        // It is captured as a copy because a structured binding cannot be captured by name before
        // C++20.
        connect(button, &QPushButton::clicked, this, [this, select = select] {
            last_curve_ = select;
            Open_Curve(select);
        });
    }
    auto* oil = page_.findChild<QPushButton*>(QStringLiteral("OPCurve_Command"));
    // The oil pressure button does not depend on its sender list, unlike the four above.
    oil->setEnabled(true);
    connect(oil, &QPushButton::clicked, this, &Edit_Config_Controller::Open_Oil_Pressure_Curve);
    page_.SSTab3->tabBar()->installEventFilter(this);
}

// Only the double click is consumed; single clicks still change the tab.
bool Edit_Config_Controller::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the analogue inputs' tab strip reopens the last curve chosen.
    if (watched == page_.SSTab3->tabBar() && event->type() == QEvent::MouseButtonDblClick) {
        Open_Curve(last_curve_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Sends the editor's messages through the window's prompter, where OK means discard. It has to be
// called before the dialog runs. The references to the editor hold because the editor itself owns
// both functions.
void Edit_Config_Controller::Ask_Through_Prompter(Curve_Editor_Window& editor)
{
    editor.Warn = [this, &editor](const QString& text) { context_.prompter.Warning(editor.windowTitle(), text); };
    editor.Confirm_Discard = [this, &editor](const QString& question) {
        return context_.prompter.Ok_Cancel(editor.windowTitle(), question);
    };
}

void Edit_Config_Controller::Open_Oil_Pressure_Curve()
{
    const i18n::Language Language = context_.Language();
    const int entry = page_.Edit_OilIn_Combo->currentIndex();
    // No entry is chosen, so there is no curve to open.
    if (entry < 0) return;
    Curve_Editor_Window editor(curves::Oil_Pressure_Setup(entry, Language),
                               model_.Curves().Curve(curves::Curve_Input::OilIn, entry), Language, &window_);
    Ask_Through_Prompter(editor);
    if (context_.run_dialog(editor) != QDialog::Accepted || !editor.Stored()) return;
    const int now = page_.Edit_OilIn_Combo->currentIndex();  // the position at the moment of OK
    if (now >= 0) model_.Curves().Curve(curves::Curve_Input::OilIn, now) = *editor.Stored();
    model_.Curves_Stored();
}

// Edits the curve of input 1 to 4, where 2 is the second row of the table, BA1In. Any other number
// opens the editor on an empty curve, and nothing is stored.
void Edit_Config_Controller::Open_Curve(int CurveSelect)
{
    const i18n::Language Language = context_.Language();
    struct Target {
        curves::Curve_Input input;
        QComboBox* list;
    };
    const Target targets[] = {{curves::Curve_Input::TemIn, page_.Edit_TemIn_Combo},
                              {curves::Curve_Input::BA1In, page_.Edit_BA1In_Combo},
                              {curves::Curve_Input::BA2In, page_.Edit_BA2In_Combo},
                              {curves::Curve_Input::BA3In, page_.Edit_BA3In_Combo}};
    const bool known = CurveSelect >= 1 && CurveSelect <= 4;
    const Target* target = known ? &targets[CurveSelect - 1] : nullptr;
    // A list without a choice reports -1 and is treated as entry 0.
    const int entry = target ? std::max(0, target->list->currentIndex()) : 0;
    curves::SenderCurve curve;
    if (target) {
        // Opening marks the "Not used" entry's last signal point, whichever entry is edited.
        model_.Curves().Curve(target->input, 0).SignalPoints[7] = QStringLiteral("1");
        // Taken after the mark above, so editing entry 0 starts with "1" as its last signal point.
        // It is a copy: the model's curve stays as it is until OK.
        curve = model_.Curves().Curve(target->input, entry);
    }
    Curve_Editor_Window editor(curves::Temperature_Fuel_Setup(CurveSelect, entry, Language), curve, Language, &window_);
    Ask_Through_Prompter(editor);
    if (context_.run_dialog(editor) != QDialog::Accepted || !editor.Stored() || !target) return;
    // The list is read again, so the curve goes to the entry chosen when the dialog ends, not
    // necessarily the one it was opened for.
    model_.Curves().Curve(target->input, std::max(0, target->list->currentIndex())) = *editor.Stored();
    model_.Curves_Stored();
}

}  // namespace ui
