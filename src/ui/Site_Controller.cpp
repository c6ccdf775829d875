#include "ui/Site_Controller.h"

#include "config/Module_Info.h"
#include "link/Conversation.h"
#include "monitor/Live_Report.h"
#include "ui/Site_Page.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace ui {

namespace {
using B = i18n::Bilingual;
const B Scanning_Text{"Scanning addresses %1 to %2 …", "正在搜索地址%1至%2…"};
const B Scanning_At_Text{"Scanning … address %1 of %2 · %3 found so far", "正在搜索…地址%1/%2 · 已找到%3个"};
const B Cancelled_Text{"Scan cancelled. ", "搜索已取消。"};
const B Found_Text{"%1 controller(s) on %2 line(s), each line polled in turn.", "%2条线路上有%1个控制器，每条线路依次轮询。"};
const B None_Text{"No controller answers on the ports ticked.", "勾选的端口上没有控制器应答。"};
const B Not_Opened_Text{"Not scanned: %1", "未搜索：%1"};
const B Auto_Text{"Auto", "自动"}, Manual_Text{"Manual", "手动"}, Mains_Text{"Mains", "市电"},
    Generator_Text{"Generator", "发电"}, Ok_Text{"ok", "正常"}, Lost_Text{"lost", "中断"};
using Column = Site_Page::Column;
using enum Site_Page::Column;

QString Reading_Text(const monitor::Live_Report& report, const char* key)
{
    for (const monitor::Reported_Reading& r : report.readings)
        if (r.key == QLatin1String(key)) return r.text.isEmpty() ? QString() : (r.text + QLatin1Char(' ') + r.unit).trimmed();
    return {};
}

bool Lit(const monitor::Live_Report& report, const char* key)
{
    for (const monitor::Reported_Indicator& i : report.indicators)
        if (i.key == QLatin1String(key)) return i.on;
    return false;
}
}  // namespace

Site_Controller::Site_Controller(Site_Page& page, comlink::Conversation& line, i18n::Language Language, QObject* parent)
    : QObject(parent), page_(page), language_(Language), window_line_(line), site_(Language, &line)
{
    connect(page_.Site_Scan_Command, &QPushButton::clicked, this, [this] {
        if (site_.Scanning()) {
            scan_cancelled_ = true;
            site_.Cancel_Scan();
        } else {
            Scan();
        }
    });
    connect(page_.Site_Table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        QTableWidgetItem* item = page_.Site_Table->item(row, Address);
        if (!item) return;
        const int entry = item->data(Qt::UserRole + 1).toInt();
        // The window takes that port over: the page lets go of it first.
        for (const Line_Place& place : places_)
            if (place.entry == entry) site_.Release_Port(*place.line);
        emit Open_Controller(item->data(Qt::UserRole).toInt(), entry);
    });
    connect(&site_, &monitor::Site::Scan_Progress, this, &Site_Controller::Show_Scan_Progress);
    connect(&site_, &monitor::Site::Found, this, [this](const monitor::Site::Line& line, const config::Found_Module& m) {
        Add_Found_Row(line, m);
        Show_Scan_Progress(site_.Scan_At());
    });
    connect(&site_, &monitor::Site::Scanned, this, &Site_Controller::Scanned);
    connect(&site_, &monitor::Site::Controller_Polled, this, &Site_Controller::Show_Row);
    connect(&page_, &Site_Page::Shown, this, [this] { Start_Polling(false); });
    connect(&page_, &Site_Page::Hidden, this, &Site_Controller::Stop_Polling);
}

void Site_Controller::Set_Ports(const QStringList& devices, const QStringList& labels, int chosen)
{
    const bool same_line = chosen >= 0 && chosen < devices.size() && chosen_ >= 0 && chosen_ < devices_.size() &&
                           devices[chosen] == devices_[chosen_];
    QStringList ticked;
    for (int i = 0; i < page_.Site_Ports_List->count(); ++i)
        if (page_.Site_Ports_List->item(i)->checkState() == Qt::Checked) ticked << devices_.value(i);
    devices_ = devices;
    labels_ = labels;
    chosen_ = chosen;
    page_.Site_Ports_List->clear();
    for (int i = 0; i < devices.size(); ++i) {
        auto* item = new QListWidgetItem(labels.value(i, devices[i]), page_.Site_Ports_List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i == chosen || ticked.contains(devices[i]) ? Qt::Checked : Qt::Unchecked);
    }
    if (same_line || site_.Scanning()) return;
    Keep_Site_Across_Port_Change();
}

