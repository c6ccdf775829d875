#pragma once
#include "i18n/Language.h"
#include "monitor/Poll_Pace.h"
#include "monitor/Site_Line.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace comlink {
class Conversation;
class Any_Port;
class Port_Traffic;
class Traffic_Log;
}

namespace ui {

// "Site": every controller found on the ports ticked in its list, one row each (address, model,
// mode, who carries the load, the first active alarm, voltage, frequency, power, link, port),
// polled in turn on each line once a second while the page shows; the lines are independent. The
// window's own port is talked to through the window's conversation, after or before its own
// transactions, never across them; every other port is opened by the page while it shows. A double
// click opens that controller on the live pages.
class Site_Page : public QWidget {
    Q_OBJECT
public:
    Site_Page(comlink::Conversation& line, i18n::Language Language, QWidget* parent = nullptr);
    ~Site_Page() override;

    // The window's list of ports (devices) and the one it talks through; that one is ticked.
    void Set_Ports(const QStringList& devices, const QStringList& labels, int chosen);

    // The log the other lines' requests and replies go to, each line naming its port (none: not
    // logged). The window's own line is logged by the window.
    void Set_Traffic_Log(comlink::Traffic_Log* log);

    // The addresses a scan asks; tests shorten it.
    std::pair<int, int> Scan_Range{1, 254};
    // The window's own line.
    const monitor::Site_Line& Line() const { return site_; }

    QListWidget* Site_Ports_List;
    QPushButton* Site_Scan_Command;
    QTableWidget* Site_Table;
    QLabel* Site_Status_Label;
    // Each line polls its controllers at the poll's pace while the page shows; tests shorten it.
    int Poll_Interval_Ms = monitor::Poll_Pace::Interval_Ms;
    bool Polling() const;

signals:
    // `port`: the entry of the window's list it is on.
    void Open_Controller(int address, int port);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A line of the site: the window's own, or another port the page opened.
    struct Line_Of_Site {
        int entry = -1;
        QString label;
        monitor::Site_Line* site = nullptr;
        QString device;
        std::unique_ptr<comlink::Port_Traffic> traffic;  // outlives the conversation that tells it
        std::unique_ptr<comlink::Any_Port> own_port;
        std::unique_ptr<comlink::Conversation> own_line;
        std::unique_ptr<monitor::Site_Line> own_site;
        std::unique_ptr<monitor::Poll_Pace> pace;
        int first_row = 0;
        // The receiver of its signals: the connections go with the line, also from the window's own
        // line, which outlives every scan.
        std::unique_ptr<QObject> context = std::make_unique<QObject>();
    };
    void Scan();
    void Cancel_Scan();  // every line stops after the address it asks; what was found stays
    void Show_Scan_Progress();
    void Add_Found_Row(const Line_Of_Site& line, const config::Found_Module& module);
    // A line of the site on port list entry `entry`: the window's own line for the chosen port, else
    // a port and conversation of its own (null, said in not_opened_, when the port does not open).
    std::unique_ptr<Line_Of_Site> Make_Line(int entry);
    // The window took another port: the lines stay with what they found.
    void Keep_Site_Across_Port_Change();
    void Scanned();
    void Show_Row(const Line_Of_Site& line, int index);
    void Release_Ports();
    void Start_Polling(bool at_once);
    void Attach_Traffic(Line_Of_Site& line);

    i18n::Language language_;
    comlink::Conversation& window_line_;  // the window's own line (its reply window is every line's)
    monitor::Site_Line site_;
    QStringList devices_, labels_;
    int chosen_ = -1;
    comlink::Traffic_Log* traffic_log_ = nullptr;
    std::vector<std::unique_ptr<Line_Of_Site>> lines_;  // the lines of the last scan
    int scans_left_ = 0;
    int scan_at_ = 0;  // the furthest address a line of the scan has reached
    bool scan_cancelled_ = false;
    QStringList not_opened_;  // ports of the last scan that could not be opened, with why
};

}  // namespace ui
