#pragma once
#include "monitor/Poll_Cycle.h"

#include <QObject>
#include <QString>

#include <optional>

namespace monitor {

// What became of a remote command.
enum class Command_Fate {
    Sent,               // the module echoed it
    Not_Confirmed,      // it went out; the echo did not come back whole
    Cancelled,          // the user took it back before it went out
    Link_Not_Back,      // the link stayed lost until it expired
    Connection_Closed,  // the session stopped before it went out
    Replaced,           // a later command took its place before it went out
    Not_Connected,      // the session had not identified the module: never taken
};
// The journal's words for a fate ("sent", "not sent: cancelled"), the same from the window and `kpl`.
QString Fate_Text(Command_Fate fate);

// The delivery of remote commands through a live session, one rule for the window and `kpl command`:
// a command is taken only while the session has identified the module; it goes out on the next
// tick, waiting through an outage for at most its expiry; a later one takes its place; it can be
// cancelled until it goes out; and every command taken ends exactly once, with its fate.
class Command_Delivery : public QObject {
    Q_OBJECT
public:
    explicit Command_Delivery(Poll_Cycle& poll, QObject* parent = nullptr);

    // Gives the command of a remote-control button (see Named_Commands) to go out within
    // `expiry_ms` (the session's expiry when not given): its number, or 0 when the session has not
    // identified the module (nothing is kept; the fate Not_Connected is the caller's to tell). One
    // still waiting is replaced.
    int Give(int button, std::optional<int> expiry_ms = std::nullopt);
    void Cancel();
    bool Waiting() const { return waiting_ != 0; }
    bool Sending() const { return sending_ != 0; }

signals:
    void Ended(int command, monitor::Command_Fate fate);

private:
    Poll_Cycle& poll_;
    int next_ = 1;
    int waiting_ = 0;  // the command waiting for a tick
    int sending_ = 0;  // the command on the wire
    bool cancelling_ = false;
};

}  // namespace monitor
