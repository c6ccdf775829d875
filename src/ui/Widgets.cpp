#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QTabWidget>

namespace ui {

QStringList Apply_Chinese_Captions(QWidget* root)
{
    QStringList missing;
    for (const i18n::Caption_Row& row : i18n::Main_Window_Captions()) {
        const QString name = QString::fromLatin1(row.control);
        QWidget* w = root->objectName() == name ? root : root->findChild<QWidget*>(name);
        if (!w) {
            missing << name;
            continue;
        }
        const QString zh = QString::fromUtf8(row.zh);
        switch (row.kind) {
        case i18n::Caption_Kind::Tab:
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setTabText(row.tab, zh);
            break;
        case i18n::Caption_Kind::Tool_Tip:
            w->setToolTip(zh);
            break;
        case i18n::Caption_Kind::Caption:
            if (auto* label = qobject_cast<QLabel*>(w)) label->setText(zh);
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(zh);
            else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(zh);
            break;
        }
    }
    return missing;
}

}  // namespace ui