void Site_Controller::Scan()
{
    // One scan at a time, and not across a round still reading.
    if (site_.Scanning() || site_.Busy()) return;
    Clear_Lines();
    for (int entry = 0; entry < page_.Site_Ports_List->count(); ++entry)
        if (page_.Site_Ports_List->item(entry)->checkState() == Qt::Checked) Add_Line(entry);
    page_.Site_Table->setRowCount(0);
    scan_cancelled_ = false;
    if (!places_.empty()) {
        page_.Show_Scanning(true);
        page_.Site_Status_Label->setText(Scanning_Text.Pick(language_).arg(Scan_Range.first).arg(Scan_Range.second));
    }
    site_.Set_Interval(Poll_Interval_Ms);
    site_.Scan(Scan_Range.first, Scan_Range.second);  // every line at once: each answers on its own
}

void Site_Controller::Show_Scan_Progress(int address)
{
    page_.Site_Status_Label->setText(Scanning_At_Text.Pick(language_).arg(address).arg(Scan_Range.second).arg(page_.Site_Table->rowCount()));
}

void Site_Controller::Add_Found_Row(const monitor::Site::Line& line, const config::Found_Module& module)
{
    const int row = page_.Site_Table->rowCount();
    page_.Site_Table->setRowCount(row + 1);
    for (int c = 0; c < Column_Count; ++c) page_.Site_Table->setItem(row, c, new QTableWidgetItem);
    page_.Site_Table->item(row, Address)->setText(QString::number(module.address));
    page_.Site_Table->item(row, Model)->setText(config::Model_Short_Name(module.identity.auto_start));
    const QString label = Place_Of(line) ? Place_Of(line)->label : line.device;
    page_.Site_Table->item(row, Port)->setText(label);
    page_.Site_Table->item(row, Port)->setToolTip(label);
}

bool Site_Controller::Add_Line(int entry)
{
    const QString device = devices_.value(entry);
    const monitor::Site::Line* line = nullptr;
    if (entry == chosen_) {
        line = &site_.Add_Lent_Line(device);
    } else {
        QString why;
        line = site_.Open_Line(device, window_line_.Reply_Window(), false, &why);
        if (!line) not_opened_ << why;
    }
    if (line) places_.push_back({line, entry, labels_.value(entry, device)});
    return line;
}

const Site_Controller::Line_Place* Site_Controller::Place_Of(const monitor::Site::Line& line) const
{
    for (const Line_Place& place : places_)
        if (place.line == &line) return &place;
    return nullptr;
}

void Site_Controller::Clear_Lines()
{
    site_.Clear();
    places_.clear();
    not_opened_.clear();
}

void Site_Controller::Keep_Site_Across_Port_Change()
{
    // Each line keeps the controllers its scan found; what changes is which line talks through the
    // window's own port (the new one) and which the page opens itself (the old one). The window's
    // line in the middle of a round is let finish first (its controllers are in use until then).
    if (site_.Lent_Busy()) {
        connect(&site_.Lent_Controllers(), &monitor::Site_Line::Tick_Done, this, &Site_Controller::Keep_Site_Across_Port_Change,
                Qt::SingleShotConnection);
        return;
    }
    std::vector<std::pair<QString, QList<int>>> found;
    for (const auto& line : site_.Lines()) {
        QList<int> addresses;
        for (const monitor::Site_Controller& c : line->Controllers().Controllers()) addresses << c.address;
        if (!addresses.isEmpty()) found.emplace_back(line->device, addresses);
    }
    Clear_Lines();
    page_.Site_Table->setRowCount(0);
    for (const auto& [device, addresses] : found) {
        const int entry = devices_.indexOf(device);
        if (entry < 0 || !Add_Line(entry)) continue;  // the port is gone from the list, or does not open
        site_.Lines().back()->Controllers().Set_Addresses(addresses);
    }
    if (!found.empty()) Scanned();
}

