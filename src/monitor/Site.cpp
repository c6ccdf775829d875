/*
 * Scans and polls several lines side by side, each with its own conversation, controllers and
 * pace. Lent and opened lines both pass through Add, which forwards their signals with the line
 * attached and ties the pace to the end of each round. A scan runs on all lines at once, and a
 * countdown finds the last to finish; the addresses found become the controllers that polling then
 * reads. The site closes only ports it opened, and a lent conversation stays with its owner.
 */
#include "monitor/Site.h"

#include "link/Conversation.h"
#include "link/Serial_Device.h"
#include "link/Tcp_Port.h"
#include "link/Traffic_Log.h"
#include "monitor/Local_Time.h"

#include <algorithm>
#include <limits>

namespace monitor {

// Defined here, where the port and conversation types are complete, as unique_ptr needs to destroy
// them.
Site::Line::Line() = default;
Site::Line::~Line() = default;

Site::Site(i18n::Language Language, comlink::Conversation* lent, QObject* parent)
    : QObject(parent), language_(Language), lent_(lent),
      lent_controllers_(lent ? std::make_unique<Site_Line>(*lent, QString(), Language) : nullptr)
{
}

Site::~Site()
{
    Clear();
}

Site::Line& Site::Add_Lent_Line(const QString& device)
{
    // Only for a site built with a lent conversation, since lent_controllers_ exists only then.
    // The own_ members stay empty, which is how closing ports and attaching the traffic log pass
    // this line by.
    auto line = std::make_unique<Line>();
    line->device = device;
    line->conversation = lent_;
    line->controllers = lent_controllers_.get();
    return Add(std::move(line));
}

Site::Line* Site::Open_Line(const QString& device, int reply_window_ms, bool keep_unopened, QString* why)
{
    auto line = std::make_unique<Line>();
    line->device = device;
    line->own_port = std::make_unique<comlink::Any_Port>();
    const comlink::Serial_Port::Open_Result opened = line->own_port->Open(device);
    if (opened != comlink::Serial_Port::Open_Result::Opened) {
        if (why) *why = comlink::Describe_Open_Failure(opened, device, line->own_port->Error_Text(), language_);
        // A line kept unopened is set up like the others, and its reopen_port can open the port
        // later.
        if (!keep_unopened) return nullptr;
    }
    line->own_conversation = std::make_unique<comlink::Conversation>(*line->own_port, reply_window_ms);
    line->conversation = line->own_conversation.get();
    line->own_controllers = std::make_unique<Site_Line>(*line->conversation, device, language_);
    line->controllers = line->own_controllers.get();
    // The port lives on the heap, so this pointer stays good when the line is moved into the list.
    comlink::Any_Port* port = line->own_port.get();
    line->controllers->reopen_port = [port] { return port->Reopen() == comlink::Serial_Port::Open_Result::Opened; };
    Attach_Traffic(*line);
    return &Add(std::move(line));
}

Site::Line& Site::Add(std::unique_ptr<Line> line)
{
    // Taken before the move below; the list holds pointers, so the line keeps its address as the
    // list grows.
    Line* self = line.get();
    Site_Line* controllers = self->controllers;
    // The connections end with this object, which matters for the lent controllers: they outlive
    // the line and would otherwise call into a destroyed one.
    QObject* context = self->context.get();
    connect(controllers, &Site_Line::Controller_Polled, context, [this, self](int index) { emit Controller_Polled(*self, index); });
    connect(controllers, &Site_Line::Link_Lost_Changed, context,
            [this, self](int index, bool lost) { emit Link_Lost_Changed(*self, index, lost); });
    connect(controllers, &Site_Line::Found, context, [this, self](const config::Found_Module& m) { emit Found(*self, m); });
    connect(controllers, &Site_Line::Scan_Progress, context, [this](int address) {
        // Lines advance at their own speed and the furthest one counts: with one at 12 and another
        // at 9, progress stays at 12.
        scan_at_ = std::max(scan_at_, address);
        emit Scan_Progress(scan_at_);
    });
    connect(controllers, &Site_Line::Scanned, context, [this, self](const std::vector<config::Found_Module>& modules) {
        QList<int> found;
        for (const config::Found_Module& m : modules) found << m.address;
        // Set before the signals, so their receivers already find the new controllers on the line.
        self->controllers->Set_Addresses(found);
        emit Line_Scanned(*self);
        if (--scans_left_ == 0) emit Scanned();
    });
    self->pace = std::make_unique<Poll_Pace>([controllers] { return controllers->Busy(); }, [self] {
        // A line without controllers starts no tick, so its round count stands still.
        if (self->controllers->Controllers().empty()) return;
        self->round_started = Local_Now();
        self->controllers->Tick();
    });
    self->pace->Set_Interval(interval_ms_);
    connect(controllers, &Site_Line::Tick_Done, context, [this, self] {
        ++self->rounds;
        emit Round_Done(*self);
        self->pace->Round_Ended();  // nothing starts on a line stopped meanwhile
    });
    lines_.push_back(std::move(line));
    return *self;
}

void Site::Clear()
{
    Release_Ports();
    lines_.clear();
    // The lent controllers are not destroyed with the lines, so their addresses are emptied by
    // hand.
    if (lent_controllers_) lent_controllers_->Set_Addresses({});
    scans_left_ = 0;
}

void Site::Scan(int from, int to)
{
    // The full count must stand before the first scan starts, as each finished line takes one off.
    scans_left_ = int(lines_.size());
    scan_at_ = from;
    if (lines_.empty()) {
        // With no line to finish, nothing else would announce the end.
        emit Scanned();
        return;
    }
    for (const auto& line : lines_) line->controllers->Scan(from, to);
}

void Site::Cancel_Scan()
{
    for (const auto& line : lines_) line->controllers->Cancel_Scan();
}

bool Site::Busy() const
{
    return Lent_Busy() || std::any_of(lines_.begin(), lines_.end(), [](const auto& l) { return l->controllers->Busy(); });
}

void Site::Start_Polling(bool at_once)
{
    for (const auto& line : lines_) at_once ? line->pace->Start() : line->pace->Start_Later();
}

void Site::Stop_Polling()
{
    for (const auto& line : lines_) line->pace->Stop();
}

void Site::Stop_Line(Line& line) { line.pace->Stop(); }

bool Site::Polling() const
{
    return std::any_of(lines_.begin(), lines_.end(), [](const auto& l) { return l->pace->Is_Active(); });
}

void Site::Set_Interval(int ms)
{
    // Kept for lines added later, which take it in Add.
    interval_ms_ = ms;
    for (const auto& line : lines_) line->pace->Set_Interval(ms);
}

int Site::Fewest_Rounds() const
{
    // The largest int marks that no line counted. Lines at 3 and 5 rounds give 3, and one without
    // controllers is passed over, as its 0 would hold the result down.
    int fewest = std::numeric_limits<int>::max();
    for (const auto& line : lines_)
        if (!line->controllers->Controllers().empty()) fewest = std::min(fewest, line->rounds);
    return fewest == std::numeric_limits<int>::max() ? 0 : fewest;
}

void Site::Release_Ports()
{
    for (const auto& line : lines_)
        if (line->own_port) line->own_port->Close();
}

void Site::Release_Port(const Line& line)
{
    if (line.own_port) line.own_port->Close();
}

void Site::Set_Traffic_Log(comlink::Traffic_Log* log)
{
    traffic_log_ = log;
    for (const auto& line : lines_) Attach_Traffic(*line);
}

void Site::Attach_Traffic(Line& line)
{
    if (!line.own_conversation) return;  // the lent line is logged by its owner
    // The conversation lets go of the old observer before it goes.
    std::unique_ptr<comlink::Port_Traffic> observer =
        traffic_log_ ? std::make_unique<comlink::Port_Traffic>(*traffic_log_, line.device) : nullptr;
    line.own_conversation->Set_Observer(observer.get());
    line.traffic = std::move(observer);
}

}  // namespace monitor
