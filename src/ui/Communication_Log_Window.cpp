/*
 * Shows traffic-log lines in a dialog as they arrive. The constructor builds the widgets and
 * connects the log's Logged signal to Add, which appends the line and refreshes the counts. The
 * log is held by reference and must outlive the window; lines logged before the window existed are
 * not fetched.
 */
#include "ui/Communication_Log_Window.h"

#include "i18n/Language.h"
#include "ui/Widgets.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ui {

Communication_Log_Window::Communication_Log_Window(comlink::Traffic_Log& log, i18n::Language Language, QWidget* parent)
    : QDialog(parent), log_(log), language_(Language)
{
    static const i18n::Bilingual idle{
        "Nothing is exchanged while the Setup page shows. The log fills as soon as the Remote page polls the "
        "module, or a read, write or scan talks to it.",
        "显示设置页时不通讯。远程监控页轮询模块，或读取、写入、搜索与模块通讯时，记录即开始。"};
    static const i18n::Bilingual caption{"Communication log", "通讯记录"};
    setObjectName(QStringLiteral("Communication_Log"));
    setWindowTitle(caption.Pick(Language));
    lines_ = Named<QPlainTextEdit>(this, QStringLiteral("Log_Text"));
    lines_->setReadOnly(true);
    lines_->setMaximumBlockCount(5000);  // the file keeps everything; the window the recent part
    lines_->setStyleSheet(QStringLiteral("font-family: monospace;"));
    counts_ = Label(this, QStringLiteral("Log_Counts"), log.Counts_Text(Language));
    idle_ = Label(this, QStringLiteral("Log_Idle_Label"), idle.Pick(Language));
    idle_->setWordWrap(true);
    idle_->setStyleSheet(QStringLiteral("color: #666;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(idle_);
    layout->addWidget(lines_);
    layout->addWidget(counts_);
    resize(760, 420);
    connect(&log_, &comlink::Traffic_Log::Logged, this, &Communication_Log_Window::Add);
}

// Hiding the hint again on later lines has no effect, so no first-line flag is needed. The counts
// come from the log and not from the text box, whose oldest lines drop out beyond 5000.
void Communication_Log_Window::Add(const QString& line)
{
    idle_->hide();
    lines_->appendPlainText(line);
    counts_->setText(log_.Counts_Text(language_));
}

}  // namespace ui
