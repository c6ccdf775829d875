#pragma once
#include "i18n/Language.h"
#include "monitor/Site_Line.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

class QLabel;
class QPushButton;
class QTableWidget;

namespace comlink {
class Conversation;
}

namespace ui {

// "Site": every controller found on the line, one row each (address, model, mode, who carries the
// load, the first active alarm, voltage, frequency, power, link), polled in turn once a second while
// the page shows. It talks through the line's conversation, after or before the window's own
// transactions, never across them. A double click opens that controller on the live pages.
class Site_Page : public QWidget {
    Q_OBJECT
public:
    Site_Page(comlink::Conversation& line, i18n::Language Language, QWidget* parent = nullptr);

    // The addresses a scan asks; tests shorten it.
    std::pair<int, int> Scan_Range{1, 254};
    const monitor::Site_Line& Line() const { return site_; }

    QPushButton* Site_Scan_Command;
    QTableWidget* Site_Table;
    QLabel* Site_Status_Label;
    QTimer Site_Timer;  // one round a second while the page shows

signals:
    void Open_Controller(int address);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Scan();
    void Show_Row(int index);

    i18n::Language language_;
    monitor::Site_Line site_;
};

}  // namespace ui
