/*
 * Opens the journal's entries in a window and carries out what that window asks for. The window
 * only emits requests with a backup's path; loading, comparing and writing are done here through
 * the other controllers. Each of the three requests goes through Load() first, and the compare or
 * the write follows only if that succeeded. Both work on the editor's contents, so the order must
 * stay.
 */
#include "ui/History_Controller.h"

#include "journal/Journal.h"
#include "ui/Compare_Report_Controller.h"
#include "ui/Config_Manager_Controller.h"
#include "ui/Config_Manager_Page.h"

#include <QFileInfo>
#include <QPushButton>

namespace ui {

History_Controller::History_Controller(Config_Manager_Page& page, Config_Manager_Controller& commands,
                                       Compare_Report_Controller& compare, Window_Context& context, QWidget& window)
    : page_(page), commands_(commands), compare_(compare), context_(context), window_(window)
{
    connect(page_.History_Command, &QPushButton::clicked, this, &History_Controller::Show_History);
}

void History_Controller::Show_History()
{
    static const i18n::Bilingual unreadable{"The journal cannot be read whole:", "无法完整读取操作记录："};
    QString error;
    std::vector<QJsonObject> entries = journal::Journal(context_.data_folder).Entries(&error);
    // A reading error does not end the call: the user is warned and the window still opens with
    // the entries that were returned.
    if (!error.isEmpty())
        context_.prompter.Warning(i18n::Error_Title.Pick(context_.Language()), unreadable.Pick(context_.Language()) + QLatin1Char('\n') + error);
    // At most one history window stays open. The old one deletes itself on closing, and the
    // QPointer turns null if the user closes the window later.
    if (history_) history_->close();
    history_ = new History_Window(std::move(entries), context_.Language(), &window_);
    history_->setAttribute(Qt::WA_DeleteOnClose);
    connect(history_, &History_Window::Load_Requested, this, &History_Controller::Load);
    connect(history_, &History_Window::Compare_Requested, this, [this](const QString& backup) {
        // After a refused load the editor still holds other contents, and a comparison would be
        // about those.
        if (Load(backup)) compare_.Compare_With_Controller();
    });
    connect(history_, &History_Window::Restore_Requested, this, &History_Controller::Restore);
    history_->show();
}

bool History_Controller::Load(const QString& backup)
{
    static const i18n::Bilingual busy{"The configuration is being read or written: try again when it has ended.",
                                      "正在读取或写入配置：结束后再试。"};
    // Checked at each request, because the history window is shown without blocking and a transfer
    // can start while it is open.
    if (commands_.Transfer_Running() || !commands_.May_Load_Files()) {
        context_.prompter.Information(i18n::Error_Title.Pick(context_.Language()), busy.Pick(context_.Language()));
        return false;
    }
    // The order matters: the editor's contents are given up for dropping before the load replaces
    // them, and a refusal skips the load.
    return commands_.May_Drop_Editor() && commands_.Load_Config_Path(backup);
}

void History_Controller::Restore(const QString& backup, const QJsonObject& entry)
{
    static const i18n::Bilingual title{"Restore", "恢复"};
    static const i18n::Bilingual question{
        "Write the configuration kept at %1 (%2) back to the controller at address %3?\nIt comes into the editor "
        "first; then the registers that differ are written as with \"Write to controller\", and journaled.",
        "把 %1 保存的配置（%2）写回地址 %3 的控制器？\n配置先载入编辑器，然后与“写入控制器”一样逐项写入不同的寄存器，并记入操作记录。"};
    static const i18n::Bilingual other_address{"\nIt was kept from the controller at address %1.", "\n该配置保存自地址 %1 的控制器。"};
    if (!page_.Write_Command->isEnabled()) return;  // another transfer runs, or this level may not write
    // An entry without a numeric address gives 0 here.
    const int kept_from = entry.value(QStringLiteral("address")).toInt();
    QString text = question.Pick(context_.Language())
                       .arg(entry.value(QStringLiteral("time")).toString(), QFileInfo(backup).fileName())
                       .arg(context_.session.Address());
    // A different address only adds a sentence, it does not forbid the restore. With a backup from
    // address 3 and a session at 5, the question names 5 as the target and adds that it was kept
    // from 3.
    if (kept_from != context_.session.Address()) text += other_address.Pick(context_.Language()).arg(kept_from);
    if (!context_.prompter.Ok_Cancel(title.Pick(context_.Language()), text)) return;
    if (Load(backup)) commands_.Write_AllConfig();
}

}  // namespace ui