void Site_Controller::Scanned()
{
    int rows = 0, lines_found = 0;
    for (Line_Place& place : places_) {
        place.first_row = rows;
        rows += int(place.line->Controllers().Controllers().size());
        lines_found += place.line->Controllers().Controllers().empty() ? 0 : 1;
    }
    page_.Site_Table->setRowCount(rows);
    for (const Line_Place& place : places_) {
        const std::vector<monitor::Site_Controller>& controllers = place.line->Controllers().Controllers();
        for (size_t i = 0; i < controllers.size(); ++i) {
            const int row = place.first_row + int(i);
            for (int c = 0; c < Column_Count; ++c) page_.Site_Table->setItem(row, c, new QTableWidgetItem);
            page_.Site_Table->item(row, Address)->setText(QString::number(controllers[i].address));
            page_.Site_Table->item(row, Address)->setData(Qt::UserRole, controllers[i].address);
            page_.Site_Table->item(row, Address)->setData(Qt::UserRole + 1, place.entry);
            page_.Site_Table->item(row, Port)->setText(place.label);
            page_.Site_Table->item(row, Port)->setToolTip(place.label);
        }
    }
    QString status = rows == 0 ? None_Text.Pick(language_) : Found_Text.Pick(language_).arg(rows).arg(lines_found);
    if (std::exchange(scan_cancelled_, false)) status.prepend(Cancelled_Text.Pick(language_));
    if (!not_opened_.isEmpty()) status += QLatin1Char('\n') + Not_Opened_Text.Pick(language_).arg(not_opened_.join(QStringLiteral("; ")));
    page_.Site_Status_Label->setText(status);
    page_.Show_Scanning(false);
    if (!page_.isVisible()) Release_Ports();
    if (rows > 0 && page_.isVisible()) Start_Polling(true);
}

void Site_Controller::Show_Row(const monitor::Site::Line& line, int index)
{
    const Line_Place* place = Place_Of(line);
    if (!place) return;
    const monitor::Site_Controller& c = line.Controllers().Controllers()[size_t(index)];
    const int row = place->first_row + index;
    if (row >= page_.Site_Table->rowCount() || !page_.Site_Table->item(row, Link)) return;  // polled before the table was made
    const monitor::Live_Report report = monitor::Describe_Live_State(c.state, language_);
    const auto set = [&](Column column, const QString& text) { page_.Site_Table->item(row, column)->setText(text); };
    const bool lost = c.state.link_lost;
    set(Link, lost ? Lost_Text.Pick(language_) : Ok_Text.Pick(language_));
    page_.Site_Table->item(row, Link)->setToolTip(lost ? c.lost_reason : QString());
    page_.Site_Table->item(row, Link)->setForeground(lost ? QColor(200, 0, 0) : QColor(0, 140, 0));
    if (!c.state.identified) return;
    set(Model, config::Model_Short_Name(c.state.auto_start));
    if (lost) return;  // the last values stay, marked by the link column
    set(Mode, Lit(report, "auto_mode") ? Auto_Text.Pick(language_) : Lit(report, "manual_mode") ? Manual_Text.Pick(language_) : QString());
    set(On_Load, Lit(report, "mimic_generator_breaker") ? Generator_Text.Pick(language_)
                 : Lit(report, "mimic_mains_breaker")   ? Mains_Text.Pick(language_)
                                                        : QStringLiteral("—"));
    const monitor::State_Lists& lists = c.state.lists;
    QString alarm;
    for (const monitor::State_List* list : {&lists.shutdowns, &lists.warnings})
        if (alarm.isEmpty() && !monitor::Names(*list).isEmpty()) alarm = monitor::Names(*list).first();
    set(First_Alarm, alarm);
    // The side that carries the load: the mains while the mains breaker is closed, else the set.
    const bool on_mains = !c.state.auto_start && Lit(report, "mimic_mains_breaker") && !Lit(report, "mimic_generator_breaker");
    set(Voltage, Reading_Text(report, on_mains ? "mains_voltage_1" : "generator_voltage_1"));
    set(Frequency, Reading_Text(report, on_mains ? "mains_frequency" : "generator_frequency"));
    page_.Site_Table->item(row, Voltage)->setToolTip(on_mains ? Mains_Text.Pick(language_) : Generator_Text.Pick(language_));
    set(Power, Reading_Text(report, "active_power"));
}

void Site_Controller::Start_Polling(bool at_once)
{
    site_.Set_Interval(Poll_Interval_Ms);
    site_.Start_Polling(at_once);
}

void Site_Controller::Stop_Polling()
{
    site_.Stop_Polling();
    // The other ports are free for the window (or another program) while the page does not show;
    // each line opens its port again on its next round.
    Release_Ports();
}

void Site_Controller::Release_Ports()
{
    if (site_.Scanning()) return;  // a scan under way finishes first (Scanned lets go when hidden)
    site_.Release_Ports();
}

}  // namespace ui
