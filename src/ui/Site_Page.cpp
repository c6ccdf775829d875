#include "ui/Site_Page.h"

#include "config/Module_Info.h"
#include "link/Conversation.h"
#include "link/Serial_Device.h"
#include "link/Tcp_Port.h"
#include "link/Traffic_Log.h"
#include "monitor/Live_Report.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
using B = i18n::Bilingual;
const B Scan_Text{"Scan the line", "搜索线路"};
const B Hint_Text{"Tick the ports of the site and scan them to list every controller; double-click one to open it.",
                  "勾选现场的端口并搜索，列出所有控制器；双击某一行打开该控制器。"};
const B Scanning_Text{"Scanning addresses %1 to %2 …", "正在搜索地址%1至%2…"};
const B Scanning_At_Text{"Scanning … address %1 of %2 · %3 found so far", "正在搜索…地址%1/%2 · 已找到%3个"};
const B Cancel_Scan_Text{"Cancel the scan", "取消搜索"};
const B Cancelled_Text{"Scan cancelled. ", "搜索已取消。"};
const B Found_Text{"%1 controller(s) on %2 line(s), each line polled in turn.", "%2条线路上有%1个控制器，每条线路依次轮询。"};
const B None_Text{"No controller answers on the ports ticked.", "勾选的端口上没有控制器应答。"};
const B Not_Opened_Text{"Not scanned: %1", "未搜索：%1"};
const B Headers[] = {{"Address", "地址"},   {"Model", "型号"},   {"Mode", "模式"},     {"On load", "供电"},
                     {"First alarm", "首个报警"}, {"Voltage", "电压"}, {"Frequency", "频率"}, {"Power", "功率"},
                     {"Link", "通讯"}, {"Port", "端口"}};
const B Auto_Text{"Auto", "自动"}, Manual_Text{"Manual", "手动"}, Mains_Text{"Mains", "市电"},
    Generator_Text{"Generator", "发电"}, Ok_Text{"ok", "正常"}, Lost_Text{"lost", "中断"};
enum Column { Address, Model, Mode, On_Load, First_Alarm, Voltage, Frequency, Power, Link, Port, Column_Count };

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

Site_Page::Site_Page(comlink::Conversation& line, i18n::Language Language, QWidget* parent)
    : QWidget(parent), language_(Language), window_line_(line), site_(line, QString(), Language)
{
    setObjectName(QStringLiteral("Site_Page"));
    Site_Ports_List = Named<QListWidget>(this, QStringLiteral("Site_Ports_List"));
    Site_Ports_List->setMaximumHeight(6 * (fontMetrics().height() + 4) + 8);  // six ports without scrolling
    Site_Scan_Command = Button(this, QStringLiteral("Site_Scan_Command"), Cancel_Scan_Text.Pick(Language));
    Site_Scan_Command->setMinimumWidth(Site_Scan_Command->sizeHint().width());  // room for both captions
    Site_Scan_Command->setText(Scan_Text.Pick(Language));
    Site_Status_Label = new Message_Label(this, QStringLiteral("Site_Status_Label"));
    Site_Status_Label->setText(Hint_Text.Pick(Language));
    Site_Status_Label->setWordWrap(true);
    Site_Table = Named<QTableWidget>(this, QStringLiteral("Site_Table"));
    Site_Table->setColumnCount(Column_Count);
    QStringList headers;
    for (const B& h : Headers) headers << h.Pick(Language);
    Site_Table->setHorizontalHeaderLabels(headers);
    Site_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Site_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Site_Table->verticalHeader()->hide();
    Site_Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);  // every column in view, in either language
    // The port's name whole (a serial device server's address is long); the rest share the room.
    Site_Table->horizontalHeader()->setSectionResizeMode(Port, QHeaderView::ResizeToContents);

    auto* side = new QVBoxLayout;
    side->addWidget(Site_Scan_Command);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Site_Ports_List, 1);
    top->addLayout(side);
    top->addWidget(Site_Status_Label, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Site_Table, 1);

    connect(Site_Scan_Command, &QPushButton::clicked, this, [this] { scans_left_ > 0 ? Cancel_Scan() : Scan(); });
    connect(Site_Table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        QTableWidgetItem* item = Site_Table->item(row, Address);
        if (!item) return;
        const int entry = item->data(Qt::UserRole + 1).toInt();
        // The window takes that port over: the page lets go of it first.
        for (const auto& l : lines_)
            if (l->entry == entry && l->own_port) l->own_port->Close();
        emit Open_Controller(item->data(Qt::UserRole).toInt(), entry);
    });
}

