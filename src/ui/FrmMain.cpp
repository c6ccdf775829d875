#include "ui/FrmMain.h"
#include "ui/Trend_Recorder.h"

#include "app/Command_Line.h"
#include "config/Module_Info.h"
#include "i18n/Language.h"
#include "link/Qt_Serial_Port.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Edit_Config_Page.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Setup_Page.h"
#include "ui/Site_Page.h"
#include "ui/Qt_Translations.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
const i18n::Bilingual Exit_Title{"Warning", "警  告"};
const i18n::Bilingual Exit_Question{"Do you make sure to exit?", "你确信退出吗？"};
}  // namespace

FrmMain::FrmMain(Main_Window_Services services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      line_(services_.port, services_.reply_window_ms),
      poll_(line_),
      catalog_(services_.port)
{
    setObjectName(QStringLiteral("FrmMain"));
    Sample_Timer.setInterval(1000);
    PCTime_Timer.setInterval(1000);
    Alarms_Timer.setInterval(500);
    Build();
}

FrmMain::~FrmMain()
{
    // Hidden while whole: the focus leaving a field on the way out (its editingFinished) must reach
    // this window before its members go, not after.
    hide();
}

void FrmMain::Build()
{
    SSTab1 = Named<QTabWidget>(this, QStringLiteral("SSTab1"));
    config_manager_ = new Config_Manager_Page(services_.global.Language, SSTab1);
    edit_config_ = new Edit_Config_Page(SSTab1);
    remote_ = new Remote_Instrumentation_Page(services_.global.Language, SSTab1);
    setup_ = new Setup_Page(SSTab1);
    QWidget* pages[] = {config_manager_, edit_config_, remote_, setup_};
    for (int i = 0; i < 4; ++i) SSTab1->addTab(pages[i], i18n::English_Caption(QStringLiteral("SSTab1"), i));
    // Every controller on the line, through the same conversation as the other pages.
    static const i18n::Bilingual site_caption{"Site", "现场"};
    site_ = new Site_Page(line_, services_.global.Language, SSTab1);
    SSTab1->addTab(site_, site_caption.Pick(services_.global.Language));
    connect(site_, &Site_Page::Open_Controller, this, [this](int address, int port) {
        if (port != setup_->COM_Combo->currentIndex()) {
            setup_->COM_Combo->setCurrentIndex(port);
            On_Port_Selected(port);
        }
        Set_Current_Address(address);
        SSTab1->setCurrentIndex(Remote_Tab);
    });
    SSTab1->setCurrentIndex(Edit_Config_Tab);  // the window is created on tab 1
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    // As large as the pages need; the user may resize it further.
    resize(sizeHint().expandedTo(QSize(960, 600)));

    connect(SSTab1, &QTabWidget::currentChanged, this, &FrmMain::Refresh_Connection);
    connect(config_manager_->Exit_Command, &QPushButton::clicked, this, &QWidget::close);
    connect(setup_->COM_Combo, &QComboBox::activated, this, &FrmMain::On_Port_Selected);
    connect(setup_->OperatorPass_Command, &QPushButton::clicked, this,
            [this] { Change_Password(security::Store_Line::Operator); });
    connect(setup_->TechnicianPass_Command, &QPushButton::clicked, this,
            [this] { Change_Password(security::Store_Line::Technician); });
    connect(setup_->EngineerPass_Command, &QPushButton::clicked, this,
            [this] { Change_Password(security::Store_Line::Engineer); });
    Connect_Live_View();
    Connect_Editor();
    Connect_Compare();
    Connect_Report();
    trend_ = new Trend_Recorder(*remote_->Trend, services_.prompter, [this] { return services_.global.Language; }, this);
    Connect_Monitor();
    connect(setup_->ModulePassSet_Command, &QPushButton::clicked, setup_->ModulePassSet_Command,
            [button = setup_->ModulePassSet_Command] { button->setEnabled(false); });
}

void FrmMain::Load()
{
    i18n::Language Language = services_.global.Language;
    poll_.Set_Language(Language);
    Use_Qt_Translations(Language);
    if (!services_.trace_file.isEmpty()) {
        QString error;
        if (traffic_.Open_File(services_.trace_file, &error)) Attach_Traffic_Log();
        else services_.prompter.Warning(QStringLiteral("Trace"), error);
        // Said once, after the transaction that met it has ended.
        connect(&traffic_, &comlink::Traffic_Log::File_Failed, this, [this](const QString& why) {
            services_.prompter.Warning(QStringLiteral("Trace"), why);
        }, Qt::QueuedConnection);
    }
    setWindowTitle(QStringLiteral("%1 — kplconfig %2").arg(app::Main_Window_Caption(), app::Version_Text()));
    Centre();
    if (i18n::Is_Chinese(Language)) Apply_Chinese_Captions(this);
    edit_config_->Show_Language(Language);
    static const i18n::Bilingual log_caption{"Communication log...", "通讯记录..."};
    setup_->Comm_Log_Command->setText(log_caption.Pick(Language));
    static const i18n::Bilingual no_parity{"No", "无"};
    setup_->Parity_Label->setText(no_parity.Pick(Language));
    if (auto* unit = findChild<QLabel*>(QStringLiteral("Test_Lamp_Label(16)"))) unit->setText(QStringLiteral("°C"));
    editor_->Fill_OptionLists();
    Scan_Ports();
    Stand_Value();
    if (services_.demo_auto_start) On_Module_Option(*services_.demo_auto_start);
    curves::StandCurve_Value(editor_model_.Curves());
    for (QTabWidget* strip : {edit_config_->SSTab2, edit_config_->SSTab3, edit_config_->SSTab4, edit_config_->SSTab6,
                              remote_->SSTab9})
        strip->setCurrentIndex(0);
    Apply_Access_Level();
    config_manager_->Access_Label->setText(app::Access_Level_Caption(services_.global.AccessLevel, Language));
    // The page the level opens on has been connected by its page change: an operator's Remote page
    // polls from the start.
}

void FrmMain::Centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void FrmMain::Scan_Ports()
{
    catalog_.Set_Candidates(services_.port_candidates);
    catalog_.Scan_Ports();
    setup_->COM_Combo->clear();
    static const i18n::Bilingual demo_name{"Built-in simulated controller", "内置模拟控制器"};
    for (const QString& entry : catalog_.Entries())
        setup_->COM_Combo->addItem(entry == services_.demo_port ? demo_name.Pick(services_.global.Language)
                                                                 : comlink::Port_Label(entry));
    if (!catalog_.Entries().isEmpty()) {
        setup_->COM_Combo->setCurrentIndex(0);
        On_Port_Selected(0);
    }
}

void FrmMain::Show_Site_Ports()
{
    QStringList labels;
    for (int i = 0; i < setup_->COM_Combo->count(); ++i) labels << setup_->COM_Combo->itemText(i);
    site_->Set_Ports(catalog_.Entries(), labels, setup_->COM_Combo->currentIndex());
}

void FrmMain::On_Port_Selected(int index)
{
    const comlink::Port_Catalog::Selection selection = catalog_.Select(index + 1, services_.global.Language);
    line_addresses_.clear();  // another line: its controllers are not known
    services_.global.ComPortNumber = catalog_.ComPortNumber();
    Show_Site_Ports();
    if (!selection.opened) {
        services_.prompter.Information(selection.title, selection.message);
        return;
    }
    Sample_Timer.stop();
}

void FrmMain::Stand_Value()
{
    poll_.Set_Model(false);
    for (auto [name, text] : {std::pair{"ADJ_Label(118)", "80°C"}, std::pair{"ADJ_Label(121)", "140°C"}})
        if (auto* legend = findChild<QLabel*>(QLatin1String(name))) legend->setText(QString::fromUtf8(text));
    config::Editor_Values factory = config::Factory_Values();
    factory.curves = editor_model_.Curves();  // the standard curves are loaded right after
    editor_->Show(factory);
    Apply_ModuleType();
    poll_.Set_Address(edit_config_->Soft_Addr_HScroll[0]->value());
}

void FrmMain::Apply_Access_Level()
{
    switch (services_.global.AccessLevel) {
    case app::Access_Level::Operator:
        SSTab1->setCurrentIndex(Remote_Tab);
        SSTab1->setTabVisible(Config_Manager_Tab, false);
        SSTab1->setTabVisible(Edit_Config_Tab, false);
        setup_->Frame2_83->setVisible(false);
        setup_->Frame2_84->setVisible(false);
        break;
    case app::Access_Level::Technician:
        SSTab1->setCurrentIndex(Config_Manager_Tab);
        setup_->Frame2_83->setVisible(false);
        break;
    default:
        SSTab1->setCurrentIndex(Config_Manager_Tab);
        break;
    }
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    i18n::Language Language = services_.global.Language;
    if (!services_.prompter.Ok_Cancel(Exit_Title.Pick(Language), Exit_Question.Pick(Language))) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void FrmMain::Change_Password(security::Store_Line line)
{
    if (!services_.ask_new_password) return;
    const std::optional<QString> password = services_.ask_new_password(this);
    activateWindow();
    if (!password) return;
    QString error;
    i18n::Language Language = services_.global.Language;
    if (!services_.password_store.Change_Password(line, *password, &error)) {
        services_.prompter.Information(i18n::Error_Title.Pick(Language), error);
        return;
    }
    static const i18n::Bilingual title{"Password", "密码"};
    static const i18n::Bilingual levels[] = {{"operator", "操作员"}, {"technician", "技术员"}, {"engineer", "工程师"}};
    static const i18n::Bilingual changed{"The %1 password was changed.", "%1密码已更改。"};
    services_.prompter.Information(title.Pick(Language),
                                   changed.Pick(Language).arg(levels[static_cast<int>(line) - 1].Pick(Language)));
}

}  // namespace ui
