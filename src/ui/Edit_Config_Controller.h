#pragma once
#include "config/Editor_Model.h"
#include "monitor/Poll_Cycle.h"
#include "ui/Live_Controls.h"
#include "ui/Window_Context.h"

#include <QJsonObject>
#include <QObject>

#include <map>

namespace ui {

class Config_Editor;
class Curve_Editor_Window;
class Edit_Config_Page;

// The editor page's behaviour beyond the binding of its fields (Config_Editor): the model choice,
// the module address, the sender-curve editors, and the Engine Run tab's live readings and counter
// settings.
class Edit_Config_Controller : public QObject {
    Q_OBJECT
public:
    Edit_Config_Controller(Edit_Config_Page& page, config::Editor_Model& model, Window_Context& context, QWidget& window);

    // Option lists, captions and the first tabs, once the window's language is applied.
    void Load();
    // Each tab strip of the page shows its first tab.
    void Show_First_Tabs();
    // The factory configuration and the standard curves, as the window starts.
    void Stand_Value();
    Config_Editor& Editor() { return *editor_; }
    // Selects the model's option without running its click again, and reshapes the fields for it.
    void Apply_ModuleType(bool auto_start);
    // The caption of the model's option ("Auto Start Module", …) in the window's language.
    QString Module_Caption(bool auto_start) const;
    // The Engine Run tab shows the module's readings, so the live pages poll while it is in front.
    bool Shows_Live_Data() const;

    // The curve editors: the oil pressure sender, and CurveSelect 1 to 4 for the others.
    void Open_Oil_Pressure_Curve();
    void Open_Curve(int CurveSelect);
    void Ask_Through_Prompter(Curve_Editor_Window& editor);

signals:
    // An option of "Module Type" became selected (by the user or the program).
    void Module_Option_Selected(bool auto_start);

private:
    void Connect_Curves();
    void Connect_Address();
    void Connect_Counters();
    void Connect_Live_Readings();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Queue_Counter(monitor::Counter counter);
    void On_Counter_Read_Back(monitor::Counter counter, monitor::Read_Back verdict, bool complete);

    Edit_Config_Page& page_;
    config::Editor_Model& model_;
    Window_Context& context_;
    monitor::Poll_Cycle& session_;
    QWidget& window_;
    Config_Editor* editor_;
    Live_Controls controls_;  // the Engine Run tab's readings
    int last_curve_ = 0;      // the curve editor chosen last, 1 to 4 (CurveSelect); none yet
    std::map<monitor::Counter, QJsonObject> counters_journaled_;  // queued or written, their read-back not yet seen
};

}  // namespace ui
