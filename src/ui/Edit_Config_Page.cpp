#include "ui/Edit_Config_Page.h"

#include "ui/Widgets.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

QTabWidget* Tab_Strip(QWidget* parent, const QString& name, int tabs)
{
    auto* strip = Named<QTabWidget>(parent, name);
    for (int i = 0; i < tabs; ++i) {
        auto* page = new QWidget(strip);
        page->setObjectName(QStringLiteral("%1_Page(%2)").arg(name).arg(i));
        strip->addTab(page, i18n::English_Caption(name, i));
    }
    return strip;
}

Edit_Config_Page::Edit_Config_Page(QWidget* parent) : QWidget(parent)
{
    SSTab2 = Tab_Strip(this, QStringLiteral("SSTab2"), 6);
    const auto nest = [this](int page, const char* name, int tabs) {
        auto* layout = new QVBoxLayout(SSTab2->widget(page));
        QTabWidget* strip = Tab_Strip(SSTab2->widget(page), QLatin1String(name), tabs);
        layout->addWidget(strip);
        return strip;
    };
    SSTab3 = nest(2, "SSTab3", 3);
    SSTab6 = nest(3, "SSTab6", 2);
    SSTab4 = nest(4, "SSTab4", 2);
    auto* module_layout = new QVBoxLayout(SSTab2->widget(0));
    Label55_0 = Label(SSTab2->widget(0), Indexed("Label55", 0), QStringLiteral("AMF"));
    module_layout->addWidget(Label55_0);
    module_layout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab2);
}

QWidget* Edit_Config_Page::Page(int index) const { return SSTab2->widget(index); }

}  // namespace ui
