#pragma once
#include "app/Console_Prompter.h"
#include "link/Link.h"
#include "link/Qt_Serial_Port.h"
#include "main/Kpl_Commands.h"

#include <QObject>
#include <QTextStream>

#include <functional>

// What the kpl commands share: output, failure lines, the open link to a controller, Ctrl-C.
namespace kpl {

QTextStream& Out();
QTextStream& Err();

// One line on standard error; the status to return.
int Fail(const QString& what);
int Usage_Error(const QString& what);

// An open port and a link on it, for the commands that talk to a controller.
struct Session {
    comlink::Qt_Serial_Port port;
    app::Console_Prompter prompter;
    comlink::Link link{port, prompter};
    QString device;
    // Opens the device again after it vanished (an adapter pulled and plugged back).
    bool Reopen();
};

// Opens the first --port; a status other than Exit_Ok has been reported.
int Open_Session(const Options& options, Session& session);

// "address N on PORT", for messages.
QString Where(const Options& options);

// Runs `on_interrupt` from the event loop on SIGINT or SIGTERM (through a socket pair, the one
// safe way out of a signal handler). Once per process.
void On_Interrupt(QObject* context, std::function<void()> on_interrupt);

}  // namespace kpl
