#pragma once
#include "i18n/Language.h"
#include "config/Config_Layout.h"
#include "config/Config_Text.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;

namespace editor {
struct Bar_Rule;
}

namespace ui {

class Up_Down;

// " Edit Config ": the parameter editor. This class lays the controls out; Config_Editor gives them
// their behaviour.
class Edit_Config_Page : public QWidget {
    Q_OBJECT
public:
    static constexpr int Engine_Run_Tab = 5;
    explicit Edit_Config_Page(QWidget* parent = nullptr);

    QTabWidget* SSTab2;
    QTabWidget* SSTab3;
    QTabWidget* SSTab4;
    QTabWidget* SSTab6;
    QWidget* Page(int index) const;

    // Module page.
    std::array<QScrollBar*, 2> Soft_Addr_HScroll{};
    std::array<QLabel*, 2> Soft_ADDR_Label{};
    std::array<QRadioButton*, 2> Module_Option{};
    std::array<QPushButton*, 5> Curve_Buttons{};  // the sender lists' curve buttons
    void Show_Language(i18n::Language Language);
    QLabel* Label55_0;  // the short model label of the module type

    // Misc page.
    std::array<QCheckBox*, 3> hide_Check{};
    QLineEdit* CT_Prinary_Text;
    Up_Down* CT_Prinary_UpDown;
    QLineEdit* Gen_FullLoad_Text;
    Up_Down* Gen_FullLoad_UpDown;
    QLineEdit* StartNum_Text;
    Up_Down* UpDown2;
    QLineEdit* Magnetic_pickup;
    Up_Down* UpDown3;
    QLineEdit* Generator;
    Up_Down* UpDown1;
    QComboBox* Edit_Misc_ACsys_Combo;
    QComboBox* Tem_unit_Combo;
    QComboBox* Press_unit_Combo;
    QComboBox* Edit_Oiloutputs;

    // Inputs and outputs.
    QComboBox* Edit_TemIn_Combo;
    QComboBox* Edit_OilIn_Combo;
    QComboBox* Edit_BA1In_Combo;
    QComboBox* Edit_BA2In_Combo;
    QComboBox* Edit_BA3In_Combo;
    std::array<QComboBox*, 6> Edit_DIn_Combo{};
    std::array<QComboBox*, 4> Edit_Out_Combo{};

    // Engine run.
    QPushButton* Command2;
    QLabel* Label16;
    QLabel* Label17;
    std::array<QLineEdit*, 4> RunText{};  // elements 0, 1, 3
    QPushButton* RuntimeSet_Command;
    QPushButton* RunEnergySet_Command;
    std::array<QLabel*, 3> Run_Label{};   // elements 0 and 2

    // Marks the controls that show these fields, and the tabs they are on; clears the marks of before.
    void Mark_Differences(const std::vector<config::Field_Difference>& differences);
    // Beside the tabs while marks show: takes them away; its tooltip says what they mean.
    QPushButton* Clear_Marks_Command = nullptr;

    // Every scroll bar with its value label, by the bar's objectName.
    // The bar that shows a configuration word, and its value label; null for a word without a bar.
    QScrollBar* Bar(int word) const;
    QLabel* Value_Label(int word) const;

private:
    void Build_Module_Page();
    void Build_Misc_Page();
    void Build_Inputs_Outputs();
    void Build_Scroll_Pages();
    void Build_Engine_Run_Page();
    void Add_Scroll_Row(QGridLayout* grid, int row, const editor::Bar_Rule& bar_rule);
    // The rows of a page's bars, from grid row `row` on.
    void Add_Scroll_Rows(QGridLayout* grid, config::Editor_Page page, int row = 0);
    QList<QWidget*> Controls_Of(const config::Field_Difference& difference) const;
    QList<QPointer<QWidget>> marked_;
};

// A tab strip with its documented name and the English captions of its tabs.
QTabWidget* Tab_Strip(QWidget* parent, const QString& name, int tabs);

}  // namespace ui
