#include "ui/Setup_Page.h"

#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>

namespace ui {

Setup_Page::Setup_Page(QWidget* parent) : QWidget(parent)
{
    QGroupBox* comms = Frame(this, Indexed("Frame2", 81));
    auto* comms_layout = new QGridLayout(comms);
    COM_Combo = Named<QComboBox>(comms, QStringLiteral("COM_Combo"));
    // Wide enough for a device path or its stable name.
    COM_Combo->setMinimumWidth(360);
    COM_Combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    COM_Combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    COM_Combo->setMaxVisibleItems(16);
    comms_layout->addWidget(Label(comms, Indexed("Label66", 9)), 0, 0);
    comms_layout->addWidget(COM_Combo, 0, 1);
    const std::pair<int, const char*> fixed[] = {{0, "9600"}, {1, "8"}, {2, "No"}, {3, "2"}};
    int row = 1;
    for (auto [index, value] : fixed) {
        comms_layout->addWidget(Label(comms, Indexed("Label66", index)), row, 0);
        auto* shown = new QLabel(QLatin1String(value), comms);
        if (index == 2) Parity_Label = shown;
        comms_layout->addWidget(shown, row++, 1);
    }
    Comm_Log_Command = Button(comms, QStringLiteral("Comm_Log_Command"), QStringLiteral("Communication log..."));
    comms_layout->addWidget(Comm_Log_Command, row, 1);

    Frame2_82 = Frame(this, Indexed("Frame2", 82));
    auto* security = new QVBoxLayout(Frame2_82);
    auto* remote = new QHBoxLayout;
    Control_Check = Named<QCheckBox>(Frame2_82, QStringLiteral("Control_Check"));
    Control_Check->setChecked(true);
    remote->addWidget(Control_Check);
    remote->addWidget(Label(Frame2_82, Indexed("Label66", 4)));
    remote->addStretch(1);
    security->addLayout(remote);
    Frame2_83 = Frame(Frame2_82, Indexed("Frame2", 83));
    auto* change = new QHBoxLayout(Frame2_83);
    OperatorPass_Command = Button(Frame2_83, QStringLiteral("OperatorPass_Command"));
    TechnicianPass_Command = Button(Frame2_83, QStringLiteral("TechnicianPass_Command"));
    EngineerPass_Command = Button(Frame2_83, QStringLiteral("EngineerPass_Command"));
    for (QPushButton* b : {OperatorPass_Command, TechnicianPass_Command, EngineerPass_Command}) change->addWidget(b);
    security->addWidget(Frame2_83);

    Frame2_84 = Frame(this, Indexed("Frame2", 84));
    auto* module_password = new QHBoxLayout(Frame2_84);
    QGroupBox* change_to = Frame(Frame2_84, Indexed("Frame2", 85));
    auto* digits = new QHBoxLayout(change_to);
    for (int i = 0; i < 4; ++i) {
        // One spin box stands for the digit field and its up-down.
        ModulePass_text[i] = Named<QSpinBox>(change_to, Indexed("ModulePass_text", i));
        ModulePass_text[i]->setRange(0, 9);
        digits->addWidget(ModulePass_text[i]);
    }
    module_password->addWidget(change_to);
    ModulePassSet_Command = Button(Frame2_84, QStringLiteral("ModulePassSet_Command"));
    module_password->addWidget(ModulePassSet_Command);

    auto* layout = new QGridLayout(this);
    layout->addWidget(comms, 0, 0);
    layout->addWidget(Frame2_82, 0, 1);
    layout->addWidget(Frame2_84, 1, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
}

}  // namespace ui