Site_Page::~Site_Page() = default;

void Site_Page::Set_Ports(const QStringList& devices, const QStringList& labels, int chosen)
{
    const bool same_line = chosen >= 0 && chosen < devices.size() && chosen_ >= 0 && chosen_ < devices_.size() &&
                           devices[chosen] == devices_[chosen_];
    QStringList ticked;
    for (int i = 0; i < Site_Ports_List->count(); ++i)
        if (Site_Ports_List->item(i)->checkState() == Qt::Checked) ticked << devices_.value(i);
    devices_ = devices;
    labels_ = labels;
    chosen_ = chosen;
    Site_Ports_List->clear();
    for (int i = 0; i < devices.size(); ++i) {
        auto* item = new QListWidgetItem(labels.value(i, devices[i]), Site_Ports_List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i == chosen || ticked.contains(devices[i]) ? Qt::Checked : Qt::Unchecked);
    }
    if (same_line || scans_left_ > 0) return;
    Keep_Site_Across_Port_Change();
}

void Site_Page::Scan()
{
    // One scan at a time, and not across a round still reading.
    if (scans_left_ > 0 || site_.Busy()) return;
    for (const auto& l : lines_)
        if (l->site->Busy()) return;
    Release_Ports();
    lines_.clear();
    not_opened_.clear();
    for (int entry = 0; entry < Site_Ports_List->count(); ++entry) {
        if (Site_Ports_List->item(entry)->checkState() != Qt::Checked) continue;
        std::unique_ptr<Line_Of_Site> l = Make_Line(entry);
        if (!l) continue;
        Line_Of_Site* self = l.get();
        connect(l->site, &monitor::Site_Line::Scanned, self->context.get(), [this, self](const std::vector<config::Found_Module>& modules) {
            QList<int> found;
            for (const config::Found_Module& m : modules) found << m.address;
            self->site->Set_Addresses(found);
            if (--scans_left_ == 0) Scanned();
        });
        // How far the scan is (the lines go at once; the furthest address is said), and each
        // controller listed as it answers.
        connect(l->site, &monitor::Site_Line::Scan_Progress, self->context.get(), [this](int address) {
            scan_at_ = std::max(scan_at_, address);
            Show_Scan_Progress();
        });
        connect(l->site, &monitor::Site_Line::Found, self->context.get(), [this, self](const config::Found_Module& m) {
            Add_Found_Row(*self, m);
            Show_Scan_Progress();
        });
        lines_.push_back(std::move(l));
    }
    Site_Table->setRowCount(0);
    scans_left_ = int(lines_.size());
    scan_at_ = Scan_Range.first;
    scan_cancelled_ = false;
    if (lines_.empty()) return Scanned();
    Site_Scan_Command->setText(Cancel_Scan_Text.Pick(language_));
    Site_Status_Label->setText(Scanning_Text.Pick(language_).arg(Scan_Range.first).arg(Scan_Range.second));
    // Every line at once: each answers on its own.
    for (const auto& l : lines_) l->site->Scan(Scan_Range.first, Scan_Range.second);
}

void Site_Page::Cancel_Scan()
{
    scan_cancelled_ = true;
    for (const auto& l : lines_) l->site->Cancel_Scan();
}

void Site_Page::Show_Scan_Progress()
{
    Site_Status_Label->setText(Scanning_At_Text.Pick(language_).arg(scan_at_).arg(Scan_Range.second).arg(Site_Table->rowCount()));
}

