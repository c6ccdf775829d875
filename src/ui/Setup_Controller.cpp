#include "ui/Setup_Controller.h"

#include "link/Serial_Device.h"
#include "ui/Communication_Log_Window.h"
#include "ui/Setup_Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace ui {

Setup_Controller::Setup_Controller(Setup_Page& page, Window_Context& context, const Main_Window_Services& services,
                                   QWidget& window)
    : page_(page), context_(context), services_(services), window_(window), catalog_(services.port)
{
    connect(page_.COM_Combo, &QComboBox::activated, this, &Setup_Controller::On_Port_Selected);
    connect(page_.OperatorPass_Command, &QPushButton::clicked, this,
            [this] { Change_Password(security::Store_Line::Operator); });
    connect(page_.TechnicianPass_Command, &QPushButton::clicked, this,
            [this] { Change_Password(security::Store_Line::Technician); });
    connect(page_.EngineerPass_Command, &QPushButton::clicked, this,
            [this] { Change_Password(security::Store_Line::Engineer); });
    connect(page_.Comm_Log_Command, &QPushButton::clicked, this, &Setup_Controller::Open_Communication_Log);
    connect(page_.Control_Check, &QCheckBox::clicked, this, &Setup_Controller::Remote_Controls_Shown);
    // The module defines no request for its configuration password: Set sends nothing. Pressing it
    // is journaled all the same (never the digits), so that nobody believes it was changed.
    connect(page_.ModulePassSet_Command, &QPushButton::clicked, this, [this] {
        page_.ModulePassSet_Command->setEnabled(false);
        context_.Record(QStringLiteral("module-password"), QStringLiteral("after"), {},
                        QStringLiteral("not sent: the controller has no request for its configuration password"));
    });
}

Setup_Controller::~Setup_Controller()
{
    // The line outlives this page's log.
    context_.line.Set_Observer(nullptr);
}

void Setup_Controller::Open_Trace_File()
{
    if (!services_.trace_file.isEmpty()) {
        QString error;
        if (traffic_.Open_File(services_.trace_file, &error)) Attach_Traffic_Log();
        else context_.prompter.Warning(QStringLiteral("Trace"), error);
        // Said once, after the transaction that met it has ended.
        connect(&traffic_, &comlink::Traffic_Log::File_Failed, this, [this](const QString& why) {
            context_.prompter.Warning(QStringLiteral("Trace"), why);
        }, Qt::QueuedConnection);
    }
}

void Setup_Controller::Load()
{
    const i18n::Language Language = context_.Language();
    static const i18n::Bilingual log_caption{"Communication log...", "通讯记录..."};
    page_.Comm_Log_Command->setText(log_caption.Pick(Language));
    static const i18n::Bilingual no_parity{"No", "无"};
    page_.Parity_Label->setText(no_parity.Pick(Language));
    Scan_Ports();
}

void Setup_Controller::Scan_Ports()
{
    catalog_.Set_Candidates(services_.port_candidates);
    catalog_.Set_Named(services_.named_ports);
    catalog_.Scan_Ports();
    page_.COM_Combo->clear();
    static const i18n::Bilingual demo_name{"Built-in simulated controller", "内置模拟控制器"};
    for (const QString& entry : catalog_.Entries())
        page_.COM_Combo->addItem(entry == services_.demo_port ? demo_name.Pick(context_.Language())
                                                               : comlink::Port_Label(entry));
    if (!catalog_.Entries().isEmpty()) {
        page_.COM_Combo->setCurrentIndex(0);
        On_Port_Selected(0);
    }
}

int Setup_Controller::Chosen_Port() const { return page_.COM_Combo->currentIndex(); }

bool Setup_Controller::Open_Chosen_Port(QString* why) { return catalog_.Open_Port(Chosen_Port() + 1, context_.Language(), why); }

bool Setup_Controller::Reopen_Port()
{
    comlink::Serial_Port& port = services_.port;
    if (port.Is_Open()) return true;
    if (!port.Device().isEmpty() && port.Reopen() == comlink::Serial_Port::Open_Result::Opened) return true;
    return Open_Chosen_Port();
}

void Setup_Controller::Choose_Port(int index)
{
    if (index == Chosen_Port()) return;
    page_.COM_Combo->setCurrentIndex(index);
    On_Port_Selected(index);
}

void Setup_Controller::Apply_Access_Level(app::Access_Level level)
{
    page_.Frame2_83->setVisible(level != app::Access_Level::Operator && level != app::Access_Level::Technician);
    page_.Frame2_84->setVisible(level != app::Access_Level::Operator);
}

void Setup_Controller::Hold_Port(bool held) { page_.COM_Combo->setEnabled(!held); }

void Setup_Controller::On_Port_Selected(int index)
{
    const comlink::Port_Catalog::Selection selection = catalog_.Select(index + 1, context_.Language());
    context_.line_addresses.clear();  // another line: its controllers are not known
    QStringList labels;
    for (int i = 0; i < page_.COM_Combo->count(); ++i) labels << page_.COM_Combo->itemText(i);
    emit Ports_Changed(catalog_.Entries(), labels, Chosen_Port());
    if (!selection.opened) {
        context_.prompter.Information(selection.title, selection.message);
        return;
    }
    emit Port_Opened();
}

void Setup_Controller::Attach_Traffic_Log()
{
    // Only while someone looks (the log window) or keeps a file: otherwise tracing costs nothing.
    comlink::Traffic_Log* log = traffic_.Has_File() || log_window_ ? &traffic_ : nullptr;
    context_.line.Set_Observer(log);
    emit Traffic_Log_Attached(log);
}

void Setup_Controller::Open_Communication_Log()
{
    if (!log_window_) {
        log_window_ = new Communication_Log_Window(traffic_, context_.Language(), &window_);
        log_window_->setAttribute(Qt::WA_DeleteOnClose);
        connect(log_window_, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, &Setup_Controller::Attach_Traffic_Log); });
    }
    log_window_->show();
    log_window_->raise();
    Attach_Traffic_Log();
}

void Setup_Controller::Change_Password(security::Store_Line line)
{
    if (!services_.ask_new_password) return;
    const std::optional<QString> password = services_.ask_new_password(&window_);
    window_.activateWindow();
    if (!password) return;
    QString error;
    const i18n::Language Language = context_.Language();
    static const i18n::Bilingual levels[] = {{"operator", "操作员"}, {"technician", "技术员"}, {"engineer", "工程师"}};
    // Journaled before and after (which level's password, never the password); no journal, no change.
    const QJsonObject which{{"password", levels[static_cast<int>(line) - 1].Pick(i18n::Language::English)}};
    if (!context_.Record(QStringLiteral("passwd"), QStringLiteral("before"), which)) return;
    const bool stored = services_.password_store.Change_Password(line, *password, &error);
    context_.Record(QStringLiteral("passwd"), QStringLiteral("after"), which, stored ? QStringLiteral("changed") : error);
    if (!stored) {
        context_.prompter.Information(i18n::Error_Title.Pick(Language), error);
        return;
    }
    static const i18n::Bilingual title{"Password", "密码"};
    static const i18n::Bilingual changed{"The %1 password was changed.", "%1密码已更改。"};
    context_.prompter.Information(title.Pick(Language),
                                  changed.Pick(Language).arg(levels[static_cast<int>(line) - 1].Pick(Language)));
}

}  // namespace ui
