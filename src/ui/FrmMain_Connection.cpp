// The main window's connection to the module: page changes, identification, module
// information, the configuration summary, the live view's model shape, and "Read from controller".
#include "config/Config_Layout.h"
#include "config/Config_Writer.h"
#include "config/Module_Info.h"
#include "monitor/Poll_Requests.h"
#include "config/Summary.h"
#include "i18n/Language.h"
#include "ui/Communication_Log_Window.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Edit_Config_Page.h"
#include "ui/FrmMain.h"
#include "ui/Trend_Recorder.h"

#include "link/Conversation.h"
#include "ui/Indicators.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Setup_Page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include "ui/Up_Down.h"
#include <QTabWidget>
#include <QTimer>

namespace ui {

namespace {
const i18n::Bilingual Read_Done_Title{"Complete", "完成"};
const i18n::Bilingual Read_Done_Text{"Read the config successfully!", "     读配置完成！     \n"};
const i18n::Bilingual Read_Error_Title{"Read the config error", "读配置错误"};
const i18n::Bilingual Read_Error_Text{"Communication failure!", "    通讯失败！             \n"};
const i18n::Bilingual Module_Current_Config{"Module current config", "模块当前配置"};

// Live-view elements of the mains, shown for the AMF model only.
const QStringList Amf_Shown = {"Input_Label(8)", "Mains_Closed_Contact", "Line4(6)", "Line8", "Line5", "Line6", "Shape11", "Shape12",
                               "Image1", "Image2", "Test_Lamp(0)", "Test_Lamp(1)", "Mains_Line(0)", "Mains_Line(1)",
                               "Test_Lamp_Label(4)", "Test_Lamp_Label(7)", "Shape8(2)", "Shape8(4)", "Test_LN_Label(0)",
                               "MAINS_Freq_Label", "MAINS_ULN_Label(0)"};
const QStringList Amf_Hidden = {"Line3(6)", "Line7", "Image5"};
const QStringList Mains_Three_Phase = {"Shape8(5)", "Shape8(6)", "Test_Lamp_Label(5)", "Test_Lamp_Label(6)",
                                       "Change_LN_Command(0)", "MAINS_ULN_Label(1)", "MAINS_ULN_Label(2)"};
const QStringList Gens_Three_Phase = {"GENS_ULN_Label(1)", "GENS_ULN_Label(2)", "Shape8(9)", "Shape8(10)",
                                      "Test_Lamp_Label(18)", "Test_Lamp_Label(19)", "Change_LN_Command(1)"};
const QStringList Asm_Shown = {"Input_Label(7)", "Line4(6)", "Image5"};
const QStringList Asm_Hidden = {"Input_Label(8)", "Mains_Closed_Contact", "Line3(6)", "Line5", "Line6", "Line7", "Line8", "Shape11",
                                "Shape12", "Image1", "Image2", "Mains_Line(0)", "Mains_Line(1)", "Test_Lamp(0)",
                                "Test_Lamp(1)", "Test_Lamp_Label(4)", "Test_Lamp_Label(5)", "Test_Lamp_Label(6)",
                                "Test_Lamp_Label(7)", "Shape8(2)", "Shape8(4)", "Shape8(5)", "Shape8(6)",
                                "Test_LN_Label(0)", "Change_LN_Command(0)", "MAINS_Freq_Label", "MAINS_ULN_Label(0)",
                                "MAINS_ULN_Label(1)", "MAINS_ULN_Label(2)"};
}  // namespace

void FrmMain::Connect_Live_View()
{
    Sample_Timer.callOnTimeout(&poll_, &monitor::Poll_Cycle::Tick);
    PCTime_Timer.callOnTimeout(this, &FrmMain::On_PCTime_Tick);
    connect(config_manager_->Read_Command, &QPushButton::clicked, this, &FrmMain::Read_Config_From_Controller);

    // The current module address, in three places that always agree: the status strip's field and
    // up-down, and "Current" on the editor's Module page, which also moves "Setting".
    connect(remote_->Soft_ADDR_UpDown, &Up_Down::valueChanged, this, [this](int v) {
        edit_config_->Soft_Addr_HScroll[0]->setValue(v);
        remote_->Soft_ADDR_TextBox->setText(QString::number(v));
    });
    connect(remote_->Soft_ADDR_TextBox, &QLineEdit::editingFinished, this, &FrmMain::Normalise_Address_Field);
    connect(edit_config_->Soft_Addr_HScroll[0], &QScrollBar::valueChanged, this, &FrmMain::Set_Current_Address);
    connect(edit_config_->Soft_Addr_HScroll[1], &QScrollBar::valueChanged, this, [this](int v) {
        edit_config_->Soft_ADDR_Label[1]->setText(QString::number(v));
        poll_.Set_Address(edit_config_->Soft_Addr_HScroll[0]->value());
    });

    // The remote-control panel queues a command; the poll sends it.
    for (int i = 0; i < 9; ++i) {
        if (!remote_->Remote_Command[i]) continue;
        connect(remote_->Remote_Command[i], &QPushButton::clicked, this, [this, i] { Give_Command(i); });
    }
    connect(remote_->Cancel_Command_Button, &QPushButton::clicked, &poll_, &monitor::Poll_Cycle::Cancel_Command);
    for (int i = 0; i < 2; ++i) {
        connect(remote_->Change_LN_Command[i], &QPushButton::clicked, this, [this, i] {
            poll_.Toggle_Voltage_Mode(i);
            Show_Voltage_Modes();
        });
    }
    connect(remote_->Scan_Command, &QPushButton::clicked, this, &FrmMain::Scan_Line);
    scanner_ = std::make_unique<monitor::Site_Line>(line_, QString(), services_.global.Language);
    connect(scanner_.get(), &monitor::Site_Line::Scan_Progress, this,
            [this](int address) { remote_->Link_State_Label->setText(remote_->Scan_Progress_Text(address)); });
    connect(scanner_.get(), &monitor::Site_Line::Scanned, this, &FrmMain::On_Scanned);
    connect(setup_->Comm_Log_Command, &QPushButton::clicked, this, &FrmMain::Open_Communication_Log);
    connect(setup_->Control_Check, &QCheckBox::clicked, this, [this](bool ticked) {
        for (QPushButton* b : remote_->Remote_Command)
            if (b) b->setVisible(ticked);
    });
    Set_Remote_Commands_Enabled(false);
    Connect_Session();
}

void FrmMain::Connect_Session()
{
    // The port of the Setup page is opened again when it vanished during a session.
    poll_.reopen_port = [this] {
        comlink::Serial_Port& port = services_.port;
        if (port.Is_Open()) return true;
        // The device that vanished (found again by its stable name), else the one chosen on Setup.
        if (!port.Device().isEmpty() && port.Reopen() == comlink::Serial_Port::Open_Result::Opened) return true;
        return catalog_.Open_Port(setup_->COM_Combo->currentIndex() + 1);
    };
    connect(&poll_, &monitor::Poll_Cycle::Link_Lost_Changed, this, &FrmMain::Show_Link_State);
    connect(&poll_, &monitor::Poll_Cycle::Link_Lost_Changed, this, [this] { Show_Pending_Command(); });
    connect(&poll_, &monitor::Poll_Cycle::Link_Lost_Changed, this, &FrmMain::Show_Readings_Age);
    connect(&poll_, &monitor::Poll_Cycle::Pending_Command_Changed, this, [this] { Show_Pending_Command(); });
    connect(&poll_, &monitor::Poll_Cycle::Command_Expired, this, &FrmMain::On_Command_Expired);
    // The poll does not ask: a command the module did not confirm is said once the tick has ended.
    connect(&poll_, &monitor::Poll_Cycle::Command_Written, this, [this](int, bool confirmed) {
        if (confirmed) return;
        static const i18n::Bilingual title{"Write error", "写入错误"};
        static const i18n::Bilingual text{"The module did not confirm the command: it may not have been carried out. "
                                          "Check the line and send it again if needed.",
                                          "模块未确认该命令：命令可能未执行。请检查线路，必要时重新发送。"};
        services_.prompter.Warning(title.Pick(services_.global.Language), text.Pick(services_.global.Language));
    }, Qt::QueuedConnection);
    poll_.clock = [this] { return Pc_Clock(); };
    connect(&poll_, &monitor::Poll_Cycle::Model_Identified, this, &FrmMain::On_Model_Identified);
    connect(&poll_, &monitor::Poll_Cycle::Connected, this, &FrmMain::On_Connected);
    connect(&poll_, &monitor::Poll_Cycle::Exchange_Started, this, [this] { Show_Exchange(false); });
    connect(&poll_, &monitor::Poll_Cycle::Polled, this, [this] {
        Show_Live_State();
        Show_Exchange(true);
        trend_->Add_Sample(poll_.State(), Pc_Clock());
    });
    // A page change that came during a tick is taken up when it ends.
    connect(&poll_, &monitor::Poll_Cycle::Finished, this, [this] {
        if (std::exchange(refresh_again_, false)) Refresh_Connection();
    });
    // The editor's unit choices are the units of the live view.
    const auto units = [this] {
        poll_.Set_Units(edit_config_->Tem_unit_Combo->currentIndex(), edit_config_->Press_unit_Combo->currentIndex());
    };
    connect(edit_config_->Tem_unit_Combo, &QComboBox::currentIndexChanged, this, units);
    connect(edit_config_->Press_unit_Combo, &QComboBox::currentIndexChanged, this, units);
    units();
}

void FrmMain::Refresh_Connection()
{
    // A page change while a tick or a configuration transfer is under way is taken up once it has
    // ended, so that the port is never closed under a transaction and the port and timers always
    // follow the page.
    if (poll_.Busy() || config_transfer_) {
        refresh_again_ = true;
        return;
    }
    const int T = SSTab1->currentIndex();
    const int S = edit_config_->SSTab2->currentIndex();
    if (T != Config_Manager_Tab && (T != Edit_Config_Tab || S == Edit_Config_Page::Engine_Run_Tab))
        catalog_.Open_Port(setup_->COM_Combo->currentIndex() + 1);
    else if (services_.port.Is_Open())
        services_.port.Close();
    if (T != Edit_Config_Tab && T != Remote_Tab) {
        // Off the live pages nothing is polled, and a command is neither taken nor kept.
        poll_.Stop();
        Set_Remote_Commands_Enabled(false);
        Sample_Timer.stop();
        Alarms_Timer.stop();
        PCTime_Timer.stop();
        return;
    }
    PCTime_Timer.start();
    poll_.Connect();
    Sample_Timer.start();
}

void FrmMain::Attach_Traffic_Log()
{
    // Only while someone looks (the log window) or keeps a file: otherwise tracing costs nothing.
    line_.Set_Observer(traffic_.Has_File() || log_window_ ? &traffic_ : nullptr);
}

void FrmMain::Open_Communication_Log()
{
    if (!log_window_) {
        log_window_ = new Communication_Log_Window(traffic_, services_.global.Language, this);
        log_window_->setAttribute(Qt::WA_DeleteOnClose);
        connect(log_window_, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &FrmMain::Attach_Traffic_Log); });
    }
    log_window_->show();
    log_window_->raise();
    Attach_Traffic_Log();
}

