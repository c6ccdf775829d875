#include "ui/Site_Page.h"

#include "config/Module_Info.h"
#include "monitor/Live_Report.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
using B = i18n::Bilingual;
const B Scan_Text{"Scan the line", "搜索线路"};
const B Hint_Text{"Scan the line to list every controller on it; double-click one to open it.",
                  "搜索线路以列出其上的所有控制器；双击某一行打开该控制器。"};
const B Scanning_Text{"Scanning addresses %1 to %2 …", "正在搜索地址%1至%2…"};
const B Found_Text{"%1 controller(s) on the line, polled in turn.", "线路上有%1个控制器，依次轮询。"};
const B None_Text{"No controller answers on this line.", "此线路上没有控制器应答。"};
const B Headers[] = {{"Address", "地址"},   {"Model", "型号"},   {"Mode", "模式"},     {"On load", "供电"},
                     {"First alarm", "首个报警"}, {"Voltage", "电压"}, {"Frequency", "频率"}, {"Power", "功率"},
                     {"Link", "通讯"}};
const B Auto_Text{"Auto", "自动"}, Manual_Text{"Manual", "手动"}, Mains_Text{"Mains", "市电"},
    Generator_Text{"Generator", "发电"}, Ok_Text{"ok", "正常"}, Lost_Text{"lost", "中断"};
enum Column { Address, Model, Mode, On_Load, First_Alarm, Voltage, Frequency, Power, Link, Column_Count };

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
    : QWidget(parent), language_(Language), site_(line, QString(), Language)
{
    setObjectName(QStringLiteral("Site_Page"));
    Site_Scan_Command = Button(this, QStringLiteral("Site_Scan_Command"), Scan_Text.Pick(Language));
    Site_Status_Label = Label(this, QStringLiteral("Site_Status_Label"), Hint_Text.Pick(Language));
    Site_Table = Named<QTableWidget>(this, QStringLiteral("Site_Table"));
    Site_Table->setColumnCount(Column_Count);
    QStringList headers;
    for (const B& h : Headers) headers << h.Pick(Language);
    Site_Table->setHorizontalHeaderLabels(headers);
    Site_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Site_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Site_Table->verticalHeader()->hide();
    Site_Table->horizontalHeader()->setStretchLastSection(true);

    auto* top = new QHBoxLayout;
    top->addWidget(Site_Scan_Command);
    top->addWidget(Site_Status_Label, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Site_Table, 1);

    Site_Timer.setInterval(1000);
    Site_Timer.callOnTimeout(this, [this] {
        if (!site_.Busy() && !site_.Controllers().empty()) site_.Tick();
    });
    connect(Site_Scan_Command, &QPushButton::clicked, this, &Site_Page::Scan);
    connect(&site_, &monitor::Site_Line::Controller_Polled, this, &Site_Page::Show_Row);
    connect(&site_, &monitor::Site_Line::Scanned, this, [this](const std::vector<config::Found_Module>& modules) {
        QList<int> found;
        for (const config::Found_Module& m : modules) found << m.address;
        site_.Set_Addresses(found);
        Site_Table->setRowCount(int(found.size()));
        for (int row = 0; row < found.size(); ++row) {
            for (int c = 0; c < Column_Count; ++c) Site_Table->setItem(row, c, new QTableWidgetItem);
            Site_Table->item(row, Address)->setText(QString::number(found[row]));
            Site_Table->item(row, Address)->setData(Qt::UserRole, found[row]);
        }
        Site_Status_Label->setText(found.isEmpty() ? None_Text.Pick(language_) : Found_Text.Pick(language_).arg(found.size()));
        Site_Scan_Command->setEnabled(true);
        if (!found.isEmpty() && isVisible()) site_.Tick();
    });
    connect(Site_Table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (QTableWidgetItem* item = Site_Table->item(row, Address)) emit Open_Controller(item->data(Qt::UserRole).toInt());
    });
}

void Site_Page::Scan()
{
    if (site_.Busy()) return;
    Site_Scan_Command->setEnabled(false);
    Site_Status_Label->setText(Scanning_Text.Pick(language_).arg(Scan_Range.first).arg(Scan_Range.second));
    site_.Scan(Scan_Range.first, Scan_Range.second);
}

void Site_Page::Show_Row(int index)
{
    const monitor::Site_Controller& c = site_.Controllers()[size_t(index)];
    const monitor::Live_Report report = monitor::Describe_Live_State(c.state, language_);
    const auto set = [&](Column column, const QString& text) { Site_Table->item(index, column)->setText(text); };
    const bool lost = c.state.link_lost;
    set(Link, lost ? Lost_Text.Pick(language_) : Ok_Text.Pick(language_));
    Site_Table->item(index, Link)->setToolTip(lost ? c.lost_reason : QString());
    Site_Table->item(index, Link)->setForeground(lost ? QColor(200, 0, 0) : QColor(0, 140, 0));
    if (!c.state.identified) return;
    set(Model, config::Model_Short_Name(c.state.auto_start));
    if (lost) return;  // the last values stay, marked by the link column
    set(Mode, Lit(report, "auto_mode") ? Auto_Text.Pick(language_) : Lit(report, "manual_mode") ? Manual_Text.Pick(language_) : QString());
    set(On_Load, Lit(report, "mimic_generator_breaker") ? Generator_Text.Pick(language_)
                 : Lit(report, "mimic_mains_breaker")   ? Mains_Text.Pick(language_)
                                                        : QStringLiteral("—"));
    const monitor::State_Lists& lists = c.state.lists;
    QString alarm;
    for (const monitor::State_List* list : {&lists.SHUTDOWN_List, &lists.WARN_List})
        if (alarm.isEmpty() && !monitor::Names(*list).isEmpty()) alarm = monitor::Names(*list).first();
    set(First_Alarm, alarm);
    set(Voltage, Reading_Text(report, "generator_voltage_1"));
    set(Frequency, Reading_Text(report, "generator_frequency"));
    set(Power, Reading_Text(report, "active_power"));
}

void Site_Page::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Site_Timer.start();
}

void Site_Page::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Site_Timer.stop();
}

}  // namespace ui
