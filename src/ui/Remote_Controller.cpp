// The live page's session: the poll's timers, the remote commands, the module address of the
// status strip, the link state and the scan of the line.
#include "ui/Remote_Controller.h"

#include "monitor/Poll_Requests.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Trend_Recorder.h"
#include "ui/Up_Down.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace ui {

Remote_Controller::Remote_Controller(Remote_Instrumentation_Page& page, Window_Context& context)
    : page_(page), context_(context), session_(context.session), controls_(page), delivery_(context.session)
{
    PCTime_Timer.setInterval(1000);
    Alarms_Timer.setInterval(500);
    connect(&session_, &monitor::Poll_Cycle::Finished, &Sample_Timer, &monitor::Poll_Pace::Round_Ended);
    PCTime_Timer.callOnTimeout(this, &Remote_Controller::On_PCTime_Tick);
    Alarms_Timer.callOnTimeout(this, &Remote_Controller::On_Alarms_Tick);
    trend_ = new Trend_Recorder(*page_.Trend, context_.prompter, [this] { return context_.Language(); }, this);
    Connect_Address();
    Connect_Commands();
    Connect_Session();
}

void Remote_Controller::Load()
{
    if (auto* unit = page_.findChild<QLabel*>(QStringLiteral("Test_Lamp_Label(16)"))) unit->setText(QStringLiteral("°C"));
    page_.SSTab9->setCurrentIndex(0);
}

void Remote_Controller::Start()
{
    PCTime_Timer.start();
    session_.Connect();
    Sample_Timer.Start_Later();
}

void Remote_Controller::Stop()
{
    // Off the live pages nothing is polled, and a command is neither taken nor kept.
    session_.Stop();
    Set_Remote_Commands_Enabled(false);
    Sample_Timer.Stop();
    Alarms_Timer.stop();
    PCTime_Timer.stop();
}

void Remote_Controller::Connect_Address()
{
    // The status strip's field and up-down name the session's module, as the editor's "Current" does.
    connect(page_.Soft_ADDR_UpDown, &Up_Down::valueChanged, this, [this](int v) {
        page_.Soft_ADDR_TextBox->setText(QString::number(v));
        session_.Set_Address(v);
    });
    connect(page_.Soft_ADDR_TextBox, &QLineEdit::editingFinished, this, &Remote_Controller::Normalise_Address_Field);
    connect(&session_, &monitor::Poll_Cycle::Address_Changed, this, &Remote_Controller::Show_Address);
}

void Remote_Controller::Show_Address(int address)
{
    page_.Soft_ADDR_UpDown->setValue(address);
    page_.Soft_ADDR_TextBox->setText(QString::number(address));
}

void Remote_Controller::Normalise_Address_Field()
{
    // The number the text begins with (0 when none), clamped to the module addresses.
    const QString text = page_.Soft_ADDR_TextBox->text().trimmed();
    int digits = 0;
    while (digits < text.size() && digits < 9 && text[digits].isDigit()) ++digits;
    const int value = std::clamp(digits ? text.left(digits).toInt() : 0, config::Min_Module_Address, config::Max_Module_Address);
    page_.Soft_ADDR_TextBox->setText(QString::number(value));
    page_.Soft_ADDR_UpDown->setValue(value);
}

