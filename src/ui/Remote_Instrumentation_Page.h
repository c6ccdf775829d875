#pragma once
#include "i18n/Language.h"
#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ui {

class Lamp;
class Trend_Page;
class Up_Down;
class Contact_Symbol;

// " Remote instrumentation ": the status strip, the mimic display with the remote-control panel,
// and the state display with inputs, outputs, state lists and module information.
class Remote_Instrumentation_Page : public QWidget {
    Q_OBJECT
public:
    explicit Remote_Instrumentation_Page(i18n::Language Language, QWidget* parent = nullptr);

    // "scanning address 20 …" in the page's language, for the link state label.
    QString Scan_Progress_Text(int address, int found) const;  // "scanning address 12 of 254 · 1 found"
    void Show_Scanning(bool scanning);                          // the scan button offers to cancel it
    // Shows or hides the named controls of this page.
    void Set_Shown(const QStringList& names, bool shown);

    // Status strip.
    QGroupBox* Hint_Frame;
    QLineEdit* Soft_ADDR_TextBox;
    Up_Down* Soft_ADDR_UpDown;
    Lamp* TXD_Lamp;
    Lamp* RXD_Lamp;
    QLabel* PCDate_Label;
    QLabel* Link_State_Label;  // "link lost" / "link back"
    QLabel* Pending_Command_Label;        // a command waiting for the link to come back
    QPushButton* Cancel_Command_Button;  // drops that command
    QPushButton* Scan_Command;  // finds the controllers on the line
    QLabel* PCTime_Label;
    QLabel* NORMAL_Label;
    std::array<QLabel*, 2> WARN_Label{};
    std::array<QLabel*, 2> SHUTDOWN_Label{};
    QLabel* Alarms_Label;

    QTabWidget* SSTab9;
    static constexpr int Trend_Tab = 2;
    Trend_Page* Trend;  // the readings over time, and their recording

    // Mimic display.
    std::array<Lamp*, 4> Test_Lamp{};
    std::array<QLabel*, 3> MAINS_ULN_Label{};
    std::array<QLabel*, 3> GENS_ULN_Label{};
    QLabel* MAINS_Freq_Label;
    QLabel* GENS_Freq_Label;
    std::array<QLabel*, 3> Load_I_Label{};
    QLabel* Load_Power_Label;
    QLabel* Label5;   // apparent power
    QLabel* Label15;  // power factor
    QLabel* Bat_Label;
    QLabel* Wt_Label;
    QLabel* Op_Label;
    QLabel* Speed_Label;
    std::array<QLabel*, 3> BA_Label{};       // BA1_Label to BA3_Label
    std::array<QLabel*, 3> BA_Unit_Label{};  // BA1_Unit_Label to BA3_Unit_Label
    QLabel* Label24;  // run time
    QLabel* Label25;  // energy
    std::array<Lamp*, 6> Test_Misc_Lamp{};  // element 2 does not exist
    QGroupBox* Frame4;
    std::array<QPushButton*, 9> Remote_Command{};  // element 4 does not exist
    std::array<QPushButton*, 2> Change_LN_Command{};
    std::array<QLabel*, 2> Test_LN_Label{};

    // State display.
    QListWidget* MAINS_State_List;
    QListWidget* GENS_State_List;
    QListWidget* WARN_List;
    QListWidget* SHUTDOWN_List;
    std::array<QLabel*, 9> Input_Label{};  // 1 to 8
    std::array<Contact_Symbol*, 7> Input_Contact{};  // Line3(i)/Line4(i), i = 0 to 6
    Contact_Symbol* Mains_Closed_Contact;             // Line8/Line7
    std::array<QLabel*, 5> Out_Label{};    // 1 to 4
    std::array<Lamp*, 4> OUT_LED{};        // OUT1_LED to OUT4_LED
    Lamp* fuel_out_LED;
    Lamp* start_out_LED;
    Lamp* Gens_Close_led;
    Lamp* Mains_Close_led;
    QLabel* ModInf_Type_Label;
    QLabel* ModInf_Ver_Label;
    QLabel* ModInf_Date_Label;

private:
    i18n::Language language_ = i18n::Language::English;
    void Build_Hint_Frame();
    QWidget* Build_Mimic();
    QWidget* Build_One_Line_Diagram(QWidget* parent);
    QWidget* Build_Engine_Panel(QWidget* parent);
    QGroupBox* Build_Remote_Panel(QWidget* parent);
    QWidget* Build_State_Display();
};

}  // namespace ui
