#include "ui/Config_Manager_Page.h"

#include "ui/Widgets.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace ui {

Config_Manager_Page::Config_Manager_Page(QWidget* parent) : QWidget(parent)
{
    auto* info = new QGridLayout;
    const auto value_label = [this](const char* name, const QString& text) {
        QLabel* l = Label(this, QLatin1String(name), text);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(220);
        return l;
    };
    Module_Label = value_label("Module_Label", QStringLiteral("AMF Module"));
    Access_Label = value_label("Access_Label", QString());
    FileLoad_Label = value_label("FileLoad_Label", Caption(QStringLiteral("FileLoad_Label")));
    info->addWidget(Label(this, Indexed("Label2", 23)), 0, 0);
    info->addWidget(Module_Label, 0, 1);
    info->addWidget(Label(this, Indexed("Label2", 132)), 1, 0);
    info->addWidget(Access_Label, 1, 1);
    info->addWidget(Label(this, Indexed("Label2", 133)), 2, 0);
    info->addWidget(FileLoad_Label, 2, 1);
    info->setColumnStretch(2, 1);

    auto* buttons = new QGridLayout;
    Read_Command = Button(this, QStringLiteral("Read_Command"));
    Write_Command = Button(this, QStringLiteral("Write_Command"));
    Save_Command = Button(this, QStringLiteral("Save_Command"));
    Load_Command = Button(this, QStringLiteral("Load_Command"));
    Exit_Command = Button(this, QStringLiteral("Exit_Command"));
    int row = 0;
    for (QPushButton* b : {Read_Command, Write_Command, Save_Command, Load_Command, Exit_Command}) {
        b->setMinimumSize(200, 36);
        buttons->addWidget(b, row++, 0);
    }
    buttons->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addSpacing(24);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

}  // namespace ui