void Remote_Controller::Connect_Commands()
{
    // The remote-control panel queues a command; the poll sends it.
    for (int i = 0; i < 9; ++i) {
        if (!page_.Remote_Command[i]) continue;
        connect(page_.Remote_Command[i], &QPushButton::clicked, this, [this, i] { Give_Command(i); });
    }
    connect(page_.Cancel_Command_Button, &QPushButton::clicked, &delivery_, &monitor::Command_Delivery::Cancel);
    for (int i = 0; i < 2; ++i) {
        connect(page_.Change_LN_Command[i], &QPushButton::clicked, this, [this, i] {
            session_.Toggle_Voltage_Mode(i);
            Show_Voltage_Modes();
        });
    }
    connect(page_.Scan_Command, &QPushButton::clicked, this, &Remote_Controller::Scan_Line);
    scanner_ = std::make_unique<monitor::Site_Line>(context_.line, QString(), context_.Language());
    connect(scanner_.get(), &monitor::Site_Line::Scan_Progress, this, [this](int address) {
        scan_at_ = address;
        page_.Link_State_Label->setText(page_.Scan_Progress_Text(scan_at_, scan_found_));
    });
    connect(scanner_.get(), &monitor::Site_Line::Found, this, [this] {
        page_.Link_State_Label->setText(page_.Scan_Progress_Text(scan_at_, ++scan_found_));
    });
    connect(scanner_.get(), &monitor::Site_Line::Scanned, this, &Remote_Controller::On_Scanned);
    for (QLabel* label : {page_.WARN_Label[1], page_.SHUTDOWN_Label[1]}) label->installEventFilter(this);
    Set_Remote_Commands_Enabled(false);
}

void Remote_Controller::Connect_Session()
{
    connect(&session_, &monitor::Poll_Cycle::Link_Lost_Changed, this, &Remote_Controller::Show_Link_State);
    connect(&session_, &monitor::Poll_Cycle::Link_Lost_Changed, this, [this] { Show_Pending_Command(); });
    connect(&session_, &monitor::Poll_Cycle::Link_Lost_Changed, this, [this](bool lost) { controls_.Show_Age(lost); });
    connect(&session_, &monitor::Poll_Cycle::Pending_Command_Changed, this, [this] { Show_Pending_Command(); });
    // Each journaled command ends in the journal: sent (confirmed or not), or dropped and why.
    connect(&delivery_, &monitor::Command_Delivery::Ended, this, &Remote_Controller::On_Command_Ended);
    connect(&session_, &monitor::Poll_Cycle::Command_Expired, this, &Remote_Controller::On_Command_Expired);
    // The poll does not ask: a command the module did not confirm is said once the tick has ended.
    connect(&delivery_, &monitor::Command_Delivery::Ended, this, [this](int, monitor::Command_Fate fate) {
        if (fate != monitor::Command_Fate::Not_Confirmed) return;
        static const i18n::Bilingual title{"Write error", "写入错误"};
        static const i18n::Bilingual text{"The module did not confirm the command: it may not have been carried out. "
                                          "Check the line and send it again if needed.",
                                          "模块未确认该命令：命令可能未执行。请检查线路，必要时重新发送。"};
        context_.prompter.Warning(title.Pick(context_.Language()), text.Pick(context_.Language()));
    }, Qt::QueuedConnection);
    connect(&session_, &monitor::Poll_Cycle::Model_Identified, this, &Remote_Controller::On_Model_Identified);
    connect(&session_, &monitor::Poll_Cycle::Connected, this, &Remote_Controller::On_Connected);
    connect(&session_, &monitor::Poll_Cycle::Exchange_Started, this, [this] { Show_Exchange(false); });
    connect(&session_, &monitor::Poll_Cycle::Polled, this, [this] {
        Show_Live_State();
        Show_Exchange(true);
        trend_->Add_Sample(session_.State(), context_.clock());
    });
}

bool Remote_Controller::eventFilter(QObject* watched, QEvent* event)
{
    // The status strip's WARNING and SHUTDOWN labels bring the state lists to the front.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == page_.WARN_Label[1] || watched == page_.SHUTDOWN_Label[1]))
        page_.SSTab9->setCurrentIndex(1);
    return QObject::eventFilter(watched, event);
}

void Remote_Controller::Show_Remote_Controls(bool shown)
{
    for (QPushButton* b : page_.Remote_Command)
        if (b) b->setVisible(shown);
}

void Remote_Controller::Set_Remote_Commands_Enabled(bool enabled)
{
    for (QPushButton* b : page_.Remote_Command)
        if (b) b->setEnabled(enabled);
    for (QPushButton* b : page_.Change_LN_Command) b->setEnabled(enabled);
}

