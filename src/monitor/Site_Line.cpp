#include "monitor/Site_Line.h"

#include "config/Module_Info.h"
#include "link/Conversation.h"
#include "monitor/Live_Update.h"
#include "monitor/Poll_Requests.h"

namespace monitor {

namespace {
constexpr int Regs = comlink::Function::Read_Holding_Registers;
}

Site_Line::Site_Line(comlink::Conversation& line, QString port_name, i18n::Language Language, QObject* parent)
    : QObject(parent), line_(line), port_name_(std::move(port_name)), language_(Language)
{
}

void Site_Line::Set_Addresses(const QList<int>& addresses)
{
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
    Scan_From(from, to, {});
}

void Site_Line::Scan_From(int address, int to, std::vector<config::Found_Module> found)
{
    if (address > to) {
        busy_ = false;
        emit Scanned(found);
        return;
    }
    emit Scan_Progress(address);
    // The short question first; one that answers is identified with the normal reply window: its
    // identification block, then its module information again.
    const auto next = [this, address, to](std::vector<config::Found_Module> so_far) { Scan_From(address + 1, to, std::move(so_far)); };
    line_.Read(
        address, comlink::Function::Report_Slave_Id, 0, 1, config::Module_Info_Reply_Length,
        [this, address, next, found](const comlink::Transaction_Result& answer) mutable {
            if (!answer.Ok()) return next(std::move(found));
            line_.Read(address, Regs, config::First_Register, comlink::Config_Block_Length, comlink::Config_Block_ComCount,
                       [this, address, next, found](const comlink::Transaction_Result& block) mutable {
                           const std::optional<config::ConfigImage> image =
                               block.Ok() ? config::ConfigImage::From_Block(block.reply) : std::nullopt;
                           if (!image) return next(std::move(found));
                           line_.Read(address, comlink::Function::Report_Slave_Id, 0, 1, config::Module_Info_Reply_Length,
                                      [address, next, found, auto_start = image->Is_Auto_Start()](
                                          const comlink::Transaction_Result& version) mutable {
                                          if (version.Ok())
                                              found.push_back({address, {auto_start, config::Version_Text(version.reply),
                                                                         config::Date_Text(version.reply)}});
                                          next(std::move(found));
                                      });
                       });
        },
        config::Scan_Reply_Window_Ms);
}

void Site_Line::Tick()
{
    if (busy_) return;
    busy_ = true;
    if (!line_.Port().Is_Open() && reopen_port) reopen_port();
    Poll(0);
}

void Site_Line::Poll(size_t index)
{
    if (index >= controllers_.size()) {
        busy_ = false;
        emit Tick_Done();
        return;
    }
    if (controllers_[index].state.link_lost) Connect(index);
    else Measure(index);
}

void Site_Line::Note_Failure(size_t index, int read, const comlink::Transaction_Result& result)
{
    controllers_[index].lost_reason = Read_Failure(static_cast<Session_Read>(read),
                                                   comlink::Describe_Outcome(result.outcome, result.detail, language_), language_);
}

void Site_Line::Connect(size_t index)
{
    const int address = controllers_[index].address;
    // The identification block, then the module information and the summary; the link counts as
    // back only once all three went through.
    line_.Read(address, Regs, config::First_Register, comlink::Config_Block_Length, comlink::Config_Block_ComCount,
               [this, index, address](const comlink::Transaction_Result& block) {
                   const std::optional<config::ConfigImage> image =
                       block.Ok() ? config::ConfigImage::From_Block(block.reply) : std::nullopt;
                   if (!image) {
                       Note_Failure(index, int(Session_Read::Identification), block);
                       Polled(index, true);
                       return;
                   }
                   Take_Identification(controllers_[index].state, *image, false);
                   line_.Read(address, comlink::Function::Report_Slave_Id, 0, 1, config::Module_Info_Reply_Length,
                              [this, index, address](const comlink::Transaction_Result& version) {
                                  if (version.Ok()) Take_Version(controllers_[index].state, version.reply);
                                  else Note_Failure(index, int(Session_Read::Version), version);
                                  line_.Read(address, Regs, config::First_Register, 0, comlink::Config_Block_ComCount,
                                             [this, index, ok = version.Ok()](const comlink::Transaction_Result& summary) {
                                                 const std::optional<config::ConfigImage> view =
                                                     summary.Ok() ? config::ConfigImage::From_Block(summary.reply) : std::nullopt;
                                                 if (view) Take_Summary(controllers_[index].state, *view, language_);
                                                 else Note_Failure(index, int(Session_Read::Summary), summary);
                                                 if (ok && view) Measure(index);
                                                 else Polled(index, true);
                                             });
                              });
               });
}

void Site_Line::Measure(size_t index)
{
    const int address = controllers_[index].address;
    const bool auto_start = controllers_[index].state.auto_start;
    const Read_Request m = Measurement_Request(auto_start);
    line_.Read(address, m.function, m.start, m.count, m.reply_length,
               [this, index, address, auto_start](const comlink::Transaction_Result& measured) {
                   if (measured.Ok()) Take_Measurements(controllers_[index].state, measured.reply, clock());
                   else Note_Failure(index, int(Session_Read::Measurement), measured);
                   const Read_Request s = Status_Request(auto_start);
                   line_.Read(address, s.function, s.start, s.count, s.reply_length,
                              [this, index, first_ok = measured.Ok()](const comlink::Transaction_Result& status) {
                                  if (status.Ok()) Take_Status(controllers_[index].state, status.reply, language_);
                                  else if (first_ok) Note_Failure(index, int(Session_Read::Status), status);
                                  Polled(index, !first_ok || !status.Ok());
                              });
               });
}

void Site_Line::Polled(size_t index, bool lost)
{
    Site_Controller& c = controllers_[index];
    if (!lost) c.lost_reason.clear();
    if (c.state.link_lost != lost) {
        c.state.link_lost = lost;
        emit Link_Lost_Changed(int(index), lost);
    }
    c.ever_answered = c.ever_answered || !lost;
    emit Controller_Polled(int(index));
    Poll(index + 1);
}

}  // namespace monitor
