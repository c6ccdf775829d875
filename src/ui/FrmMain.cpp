#include "ui/FrmMain.h"

#include "app/Command_Line.h"
#include "config/Module_Info.h"
#include "i18n/Language.h"
#include "ui/Compare_Report_Controller.h"
#include "ui/History_Controller.h"
#include "ui/Config_Manager_Controller.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Edit_Config_Controller.h"
#include "ui/Edit_Config_Page.h"
#include "ui/Qt_Translations.h"
#include "ui/Remote_Controller.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Setup_Controller.h"
#include "ui/Setup_Page.h"
#include "ui/Site_Controller.h"
#include "ui/Site_Page.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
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
      context_{services_.global,
               services_.prompter,
               services_.port,
               line_,
               poll_,
               services_.password_store.Folder(),
               [this](QString* why) { return setup_->Open_Chosen_Port(why); },
               [this] { return Pc_Clock(); },
               [this](QDialog& dialog) { return Run_Dialog(dialog); },
               {}}
{
    setObjectName(QStringLiteral("FrmMain"));
    Build();
    Connect_Pages();
}

FrmMain::~FrmMain()
{
    // Hidden while whole: the focus leaving a field on the way out (its editingFinished) must reach
    // this window before its members go, not after.
    hide();
    site_->Set_Traffic_Log(nullptr);  // the log goes with the Setup page's controller
}

Config_Editor& FrmMain::Editor() { return edit_config_->Editor(); }

Compare_Window* FrmMain::Comparison() const { return compare_report_->Comparison(); }

void FrmMain::Build()
{
    const i18n::Language Language = services_.global.Language;
    SSTab1 = Named<QTabWidget>(this, QStringLiteral("SSTab1"));
    config_manager_page_ = new Config_Manager_Page(Language, SSTab1);
    edit_config_page_ = new Edit_Config_Page(SSTab1);
    remote_page_ = new Remote_Instrumentation_Page(Language, SSTab1);
    setup_page_ = new Setup_Page(SSTab1);
    QWidget* pages[] = {config_manager_page_, edit_config_page_, remote_page_, setup_page_};
    for (int i = 0; i < 4; ++i) SSTab1->addTab(pages[i], i18n::English_Caption(QStringLiteral("SSTab1"), i));
    // Every controller on the line, through the same conversation as the other pages.
    static const i18n::Bilingual site_caption{"Site", "现场"};
    site_page_ = new Site_Page(Language, SSTab1);
    SSTab1->addTab(site_page_, site_caption.Pick(Language));
    SSTab1->setCurrentIndex(Edit_Config_Tab);  // the window is created on tab 1
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    // As large as the pages need; the user may resize it further.
    resize(sizeHint().expandedTo(QSize(960, 600)));

    setup_ = std::make_unique<Setup_Controller>(*setup_page_, context_, services_, *this);
    edit_config_ = std::make_unique<Edit_Config_Controller>(*edit_config_page_, editor_model_, context_, *this);
    config_manager_ = std::make_unique<Config_Manager_Controller>(*config_manager_page_, edit_config_->Editor(), context_, *this);
    compare_report_ = std::make_unique<Compare_Report_Controller>(*config_manager_page_, *config_manager_,
                                                                  edit_config_->Editor(), context_, *this);
    history_ = std::make_unique<History_Controller>(*config_manager_page_, *config_manager_, *compare_report_, context_, *this);
    remote_ = std::make_unique<Remote_Controller>(*remote_page_, context_);
    site_ = std::make_unique<Site_Controller>(*site_page_, line_, Language);
}

void FrmMain::Connect_Pages()
{
    connect(SSTab1, &QTabWidget::currentChanged, this, &FrmMain::Refresh_Connection);
    connect(config_manager_page_->Exit_Command, &QPushButton::clicked, this, &QWidget::close);
    connect(site_.get(), &Site_Controller::Open_Controller, this, [this](int address, int port) {
        setup_->Choose_Port(port);
        poll_.Set_Address(address);
        SSTab1->setCurrentIndex(Remote_Tab);
    });
    connect(setup_.get(), &Setup_Controller::Ports_Changed, site_.get(), &Site_Controller::Set_Ports);
    connect(setup_.get(), &Setup_Controller::Traffic_Log_Attached, site_.get(), &Site_Controller::Set_Traffic_Log);
    connect(setup_.get(), &Setup_Controller::Port_Opened, remote_.get(), &Remote_Controller::Pause_Poll);
    connect(setup_.get(), &Setup_Controller::Remote_Controls_Shown, remote_.get(), &Remote_Controller::Show_Remote_Controls);
    connect(config_manager_.get(), &Config_Manager_Controller::Transfer_Changed, this, &FrmMain::On_Transfer_Changed);
    connect(config_manager_.get(), &Config_Manager_Controller::Write_Progress_Shown, SSTab1,
            [this](bool shown) { SSTab1->setEnabled(!shown); });
    // The editor's fields that differ from the compared configuration are marked.
    connect(compare_report_.get(), &Compare_Report_Controller::Differences_Changed, edit_config_page_,
            &Edit_Config_Page::Mark_Differences);
    // Another configuration in the editor: the marks of an earlier comparison no longer mean anything.
    connect(config_manager_.get(), &Config_Manager_Controller::Editor_Replaced, edit_config_page_,
            [this] { edit_config_page_->Mark_Differences({}); });
    connect(edit_config_.get(), &Edit_Config_Controller::Module_Option_Selected, this, &FrmMain::On_Module_Option);

    // The port of the Setup page is opened again when it vanished during a session.
    poll_.reopen_port = [this] { return setup_->Reopen_Port(); };
    poll_.clock = [this] { return Pc_Clock(); };
    connect(&poll_, &monitor::Poll_Cycle::Model_Identified, this, &FrmMain::Apply_ModuleType);
    // A page change that came during a tick is taken up when it ends.
    connect(&poll_, &monitor::Poll_Cycle::Finished, this, [this] {
        if (std::exchange(refresh_again_, false)) Refresh_Connection();
    });
}