void Remote_Controller::Give_Command(int button)
{
    static const i18n::Bilingual title{"Remote control", "远程控制"};
    static const i18n::Bilingual not_live{"Nothing was sent: the module is not connected.", "未发送：模块未连接。"};
    // Journaled before it is queued; no journal, no command (and one still waiting stays). One still
    // waiting is replaced by this one.
    const QJsonObject command{{"command", QLatin1String(monitor::Command_Name(button, session_.State().inhibit_load_on))}};
    if (!context_.Record(QStringLiteral("command"), QStringLiteral("before"), command)) return;
    const int given = delivery_.Give(button);
    if (given == 0) {
        context_.Record(QStringLiteral("command"), QStringLiteral("after"), command, monitor::Fate_Text(monitor::Command_Fate::Not_Connected));
        Set_Remote_Commands_Enabled(false);
        context_.prompter.Information(title.Pick(context_.Language()), not_live.Pick(context_.Language()));
        return;
    }
    journaled_commands_[given] = command;
    pending_caption_ = page_.Remote_Command[button]->text();
    expired_caption_.clear();
    Show_Pending_Command();
}

void Remote_Controller::Show_Pending_Command()
{
    static const i18n::Bilingual waiting{"%1 waits for the link (given up after %2 s)", "%1等待通讯恢复（%2秒后放弃）"};
    static const i18n::Bilingual dropped{"%1 was not sent: the link did not come back within %2 s",
                                         "%1未发送：通讯在%2秒内未恢复"};
    const i18n::Language Language = context_.Language();
    const int seconds = monitor::Poll_Cycle::Default_Command_Expiry_Ms / 1000;
    const bool waits = delivery_.Waiting() && session_.State().link_lost;
    if (!session_.State().link_lost) expired_caption_.clear();
    const QString text = waits ? waiting.Pick(Language).arg(pending_caption_).arg(seconds)
                         : expired_caption_.isEmpty() ? QString()
                                                      : dropped.Pick(Language).arg(expired_caption_).arg(seconds);
    page_.Pending_Command_Label->setText(text);
    page_.Pending_Command_Label->setVisible(!text.isEmpty());
    page_.Cancel_Command_Button->setVisible(waits);
}

void Remote_Controller::On_Command_Ended(int command, monitor::Command_Fate fate)
{
    const auto entry = journaled_commands_.find(command);
    if (entry == journaled_commands_.end()) return;
    context_.Record(QStringLiteral("command"), QStringLiteral("after"), entry->second, monitor::Fate_Text(fate));
    journaled_commands_.erase(entry);
}

void Remote_Controller::On_Command_Expired()
{
    expired_caption_ = pending_caption_;
    Show_Pending_Command();
}

void Remote_Controller::Show_Where()
{
    // Which controller the page shows, on which port: several lines may be open at once. Cut to a
    // bounded width, so that a long port name never widens the window.
    static const i18n::Bilingual where{"%1 · address %2", "%1 · 地址 %2"};
    const QString port = context_.port.Device().isEmpty() ? QStringLiteral("---") : context_.port.Device();
    const QString text = where.Pick(context_.Language()).arg(port).arg(session_.Address());
    page_.Hint_Frame->setTitle(page_.Hint_Frame->fontMetrics().elidedText(text, Qt::ElideMiddle, 320));
    page_.Hint_Frame->setToolTip(text);
}

void Remote_Controller::Show_Link_State(bool lost)
{
    Show_Where();
    static const i18n::Bilingual lost_text{"link lost: the readings shown are from %1", "通讯中断：所示读数来自%1"},
        back_text{"link back", "通讯恢复"}, connected_text{"connected", "已连接"};
    // Said once per change, only after the module was first found; "back" only after a loss.
    if (lost && !link_was_up_) return;
    link_was_up_ = true;
    link_was_lost_ = link_was_lost_ || lost;
    const i18n::Language Language = context_.Language();
    const QDateTime last_read = session_.State().measured_at;
    const QString text = lost ? lost_text.Pick(Language).arg(last_read.isValid() ? last_read.toString(QStringLiteral("HH:mm:ss"))
                                                                                 : QStringLiteral("---"))
                              : (link_was_lost_ ? back_text : connected_text).Pick(Language);
    page_.Link_State_Label->setText(text);
    page_.Link_State_Label->setToolTip(lost ? text + QLatin1Char('\n') + session_.Link_Lost_Reason() : text);
    page_.Link_State_Label->setStyleSheet(lost ? QStringLiteral("color: rgb(200,0,0); font-weight: bold;")
                                               : QStringLiteral("color: rgb(0,140,0);"));
}

