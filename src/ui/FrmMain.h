#pragma once
#include "config/Editor_Model.h"
#include "curves/SenderCurve.h"
#include "link/Conversation.h"
#include "monitor/Poll_Cycle.h"
#include "ui/Window_Context.h"

#include <QDateTime>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QTabWidget;

namespace ui {

class Compare_Report_Controller;
class History_Controller;
class Compare_Window;
class Config_Editor;
class Config_Manager_Controller;
class Config_Manager_Page;
class Edit_Config_Controller;
class Edit_Config_Page;
class Remote_Controller;
class Remote_Instrumentation_Page;
class Setup_Controller;
class Site_Controller;
class Setup_Page;
class Site_Page;

// The main window: the tab pages, each with the controller that owns its behaviour, the line of the
// chosen port with its live session, and what joins the pages (which page is in front, the model
// shown, the access level).
class FrmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int Config_Manager_Tab = 0;
    static constexpr int Edit_Config_Tab = 1;
    static constexpr int Remote_Tab = 2;
    static constexpr int Setup_Tab = 3;
    static constexpr int Site_Tab = 4;

    explicit FrmMain(Main_Window_Services services, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The load sequence, run once after the window is created.
    void Load();

    // The handler of a page change of SSTab1: opens or closes the port for the page, starts or
    // stops the timers, and on the live pages identifies the module.
    void Refresh_Connection();
    // Reshapes the live view and the editor for the model.
    void Apply_ModuleType();
    // The model the window shows and edits: "Auto Start Module" or "AMF Module".
    QString ModuleTypeName() const;
    // A file named on the command line (or opened from the file manager): loaded into the editor.
    void Open_Config_Path(const QString& path);

    // Runs a modal window; tests replace it to work the window and close it.
    std::function<int(QDialog&)> Run_Dialog = [](QDialog& dialog) { return dialog.exec(); };
    // The PC's clock, replaceable by tests.
    std::function<QDateTime()> Pc_Clock = [] { return QDateTime::currentDateTime(); };

    // The page controllers.
    Config_Manager_Controller& Config_Manager() { return *config_manager_; }
    Compare_Report_Controller& Compare_Report() { return *compare_report_; }
    History_Controller& History() { return *history_; }
    Edit_Config_Controller& Edit_Config() { return *edit_config_; }
    Remote_Controller& Remote() { return *remote_; }
    Setup_Controller& Setup() { return *setup_; }
    Site_Controller& Site() { return *site_; }
    Site_Page& Site_View() { return *site_page_; }
    Config_Editor& Editor();
    Compare_Window* Comparison() const;

    // The live session with the module, and what it shows.
    monitor::Poll_Cycle& Session() { return poll_; }
    const monitor::Live_State& Live() const { return poll_.State(); }
    comlink::Conversation& Line() { return line_; }
    curves::Curve_Tables& Curves() { return editor_model_.Curves(); }
    config::Editor_Model& Editor_Contents() { return editor_model_; }

    QTabWidget* SSTab1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Show_Title();
    void Build();
    void Connect_Pages();
    void Centre();
    void Stand_Value();
    void Apply_Access_Level();
    void On_Module_Option(bool auto_start);
    void On_Transfer_Changed(bool running);

    Main_Window_Services services_;
    comlink::Conversation line_;
    monitor::Poll_Cycle poll_;
    config::Editor_Model editor_model_;  // the editor's contents; its controls are bound to it
    Window_Context context_;
    bool refresh_again_ = false;  // a page change came during a tick or a transfer

    Config_Manager_Page* config_manager_page_;
    Edit_Config_Page* edit_config_page_;
    Remote_Instrumentation_Page* remote_page_;
    Setup_Page* setup_page_;
    Site_Page* site_page_;
    // Gone before the line, the session and the editor's model they work on.
    std::unique_ptr<Setup_Controller> setup_;
    std::unique_ptr<Site_Controller> site_;
    std::unique_ptr<Edit_Config_Controller> edit_config_;
    std::unique_ptr<Config_Manager_Controller> config_manager_;
    std::unique_ptr<Compare_Report_Controller> compare_report_;
    std::unique_ptr<History_Controller> history_;
    std::unique_ptr<Remote_Controller> remote_;
};

}  // namespace ui
