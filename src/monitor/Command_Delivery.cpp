/*
 * Follows commands by number through two slots: waiting_ until the poll cycle announces the send,
 * then sending_ until the write is reported. Give and Cancel only make requests of the poll cycle;
 * its signals move a number on. A slot is emptied before Ended is emitted for it, so no number
 * ends twice.
 */
#include "monitor/Command_Delivery.h"

#include "monitor/Poll_Requests.h"

#include <utility>

namespace monitor {

QString Fate_Text(Command_Fate fate)
{
    switch (fate) {
    case Command_Fate::Sent: return QStringLiteral("sent");
    case Command_Fate::Not_Confirmed: return QStringLiteral("not confirmed by the module");
    case Command_Fate::Cancelled: return QStringLiteral("not sent: cancelled");
    case Command_Fate::Link_Not_Back: return QStringLiteral("not sent: the link did not come back in time");
    case Command_Fate::Connection_Closed: return QStringLiteral("not sent: the connection was closed");
    case Command_Fate::Replaced: return QStringLiteral("not sent: replaced by a later command");
    case Command_Fate::Not_Connected: return QStringLiteral("not sent: the module is not connected");
    }
    return {};
}

Command_Delivery::Command_Delivery(Poll_Cycle& poll, QObject* parent) : QObject(parent), poll_(poll)
{
    // Emptying waiting_ here lets Give queue another command during the send: with 3 on the wire,
    // 4 can wait, and 3 still ends by its own echo.
    connect(&poll_, &Poll_Cycle::Command_Sending, this, [this] { sending_ = std::exchange(waiting_, 0); });
    connect(&poll_, &Poll_Cycle::Command_Written, this, [this](int, bool confirmed) {
        if (const int command = std::exchange(sending_, 0))
            emit Ended(command, confirmed ? Command_Fate::Sent : Command_Fate::Not_Confirmed);
    });
    // Dropped before it went out (gone out, it is no longer waiting): cancelled, the session
    // stopped (it no longer counts the module found), or expired.
    connect(&poll_, &Poll_Cycle::Pending_Command_Changed, this, [this](int pending) {
        // A change to another pending command, or one with no number here, ends nothing.
        if (pending != 0 || waiting_ == 0) return;
        const Command_Fate fate = cancelling_              ? Command_Fate::Cancelled
                                  : !poll_.Module_Found() ? Command_Fate::Connection_Closed
                                                          : Command_Fate::Link_Not_Back;
        emit Ended(std::exchange(waiting_, 0), fate);
    });
}

int Command_Delivery::Give(int button, std::optional<int> expiry_ms)
{
    if (!poll_.Module_Found()) return 0;
    // The old number goes before the new command is queued, so a pending change raised while
    // queueing cannot end it again. With 3 waiting, 3 ends as Replaced and 4 is returned.
    if (const int replaced = std::exchange(waiting_, 0)) emit Ended(replaced, Command_Fate::Replaced);
    if (expiry_ms) poll_.Set_Command_Expiry(*expiry_ms);
    if (!poll_.Queue_Command(Command_Of_Button(button, poll_.State().auto_start))) return 0;
    waiting_ = next_++;
    return waiting_;
}

void Command_Delivery::Cancel()
{
    // Read by the Pending_Command_Changed handler while Cancel_Command runs; without it a
    // cancelled command would end as Link_Not_Back.
    cancelling_ = true;
    poll_.Cancel_Command();
    cancelling_ = false;
}

}  // namespace monitor
