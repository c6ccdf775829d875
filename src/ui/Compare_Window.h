#pragma once
#include "i18n/Language.h"
#include "config/Config_Text.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {

// "Compare": every field in which the editor and a file or the module differ, with both values as the
// editor shows them, and the way to take the other side's value into the editor.
class Compare_Window final : public QDialog {
    Q_OBJECT
public:
    Compare_Window(const QString& other_name, i18n::Language Language, QWidget* parent = nullptr);
    void Show_Differences(const std::vector<config::Field_Difference>& differences);

    QTableWidget* Difference_Table;
    QLabel* Compare_Summary;
    QPushButton* Take_Command;      // the selected rows
    QPushButton* Take_All_Command;

signals:
    // The other side's values of these rows of the table are wanted in the editor.
    void Take_Requested(const QList<int>& rows);
    // The window came to the front again: the editor may have changed meanwhile.
    void Activated();

protected:
    bool event(QEvent* event) override;

private:
    QString other_name_;
    i18n::Language language_ = i18n::Language::English;
};

}  // namespace ui
