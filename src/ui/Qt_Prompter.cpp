/*
 * Asks the user through message boxes and file dialogs placed over the parent window, and turns
 * the button or file chosen into a plain result. Each call blocks until the user answers. Open and
 * save share Ask_File_Name, which for Chinese puts Chinese_File_List between the dialog and its
 * file system model to reword what the list displays.
 */
#include "ui/Qt_Prompter.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QMessageBox>

namespace ui {

namespace {
// The file list of Qt's file dialog in Chinese: Qt's translations leave its column titles, the kind
// "Folder" and the dates (month names of the system's locale) in English.
class Chinese_File_List final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The order follows QFileSystemModel's columns and also indexes titles in headerData, so
    // neither can be reordered alone.
    enum Column { Name, Size, Kind, Modified };

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* titles[] = {"名称", "大小", "类型", "修改日期"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= Name && section <= Modified)
            return QString::fromUtf8(titles[section]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            // The file system model works only with its own indexes, so the proxy's index is
            // mapped back before the date or kind is asked for.
            const QModelIndex source = mapToSource(index);
            if (index.column() == Modified)
                return QLocale(QLocale::Chinese, QLocale::China).toString(files->lastModified(source), QLocale::ShortFormat);
            if (index.column() == Kind && files->isDir(source)) return QString::fromUtf8("文件夹");
        }
        return QIdentityProxyModel::data(index, role);
    }
};
}  // namespace

// Returns the first selected path, or an empty string when the dialog is cancelled.
QString Qt_Prompter::Ask_File_Name(const QString& title, const QString& filter, bool save)
{
    QFileDialog dialog(parent_, title, {}, filter);
    // A native dialog would ignore the proxy model set below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog does not take ownership of a proxy model; as its child, the proxy is freed with
    // it on return.
    if (i18n::Is_Chinese(language_)) dialog.setProxyModel(new Chinese_File_List(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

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
    // Escape or closing the box counts as Cancel, so only Ok gives true.
    return QMessageBox::information(parent_, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool Qt_Prompter::Retry_Cancel(const QString& title, const QString& text)
{
    return QMessageBox::warning(parent_, title, text, QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry;
}

QString Qt_Prompter::Open_File_Name(const QString& title, const QString& filter)
{
    return Ask_File_Name(title, filter, false);
}

QString Qt_Prompter::Save_File_Name(const QString& title, const QString& filter)
{
    return Ask_File_Name(title, filter, true);
}

}  // namespace ui
