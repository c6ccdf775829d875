#pragma once
#include "i18n/Language.h"

#include <QDialog>
#include <QJsonObject>

#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ui {

// "History...": the journal of changes, newest first, filterable by controller, with the chosen
// entry's details; an entry that kept the controller's configuration before a write offers it back.
class History_Window final : public QDialog {
    Q_OBJECT
public:
    History_Window(std::vector<QJsonObject> entries, i18n::Language Language, QWidget* parent = nullptr);

    QComboBox* Controller_Filter;     // all entries, or one controller's
    QTableWidget* Entry_Table;
    QPlainTextEdit* Entry_Details;
    QPushButton* Load_Backup_Command;     // "Load into editor"
    QPushButton* Compare_Backup_Command;  // "Compare with the controller"
    QPushButton* Restore_Backup_Command;  // "Restore"

    // The kept configuration of the entry chosen, empty when it kept none (or it is gone).
    QString Chosen_Backup() const;
    const QJsonObject* Chosen_Entry() const;

signals:
    void Load_Requested(const QString& backup);
    void Compare_Requested(const QString& backup);
    void Restore_Requested(const QString& backup, const QJsonObject& entry);

private:
    void Fill_Table();
    void Show_Chosen();

    std::vector<QJsonObject> entries_;  // oldest first, as the journal holds them
    i18n::Language language_;
};

}  // namespace ui