void Site_Page::Add_Found_Row(const Line_Of_Site& line, const config::Found_Module& module)
{
    const int row = Site_Table->rowCount();
    Site_Table->setRowCount(row + 1);
    for (int c = 0; c < Column_Count; ++c) Site_Table->setItem(row, c, new QTableWidgetItem);
    Site_Table->item(row, Address)->setText(QString::number(module.address));
    Site_Table->item(row, Model)->setText(config::Model_Short_Name(module.identity.auto_start));
    Site_Table->item(row, Port)->setText(line.label);
    Site_Table->item(row, Port)->setToolTip(line.label);
}

std::unique_ptr<Site_Page::Line_Of_Site> Site_Page::Make_Line(int entry)
{
    auto l = std::make_unique<Line_Of_Site>();
    l->entry = entry;
    l->label = labels_.value(entry, devices_.value(entry));
    l->device = devices_.value(entry);
    if (entry == chosen_) {
        l->site = &site_;
    } else {
        l->own_port = std::make_unique<comlink::Any_Port>();
        const comlink::Serial_Port::Open_Result opened = l->own_port->Open(l->device);
        if (opened != comlink::Serial_Port::Open_Result::Opened) {
            not_opened_ << comlink::Describe_Open_Failure(opened, l->device, l->own_port->Error_Text(), language_);
            return nullptr;
        }
        l->own_line = std::make_unique<comlink::Conversation>(*l->own_port, window_line_.Reply_Window());
        Attach_Traffic(*l);
        l->own_site = std::make_unique<monitor::Site_Line>(*l->own_line, l->device, language_);
        comlink::Any_Port* port = l->own_port.get();
        l->own_site->reopen_port = [port] { return port->Reopen() == comlink::Serial_Port::Open_Result::Opened; };
        l->site = l->own_site.get();
    }
    Line_Of_Site* self = l.get();
    connect(l->site, &monitor::Site_Line::Controller_Polled, self->context.get(), [this, self](int index) { Show_Row(*self, index); });
    monitor::Site_Line* site = l->site;
    l->pace = std::make_unique<monitor::Poll_Pace>([site] { return site->Busy(); }, [site] {
        if (!site->Controllers().empty()) site->Tick();
    });
    l->pace->Set_Interval(Poll_Interval_Ms);
    connect(l->site, &monitor::Site_Line::Tick_Done, l->pace.get(), &monitor::Poll_Pace::Round_Ended);
    return l;
}

void Site_Page::Keep_Site_Across_Port_Change()
{
    // Each line keeps the controllers its scan found; what changes is which line talks through the
    // window's own port (the new one) and which the page opens itself (the old one). The window's
    // line in the middle of a round is let finish first (its controllers are in use until then).
    if (site_.Busy()) {
        connect(&site_, &monitor::Site_Line::Tick_Done, this, &Site_Page::Keep_Site_Across_Port_Change,
                Qt::SingleShotConnection);
        return;
    }
    std::vector<std::pair<QString, QList<int>>> found;
    for (const auto& l : lines_) {
        QList<int> addresses;
        for (const monitor::Site_Controller& c : l->site->Controllers()) addresses << c.address;
        if (!addresses.isEmpty()) found.emplace_back(l->device, addresses);
    }
    Release_Ports();
    lines_.clear();
    not_opened_.clear();
    site_.Set_Addresses({});
    Site_Table->setRowCount(0);
    for (const auto& [device, addresses] : found) {
        const int entry = devices_.indexOf(device);
        if (entry < 0) continue;  // the port is gone from the list
        std::unique_ptr<Line_Of_Site> l = Make_Line(entry);
        if (!l) continue;
        l->site->Set_Addresses(addresses);
        lines_.push_back(std::move(l));
    }
    if (!found.empty()) Scanned();
}

