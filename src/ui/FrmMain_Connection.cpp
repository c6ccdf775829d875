// The main window's connection to the module: page changes, identification, module
// information, the configuration summary, the live view's model shape, and "Read from controller".
#include "config/Module_Info.h"
#include "monitor/Poll_Requests.h"
#include "config/Summary.h"
#include "i18n/Language.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Edit_Config_Page.h"
#include "ui/FrmMain.h"
#include "ui/Indicators.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Setup_Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include "ui/Up_Down.h"
#include <QTabWidget>

namespace ui {

namespace {
const i18n::Bilingual Read_Done_Title{"Complete", "完成"};
const i18n::Bilingual Read_Done_Text{"Read the config successfully!", "     读配置完成！     \n"};
const i18n::Bilingual Read_Error_Title{"Read the config error", "读配置错误"};
const i18n::Bilingual Read_Error_Text{"Communication failure!", "    通讯失败！             \n"};
const i18n::Bilingual Module_Current_Config{"Module current config", "模块当前配置"};

// Live-view elements of the mains, shown for the AMF model only.
const QStringList Amf_Shown = {"Input_Label(8)", "Line4(6)", "Line8", "Line5", "Line6", "Shape11", "Shape12",
                               "Image1", "Image2", "Test_Lamp(0)", "Test_Lamp(1)", "Mains_Line(0)", "Mains_Line(1)",
                               "Test_Lamp_Label(4)", "Test_Lamp_Label(7)", "Shape8(2)", "Shape8(4)", "Test_LN_Label(0)",
                               "MAINS_Freq_Label", "MAINS_ULN_Label(0)"};
const QStringList Amf_Hidden = {"Line3(6)", "Line7", "Image5"};
const QStringList Mains_Three_Phase = {"Shape8(5)", "Shape8(6)", "Test_Lamp_Label(5)", "Test_Lamp_Label(6)",
                                       "Change_LN_Command(0)", "MAINS_ULN_Label(1)", "MAINS_ULN_Label(2)"};
const QStringList Gens_Three_Phase = {"GENS_ULN_Label(1)", "GENS_ULN_Label(2)", "Shape8(9)", "Shape8(10)",
                                      "Test_Lamp_Label(18)", "Test_Lamp_Label(19)", "Change_LN_Command(1)"};
const QStringList Asm_Shown = {"Input_Label(7)", "Line4(6)", "Image5"};
const QStringList Asm_Hidden = {"Input_Label(8)", "Line3(6)", "Line5", "Line6", "Line7", "Line8", "Shape11",
                                "Shape12", "Image1", "Image2", "Mains_Line(0)", "Mains_Line(1)", "Test_Lamp(0)",
                                "Test_Lamp(1)", "Test_Lamp_Label(4)", "Test_Lamp_Label(5)", "Test_Lamp_Label(6)",
                                "Test_Lamp_Label(7)", "Shape8(2)", "Shape8(4)", "Shape8(5)", "Shape8(6)",
                                "Test_LN_Label(0)", "Change_LN_Command(0)", "MAINS_Freq_Label", "MAINS_ULN_Label(0)",
                                "MAINS_ULN_Label(1)", "MAINS_ULN_Label(2)"};
}  // namespace

void FrmMain::Connect_Live_View()
{
    Sample_Timer.callOnTimeout(this, &FrmMain::On_Sample_Tick);
    PCTime_Timer.callOnTimeout(this, &FrmMain::On_PCTime_Tick);
    connect(&link_, &comlink::Link::Busy_Changed, this, &FrmMain::On_Link_Busy);
    connect(config_manager_->Read_Command, &QPushButton::clicked, this, &FrmMain::Read_Config_From_Controller);

    // The current module address, in three places that always agree: the status strip's field and
    // up-down, and "Current" on the editor's Module page, which also moves "Setting".
    connect(remote_->Soft_ADDR_UpDown, &Up_Down::valueChanged, this, [this](int v) {
        edit_config_->Soft_Addr_HScroll[0]->setValue(v);
        remote_->Soft_ADDR_TextBox->setText(QString::number(v));
    });
    connect(remote_->Soft_ADDR_TextBox, &QLineEdit::editingFinished, this, &FrmMain::Normalise_Address_Field);
    connect(edit_config_->Soft_Addr_HScroll[0], &QScrollBar::valueChanged, this, &FrmMain::Set_Current_Address);
    connect(edit_config_->Soft_Addr_HScroll[1], &QScrollBar::valueChanged, this, [this](int v) {
        edit_config_->Soft_ADDR_Label[1]->setText(QString::number(v));
        state_.Ats_Addr = edit_config_->Soft_ADDR_Label[0]->text().toInt();
    });

    // The remote-control panel records a command; the poll sends it.
    for (int i = 0; i < 9; ++i) {
        if (!remote_->Remote_Command[i]) continue;
        connect(remote_->Remote_Command[i], &QPushButton::clicked, this,
                [this, i] { state_.Ats_Start_Addr = monitor::Command_Of_Button(i, state_.Is_Auto_Start()); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(remote_->Change_LN_Command[i], &QPushButton::clicked, this, [this, i] {
            const bool to_line_to_line = remote_->Change_LN_Command[i]->text() == QLatin1String("L-L");
            remote_->Change_LN_Command[i]->setText(to_line_to_line ? QStringLiteral("L-N") : QStringLiteral("L-L"));
            remote_->Test_LN_Label[i]->setText(to_line_to_line ? QStringLiteral("L-L") : QStringLiteral("L-N"));
        });
    }
    connect(setup_->Control_Check, &QCheckBox::clicked, this, [this](bool ticked) {
        for (QPushButton* b : remote_->Remote_Command)
            if (b) b->setVisible(ticked);
    });
    Set_Remote_Commands_Enabled(false);
}

void FrmMain::Refresh_Connection()
{
    // A page change while a connection is under way (its reads let clicks through) is taken up
    // once the running one has ended, so the port and timers always follow the page now showing.
    if (connecting_ || polling_) {
        refresh_again_ = true;
        return;
    }
    connecting_ = true;
    do {
        refresh_again_ = false;
        const int T = SSTab1->currentIndex();
        const int S = edit_config_->SSTab2->currentIndex();
        if (T != Config_Manager_Tab && (T != Edit_Config_Tab || S == Edit_Config_Page::Engine_Run_Tab))
            catalog_.Open_Port(setup_->COM_Combo->currentIndex() + 1);
        else if (services_.port.Is_Open())
            services_.port.Close();
        if (T != Edit_Config_Tab && T != Remote_Tab) {
            Sample_Timer.stop();
            Alarms_Timer.stop();
            PCTime_Timer.stop();
            continue;
        }
        PCTime_Timer.start();
        if (TypeCom_Normal()) {
            state_.LinkLost = false;
            Sample_Timer.stop();
            Read_ModuleInfo();
            if (link_.Read(state_.Ats_Addr, 3, config::First_Register, 0, comlink::Config_Block_ComCount)) {
                if (const auto image = config::ConfigImage::From_Block(link_.ReplyBuffer())) Apply_Summary(*image);
            } else {
                state_.LinkLost = true;
            }
            Alarms_Timer.start();
        } else {
            state_.LinkLost = true;
        }
        Sample_Timer.start();
    } while (refresh_again_);
    connecting_ = false;
}

bool FrmMain::TypeCom_Normal()
{
    const bool ok = link_.Read(state_.Ats_Addr, 3, config::First_Register, comlink::Config_Block_Length,
                               comlink::Config_Block_ComCount);
    const std::optional<config::ConfigImage> image = ok ? config::ConfigImage::From_Block(link_.ReplyBuffer())
                                                        : std::nullopt;
    if (!image) {
        Set_Remote_Commands_Enabled(false);
        return false;
    }
    state_.ModuleTypeName = image->Is_Auto_Start() ? config::Auto_Start_Module_Name() : config::Amf_Module_Name();
    Apply_ModuleType();
    remote_->Frame4->setEnabled(true);
    Set_Remote_Commands_Enabled(true);
    return true;
}

void FrmMain::Set_Remote_Commands_Enabled(bool enabled)
{
    for (QPushButton* b : remote_->Remote_Command)
        if (b) b->setEnabled(enabled);
    for (QPushButton* b : remote_->Change_LN_Command) b->setEnabled(enabled);
}

void FrmMain::Read_ModuleInfo()
{
    if (!link_.Read(state_.Ats_Addr, 17, 0, 1, 21)) {
        state_.LinkLost = true;
        return;
    }
    const QString& Language = services_.global.Language;
    remote_->ModInf_Type_Label->setText(config::Module_Type_Text(Label55_0_->text() == QLatin1String("ASM"), Language));
    remote_->ModInf_Ver_Label->setText(config::Version_Text(link_.ReplyBuffer()));
    remote_->ModInf_Date_Label->setText(config::Date_Text(link_.ReplyBuffer()));
}

void FrmMain::Apply_Summary(const config::ConfigImage& image)
{
    const config::Summary_View view = config::Set_Display_Value_B(image, services_.global.Language);
    for (int i = 0; i < 6; ++i) remote_->Input_Label[i + 1]->setText(view.input_captions[i]);
    for (int i = 0; i < 4; ++i) remote_->Out_Label[i + 1]->setText(view.output_captions[i]);
    const int markers[] = {17, 18, 3};
    int* types[] = {&state_.BA1_Type, &state_.BA2_Type, &state_.BA3_Type};
    for (int i = 0; i < 3; ++i) {
        const config::Sensor_Summary& s = view.sensors[i];
        *types[i] = s.type;
        if (s.show == config::Show::Unchanged) continue;
        const QString n = QString::number(i + 1);
        remote_->Set_Shown({QStringLiteral("BA%1_Type_Label").arg(n), QStringLiteral("BA%1_Label").arg(n),
                            QStringLiteral("BA%1_Unit_Label").arg(n), QStringLiteral("Shape8(%1)").arg(markers[i])},
                           s.show == config::Show::Shown);
        if (s.show == config::Show::Shown) remote_->BA_Unit_Label[i]->setText(s.unit);
    }
    state_.ACsys_Type = view.ACsys_Type;
    if (view.three_phase == config::Show::Unchanged) return;
    const bool three = view.three_phase == config::Show::Shown;
    remote_->Set_Shown(Gens_Three_Phase, three);
    remote_->Set_Shown(Mains_Three_Phase, three && !state_.Is_Auto_Start());
}

void FrmMain::Apply_ModuleType()
{
    const bool auto_start = state_.Is_Auto_Start();
    // Select the model's option without running its click again, and name the model.
    QRadioButton* option = edit_config_->Module_Option[auto_start ? 0 : 1];
    if (!option->isChecked()) {
        const QSignalBlocker block(option);
        option->setChecked(true);
    }
    Label55_0_->setText(auto_start ? QStringLiteral("ASM") : QStringLiteral("AMF"));
    config_manager_->Module_Label->setText(option->text());
    // The live view: the auto-start model has no mains, so the mains elements are hidden.
    if (auto_start) {
        remote_->Set_Shown(Asm_Shown, true);
        remote_->Set_Shown(Asm_Hidden, false);
    } else {
        remote_->Set_Shown(Amf_Shown, true);
        remote_->Set_Shown(Amf_Hidden, false);
        if (state_.ACsys_Type == 1) remote_->Set_Shown(Mains_Three_Phase, true);
    }
    editor_->Apply_ModuleType(auto_start);
}

void FrmMain::On_PCTime_Tick()
{
    remote_->TXD_Lamp->Set_Colour(Colours::White);
    remote_->RXD_Lamp->Set_Colour(Colours::White);
    const QDateTime now = Pc_Clock();
    remote_->PCDate_Label->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    remote_->PCTime_Label->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

void FrmMain::Set_Current_Address(int address)
{
    edit_config_->Soft_ADDR_Label[0]->setText(QString::number(address));
    edit_config_->Soft_Addr_HScroll[1]->setValue(address);
    remote_->Soft_ADDR_UpDown->setValue(address);
    remote_->Soft_ADDR_TextBox->setText(QString::number(address));
    state_.Ats_Addr = address;
}

void FrmMain::Normalise_Address_Field()
{
    // The number the text begins with (0 when none), clamped to 1 to 254.
    const QString text = remote_->Soft_ADDR_TextBox->text().trimmed();
    int digits = 0;
    while (digits < text.size() && digits < 9 && text[digits].isDigit()) ++digits;
    const int value = std::clamp(digits ? text.left(digits).toInt() : 0, 1, 254);
    remote_->Soft_ADDR_TextBox->setText(QString::number(value));
    remote_->Soft_ADDR_UpDown->setValue(value);
}

void FrmMain::On_Link_Busy(bool busy)
{
    // While a transaction waits, the commands that would start another one are held back.
    config_manager_->Read_Command->setEnabled(!busy);
    config_manager_->Write_Command->setEnabled(!busy);
    setup_->COM_Combo->setEnabled(!busy);
}

void FrmMain::Read_Config_From_Controller()
{
    const QString& Language = services_.global.Language;
    for (;;) {
        bool ok = false;
        if (catalog_.Open_Port(setup_->COM_Combo->currentIndex() + 1) &&
            link_.Read(state_.Ats_Addr, 3, config::First_Register, comlink::Config_Block_Length,
                       comlink::Config_Block_ComCount)) {
            if (const auto image = config::ConfigImage::From_Block(link_.ReplyBuffer())) {
                EditConfig_Value(*image);
                ok = true;
            }
        }
        services_.port.Clear();
        if (ok) {
            services_.prompter.Information(Read_Done_Title.Pick(Language), Read_Done_Text.Pick(Language));
            config_manager_->FileLoad_Label->setText(Module_Current_Config.Pick(Language));
            break;
        }
        if (!services_.prompter.Retry_Cancel(Read_Error_Title.Pick(Language), Read_Error_Text.Pick(Language))) break;
    }
    if (services_.port.Is_Open()) services_.port.Close();
}

}  // namespace ui