void FrmMain::Scan_Line()
{
    if (scanner_->Busy()) return;
    if (!catalog_.Open_Port(setup_->COM_Combo->currentIndex() + 1)) return;
    // The poll waits while the line is scanned (a tick under way ends first: the scan's questions
    // queue behind it); the replies drive the scan, nothing waits for them.
    scan_paused_poll_ = Sample_Timer.isActive();
    Sample_Timer.stop();
    remote_->Scan_Command->setEnabled(false);
    scanner_->Scan(Scan_Range.first, Scan_Range.second);
}

void FrmMain::On_Scanned(const std::vector<config::Found_Module>& found)
{
    static const i18n::Bilingual title{"Controllers on the line", "线路上的控制器"};
    static const i18n::Bilingual none{"No controller answers at addresses 1 to 254.", "地址1至254均无控制器应答。"};
    static const i18n::Bilingual line{"Address %1: %2 %3 %4", "地址%1：%2 %3 %4"};
    i18n::Language Language = services_.global.Language;
    remote_->Link_State_Label->clear();
    remote_->Scan_Command->setEnabled(true);
    if (std::exchange(scan_paused_poll_, false)) Sample_Timer.start();
    line_addresses_.clear();
    for (const config::Found_Module& m : found) line_addresses_.push_back(m.address);
    QStringList lines;
    for (const config::Found_Module& m : found)
        lines << line.Pick(Language)
                     .arg(m.address)
                     .arg(config::Module_Type_Text(m.identity.auto_start, Language), m.identity.version, m.identity.date);
    services_.prompter.Information(title.Pick(Language), lines.isEmpty() ? none.Pick(Language) : lines.join('\n'));
}

