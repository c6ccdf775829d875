#pragma once
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "i18n/Language.h"
#include "journal/Journal.h"
#include "link/Conversation.h"
#include "link/Prompter.h"
#include "monitor/Poll_Cycle.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace ui {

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
    // The ports named on the command line: kept in the list, and chosen, even when they cannot be opened.
    QStringList named_ports = {};
};

// What the main window's page controllers share: the window's services, the line of the port chosen
// on Setup with its live session, and what is known of that line. The window owns it; each page
// controller is given it and keeps to its own page's controls.
struct Window_Context {
    app::Global_State& global;
    comlink::Prompter& prompter;
    comlink::Serial_Port& port;
    comlink::Conversation& line;
    monitor::Poll_Cycle& session;
    QString data_folder;                                // the tool's settings live here
    std::function<bool(QString* why)> open_port;        // the chosen port, opened; false and why when it cannot be
    std::function<QDateTime()> clock;                   // the PC's clock
    std::function<int(QDialog&)> run_dialog;            // runs a modal window
    std::vector<int> line_addresses;                    // what the last scan of the chosen port found

    i18n::Language Language() const { return global.Language; }
    // Before a write to address 0: true when the line is not known to hold several controllers, or
    // the user, told their addresses, still wants it.
    bool Confirm_Shared_Line_Write() const;
    // Who changes what, for the journal: the level, the port, the address and the module.
    journal::Context Journal_Context() const;
    // Appends a journal entry of a change. False when the journal cannot take it, which is said:
    // after a failed "before" the change must not be made.
    bool Record(const QString& action, const QString& stage, const QJsonObject& values, const QString& result = {}) const;
};

}  // namespace ui
