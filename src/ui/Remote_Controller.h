#pragma once
#include "config/Module_Info.h"
#include "config/Summary.h"
#include "monitor/Command_Delivery.h"
#include "monitor/Live_State.h"
#include "monitor/Poll_Pace.h"
#include "monitor/Site_Line.h"
#include "ui/Live_Controls.h"
#include "ui/Window_Context.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

namespace ui {

class Remote_Instrumentation_Page;
class Trend_Recorder;

// The live page's behaviour: the poll's timers, the instrument panel, alarm annunciation, the
// remote commands, the module address of the status strip, the scan of the line, and the trend.
class Remote_Controller : public QObject {
    Q_OBJECT
public:
    Remote_Controller(Remote_Instrumentation_Page& page, Window_Context& context);

    // Captions set once the window's language is applied.
    void Load();
    // The live pages came to the front: connect and poll. Stop: off them, nothing is polled.
    void Start();
    void Stop();
    // Another port was chosen: its poll waits for the next page change.
    void Pause_Poll() { Sample_Timer.Stop(); }
    // Reshapes the panel for the model the session holds.
    void Apply_ModuleType();
    void Show_Remote_Controls(bool shown);

    // The poll's pace (the sample timer): a tick a second.
    monitor::Poll_Pace Sample_Timer{[this] { return session_.Busy(); }, [this] { session_.Tick(); }};
    QTimer PCTime_Timer;
    QTimer Alarms_Timer;
    // The addresses the Scan button asks; tests shorten it.
    std::pair<int, int> Scan_Range{config::Min_Module_Address, config::Max_Module_Address};

private:
    void Connect_Commands();
    void Connect_Session();
    void Connect_Address();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Normalise_Address_Field();
    void Show_Address(int address);
    void Set_Remote_Commands_Enabled(bool enabled);
    void Give_Command(int button);
    void Show_Pending_Command();  // a command waiting for the link, or the one given up
    void On_Command_Expired();
    void On_Model_Identified();
    void On_Connected(bool identified);
    void Show_Link_State(bool lost);
    void Show_Where();  // the port and address the page shows, in its frame's title
    void Show_No_Reply();
    void Scan_Line();
    void On_Scanned(const std::vector<config::Found_Module>& found);
    void Apply_Summary(const config::Summary_View& view);
    void On_PCTime_Tick();
    void Show_Exchange(bool replied);
    void Show_Voltage_Modes();
    void Show_Live_State();
    void On_Alarms_Tick();

    Remote_Instrumentation_Page& page_;
    Window_Context& context_;
    monitor::Poll_Cycle& session_;
    Live_Controls controls_;
    std::unique_ptr<monitor::Site_Line> scanner_;  // the Scan button's, on the window's line
    bool scan_paused_poll_ = false;
    int scan_at_ = 0, scan_found_ = 0;  // how far the scan is and what it found so far
    bool link_was_up_ = false;
    bool link_was_lost_ = false;  // a loss was said: the next good read is "link back"
    QString pending_caption_;  // the button of the command waiting for the link
    QString expired_caption_;  // the button of the command given up, until the link is back
    monitor::Command_Delivery delivery_;
    // The journal's entry of each command given, until its end is journaled.
    std::map<int, QJsonObject> journaled_commands_;
    void On_Command_Ended(int command, monitor::Command_Fate fate);
    monitor::Live_State shown_;                // the inhibit caption and lists now on screen
    std::optional<bool> styled_blink_;         // the SHUTDOWN labels' blink phase now on screen
    Trend_Recorder* trend_ = nullptr;
};

}  // namespace ui