bool FrmMain::Confirm_Shared_Line_Write()
{
    static const i18n::Bilingual title{"Several controllers on the line", "线路上有多个控制器"};
    i18n::Language Language = services_.global.Language;
    if (line_addresses_.size() < 2) return true;
    return services_.prompter.Ok_Cancel(title.Pick(Language), config::Shared_Line_Question(line_addresses_, Language));
}

void FrmMain::Show_Link_State(bool lost)
{
    static const i18n::Bilingual lost_text{"link lost", "通讯中断"}, back_text{"link back", "通讯恢复"};
    // Said once per change, only after the module was first found.
    if (lost && !link_was_up_) return;
    link_was_up_ = true;
    remote_->Link_State_Label->setText((lost ? lost_text : back_text).Pick(services_.global.Language));
    remote_->Link_State_Label->setStyleSheet(lost ? QStringLiteral("color: rgb(200,0,0); font-weight: bold;")
                                                  : QStringLiteral("color: rgb(0,140,0);"));
}

void FrmMain::On_Model_Identified(bool auto_start)
{
    Q_UNUSED(auto_start);  // the session holds it; the window reshapes for it
    Apply_ModuleType();
    remote_->Frame4->setEnabled(true);
    Set_Remote_Commands_Enabled(true);
}

void FrmMain::On_Connected(bool identified)
{
    if (!identified) {
        // A module found earlier in this session keeps its commands through an outage: they wait
        // for the reconnect, shown as pending.
        if (!poll_.Module_Found()) Set_Remote_Commands_Enabled(false);
        return;
    }
    const monitor::Live_State& live = poll_.State();
    if (!live.version.isEmpty()) {
        remote_->ModInf_Type_Label->setText(config::Module_Type_Text(live.auto_start, services_.global.Language));
        remote_->ModInf_Ver_Label->setText(live.version);
        remote_->ModInf_Date_Label->setText(live.date);
    }
    if (live.summary) Apply_Summary(*live.summary);
    Alarms_Timer.start();
}

