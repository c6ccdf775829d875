/*
 * Runs scans and polling rounds over one conversation as chains of callbacks, where the end of one
 * request starts the next. The busy flag admits one run at a time, and the controllers stay
 * unchanged until that run ends. In a round, Poll sends a controller with a lost link through
 * Connect first and any other straight to Measure; Polled records the outcome and calls Poll for
 * the next index.
 */
#include "monitor/Site_Line.h"

#include "config/Module_Info.h"
#include "link/Conversation.h"
#include "monitor/Live_Update.h"

namespace monitor {


Site_Line::Site_Line(comlink::Conversation& line, QString port_name, i18n::Language Language, QObject* parent)
    : QObject(parent), line_(line), port_name_(std::move(port_name)), language_(Language)
{
}

void Site_Line::Set_Addresses(const QList<int>& addresses)
{
    // Not under a round or a scan that is reading into the controllers: taken once it has ended.
    if (busy_) {
        // A second list given during the same run replaces the first.
        pending_addresses_ = addresses;
        return;
    }
    pending_addresses_.reset();
    // An address that stays in the list still gets a new controller, so its live state, lost
    // reason and ever_answered start over.
    controllers_.clear();
    for (int address : addresses) {
        Site_Controller c;
        c.address = address;
        controllers_.push_back(c);
    }
}

void Site_Line::Scan(int from, int to)
{
    if (busy_) return;
    busy_ = true;
    scanning_ = true;
    scan_cancelled_ = false;
    Scan_From(from, to, {});
}

void Site_Line::Cancel_Scan()
{
    if (scanning_) scan_cancelled_ = true;
}

void Site_Line::Scan_From(int address, int to, std::vector<config::Found_Module> found)
{
    // Checked before each address, so a cancelled scan still finishes identifying the address in
    // hand. With `from` above `to` the scan ends at once with an empty list.
    if (address > to || scan_cancelled_) {
        // Both flags are cleared before Scanned goes out, so a slot may start a new scan or round
        // directly.
        scanning_ = false;
        End_Run();
        emit Scanned(found);
        return;
    }
    emit Scan_Progress(address);
    // The short question first; one that answers is identified with the normal reply window: its
    // identification block, then its module information again.
    const auto next = [this, address, to](std::vector<config::Found_Module> so_far) { Scan_From(address + 1, to, std::move(so_far)); };
    config::Read_Module_Version(
        line_, address,
        [this, address, next, found](const std::optional<config::Module_Version>& answer, const comlink::Transaction_Result&) mutable {
            if (!answer) return next(std::move(found));
            config::Identify_Module(line_, address, [this, address, next, found](const config::Identified& module,
                                                                                 const comlink::Transaction_Result&) mutable {
                // A module that answered the short question but could not be identified is left
                // out, and the scan moves on.
                if (module.step == config::Identify_Step::Ok) {
                    found.push_back({address, module.identity});
                    emit Found(found.back());
                }
                next(std::move(found));
            });
        },
        config::Scan_Reply_Window_Ms);
}

void Site_Line::End_Run()
{
    // Must come first: while busy, Set_Addresses would only put the list back into pending. The
    // exchange hands over a copy of its own, because Set_Addresses resets the pending list before
    // reading its argument.
    busy_ = false;
    if (pending_addresses_) Set_Addresses(*std::exchange(pending_addresses_, std::nullopt));
}

void Site_Line::Tick()
{
    if (busy_) return;
    busy_ = true;
    // The round runs whatever the reopening returns.
    if (!line_.Port().Is_Open() && reopen_port) reopen_port();
    Poll(0);
}

void Site_Line::Poll(size_t index)
{
    if (index >= controllers_.size()) {
        End_Run();
        emit Tick_Done();
        return;
    }
    if (controllers_[index].state.link_lost) Connect(index);
    else Measure(index);
}

Read_Hooks Site_Line::Hooks(size_t index)
{
    Read_Hooks hooks;
    // Stores the reason while the read fails, before Polled announces the loss.
    hooks.failed = [this, index](Session_Read read, const comlink::Transaction_Result& result) {
        controllers_[index].lost_reason =
            Read_Failure(read, comlink::Describe_Outcome(result.outcome, result.detail, language_), language_);
    };
    return hooks;
}

void Site_Line::Connect(size_t index)
{
    // The sequence works on this state by reference, which holds because the controller list
    // cannot change during a round.
    Site_Controller& c = controllers_[index];
    Connect_Sequence(line_, c.address, c.state, false, language_, Hooks(index), [this, index](Connection connection) {
        if (connection == Connection::Complete) Measure(index);
        else Polled(index, true);
    });
}

void Site_Line::Measure(size_t index)
{
    Site_Controller& c = controllers_[index];
    Measure_Sequence(line_, c.address, c.state, clock, language_, Hooks(index), [this, index](bool ok) { Polled(index, !ok); });
}

void Site_Line::Polled(size_t index, bool lost)
{
    Site_Controller& c = controllers_[index];
    if (!lost) c.lost_reason.clear();
    if (c.state.link_lost != lost) {
        c.state.link_lost = lost;
        emit Link_Lost_Changed(int(index), lost);
    }
    // Updated after Link_Lost_Changed, so a slot of that signal still sees whether the controller
    // had answered before this round.
    c.ever_answered = c.ever_answered || !lost;
    emit Controller_Polled(int(index));
    Poll(index + 1);
}

}  // namespace monitor
