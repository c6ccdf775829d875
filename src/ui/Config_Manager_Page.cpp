/*
 * Builds the widgets of the configuration page: a box of read-only values on top and, below it, a
 * column of command buttons, each with a grey hint beside it. The constructor does all the work
 * and leaves the widgets in members, through which Config_Manager_Controller connects the read,
 * write, save and load buttons and fills the labels. Nothing is connected here, so the page does
 * nothing on its own. Texts are picked for the language given at construction and are not changed
 * later.
 */
#include "ui/Config_Manager_Page.h"

#include "i18n/Language.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace ui {

namespace {
// Indexed by the button's row in the constructor, so the order must match the button list there.
// There are eight entries for eight buttons; a button added without a hint would read past the end
// of the array.
const i18n::Bilingual Hints[] = {
    {"Reads the module's whole configuration into the editor.", "把模块的全部配置读入编辑器。"},
    {"Writes every setting that differs from the module, one register at a time.", "把与模块不同的设置逐项写入模块。"},
    {"Saves the editor's configuration as a .Kpl file.", "把编辑器中的配置保存为 .Kpl 文件。"},
    {"Loads a .Kpl file into the editor; the module is not changed.", "把 .Kpl 文件载入编辑器；模块不变。"},
    {"Lists what differs between the editor and a file or the module, and takes values over.",
     "列出编辑器与文件或模块的不同之处，并可采用其值。"},
    {"A commissioning report of the configuration, its curves and the live readings, printed or as PDF.",
     "调试报告：配置、曲线和实时数据，可打印或导出为 PDF。"},
    {"Who changed what, when; the configuration kept before each write can be loaded or restored.",
     "谁在何时更改了什么；每次写入前保存的配置可载入或恢复。"},
    {"Ends the program.", "退出程序。"},
};
const i18n::Bilingual Fast_Tip{"Each register counts as written as soon as its echo is back and correct, instead of after "
                               "the whole reply window: a full write takes seconds instead of minutes.",
                               "每个寄存器在收到正确回显后即算写入，不再等待整个应答时间：整体写入从数分钟缩短到数秒。"};

// An entry of the menu a button opens (the menu is made with the first entry).
QAction* Menu_Entry(QPushButton* button, const QString& name, const QString& text)
{
    // The button does not take ownership of a menu set on it, so the button is also made its
    // parent and deletes it. A second entry for the same button finds the menu and is appended to
    // it.
    if (!button->menu()) button->setMenu(new QMenu(button));
    QAction* action = button->menu()->addAction(text);
    action->setObjectName(name);
    return action;
}
}  // namespace

Config_Manager_Page::Config_Manager_Page(i18n::Language Language, QWidget* parent) : QWidget(parent)
{
    auto* info_box = new QGroupBox(this);
    auto* info = new QGridLayout(info_box);
    // Makes a framed label that shows a value; the shared minimum width keeps the boxes lined up
    // with the file label below.
    const auto value_label = [this](const char* name, const QString& text) {
        QLabel* l = Label(this, QLatin1String(name), text);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(220);
        return l;
    };
    Module_Label = value_label("Module_Label", QStringLiteral("AMF Module"));
    Access_Label = value_label("Access_Label", QString());
    // A file's name may be of any length: it never widens the window.
    FileLoad_Label = new Message_Label(this, QStringLiteral("FileLoad_Label"), 220);
    // This caption stays until the controller's Show_Source has a kept source to show.
    FileLoad_Label->setText(Caption(QStringLiteral("FileLoad_Label")));
    FileLoad_Label->setFrameShape(QFrame::StyledPanel);
    FileLoad_Label->setMinimumWidth(220);
    info->addWidget(Label(this, Indexed("Label2", 23)), 0, 0);
    // Adding a label to this grid moves it from the page to the box as its parent, so it is shown
    // and deleted with the box.
    info->addWidget(Module_Label, 0, 1);
    info->addWidget(Label(this, Indexed("Label2", 132)), 1, 0);
    info->addWidget(Access_Label, 1, 1);
    info->addWidget(Label(this, Indexed("Label2", 133)), 2, 0);
    info->addWidget(FileLoad_Label, 2, 1);
    // The empty third column takes the spare width, which keeps the names and values together on
    // the left.
    info->setColumnStretch(2, 1);

    auto* buttons = new QGridLayout;
    Read_Command = Button(this, QStringLiteral("Read_Command"));
    Write_Command = Button(this, QStringLiteral("Write_Command"));
    Save_Command = Button(this, QStringLiteral("Save_Command"));
    Load_Command = Button(this, QStringLiteral("Load_Command"));
    Exit_Command = Button(this, QStringLiteral("Exit_Command"));
    static const i18n::Bilingual compare_text{"Compare...", "比较..."}, with_file{"With a file...", "与文件..."},
        with_module{"With the controller", "与控制器"}, report_text{"Print / Export PDF...", "打印 / 导出 PDF..."},
        export_text{"Export PDF...", "导出 PDF..."}, print_text{"Print...", "打印..."},
        history_text{"History...", "更改记录..."};
    Compare_Command = Button(this, QStringLiteral("Compare_Command"), compare_text.Pick(Language));
    Compare_File_Action = Menu_Entry(Compare_Command, QStringLiteral("Compare_File_Action"), with_file.Pick(Language));
    Compare_Controller_Action =
        Menu_Entry(Compare_Command, QStringLiteral("Compare_Controller_Action"), with_module.Pick(Language));
    Report_Command = Button(this, QStringLiteral("Report_Command"), report_text.Pick(Language));
    Report_Pdf_Action = Menu_Entry(Report_Command, QStringLiteral("Report_Pdf_Action"), export_text.Pick(Language));
    Report_Print_Action = Menu_Entry(Report_Command, QStringLiteral("Report_Print_Action"), print_text.Pick(Language));
    History_Command = Button(this, QStringLiteral("History_Command"), history_text.Pick(Language));
    // Serves as both the grid row and the index into Hints. It is raised only in the last
    // statement of the loop, so button and hint share a row: Compare_Command, fifth in the list,
    // gets row 4 and Hints[4].
    int row = 0;
    for (QPushButton* b :
         {Read_Command, Write_Command, Save_Command, Load_Command, Compare_Command, Report_Command, History_Command, Exit_Command}) {
        b->setMinimumSize(200, 36);
        buttons->addWidget(b, row, 0);
        QLabel* hint = new QLabel(Hints[row].Pick(Language), this);
        hint->setStyleSheet(QStringLiteral("color: #555;"));
        buttons->addWidget(hint, row++, 1);
    }
    static const i18n::Bilingual fast_text{"Fast write", "快速写入"};
    Fast_Write_Check = Named<QCheckBox>(this, QStringLiteral("Fast_Write_Check"));
    Fast_Write_Check->setText(fast_text.Pick(Language));
    Fast_Write_Check->setToolTip(Fast_Tip.Pick(Language));
    // Row 1 is that of Write_Command, the command this option belongs to, and column 2 lies right
    // of its hint. If the button order changes, this row must change too.
    buttons->addWidget(Fast_Write_Check, 1, 2);
    // As in the box above, an empty column takes the spare width, here to the right of the check
    // box.
    buttons->setColumnStretch(3, 1);
    buttons->setHorizontalSpacing(16);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info_box);
    layout->addSpacing(16);
    // The button grid was created without a parent; from here on this layout owns it.
    layout->addLayout(buttons);
    // Spare height goes below the buttons instead of spreading the rows apart.
    layout->addStretch(1);
}

}  // namespace ui