void FrmMain::Give_Command(int button)
{
    static const i18n::Bilingual title{"Remote control", "远程控制"};
    static const i18n::Bilingual not_live{"Nothing was sent: the module is not connected.", "未发送：模块未连接。"};
    if (!poll_.Queue_Command(monitor::Command_Of_Button(button, poll_.State().auto_start))) {
        Set_Remote_Commands_Enabled(false);
        services_.prompter.Information(title.Pick(services_.global.Language), not_live.Pick(services_.global.Language));
        return;
    }
    pending_caption_ = remote_->Remote_Command[button]->text();
    expired_caption_.clear();
    Show_Pending_Command();
}

void FrmMain::Show_Pending_Command()
{
    static const i18n::Bilingual waiting{"%1 waits for the link (given up after %2 s)", "%1等待通讯恢复（%2秒后放弃）"};
    static const i18n::Bilingual dropped{"%1 was not sent: the link did not come back within %2 s",
                                         "%1未发送：通讯在%2秒内未恢复"};
    i18n::Language Language = services_.global.Language;
    const int seconds = monitor::Poll_Cycle::Default_Command_Expiry_Ms / 1000;
    const bool waits = poll_.Pending_Command() != 0 && poll_.State().link_lost;
    if (!poll_.State().link_lost) expired_caption_.clear();
    const QString text = waits ? waiting.Pick(Language).arg(pending_caption_).arg(seconds)
                         : expired_caption_.isEmpty() ? QString()
                                                      : dropped.Pick(Language).arg(expired_caption_).arg(seconds);
    remote_->Pending_Command_Label->setText(text);
    remote_->Pending_Command_Label->setVisible(!text.isEmpty());
    remote_->Cancel_Command_Button->setVisible(waits);
}