void Site_Page::Scanned()
{
    int rows = 0, lines_found = 0;
    for (const auto& l : lines_) {
        l->first_row = rows;
        rows += int(l->site->Controllers().size());
        lines_found += l->site->Controllers().empty() ? 0 : 1;
    }
    Site_Table->setRowCount(rows);
    for (const auto& l : lines_) {
        const std::vector<monitor::Site_Controller>& controllers = l->site->Controllers();
        for (size_t i = 0; i < controllers.size(); ++i) {
            const int row = l->first_row + int(i);
            for (int c = 0; c < Column_Count; ++c) Site_Table->setItem(row, c, new QTableWidgetItem);
            Site_Table->item(row, Address)->setText(QString::number(controllers[i].address));
            Site_Table->item(row, Address)->setData(Qt::UserRole, controllers[i].address);
            Site_Table->item(row, Address)->setData(Qt::UserRole + 1, l->entry);
            Site_Table->item(row, Port)->setText(l->label);
            Site_Table->item(row, Port)->setToolTip(l->label);
        }
    }
    QString status = rows == 0 ? None_Text.Pick(language_) : Found_Text.Pick(language_).arg(rows).arg(lines_found);
    if (std::exchange(scan_cancelled_, false)) status.prepend(Cancelled_Text.Pick(language_));
    if (!not_opened_.isEmpty()) status += QLatin1Char('\n') + Not_Opened_Text.Pick(language_).arg(not_opened_.join(QStringLiteral("; ")));
    Site_Status_Label->setText(status);
    Site_Scan_Command->setText(Scan_Text.Pick(language_));
    if (!isVisible()) Release_Ports();
    if (rows > 0 && isVisible()) Start_Polling(true);
}

void Site_Page::Start_Polling(bool at_once)
{
    for (const auto& l : lines_) {
        l->pace->Set_Interval(Poll_Interval_Ms);
        at_once ? l->pace->Start() : l->pace->Start_Later();
    }
}

bool Site_Page::Polling() const
{
    return std::any_of(lines_.begin(), lines_.end(), [](const auto& l) { return l->pace->Is_Active(); });
}

void Site_Page::Show_Row(const Line_Of_Site& line, int index)
{
    const monitor::Site_Controller& c = line.site->Controllers()[size_t(index)];
    const int row = line.first_row + index;
    if (row >= Site_Table->rowCount() || !Site_Table->item(row, Link)) return;  // polled before the table was made
    const monitor::Live_Report report = monitor::Describe_Live_State(c.state, language_);
    const auto set = [&](Column column, const QString& text) { Site_Table->item(row, column)->setText(text); };
    const bool lost = c.state.link_lost;
    set(Link, lost ? Lost_Text.Pick(language_) : Ok_Text.Pick(language_));
    Site_Table->item(row, Link)->setToolTip(lost ? c.lost_reason : QString());
    Site_Table->item(row, Link)->setForeground(lost ? QColor(200, 0, 0) : QColor(0, 140, 0));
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
    Site_Table->item(row, Voltage)->setToolTip(on_mains ? Mains_Text.Pick(language_) : Generator_Text.Pick(language_));
    set(Power, Reading_Text(report, "active_power"));
}

void Site_Page::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Start_Polling(false);
}

void Site_Page::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    for (const auto& l : lines_) l->pace->Stop();
    // The other ports are free for the window (or another program) while the page does not show;
    // each line opens its port again on its next round.
    Release_Ports();
}

void Site_Page::Set_Traffic_Log(comlink::Traffic_Log* log)
{
    traffic_log_ = log;
    for (const auto& l : lines_)
        if (l->own_line) Attach_Traffic(*l);
}

void Site_Page::Attach_Traffic(Line_Of_Site& line)
{
    // The conversation lets go of the old observer before it goes.
    std::unique_ptr<comlink::Port_Traffic> observer =
        traffic_log_ ? std::make_unique<comlink::Port_Traffic>(*traffic_log_, line.device) : nullptr;
    line.own_line->Set_Observer(observer.get());
    line.traffic = std::move(observer);
}

void Site_Page::Release_Ports()
{
    if (scans_left_ > 0) return;  // a scan under way finishes first (Scanned lets go when hidden)
    for (const auto& l : lines_)
        if (l->own_port) l->own_port->Close();
}

}  // namespace ui
