#include "ui/Communication_Log_Window.h"

#include "i18n/Language.h"
#include "ui/Widgets.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ui {

Communication_Log_Window::Communication_Log_Window(comlink::Traffic_Log& log, i18n::Language Language, QWidget* parent)
    : QDialog(parent), log_(log)
{
    static const i18n::Bilingual caption{"Communication log", "通讯记录"};
    setObjectName(QStringLiteral("Communication_Log"));
    setWindowTitle(caption.Pick(Language));
    lines_ = Named<QPlainTextEdit>(this, QStringLiteral("Log_Text"));
    lines_->setReadOnly(true);
    lines_->setMaximumBlockCount(5000);  // the file keeps everything; the window the recent part
    lines_->setStyleSheet(QStringLiteral("font-family: monospace;"));
    counts_ = Label(this, QStringLiteral("Log_Counts"), log.Counts_Text());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines_);
    layout->addWidget(counts_);
    resize(760, 420);
    connect(&log_, &comlink::Traffic_Log::Logged, this, &Communication_Log_Window::Add);
}

void Communication_Log_Window::Add(const QString& line)
{
    lines_->appendPlainText(line);
    counts_->setText(log_.Counts_Text());
}

}  // namespace ui