void FrmMain::On_Command_Expired(int coil)
{
    Q_UNUSED(coil);
    expired_caption_ = pending_caption_;
    Show_Pending_Command();
}

void FrmMain::Set_Remote_Commands_Enabled(bool enabled)
{
    for (QPushButton* b : remote_->Remote_Command)
        if (b) b->setEnabled(enabled);
    for (QPushButton* b : remote_->Change_LN_Command) b->setEnabled(enabled);
}

void FrmMain::Apply_Summary(const config::Summary_View& view)
{
    for (int i = 0; i < 6; ++i) remote_->Input_Label[i + 1]->setText(view.input_captions[i]);
    for (int i = 0; i < 4; ++i) remote_->Out_Label[i + 1]->setText(view.output_captions[i]);
    const int markers[] = {17, 18, 3};
    for (int i = 0; i < 3; ++i) {
        const config::Sensor_Summary& s = view.sensors[i];
        if (s.show == config::Show::Unchanged) continue;
        const QString n = QString::number(i + 1);
        remote_->Set_Shown({QStringLiteral("BA%1_Type_Label").arg(n), QStringLiteral("BA%1_Label").arg(n),
                            QStringLiteral("BA%1_Unit_Label").arg(n), QStringLiteral("Shape8(%1)").arg(markers[i])},
                           s.show == config::Show::Shown);
        if (s.show == config::Show::Shown) remote_->BA_Unit_Label[i]->setText(s.unit);
    }
    if (view.three_phase == config::Show::Unchanged) return;
    const bool three = view.three_phase == config::Show::Shown;
    remote_->Set_Shown(Gens_Three_Phase, three);
    remote_->Set_Shown(Mains_Three_Phase, three && !poll_.State().auto_start);
}

QString FrmMain::ModuleTypeName() const
{
    return poll_.State().auto_start ? config::Auto_Start_Module_Name() : config::Amf_Module_Name();
}

void FrmMain::Apply_ModuleType()
{
    const bool auto_start = poll_.State().auto_start;
    // Select the model's option without running its click again, and name the model.
    QRadioButton* option = edit_config_->Module_Option[auto_start ? 0 : 1];
    {
        const QSignalBlocker block(option);
        option->setChecked(true);
    }
    edit_config_->Label55_0->setText(config::Model_Short_Name(auto_start));
    config_manager_->Module_Label->setText(option->text());
    // The live view: the auto-start model has no mains, so the mains elements are hidden.
    if (auto_start) {
        remote_->Set_Shown(Asm_Shown, true);
        remote_->Set_Shown(Asm_Hidden, false);
    } else {
        remote_->Set_Shown(Amf_Shown, true);
        remote_->Set_Shown(Amf_Hidden, false);
        if (poll_.State().ACsys_Type == 1) remote_->Set_Shown(Mains_Three_Phase, true);
    }
    editor_->Apply_ModuleType(auto_start);
}

