#pragma once
#include "i18n/Language.h"
#include "monitor/Poll_Pace.h"
#include "monitor/Site_Line.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <vector>

namespace comlink {
class Any_Port;
class Conversation;
class Port_Traffic;
class Traffic_Log;
}

namespace monitor {

// A site: several lines, each with the controllers on it, scanned all at once and polled each at
// its own pace (a silent controller on one line holds up no other). The window's Site page and
// `kpl monitor` on several controllers are both a site. A line talks through a port the site opens
// itself, or through a conversation lent to it (the window's own line, whose controllers stay known
// across scans so that a round under way on it can end).
class Site : public QObject {
    Q_OBJECT
public:
    struct Line {
        Line();
        ~Line();
        QString device;
        int rounds = 0;           // whole rounds polled
        QDateTime round_started;  // the controllers of a round are stamped with its start
        Site_Line& Controllers() const { return *controllers; }
        comlink::Conversation& Conversation() const { return *conversation; }

    private:
        friend class Site;
        std::unique_ptr<comlink::Port_Traffic> traffic;  // outlives the conversation that tells it
        std::unique_ptr<comlink::Any_Port> own_port;
        std::unique_ptr<comlink::Conversation> own_conversation;
        std::unique_ptr<Site_Line> own_controllers;
        comlink::Conversation* conversation = nullptr;
        Site_Line* controllers = nullptr;
        std::unique_ptr<Poll_Pace> pace;
        std::unique_ptr<QObject> context = std::make_unique<QObject>();  // its connections go with it
    };

    // `lent`: the conversation of a line someone else owns, if any.
    Site(i18n::Language Language, comlink::Conversation* lent = nullptr, QObject* parent = nullptr);
    ~Site() override;

    // A line on the lent conversation.
    Line& Add_Lent_Line(const QString& device);
    // A line on a port the site opens, with the given reply window. When the port does not open,
    // `why` says so; with `keep_unopened` the line is kept and its port tried again every round,
    // else there is no line (null).
    Line* Open_Line(const QString& device, int reply_window_ms, bool keep_unopened, QString* why);
    const std::vector<std::unique_ptr<Line>>& Lines() const { return lines_; }
    // Lets go of every line (their ports closed); the lent line's controllers are forgotten.
    void Clear();
    // The controllers of the lent line (the same object across scans).
    const Site_Line& Lent_Controllers() const { return *lent_controllers_; }

    // Every line asks every address of [from, to] at once: Found as each controller answers,
    // Scan_Progress with the furthest address any line has reached, Line_Scanned once a line's
    // controllers are those it found, Scanned when every line has.
    void Scan(int from, int to);
    void Cancel_Scan();  // every line stops after the address it asks; what was found stays
    bool Scanning() const { return scans_left_ > 0; }
    int Scan_At() const { return scan_at_; }  // the furthest address a line of the scan has reached
    // A line is in a round or a scan; the lent line's alone.
    bool Busy() const;
    bool Lent_Busy() const { return lent_controllers_ && lent_controllers_->Busy(); }

    // Every line at the poll's pace (a line without controllers skips its rounds).
    void Start_Polling(bool at_once);
    void Stop_Polling();
    void Stop_Line(Line& line);  // that line polls no more rounds
    bool Polling() const;
    void Set_Interval(int ms);
    // The rounds every line with controllers has polled.
    int Fewest_Rounds() const;

    // Closes the ports the site opened (or one line's); each is opened again on its line's next round.
    void Release_Ports();
    void Release_Port(const Line& line);
    // The ports the site opens log their traffic there, each line naming its port (null: none).
    void Set_Traffic_Log(comlink::Traffic_Log* log);

signals:
    void Scan_Progress(int furthest_address);
    void Found(const monitor::Site::Line& line, const config::Found_Module& module);
    void Line_Scanned(const monitor::Site::Line& line);
    void Scanned();
    void Controller_Polled(const monitor::Site::Line& line, int index);
    void Link_Lost_Changed(const monitor::Site::Line& line, int index, bool lost);
    // A line's round has ended (its `rounds` counts it).
    void Round_Done(monitor::Site::Line& line);

private:
    Line& Add(std::unique_ptr<Line> line);
    void Attach_Traffic(Line& line);

    i18n::Language language_;
    comlink::Conversation* lent_ = nullptr;
    std::unique_ptr<Site_Line> lent_controllers_;
    std::vector<std::unique_ptr<Line>> lines_;
    comlink::Traffic_Log* traffic_log_ = nullptr;
    int interval_ms_ = Poll_Pace::Interval_Ms;
    int scans_left_ = 0;
    int scan_at_ = 0;
};

}  // namespace monitor
