#pragma once
#include "i18n/Language.h"
#include "monitor/Poll_Pace.h"
#include "monitor/Site.h"

#include <QObject>
#include <QStringList>

#include <utility>
#include <vector>

namespace comlink {
class Conversation;
class Traffic_Log;
}

namespace ui {

class Site_Page;

// The Site page's behaviour: every controller found on the ports ticked in its list, polled in turn
// on each line once a second while the page shows; the lines are independent. The window's own port
// is talked to through the window's conversation, after or before its own transactions, never
// across them; every other port is opened while the page shows. A double click opens that
// controller on the live pages.
class Site_Controller : public QObject {
    Q_OBJECT
public:
    Site_Controller(Site_Page& page, comlink::Conversation& line, i18n::Language Language, QObject* parent = nullptr);

    // The window's list of ports (devices) and the one it talks through; that one is ticked.
    void Set_Ports(const QStringList& devices, const QStringList& labels, int chosen);

    // The log the other lines' requests and replies go to, each line naming its port (none: not
    // logged). The window's own line is logged by the window.
    void Set_Traffic_Log(comlink::Traffic_Log* log) { site_.Set_Traffic_Log(log); }

    // The addresses a scan asks; tests shorten it.
    std::pair<int, int> Scan_Range{1, 254};
    // The controllers of the window's own line.
    const monitor::Site_Line& Line() const { return site_.Lent_Controllers(); }
    // Each line polls its controllers at the poll's pace while the page shows; tests shorten it.
    int Poll_Interval_Ms = monitor::Poll_Pace::Interval_Ms;
    bool Polling() const { return site_.Polling(); }

signals:
    // `port`: the entry of the window's list it is on.
    void Open_Controller(int address, int port);

private:
    // Where a line of the site is: its entry in the port list, its label there, its first row.
    struct Line_Place {
        const monitor::Site::Line* line;
        int entry;
        QString label;
        int first_row = 0;
    };
    void Scan();
    void Show_Scan_Progress(int address);
    void Add_Found_Row(const monitor::Site::Line& line, const config::Found_Module& module);
    // A line of the site on port list entry `entry`: the window's own line for the chosen port, else
    // a port of its own (none, said in not_opened_, when the port does not open).
    bool Add_Line(int entry);
    const Line_Place* Place_Of(const monitor::Site::Line& line) const;
    // The window took another port: the lines stay with what they found.
    void Keep_Site_Across_Port_Change();
    void Scanned();
    void Show_Row(const monitor::Site::Line& line, int index);
    void Start_Polling(bool at_once);
    void Stop_Polling();
    void Release_Ports();
    void Clear_Lines();

    Site_Page& page_;
    i18n::Language language_;
    comlink::Conversation& window_line_;  // the window's own line (its reply window is every line's)
    monitor::Site site_;
    QStringList devices_, labels_;
    int chosen_ = -1;
    std::vector<Line_Place> places_;  // of the lines of the last scan
    bool scan_cancelled_ = false;
    QStringList not_opened_;  // ports of the last scan that could not be opened, with why
};

}  // namespace ui