void Remote_Controller::Show_No_Reply()
{
    Show_Where();
    static const i18n::Bilingual text{"no reply from address %1 on %2 (%3). Scan finds the controllers on this line.",
                                      "%2上地址%1无应答（%3）。扫描可找到此线路上的控制器。"};
    const QString port = context_.port.Device().isEmpty() ? QStringLiteral("---") : context_.port.Device();
    const QString said = text.Pick(context_.Language()).arg(session_.Address()).arg(port, session_.Link_Lost_Reason());
    page_.Link_State_Label->setText(said);
    page_.Link_State_Label->setToolTip(said);
    page_.Link_State_Label->setStyleSheet(QStringLiteral("color: rgb(200,0,0); font-weight: bold;"));
}

void Remote_Controller::On_Model_Identified()
{
    page_.Frame4->setEnabled(true);
    Set_Remote_Commands_Enabled(true);
}

void Remote_Controller::On_Connected(bool identified)
{
    if (!identified) {
        // A module found earlier in this session keeps its commands through an outage: they wait
        // for the reconnect, shown as pending.
        if (!session_.Module_Found()) Set_Remote_Commands_Enabled(false);
        // Nothing ever answered here: say so at once, where, why, and what finds the controllers.
        if (!link_was_up_) Show_No_Reply();
        return;
    }
    const monitor::Live_State& live = session_.State();
    if (!live.version.isEmpty()) {
        page_.ModInf_Type_Label->setText(config::Module_Type_Text(live.auto_start, context_.Language()));
        page_.ModInf_Ver_Label->setText(live.version);
        page_.ModInf_Date_Label->setText(live.date);
    }
    if (live.summary) Apply_Summary(*live.summary);
    Alarms_Timer.start();
}

void Remote_Controller::Scan_Line()
{
    if (scanner_->Scanning()) return scanner_->Cancel_Scan();  // the button offers Cancel meanwhile
    if (scanner_->Busy()) return;
    if (!context_.open_port(nullptr)) return;
    // The poll waits while the line is scanned (a tick under way ends first: the scan's questions
    // queue behind it); the replies drive the scan, nothing waits for them. The readings on show
    // are greyed meanwhile: they are not being read.
    scan_paused_poll_ = Sample_Timer.Is_Active();
    Sample_Timer.Stop();
    scan_at_ = Scan_Range.first;
    scan_found_ = 0;
    page_.Show_Scanning(true);
    controls_.Show_Age(true);
    scanner_->Scan(Scan_Range.first, Scan_Range.second);
}

void Remote_Controller::On_Scanned(const std::vector<config::Found_Module>& found)
{
    static const i18n::Bilingual title{"Controllers on the line", "线路上的控制器"};
    static const i18n::Bilingual none{"No controller answers at addresses 1 to 254.", "地址1至254均无控制器应答。"};
    static const i18n::Bilingual line{"Address %1: %2 %3 %4", "地址%1：%2 %3 %4"};
    const i18n::Language Language = context_.Language();
    page_.Link_State_Label->clear();
    page_.Show_Scanning(false);
    controls_.Show_Age(session_.State().link_lost);
    if (std::exchange(scan_paused_poll_, false)) Sample_Timer.Start_Later();
    context_.line_addresses.clear();
    for (const config::Found_Module& m : found) context_.line_addresses.push_back(m.address);
    QStringList lines;
    for (const config::Found_Module& m : found)
        lines << line.Pick(Language)
                     .arg(m.address)
                     .arg(config::Module_Type_Text(m.identity.auto_start, Language), m.identity.version, m.identity.date);
    context_.prompter.Information(title.Pick(Language), lines.isEmpty() ? none.Pick(Language) : lines.join('\n'));
}

}  // namespace ui
