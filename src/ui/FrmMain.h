#pragma once
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "curves/SenderCurve.h"
#include "link/Link.h"
#include "link/Port_Catalog.h"
#include "link/Prompter.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QTabWidget;

namespace ui {

class Config_Manager_Page;
class Edit_Config_Page;
class Remote_Instrumentation_Page;
class Setup_Page;

// What the main window is given by the start-up.
struct Main_Window_Services {
    app::Global_State& global;
    comlink::Prompter& prompter;
    comlink::Serial_Port& port;
    QStringList port_candidates;
    security::Password_Store& password_store;
    // Asks for a new password twice; empty when the user cancelled. Tests replace it.
    std::function<std::optional<QString>(QWidget* parent)> ask_new_password;
    int reply_window_ms = comlink::Link::Default_Reply_Window_Ms;
};

class FrmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int Config_Manager_Tab = 0;
    static constexpr int Edit_Config_Tab = 1;
    static constexpr int Remote_Tab = 2;
    static constexpr int Setup_Tab = 3;

    explicit FrmMain(Main_Window_Services services, QWidget* parent = nullptr);

    // The load sequence, run once after the window is created.
    void Load();

    // The handler of a page change of SSTab1.
    void Refresh_Connection();

    app::Main_Window_State& State() { return state_; }
    comlink::Link& Link() { return link_; }
    comlink::Port_Catalog& Catalog() { return catalog_; }
    curves::Curve_Tables& Curves() { return curves_; }

    QTabWidget* SSTab1;
    QTimer Sample_Timer;
    QTimer PCTime_Timer;
    QTimer Alarms_Timer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void Centre();
    void Scan_Ports();
    void On_Port_Selected(int index);
    void Stand_Value();
    void Apply_Access_Level();
    void Change_Password(security::Store_Line line);

    Main_Window_Services services_;
    app::Main_Window_State state_;
    comlink::Link link_;
    comlink::Port_Catalog catalog_;
    curves::Curve_Tables curves_;

    Config_Manager_Page* config_manager_;
    Edit_Config_Page* edit_config_;
    Remote_Instrumentation_Page* remote_;
    Setup_Page* setup_;
};

// The access-level caption in the current language.
QString Access_Level_Caption(app::Access_Level level, const QString& Language);

}  // namespace ui