void FrmMain::On_PCTime_Tick()
{
    remote_->TXD_Lamp->Set_Colour(Colours::White);
    remote_->RXD_Lamp->Set_Colour(Colours::White);
    const QDateTime now = Pc_Clock();
    remote_->PCDate_Label->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    remote_->PCTime_Label->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

void FrmMain::Set_Current_Address(int address)
{
    edit_config_->Soft_ADDR_Label[0]->setText(QString::number(address));
    edit_config_->Soft_Addr_HScroll[1]->setValue(address);
    remote_->Soft_ADDR_UpDown->setValue(address);
    remote_->Soft_ADDR_TextBox->setText(QString::number(address));
    poll_.Set_Address(address);
}

void FrmMain::Normalise_Address_Field()
{
    // The number the text begins with (0 when none), clamped to the module addresses.
    const QString text = remote_->Soft_ADDR_TextBox->text().trimmed();
    int digits = 0;
    while (digits < text.size() && digits < 9 && text[digits].isDigit()) ++digits;
    const int value = std::clamp(digits ? text.left(digits).toInt() : 0, config::Min_Module_Address, config::Max_Module_Address);
    remote_->Soft_ADDR_TextBox->setText(QString::number(value));
    remote_->Soft_ADDR_UpDown->setValue(value);
}

void FrmMain::Set_Config_Transfer(bool running)
{
    // While the configuration is read or written, the commands that would start another transfer,
    // or move the port under it, are held back.
    config_transfer_ = running;
    Hold_Commands(running);
    if (!running && std::exchange(refresh_again_, false)) Refresh_Connection();
}

void FrmMain::Hold_Commands(bool held)
{
    config_manager_->Read_Command->setEnabled(!held);
    config_manager_->Write_Command->setEnabled(!held);
    config_manager_->Compare_Controller_Action->setEnabled(!held);
    setup_->COM_Combo->setEnabled(!held);
}

void FrmMain::Read_Controller_Config(std::function<void(const config::ConfigImage&)> then)
{
    if (config_transfer_) return;  // one at a time; its result is on its way
    Set_Config_Transfer(true);
    const auto failed = [this, then] {
        // Asked once the read has ended, outside the line's callback.
        i18n::Language Language = services_.global.Language;
        const bool again = services_.prompter.Retry_Cancel(Read_Error_Title.Pick(Language), Read_Error_Text.Pick(Language));
        if (!again && services_.port.Is_Open()) services_.port.Close();
        Set_Config_Transfer(false);  // a page change that came meanwhile is taken up here
        if (again) Read_Controller_Config(then);
    };
    if (!catalog_.Open_Port(setup_->COM_Combo->currentIndex() + 1)) return failed();
    line_.Read(poll_.Address(), comlink::Function::Read_Holding_Registers, config::First_Register,
                      comlink::Config_Block_Length, comlink::Config_Block_ComCount,
                      [this, then, failed](const comlink::Transaction_Result& read) {
        const std::optional<config::ConfigImage> image = read.Ok() ? config::ConfigImage::From_Block(read.reply) : std::nullopt;
        services_.port.Clear();
        if (!image) return void(QTimer::singleShot(0, this, failed));
        if (services_.port.Is_Open()) services_.port.Close();
        Set_Config_Transfer(false);
        QTimer::singleShot(0, this, [then, image] { then(*image); });
    });
}

void FrmMain::Read_Config_From_Controller()
{
    Read_Controller_Config([this](const config::ConfigImage& image) {
        i18n::Language Language = services_.global.Language;
        EditConfig_Value(image);
        services_.prompter.Information(Read_Done_Title.Pick(Language), Read_Done_Text.Pick(Language));
        config_manager_->FileLoad_Label->setText(Module_Current_Config.Pick(Language));
    });
}

}  // namespace ui
