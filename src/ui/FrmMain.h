#pragma once
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "config/ConfigImage.h"
#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Editor_Model.h"
#include "curves/SenderCurve.h"
#include "config/Config_Writer.h"
#include "link/Conversation.h"
#include "link/Traffic_Log.h"
#include "link/Port_Catalog.h"
#include "link/Prompter.h"
#include "monitor/Csv_Log.h"
#include "monitor/Poll_Cycle.h"
#include "monitor/Site_Line.h"
#include "report/Commissioning_Report.h"
#include "ui/Compare_Window.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTabWidget;

namespace ui {

class Config_Editor;
class Config_Manager_Page;
class Edit_Config_Page;
class Remote_Instrumentation_Page;
class Setup_Page;
class Site_Page;

// What the main window is given by the start-up.
struct Main_Window_Services {
    app::Global_State& global;
    comlink::Prompter& prompter;
    comlink::Serial_Port& port;
    QStringList port_candidates;
    security::Password_Store& password_store;
    // Asks for a new password twice; empty when the user cancelled. Tests replace it.
    std::function<std::optional<QString>(QWidget* parent)> ask_new_password;
    int reply_window_ms = comlink::Conversation::Default_Reply_Window_Ms;
    QString trace_file = {};  // --trace: every request and reply is appended to it
    // The built-in simulator's port (--demo), listed by name, and the model it simulates, which the
    // window shows from the start.
    QString demo_port = {};
    std::optional<bool> demo_auto_start = {};
};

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
    // Reshapes the live view (and, through the hook, the editor) for the model.
    void Apply_ModuleType();
    // The model the window shows and edits: "Auto Start Module" or "AMF Module".
    QString ModuleTypeName() const;
    // "Read from controller".
    void Read_Config_From_Controller();
    // "Write to controller": the registers that differ from the module, one at a time.
    void Write_AllConfig();
    int Reminder_Ms = 1000;  // how long the success note stays
    // The addresses the Scan button asks; tests shorten it.
    std::pair<int, int> Scan_Range{config::Min_Module_Address, config::Max_Module_Address};
    // The curve editors: the oil pressure sender, and CurveSelect 1 to 4 for the others.
    void Open_Oil_Pressure_Curve();
    void Open_Curve(int CurveSelect);
    void Warn_Through_Prompter(class Curve_Editor_Window& editor);
    // Runs a modal window; tests replace it to work the window and close it.
    std::function<int(QDialog&)> Run_Dialog = [](QDialog& dialog) { return dialog.exec(); };
    // "Save to disk" and "Load from disk".
    void Save_Config_File();
    void Load_Config_File();
    // A file named on the command line (or opened from the file manager): loaded into the editor.
    void Open_Config_Path(const QString& path);
    // "Compare...": the editor against a file or the module, in a window that can take values over.
    void Compare_With_File();
    void Compare_With_Controller();
    Compare_Window* Comparison() const { return compare_window_; }
    // "Print / Export PDF...": the commissioning report of the editor's configuration and, when
    // connected, the module's identity and live readings.
    void Export_Report_Pdf();
    void Print_Report();
    Config_Editor& Editor() { return *editor_; }
    Edit_Config_Page& Edit_Config() { return *edit_config_; }
    Site_Page& Site() { return *site_; }

    // Decodes a configuration into the editor and says which stored values were out of range.
    void EditConfig_Value(const config::ConfigImage& image);
    // The PC's clock, replaceable by tests.
    std::function<QDateTime()> Pc_Clock = [] { return QDateTime::currentDateTime(); };

    // The live session with the module, and what it shows.
    monitor::Poll_Cycle& Session() { return poll_; }
    const monitor::Live_State& Live() const { return poll_.State(); }
    comlink::Conversation& Line() { return line_; }
    curves::Curve_Tables& Curves() { return editor_model_.Curves(); }
    config::Editor_Model& Editor_Contents() { return editor_model_; }

