/*
 * Builds a small note in the language given at construction, whose timer closes it as accepted, so
 * a caller waiting on it goes on without a click.
 */
#include "ui/Reminder.h"

#include "i18n/Language.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ui {

Reminder::Reminder(i18n::Language Language, QWidget* parent, int close_after_ms) : QDialog(parent)
{
    static const i18n::Bilingual caption{"HINT", "提示"};
    static const i18n::Bilingual text{"Write the config successfully!", "写入完成"};
    setObjectName(QStringLiteral("Reminder"));
    setWindowTitle(caption.Pick(Language));
    auto* layout = new QVBoxLayout(this);
    QLabel* note = Label(this, QStringLiteral("Label110"), text.Pick(Language));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold; padding: 12px;"));
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(note);
    setMinimumSize(320, 110);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &QDialog::accept);
    // The countdown runs from construction, not from showing, and needs a running event loop to
    // fire.
    Timer1.start(close_after_ms);
}

}  // namespace ui
