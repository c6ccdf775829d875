// The main window's live monitoring: the poll, the measurement and status displays, alarm
// annunciation, remote commands and the counter settings of the Engine Run page.
#include "i18n/Language.h"
#include "maintenance/Counter_Registers.h"
#include "monitor/Measurements.h"
#include "monitor/Poll_Requests.h"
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
const i18n::Bilingual Inhibit_Caption{"Inhibit load", "禁止带载"};
const i18n::Bilingual Cancel_Inhibit_Caption{"Cancel Inhibit load", "取消禁止带载"};
const i18n::Bilingual Not_A_Number_Title{"Warning", "警告"};
const i18n::Bilingual Not_A_Number{"Enter a whole number before pressing Set.", "请先输入整数再按设置。"};
const i18n::Bilingual Clock_Out_Of_Range{"The PC's clock is outside the years 2000 to 2099, which the module cannot hold.",
                                         "计算机时钟不在2000至2099年之间，模块无法保存。"};

QColor Colour_Of(monitor::Colour colour, const QWidget* widget)
{
    switch (colour) {
    case monitor::Colour::Green: return Colours::Green;
    case monitor::Colour::Red: return Colours::Red;
    case monitor::Colour::Yellow: return Colours::Yellow;
    case monitor::Colour::Button_Face: return widget->palette().button().color();
    case monitor::Colour::White: break;
    }
    return Colours::White;
}

void Show_List(QListWidget* widget, const QStringList& entries)
{
    QStringList shown;
    for (int i = 0; i < widget->count(); ++i) shown << widget->item(i)->text();
    if (shown == entries) return;
    widget->clear();
    widget->addItems(entries);
}
}  // namespace

void FrmMain::Connect_Monitor()
{
    Alarms_Timer.callOnTimeout(this, &FrmMain::On_Alarms_Tick);
    for (QLabel* label : {remote_->WARN_Label[1], remote_->SHUTDOWN_Label[1]}) label->installEventFilter(this);

    // The counter settings wait for the next poll tick.
    connect(edit_config_->RuntimeSet_Command, &QPushButton::clicked, this, [this] { state_.PendingSet = app::Pending_Set::Run_Time; });
    connect(edit_config_->RunEnergySet_Command, &QPushButton::clicked, this, [this] { state_.PendingSet = app::Pending_Set::Energy; });
    connect(edit_config_->Command2, &QPushButton::clicked, this, [this] { state_.PendingSet = app::Pending_Set::Clock; });
    // Digits only; the minutes stop at 59.
    for (QLineEdit* field : {edit_config_->RunText[0], edit_config_->RunText[1], edit_config_->RunText[3]}) {
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        connect(field, &QLineEdit::textChanged, this, [this] {
            QLineEdit* minutes = edit_config_->RunText[1];
            if (minutes->text().toLongLong() > 59) minutes->setText(QStringLiteral("59"));
        });
    }
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (On_Curve_Strip_Event(watched, event)) return true;
    // The status strip's WARNING and SHUTDOWN labels bring the state lists to the front.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == remote_->WARN_Label[1] || watched == remote_->SHUTDOWN_Label[1]))
        remote_->SSTab9->setCurrentIndex(1);
    return QWidget::eventFilter(watched, event);
}

void FrmMain::On_Sample_Tick()
{
    // Ticks never overlap each other or another transaction: one that falls due meanwhile is skipped.
    if (link_.Busy() || connecting_ || polling_) return;
    polling_ = true;
    if (state_.LinkLost) {
        polling_ = false;
        Refresh_Connection();
        polling_ = true;
    }
    remote_->TXD_Lamp->Set_Colour(Colours::Green);
    remote_->RXD_Lamp->Set_Colour(Colours::White);
    if (!state_.LinkLost) {
        Run_Pending_Set();
        Send_Pending_Command();
        const bool auto_start = state_.Is_Auto_Start();
        const monitor::Read_Request m = monitor::Measurement_Request(auto_start);
        if (link_.Read(state_.Ats_Addr, m.function, m.start, m.count, m.reply_length)) Apply_Measurements(link_.ReplyBuffer());
        else state_.LinkLost = true;
        const monitor::Read_Request s = monitor::Status_Request(auto_start);
        if (link_.Read(state_.Ats_Addr, s.function, s.start, s.count, s.reply_length)) Apply_Status(link_.ReplyBuffer());
        else state_.LinkLost = true;
        remote_->RXD_Lamp->Set_Colour(Colours::Green);
        remote_->TXD_Lamp->Set_Colour(Colours::White);
    }
    polling_ = false;
    if (refresh_again_) Refresh_Connection();  // a page change that came during the tick
}

