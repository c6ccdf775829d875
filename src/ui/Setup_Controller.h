#pragma once
#include "link/Port_Catalog.h"
#include "link/Traffic_Log.h"
#include "ui/Window_Context.h"

#include <QObject>
#include <QPointer>

namespace ui {

class Communication_Log_Window;
class Setup_Page;

// The Setup page's behaviour: the port list and the chosen port, the communication log and trace
// file, the passwords, and the remote-control option.
class Setup_Controller : public QObject {
    Q_OBJECT
public:
    Setup_Controller(Setup_Page& page, Window_Context& context, const Main_Window_Services& services, QWidget& window);
    ~Setup_Controller() override;

    // --trace: every request and reply of the line goes to the file from now on.
    void Open_Trace_File();
    // Captions and the port list, once the window's language is applied.
    void Load();
    // Opens the chosen port; false when it cannot be opened.
    bool Open_Chosen_Port(QString* why = nullptr);
    // The port of a session that vanished, found again by its stable name, else the chosen one.
    bool Reopen_Port();
    int Chosen_Port() const;
    // As if the user picked this entry of the list.
    void Choose_Port(int index);
    // What the level may set here: the tool's passwords from engineer up, the module's password from
    // technician up.
    void Apply_Access_Level(app::Access_Level level);
    // The port list is held while a configuration transfer runs on the port.
    void Hold_Port(bool held);

signals:
    // The list of ports or the chosen one changed: the devices, their captions, the chosen entry.
    void Ports_Changed(const QStringList& devices, const QStringList& labels, int chosen);
    // Another port was chosen and opened: the poll of the one before stops.
    void Port_Opened();
    // The traffic log is attached (someone looks, or a trace file is kept) or not (null).
    void Traffic_Log_Attached(comlink::Traffic_Log* log);
    // "Remote control" on Setup was ticked or cleared.
    void Remote_Controls_Shown(bool shown);

private:
    void Scan_Ports();
    void On_Port_Selected(int index);
    void Change_Password(security::Store_Line line);
    void Open_Communication_Log();
    void Attach_Traffic_Log();

    Setup_Page& page_;
    Window_Context& context_;
    const Main_Window_Services& services_;
    QWidget& window_;
    comlink::Port_Catalog catalog_;
    comlink::Traffic_Log traffic_;
    QPointer<Communication_Log_Window> log_window_;
};

}  // namespace ui
