/*
 * Lays out a port list, a scan button, a status text and a ten-column table, and stops there: the
 * constructor connects no signals, so filling the widgets and reacting to them falls to the object
 * that works with the page. That object reaches the widgets through public pointers, switches the
 * button's caption with Show_Scanning, and learns from Shown and Hidden when the page comes into
 * view or leaves it.
 */
#include "ui/Site_Page.h"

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
const B Cancel_Scan_Text{"Cancel the scan", "取消搜索"};
const B Hint_Text{"Tick the ports of the site and scan them to list every controller; double-click one to open it.",
                  "勾选现场的端口并搜索，列出所有控制器；双击某一行打开该控制器。"};
// The order must match the Column enum, because the constructor sets these by position: entry 0
// heads Address, entry 9 heads Port. A new column needs an entry in both.
const B Headers[] = {{"Address", "地址"},   {"Model", "型号"},   {"Mode", "模式"},     {"On load", "供电"},
                     {"First alarm", "首个报警"}, {"Voltage", "电压"}, {"Frequency", "频率"}, {"Power", "功率"},
                     {"Link", "通讯"}, {"Port", "端口"}};
}  // namespace

Site_Page::Site_Page(i18n::Language Language, QWidget* parent) : QWidget(parent), language_(Language)
{
    setObjectName(QStringLiteral("Site_Page"));
    Site_Ports_List = Named<QListWidget>(this, QStringLiteral("Site_Ports_List"));
    Site_Ports_List->setMaximumHeight(6 * (fontMetrics().height() + 4) + 8);  // six ports without scrolling
    // Created with the cancel caption so that the size hint below measures that text; the scan
    // caption replaces it only after the minimum width is fixed.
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
    // This call sets the mode of every section, so it has to come before the exception made for
    // Port, which it would otherwise undo.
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
}

void Site_Page::Show_Scanning(bool scanning)
{
    Site_Scan_Command->setText((scanning ? Cancel_Scan_Text : Scan_Text).Pick(language_));
}

void Site_Page::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt also sends show events when a minimised window is restored, so a listener can get this
    // signal repeatedly.
    emit Shown();
}

void Site_Page::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit Hidden();
}

}  // namespace ui
