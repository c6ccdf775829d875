#pragma once
#include "config/ConfigImage.h"
#include "config/Config_Text.h"
#include "report/Commissioning_Report.h"
#include "ui/Compare_Window.h"
#include "ui/Window_Context.h"

#include <QObject>
#include <QPointer>

#include <functional>

#include <optional>
#include <vector>

namespace ui {

class Config_Editor;
class Config_Manager_Controller;
class Config_Manager_Page;

// "Compare..." (the editor against a file or the module, in a window that can take values over) and
// "Print / Export PDF..." (the commissioning report of the editor's configuration and, when
// connected, the module's identity and live readings).
class Compare_Report_Controller : public QObject {
    Q_OBJECT
public:
    Compare_Report_Controller(Config_Manager_Page& page, Config_Manager_Controller& commands, Config_Editor& editor,
                              Window_Context& context, QWidget& window);

    void Compare_With_File();
    void Compare_With_Controller();
    Compare_Window* Comparison() const { return compare_window_; }
    void Export_Report_Pdf();
    void Print_Report();

signals:
    // The fields that differ from the compared configuration (none once the comparison closes).
    void Differences_Changed(const std::vector<config::Field_Difference>& differences);

private:
    void Start_Compare(const config::ConfigImage& other, const QString& other_name);
    bool Refresh_Compare();  // false when the editor cannot be compared (said, and the window closed)
    void Take_Differences(const QList<int>& rows);
    std::optional<report::Report_Content> Report_Of_Editor();  // said why when empty
    bool Ask_Title_Block(report::Report_Content& content);     // false when the user cancelled
    // When connected, reads the controller's configuration and puts the comparison (or why there
    // is none) in the report before handing it on.
    void Compare_With_Controller_Then(report::Report_Content content,
                                      std::function<void(const report::Report_Content&)> then);

    Config_Manager_Controller& commands_;
    Config_Editor& editor_;
    Window_Context& context_;
    QWidget& window_;
    QPointer<Compare_Window> compare_window_;
    std::optional<config::ConfigImage> compare_other_;   // what the editor is compared with
    std::vector<config::Field_Difference> differences_;  // the rows of the compare window
};

}  // namespace ui
