#pragma once
#include "i18n/Language.h"
#include "report/Commissioning_Report.h"

#include <QDialog>

class QLineEdit;

namespace ui {

// Before a report is made: the site, customer, generator serial number and technician for its
// title block, filled with what was typed last.
class Report_Details_Dialog : public QDialog {
    Q_OBJECT
public:
    Report_Details_Dialog(const report::Title_Block& title, i18n::Language Language, QWidget* parent);
    report::Title_Block Title() const;

private:
    QLineEdit* site_;
    QLineEdit* customer_;
    QLineEdit* serial_;
    QLineEdit* technician_;
};

}  // namespace ui
