#pragma once
#include "config/ConfigImage.h"
#include "config/Config_Writer.h"
#include "config/Editor_Model.h"
#include "journal/Journal.h"
#include "ui/Window_Context.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace ui {

class Config_Editor;
class Config_Manager_Page;
class DeliverDialog;

// The Config Manager page's configuration commands: read from and write to the controller, save to
// and load from disk. One transfer with the controller at a time; while it runs, the commands that
// would start another are held.
class Config_Manager_Controller : public QObject {
    Q_OBJECT
public:
    Config_Manager_Controller(Config_Manager_Page& page, Config_Editor& editor, Window_Context& context, QWidget& window);

    // "Read from controller", "Write to controller" (the registers that differ from the module, one
    // at a time), "Save to disk", "Load from disk".
    void Read_Config_From_Controller();
    void Write_AllConfig();
    void Save_Config_File();
    void Load_Config_File();
    // A file named on the command line: loaded into the editor; false when it was not (said why).
    bool Load_Config_Path(const QString& path);
    bool May_Load_Files() const;

    // Reads the module's configuration, asking Retry/Cancel after a failure; `then` gets it, or
    // `gave_up` is called when the user cancelled after a failure.
    void Read_Controller_Config(std::function<void(const config::ConfigImage&)> then,
                                std::function<void()> gave_up = {});
    // A configuration file chosen by the user and read; empty (said why) when none was read.
    std::optional<config::ConfigImage> Open_Config_File(const QString& title, QString* path);
    bool Transfer_Running() const { return transfer_running_; }
    // Before the editor's contents are replaced or dropped: true when nothing unsaved would be lost
    // or the user agrees to lose it.
    bool May_Drop_Editor();
    // Marks the editor's contents as kept by `source` (a file's name, the controller, the factory
    // values) and shows the source, with "(changed)" while the editor differs from it.
    void Mark_Kept(const QString& source, config::Config_Origin::Kind kind);
    void Show_Model(const QString& caption);
    void Show_Access_Level(const QString& caption);

    int Reminder_Ms = 1000;  // how long the success note stays

signals:
    // A read or write of the configuration started or ended.
    void Transfer_Changed(bool running);
    // A whole configuration came into the editor (read from the controller, loaded from a file).
    void Editor_Replaced();
    // The write's progress window opened or closed: the pages wait behind it.
    void Write_Progress_Shown(bool shown);
    // A "Write to controller" ended, however it ended (also when it never got to the line).
    void Config_Write_Ended();

private:
    void Set_Transfer(bool running);
    void Show_Source();
    static QString Controller_Source(i18n::Language Language);  // "Module current config"
    std::optional<config::ConfigImage> Read_Config_File(const QString& path);
    void EditConfig_Value(const config::ConfigImage& image);
    config::Write_Hooks Write_Hooks(i18n::Language Language);
    void Write_Ended(config::Write_Result result, i18n::Language Language);

    Config_Manager_Page& page_;
    Config_Editor& editor_;
    Window_Context& context_;
    QWidget& window_;
    bool transfer_running_ = false;
    QPointer<DeliverDialog> progress_;  // the write's progress window while it is open
};

}  // namespace ui
