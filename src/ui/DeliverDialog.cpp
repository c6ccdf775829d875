/*
 * Shows the progress of a configuration write and lets the user give it up. The cancel flag is a
 * reference to the caller's variable, which must outlive the window: the button sets it,
 * Set_Progress obeys it, and the caller clears it for a new write.
 */
#include "ui/DeliverDialog.h"

#include "config/Config_Writer.h"
#include "i18n/Language.h"
#include "ui/Widgets.h"

#include <QGridLayout>
#include <QProgressBar>

namespace ui {

DeliverDialog::DeliverDialog(i18n::Language Language, bool& cancel, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), CancelWrite(cancel)
{
    static const i18n::Bilingual caption{"File transfer progress", "文件传送进程"};
    static const i18n::Bilingual write_progress{"Write progress", "写入进程"};
    static const i18n::Bilingual completed{"Have already completed", "已经完成"};
    static const i18n::Bilingual cancel_text{"Cancel", "取消"};
    setObjectName(QStringLiteral("DeliverDialog"));
    setWindowTitle(caption.Pick(Language));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label(this, QStringLiteral("Label3"), write_progress.Pick(Language)), 0, 0, 1, 2);
    Deliver_ProgressBar = Named<QProgressBar>(this, QStringLiteral("Deliver_ProgressBar"));
    Deliver_ProgressBar->setRange(0, 100);
    Deliver_ProgressBar->setMinimumWidth(300);
    layout->addWidget(Deliver_ProgressBar, 1, 0, 1, 2);
    layout->addWidget(Label(this, QStringLiteral("Label2"), completed.Pick(Language)), 2, 0);
    Label1 = Label(this, QStringLiteral("Label1"), QStringLiteral("0%"));
    Label1->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    layout->addWidget(Label1, 2, 1);
    QLabel* shared = Label(this, QStringLiteral("Shared_Line_Label"), config::Shared_Line_Note(Language));
    shared->setWordWrap(true);
    layout->addWidget(shared, 3, 0, 1, 2);
    QPushButton* cancel_button = Button(this, QStringLiteral("CancelButton"), cancel_text.Pick(Language));
    cancel_button->setDefault(true);
    layout->addWidget(cancel_button, 4, 1);
    // The flag is set before the window closes, so the write can see the cancel even when the
    // window is gone.
    connect(cancel_button, &QPushButton::clicked, this, [this] {
        Set_Progress(0);
        CancelWrite = true;
        close();
    });
    Set_Progress(0);
}

// Bar, label and stored number change together here.
void DeliverDialog::Set_Progress(int percent)
{
    // A late 60 after a cancel shows as 0, and a late 100 no longer closes the window.
    if (CancelWrite) percent = 0;
    DeliverProgress = percent;
    Deliver_ProgressBar->setValue(percent);
    Label1->setText(QStringLiteral("%1%").arg(percent));
    // The inner call passes 0 and therefore goes no deeper; the stored progress ends at 0, not
    // 100.
    if (percent == 100) {
        Set_Progress(0);
        close();
    }
}

}  // namespace ui
