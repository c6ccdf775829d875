#include "ui/Remote_Instrumentation_Page.h"

#include "ui/Edit_Config_Page.h"
#include "ui/Widgets.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

Remote_Instrumentation_Page::Remote_Instrumentation_Page(QWidget* parent) : QWidget(parent)
{
    Hint_Frame = Frame(this, QStringLiteral("Hint_Frame"), QString(" "));
    SSTab9 = Tab_Strip(this, QStringLiteral("SSTab9"), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Hint_Frame);
    layout->addWidget(SSTab9, 1);
}

}  // namespace ui
