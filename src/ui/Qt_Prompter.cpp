#include "ui/Qt_Prompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ui {

void Qt_Prompter::Information(const QString& title, const QString& text)
{
    QMessageBox::information(parent_, title, text, QMessageBox::Ok);
}

void Qt_Prompter::Warning(const QString& title, const QString& text)
{
    QMessageBox::warning(parent_, title, text, QMessageBox::Ok);
}

bool Qt_Prompter::Ok_Cancel(const QString& title, const QString& text)
{
    return QMessageBox::information(parent_, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool Qt_Prompter::Retry_Cancel(const QString& title, const QString& text)
{
    return QMessageBox::warning(parent_, title, text, QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry;
}

QString Qt_Prompter::Open_File_Name(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent_, title, {}, filter);
}

QString Qt_Prompter::Save_File_Name(const QString& title, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent_, title, {}, filter);
}

}  // namespace ui