void FrmMain::Load()
{
    const i18n::Language Language = services_.global.Language;
    poll_.Set_Language(Language);
    Use_Qt_Translations(Language);
    setup_->Open_Trace_File();
    Show_Title();
    connect(&editor_model_, &config::Editor_Model::Contents_Changed, this, &FrmMain::Show_Title, Qt::UniqueConnection);
    Centre();
    if (i18n::Is_Chinese(Language)) Apply_Chinese_Captions(this);
    edit_config_->Load();
    setup_->Load();
    Stand_Value();
    if (services_.demo_auto_start) On_Module_Option(*services_.demo_auto_start);
    curves::StandCurve_Value(editor_model_.Curves());
    config_manager_->Mark_Kept(config_manager_page_->FileLoad_Label->text(), config::Config_Origin::Kind::Factory);
    edit_config_->Show_First_Tabs();
    remote_->Load();
    Apply_Access_Level();
    config_manager_->Show_Access_Level(app::Access_Level_Caption(services_.global.AccessLevel, Language));
    // The page the level opens on has been connected by its page change: an operator's Remote page
    // polls from the start.
}

void FrmMain::Show_Title()
{
    // "*" in front while the editor holds changes that are not saved anywhere.
    const QString title = QStringLiteral("%1 — kplconfig %2").arg(app::Main_Window_Caption(), app::Version_Text());
    setWindowTitle(editor_model_.Unsaved() ? QStringLiteral("* ") + title : title);
}

void FrmMain::Centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Never larger than the screen (a small or scaled one: 150 % of 1920×1080 leaves 1280×720):
    // the pages then take the room there is, down to their minimum.
    resize(size().boundedTo(area.size()).expandedTo(minimumSizeHint()));
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void FrmMain::Stand_Value()
{
    poll_.Set_Model(false);
    edit_config_->Stand_Value();
    Apply_ModuleType();
}

void FrmMain::Apply_Access_Level()
{
    switch (services_.global.AccessLevel) {
    case app::Access_Level::Operator:
        SSTab1->setCurrentIndex(Remote_Tab);
        SSTab1->setTabVisible(Config_Manager_Tab, false);
        SSTab1->setTabVisible(Edit_Config_Tab, false);
        break;
    default:
        SSTab1->setCurrentIndex(Config_Manager_Tab);
        break;
    }
    setup_->Apply_Access_Level(services_.global.AccessLevel);
}

void FrmMain::Refresh_Connection()
{
    // A page change while a tick or a configuration transfer is under way is taken up once it has
    // ended, so that the port is never closed under a transaction and the port and timers always
    // follow the page.
    if (poll_.Busy() || config_manager_->Transfer_Running()) {
        refresh_again_ = true;
        return;
    }
    const int T = SSTab1->currentIndex();
    if (T != Config_Manager_Tab && (T != Edit_Config_Tab || edit_config_->Shows_Live_Data()))
        setup_->Open_Chosen_Port();
    else if (services_.port.Is_Open())
        services_.port.Close();
    if (T != Edit_Config_Tab && T != Remote_Tab) remote_->Stop();
    else remote_->Start();
}

void FrmMain::On_Transfer_Changed(bool running)
{
    // The port is not moved under a transfer; a page change that came meanwhile is taken up after.
    setup_->Hold_Port(running);
    if (!running && std::exchange(refresh_again_, false)) Refresh_Connection();
}

void FrmMain::On_Module_Option(bool auto_start)
{
    poll_.Set_Model(auto_start);
    Apply_ModuleType();
}

QString FrmMain::ModuleTypeName() const
{
    return poll_.State().auto_start ? config::Auto_Start_Module_Name() : config::Amf_Module_Name();
}

void FrmMain::Apply_ModuleType()
{
    const bool auto_start = poll_.State().auto_start;
    edit_config_->Apply_ModuleType(auto_start);
    config_manager_->Show_Model(edit_config_->Module_Caption(auto_start));
    remote_->Apply_ModuleType();
}

void FrmMain::Open_Config_Path(const QString& path)
{
    // As "Load from disk" does, for a level that may load files; the editor then shows it.
    if (SSTab1->isTabVisible(Config_Manager_Tab) && config_manager_->May_Load_Files()) {
        if (config_manager_->Load_Config_Path(path)) SSTab1->setCurrentIndex(Edit_Config_Tab);
        return;
    }
    static const i18n::Bilingual not_allowed{"%1 was not opened: this access level does not load configuration files.",
                                             "未打开 %1：此权限级别不能载入配置文件。"};
    const i18n::Language Language = services_.global.Language;
    services_.prompter.Information(i18n::Error_Title.Pick(Language), not_allowed.Pick(Language).arg(QFileInfo(path).fileName()));
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    const i18n::Language Language = services_.global.Language;
    // Unsaved changes are the question when there are any; else the usual one.
    if (!(editor_model_.Unsaved() ? config_manager_->May_Drop_Editor()
                                  : services_.prompter.Ok_Cancel(Exit_Title.Pick(Language), Exit_Question.Pick(Language)))) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

}  // namespace ui