void FrmMain::Run_Pending_Set()
{
    const app::Pending_Set pending = std::exchange(state_.PendingSet, app::Pending_Set::None);
    if (pending == app::Pending_Set::None) return;
    const QString& Language = services_.global.Language;
    std::optional<std::vector<maintenance::Register_Write>> writes;
    QPushButton* button = nullptr;
    switch (pending) {
    case app::Pending_Set::Run_Time:
        button = edit_config_->RuntimeSet_Command;
        writes = maintenance::Run_Time_Writes(edit_config_->RunText[0]->text(), edit_config_->RunText[1]->text());
        break;
    case app::Pending_Set::Energy:
        button = edit_config_->RunEnergySet_Command;
        writes = maintenance::Energy_Writes(edit_config_->RunText[3]->text());
        break;
    default:
        button = edit_config_->Command2;
        writes = maintenance::Clock_Writes(Pc_Clock());
        break;
    }
    if (!writes) {
        services_.prompter.Information(Not_A_Number_Title.Pick(Language), pending == app::Pending_Set::Clock
                                                                              ? Clock_Out_Of_Range.Pick(Language)
                                                                              : Not_A_Number.Pick(Language));
        return;
    }
    button->setEnabled(false);
    // Each register only after the one before it was echoed; Cancel leaves the rest unwritten.
    for (const maintenance::Register_Write& w : *writes)
        if (!link_.WriteConfig_Value(0, 6, w.reg, w.value)) break;
    button->setEnabled(true);
}

void FrmMain::Send_Pending_Command()
{
    const int pending = std::exchange(state_.Ats_Start_Addr, 0);
    if (pending == 0) return;
    const int coil = pending - 1;
    const QString& Language = services_.global.Language;
    QPushButton* inhibit = remote_->Remote_Command[6];
    if (coil != monitor::Inhibit_Load_Coil(state_.Is_Auto_Start())) {
        link_.WriteConfig_Value(state_.Ats_Addr, 5, coil, 0xFF00);
        return;
    }
    // The button's caption says whether inhibit-load is to be operated or released.
    const bool operate = inhibit->text() == Inhibit_Caption.Pick(false) || inhibit->text() == Inhibit_Caption.Pick(true);
    if (!operate) {
        link_.WriteConfig_Value(state_.Ats_Addr, 5, coil, 0);
        return;
    }
    if (link_.WriteConfig_Value(state_.Ats_Addr, 5, coil, 0xFF00)) inhibit->setText(Cancel_Inhibit_Caption.Pick(Language));
}

void FrmMain::Apply_Measurements(const QByteArray& reply)
{
    monitor::Display_Options options;
    options.temperature_unit = edit_config_->Tem_unit_Combo->currentIndex();
    options.pressure_unit = edit_config_->Press_unit_Combo->currentIndex();
    options.mains_line_to_neutral = remote_->Change_LN_Command[0]->text() == QLatin1String("L-L");
    options.gens_line_to_neutral = remote_->Change_LN_Command[1]->text() == QLatin1String("L-L");
    options.BA1_Type = state_.BA1_Type;
    options.BA2_Type = state_.BA2_Type;
    options.BA3_Type = state_.BA3_Type;
    const monitor::Label_Texts texts = state_.Is_Auto_Start() ? monitor::Set_Display_Value_331_A(reply, options)
                                                              : monitor::Set_Display_Value_352_A(reply, options);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (auto* label = findChild<QLabel*>(it.key())) label->setText(it.value());
}

void FrmMain::Apply_Status(const QByteArray& reply)
{
    const Lamp* alarm = remote_->Test_Misc_Lamp[5];
    const monitor::Colour alarm_now = alarm->Colour() == Colours::Red ? monitor::Colour::Red : monitor::Colour::White;
    const monitor::Status_View view = monitor::Display_Status_331_352(
        reply, services_.global.Language, state_.Is_Auto_Start(), state_lists_, alarm_now);
    for (auto it = view.colours.begin(); it != view.colours.end(); ++it)
        if (auto* lamp = findChild<Lamp*>(it.key())) lamp->Set_Colour(Colour_Of(it.value(), lamp));
    for (auto it = view.visible.begin(); it != view.visible.end(); ++it)
        if (auto* w = findChild<QWidget*>(it.key())) w->setVisible(it.value());
    if (view.inhibit_caption) remote_->Remote_Command[6]->setText(*view.inhibit_caption);
    Show_List(remote_->MAINS_State_List, state_lists_.MAINS_State_List);
    Show_List(remote_->GENS_State_List, state_lists_.GENS_State_List);
    Show_List(remote_->WARN_List, state_lists_.WARN_List);
    Show_List(remote_->SHUTDOWN_List, state_lists_.SHUTDOWN_List);
}

void FrmMain::On_Alarms_Tick()
{
    const auto show = [this](QListWidget* list, const QList<QWidget*>& with) {
        const bool any = list->count() > 0;
        list->setVisible(any);
        for (QWidget* w : with) w->setVisible(any);
    };
    show(remote_->GENS_State_List, {findChild<QWidget*>(QStringLiteral("GENS_State_Label"))});
    show(remote_->MAINS_State_List, {findChild<QWidget*>(QStringLiteral("MAINS_State_Label"))});
    show(remote_->WARN_List, {remote_->WARN_Label[0], remote_->WARN_Label[1]});
    show(remote_->SHUTDOWN_List, {remote_->SHUTDOWN_Label[0], remote_->SHUTDOWN_Label[1]});
    // Both SHUTDOWN labels blink together, whether shown or not.
    const bool was = std::exchange(ShutdownBlink, !ShutdownBlink);
    const QString style = was ? QStringLiteral("background: white; color: red; font-weight: bold;")
                              : QStringLiteral("background: red; color: white; font-weight: bold;");
    for (QLabel* label : remote_->SHUTDOWN_Label) label->setStyleSheet(style);
}

}  // namespace ui