    QTabWidget* SSTab1;
    QTimer Sample_Timer;
    QTimer PCTime_Timer;
    QTimer Alarms_Timer;

signals:
    // A "Write to controller" ended, however it ended (also when it never got to the line).
    void Config_Write_Ended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void Centre();
    void Scan_Ports();
    void On_Port_Selected(int index);
    void Show_Site_Ports();  // the port list and choice, to the Site page
    void Stand_Value();
    void Apply_Access_Level();
    void Change_Password(security::Store_Line line);
    void Connect_Live_View();
    void Connect_Session();
    void On_PCTime_Tick();
    void Set_Remote_Commands_Enabled(bool enabled);
    void Give_Command(int button);  // a remote-control button was pressed
    void Show_Pending_Command();      // a command waiting for the link, or the one given up
    void On_Command_Expired(int coil);
    void On_Model_Identified(bool auto_start);
    void Show_Link_State(bool lost);
    void Scan_Line();
    void On_Scanned(const std::vector<config::Found_Module>& found);
    // Before a write to address 0: true when the line is not known to hold several controllers, or
    // the user, told their addresses, still wants it.
    bool Confirm_Shared_Line_Write();
    void Open_Communication_Log();
    void Attach_Traffic_Log();
    void On_Connected(bool identified);
    void Apply_Summary(const config::Summary_View& view);
    void Set_Current_Address(int address);
    void Normalise_Address_Field();
    void Set_Config_Transfer(bool running);
    void Hold_Commands(bool held);
    void On_Module_Option(bool auto_start);
    void Connect_Editor();
    void Show_Decoded(const config::ConfigImage& image);
    // Reads the module's configuration through the line's conversation, asking Retry/Cancel after a
    // failure; `then` gets it (not called when the user gave up).
    void Read_Controller_Config(std::function<void(const config::ConfigImage&)> then);
    bool config_transfer_ = false;  // a read or write of the configuration is under way
    config::Write_Hooks Write_Hooks(i18n::Language Language);
    void Write_Ended(config::Write_Result result, i18n::Language Language);
    std::optional<config::ConfigImage> Read_Config_File(const QString& path);
    std::optional<config::ConfigImage> Open_Config_File(const QString& title, QString* path);  // said why when empty
    void Start_Compare(const config::ConfigImage& other, const QString& other_name);
    bool Refresh_Compare();  // false when the editor cannot be compared (said, and the window closed)
    void Take_Differences(const QList<int>& rows);
    void Connect_Compare();
    void Connect_Report();
    std::optional<report::Report_Content> Report_Of_Editor();  // said why when empty

    void Connect_Monitor();
    void Queue_Counter(monitor::Counter counter);
    void On_Counter_Read_Back(monitor::Counter counter, monitor::Read_Back verdict, bool complete);
    void Show_Voltage_Modes();
    void Show_Exchange(bool replied);
    void Show_Live_State();
    void Show_Readings_Age(bool lost);
    void On_Alarms_Tick();
    template <class W>
    W* Live_Control(const QString& name);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool On_Curve_Strip_Event(QObject* watched, QEvent* event);

    bool refresh_again_ = false;  // a page change came during a tick or a transfer
    bool link_was_up_ = false;
    std::vector<int> line_addresses_;  // what the last scan of the chosen port found
    QString pending_caption_;  // the button of the command waiting for the link
    QString expired_caption_;  // the button of the command given up, until the link is back

    Main_Window_Services services_;
    comlink::Conversation line_;
    monitor::Poll_Cycle poll_;
    std::unique_ptr<monitor::Site_Line> scanner_;  // the Scan button's, on the link's conversation
    bool scan_paused_poll_ = false;
    QHash<QString, QWidget*> live_controls_;  // the controls the live state names, found once
    monitor::Live_State shown_;                // the caption and lists now on screen
    monitor::Label_Texts shown_labels_;        // the reading labels' texts now on screen
    std::optional<bool> styled_blink_;         // the SHUTDOWN labels' blink phase now on screen
    QPointer<class DeliverDialog> progress_;   // the write's progress window while it is open
    comlink::Traffic_Log traffic_;
    QPointer<class Communication_Log_Window> log_window_;
    QPointer<Compare_Window> compare_window_;
    class Trend_Recorder* trend_ = nullptr;  // the trend page's behaviour
    std::optional<config::ConfigImage> compare_other_;           // what the editor is compared with
    std::vector<config::Field_Difference> differences_;          // the rows of the compare window
    comlink::Port_Catalog catalog_;
    config::Editor_Model editor_model_;  // the editor's contents; its controls are bound to it

    Config_Manager_Page* config_manager_;
    Edit_Config_Page* edit_config_;
    Remote_Instrumentation_Page* remote_;
    Setup_Page* setup_;
    Site_Page* site_;
    Config_Editor* editor_;
};


}  // namespace ui
