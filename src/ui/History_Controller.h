#pragma once
#include "ui/History_Window.h"
#include "ui/Window_Context.h"

#include <QObject>
#include <QPointer>

namespace ui {

class Compare_Report_Controller;
class Config_Manager_Controller;
class Config_Manager_Page;

// "History...": opens the journal's window, and brings a configuration kept before a write back
// into the editor, compares it with the controller, or restores it through the normal write.
class History_Controller : public QObject {
    Q_OBJECT
public:
    History_Controller(Config_Manager_Page& page, Config_Manager_Controller& commands, Compare_Report_Controller& compare,
                       Window_Context& context, QWidget& window);

    void Show_History();
    History_Window* History() const { return history_; }

private:
    bool Load(const QString& backup);  // false when the editor kept its contents (said why)
    void Restore(const QString& backup, const QJsonObject& entry);

    Config_Manager_Page& page_;
    Config_Manager_Controller& commands_;
    Compare_Report_Controller& compare_;
    Window_Context& context_;
    QWidget& window_;
    QPointer<History_Window> history_;
};

}  // namespace ui
