#pragma once
#include "i18n/Language.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ui {

// "Site": the ports of the site to tick, the scan button, and every controller found, one row each
// (address, model, mode, who carries the load, the first active alarm, voltage, frequency, power,
// link, port). Its behaviour is Site_Controller's.
class Site_Page : public QWidget {
    Q_OBJECT
public:
    enum Column { Address, Model, Mode, On_Load, First_Alarm, Voltage, Frequency, Power, Link, Port, Column_Count };

    explicit Site_Page(i18n::Language Language, QWidget* parent = nullptr);

    // The scan button's caption: "Scan the line", or "Cancel the scan" while a scan runs.
    void Show_Scanning(bool scanning);

    QListWidget* Site_Ports_List;
    QPushButton* Site_Scan_Command;
    QTableWidget* Site_Table;
    QLabel* Site_Status_Label;

signals:
    void Shown();
    void Hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    i18n::Language language_;
};

}  // namespace ui
