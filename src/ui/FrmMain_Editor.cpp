// The main window's editor commands: the module-type option, decoding a configuration, and the
// configuration files.
#include "config/Config_File.h"
#include "config/Config_Text.h"
#include "config/Module_Info.h"
#include "i18n/Language.h"
#include "ui/Config_Editor.h"
#include "config/Config_Writer.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Curve_Editor_Window.h"
#include "ui/DeliverDialog.h"
#include "ui/Reminder.h"
#include "ui/Setup_Page.h"
#include "ui/Edit_Config_Page.h"
#include "ui/FrmMain.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace ui {

namespace {
// Ties the main window's buttons to the configuration editor, the .Kpl files, the curve windows
// and the write to the controller. Settings leave the editor through Encode_Editor, to a file or
// down the line, and come in from a file through Read_Config_File and EditConfig_Value.
// Connect_Editor creates editor_, so it has to run before anything that encodes or fills the
// editor. A write runs on callbacks: Write_AllConfig starts it, the functions from Write_Hooks
// follow it, and Write_Ended gives the window back and emits Config_Write_Ended.
const QString File_Filter = QStringLiteral("Config Files (*.Kpl)");
const i18n::Bilingual Save_Title{"Save to disk", "保存配置"};
const i18n::Bilingual Load_Title{"Load from disk", "载入配置"};
const i18n::Bilingual Wrong_File{"Load in the mistake doCument!      ", "载入错误的文件！        "};
const i18n::Bilingual Out_Of_Range_Title{"Warning", "警告"};
const i18n::Bilingual Out_Of_Range_Text{"These stored values are outside what the editor can hold and were not loaded; "
                                        "the editor keeps its previous value for them:",
                                        "以下数值超出编辑范围，未载入（保留原值）："};
const i18n::Bilingual Save_Failed{"The configuration was not saved.", "配置未保存。"};
const i18n::Bilingual Load_Failed{"The configuration file cannot be read.", "配置文件无法读取。"};
const i18n::Bilingual Com_Cannot_Open{"The COM can't open!", "COM口打开错误！       "};
const i18n::Bilingual No_Answer_At{"No controller answers at address %1.", "地址%1没有控制器应答。"};
}  // namespace

// Meant to run once: a second call would make another Config_Editor and connect the buttons again,
// so that one click acted twice.
void FrmMain::Connect_Editor()
{
    editor_ = new Config_Editor(*edit_config_, editor_model_, services_.global.Language, this);
    connect(editor_, &Config_Editor::Module_Option_Selected, this, &FrmMain::On_Module_Option);
    connect(config_manager_->Save_Command, &QPushButton::clicked, this, &FrmMain::Save_Config_File);
    connect(config_manager_->Load_Command, &QPushButton::clicked, this, &FrmMain::Load_Config_File);
    // The numbers are the CurveSelect values Open_Curve expects, one more than the index in its
    // targets table: Analog3_Command passes 4 and reaches targets[3], the BA3In list.
    const std::pair<const char*, int> curve_buttons[] = {
        {"TemFuelCurve_Command", 1}, {"Analog1_Command", 2}, {"Analog2_Command", 3}, {"Analog3_Command", 4}};
    for (auto [name, select] : curve_buttons) {
        // The lookup goes by object name and its result is used directly, so a button renamed on
        // the page must be renamed here too.
        auto* button = edit_config_->findChild<QPushButton*>(QLatin1String(name));
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, [this, select = select] {
            // Remembered so that a double click on the tab strip can reopen the same curve, see
            // On_Curve_Strip_Event.
            services_.global.CurveSelect = select;
            Open_Curve(select);
        });
    }
    auto* oil = edit_config_->findChild<QPushButton*>(QStringLiteral("OPCurve_Command"));
    oil->setEnabled(true);
    connect(oil, &QPushButton::clicked, this, &FrmMain::Open_Oil_Pressure_Curve);
    edit_config_->SSTab3->tabBar()->installEventFilter(this);

    config_manager_->Write_Command->setToolTip(config::Shared_Line_Note(services_.global.Language));
    connect(config_manager_->Write_Command, &QPushButton::clicked, this, &FrmMain::Write_AllConfig);
}

// Checks in the order port, encoding, confirmation, and starts the write after all three pass. A
// failure at one of them emits Config_Write_Ended at once, so a listener waiting for the end is
// not left hanging.
void FrmMain::Write_AllConfig()
{
    // This return emits no signal, because a write already under way emits its own when it ends.
    if (config_transfer_) return;  // one read or write of the configuration at a time
    const i18n::Language Language = services_.global.Language;
    // The list counts from 0 and the ports from 1, so the first row opens port 1.
    if (!catalog_.Open_Port(setup_->COM_Combo->currentIndex() + 1)) {
        services_.prompter.Warning(i18n::Error_Title.Pick(Language), Com_Cannot_Open.Pick(Language));
        return emit Config_Write_Ended();
    }
    QString error;
    // Encoded before the user is asked, so values that do not fit a configuration image stop here
    // with the reason in error and nothing is sent.
    const std::optional<config::ConfigImage> edited = config::Encode_Editor(editor_->Values(), &error, Language);
    if (!edited) {
        services_.prompter.Warning(i18n::Error_Title.Pick(Language), error);
        return emit Config_Write_Ended();
    }
    if (!Confirm_Shared_Line_Write()) return emit Config_Write_Ended();
    // Set before the write starts and released in Write_Ended, so a second press of the button in
    // between is turned away at the top of this method.
    Set_Config_Transfer(true);
    // The settle time is loaded again for each write, so a changed setting counts from the next
    // write on. The callback below switches fast writing off again, whatever the result.
    line_.Set_Fast_Write(config_manager_->Fast_Write_Check->isChecked(),
                         app::Load_Tool_Settings(services_.password_store.Folder()).fast_write_settle_ms);
    config::Write_AllConfig(line_, poll_.Address(), *edited, poll_.State().auto_start,
                            services_.global.AccessLevel == app::Access_Level::Superuser, Write_Hooks(Language),
                            [this, Language](config::Write_Result result, const comlink::Transaction_Result&) {
                                // The result is captured by value because the timer runs after
                                // this callback has returned. With the window as the timer's
                                // context, the call is dropped if the window is destroyed first.
                                line_.Set_Fast_Write(false);  // counters and commands stay as documented
                                // Said once the write has ended, outside the line's callback.
                                QTimer::singleShot(0, this, [this, Language, result] { Write_Ended(result, Language); });
                            });
}

// Builds the callbacks through which config::Write_AllConfig reports to the window and asks its
// questions. Language is captured by value, so one write keeps the language it began in even if
// the setting changes meanwhile.
config::Write_Hooks FrmMain::Write_Hooks(i18n::Language Language)
{
    // The progress window deletes itself when closed (by its Cancel or at 100 %), which can happen
    // at any moment of the write: it is held through a guarded pointer. One at a time: one left
    // open by an earlier write is closed before a new one opens.
    bool& CancelWrite = services_.global.CancelWrite;
    config::Write_Hooks hooks;
    hooks.started = [this, Language, &CancelWrite] {
        // Closing here also covers a window left open after Reference_Read_Failed, which
        // Write_Ended does not close.
        if (progress_) progress_->close();
        progress_ = new DeliverDialog(Language, CancelWrite, this);
        progress_->setAttribute(Qt::WA_DeleteOnClose);
        progress_->show();
        SSTab1->setEnabled(false);
        // Cleared last, after the old window is closed and the new one shown, so a cancel flag set
        // before this point does not stop the new write.
        CancelWrite = false;
    };
    hooks.progress = [this](int percent) {
        // The pointer is null once the user has closed the window, while the write may still be
        // reporting progress.
        if (progress_) progress_->Set_Progress(percent);
    };
    // The captured reference names the field in services_.global, not a local, so the hook still
    // works after Write_Hooks has returned.
    hooks.cancelled = [&CancelWrite] { return CancelWrite; };
    // Moves the editor's address slider to the address just written, so the page agrees with the
    // module.
    hooks.address_written = [this](int address) { edit_config_->Soft_Addr_HScroll[0]->setValue(address); };
    // A register the module did not confirm: the user chooses to send it again or to give up.
    hooks.retry = [this, Language](int) {
        // The argument is left unnamed and unused, so the question reads the same whichever
        // register failed.
        static const i18n::Bilingual title{"Write error", "写入错误"}, text{"Communication failure!", "通讯失败！"};
        return services_.prompter.Retry_Cancel(title.Pick(Language), text.Pick(Language));
    };
    // The user gave the write up: the module is read back and what it took is said, register by register.
    hooks.read_back = [this, Language](const std::vector<config::Register_Check>& checks, bool damaged) {
        static const i18n::Bilingual title{"What the module took", "模块已写入的内容"};
        static const i18n::Bilingual intro{"The write stopped. Read back from address %1:", "写入已停止。从地址%1回读："};
        QStringList lines{intro.Pick(Language).arg(poll_.Address())};
        for (const config::Register_Check& c : checks) lines << config::Read_Back_Line(c, Language);
        // The empty entry sets the note apart: two checked registers and a damaged echo give the
        // heading, two register lines, a blank line and the note.
        if (damaged) lines << QString() << config::Damaged_Echo_Note(Language);
        services_.prompter.Warning(title.Pick(Language), lines.join('\n'));
    };
    return hooks;
}

// Runs from the event loop once the write is over. The cases differ in what they tell the user and
// in what becomes of the progress window; the lines after the switch are shared by all results.
void FrmMain::Write_Ended(config::Write_Result result, i18n::Language Language)
{
    switch (result) {
    case config::Write_Result::Type_Mismatch:
        services_.prompter.Warning(i18n::Error_Title.Pick(Language), config::Type_Mismatch_Text(Language));
        break;
    case config::Write_Result::Check_Read_Failed:
        // A loaded file may have moved the address to one where nothing answers: say so.
        services_.prompter.Warning(i18n::Error_Title.Pick(Language), No_Answer_At.Pick(Language).arg(poll_.Address()));
        break;
    case config::Write_Result::Write_Cancelled:
        if (progress_) progress_->close();  // the user gave the write up: nothing more to show
        break;
    case config::Write_Result::Reference_Read_Failed:
        if (progress_) progress_->Set_Progress(0);  // the window stays open until its Cancel
        services_.port.Close();
        break;
    case config::Write_Result::Written: {
        if (progress_) progress_->Set_Progress(100);
        // exec() blocks until the reminder closes, so the tabs stay disabled and the transfer
        // stays marked as running until then.
        Reminder note(Language, this, Reminder_Ms);
        note.exec();
        break;
    }
    default:  // Cancel on the progress closed it already
        break;
    }
    // Released before the signal below, so a slot that starts another write from
    // Config_Write_Ended is not refused. Enabling tabs that are already enabled changes nothing,
    // so this part needs no case of its own.
    Set_Config_Transfer(false);
    SSTab1->setEnabled(true);
    activateWindow();
    emit Config_Write_Ended();
}

void FrmMain::Warn_Through_Prompter(Curve_Editor_Window& editor)
{
    // The callback is stored in the editor it refers to, so that reference cannot outlive its
    // object. The title is read when the warning is shown.
    editor.Warn = [this, &editor](const QString& text) { services_.prompter.Warning(editor.windowTitle(), text); };
}

// Edits the curve of the selected oil pressure entry in a modal window and puts it back into the
// model on OK. Cancel leaves the model as it was.
void FrmMain::Open_Oil_Pressure_Curve()
{
    i18n::Language Language = services_.global.Language;
    const int entry = edit_config_->Edit_OilIn_Combo->currentIndex();
    // An index of -1 means nothing is selected, so there is no curve to edit.
    if (entry < 0) return;
    Curve_Editor_Window editor(curves::Oil_Pressure_Setup(entry, Language),
                               editor_model_.Curves().Curve(curves::Curve_Input::OilIn, entry), Language, this);
    Warn_Through_Prompter(editor);
    if (Run_Dialog(editor) != QDialog::Accepted || !editor.Stored()) return;
    const int now = edit_config_->Edit_OilIn_Combo->currentIndex();  // the position at the moment of OK
    // If the list moved from entry 2 to entry 5 while the window was open, the curve goes to entry
    // 5 and entry 2 keeps its own.
    if (now >= 0) editor_model_.Curves().Curve(curves::Curve_Input::OilIn, now) = *editor.Stored();
}

// Opens the curve window for one of the four inputs, chosen by CurveSelect from 1 to 4. With
// another number the window still opens, on a default curve, and its result is dropped.
void FrmMain::Open_Curve(int CurveSelect)
{
    i18n::Language Language = services_.global.Language;
    struct Target {
        curves::Curve_Input input;
        QComboBox* list;
    };
    const Target targets[] = {{curves::Curve_Input::TemIn, edit_config_->Edit_TemIn_Combo},
                              {curves::Curve_Input::BA1In, edit_config_->Edit_BA1In_Combo},
                              {curves::Curve_Input::BA2In, edit_config_->Edit_BA2In_Combo},
                              {curves::Curve_Input::BA3In, edit_config_->Edit_BA3In_Combo}};
    const bool known = CurveSelect >= 1 && CurveSelect <= 4;
    const Target* target = known ? &targets[CurveSelect - 1] : nullptr;
    // With nothing selected, max(0, -1) gives entry 0, where the oil pressure curve returns
    // instead.
    const int entry = target ? std::max(0, target->list->currentIndex()) : 0;
    curves::SenderCurve curve;
    if (target) {
        // Opening marks the "Not used" entry's last signal point, whichever entry is edited.
        editor_model_.Curves().Curve(target->input, 0).SignalPoints[7] = QStringLiteral("1");
        // Copied after the marking above, so entry 0 opens with its mark in place. The mark is
        // made in the model itself and stays there even when the window is cancelled.
        curve = editor_model_.Curves().Curve(target->input, entry);
    }
    Curve_Editor_Window editor(curves::Temperature_Fuel_Setup(CurveSelect, entry, Language), curve, Language, this);
    Warn_Through_Prompter(editor);
    if (Run_Dialog(editor) != QDialog::Accepted || !editor.Stored() || !target) return;
    editor_model_.Curves().Curve(target->input, std::max(0, target->list->currentIndex())) = *editor.Stored();
}

// Called first by eventFilter; true means the event was used up and goes no further.
bool FrmMain::On_Curve_Strip_Event(QObject* watched, QEvent* event)
{
    // A double click on the analogue inputs' tab strip reopens the last curve chosen.
    if (watched == edit_config_->SSTab3->tabBar() && event->type() == QEvent::MouseButtonDblClick) {
        Open_Curve(services_.global.CurveSelect);
        return true;
    }
    return false;
}

void FrmMain::On_Module_Option(bool auto_start)
{
    poll_.Set_Model(auto_start);
    Apply_ModuleType();
}

void FrmMain::EditConfig_Value(const config::ConfigImage& image)
{
    // The editor takes over what it can hold and returns the names of the rest, which are listed
    // below one to a line.
    const QStringList out_of_range = editor_->EditConfig_Value(image);
    if (out_of_range.isEmpty()) return;
    i18n::Language Language = services_.global.Language;
    services_.prompter.Information(Out_Of_Range_Title.Pick(Language),
                                   Out_Of_Range_Text.Pick(Language) + QLatin1Char('\n') + out_of_range.join('\n'));
}

void FrmMain::Save_Config_File()
{
    i18n::Language Language = services_.global.Language;
    QString path = services_.prompter.Save_File_Name(Save_Title.Pick(Language), File_Filter);
    if (path.isEmpty()) return;
    // "plant" becomes "plant.Kpl", but "plant.2" already counts as having a suffix and is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".Kpl");
    QString error;
    const std::optional<config::ConfigImage> image = config::Encode_Editor(editor_->Values(), &error, Language);
    // The file is not touched when encoding failed, since the second test is then skipped. Either
    // step leaves its reason in error.
    if (!image || !config::Write_Config_File(path, *image, &error, Language)) {
        services_.prompter.Information(i18n::Error_Title.Pick(Language), Save_Failed.Pick(Language) + QLatin1Char('\n') + error);
        return;
    }
    // Changed after a successful save, so a failed one keeps the former name. The report also
    // quotes this label as its source.
    config_manager_->FileLoad_Label->setText(QFileInfo(path).fileName());
}

// Fills path even when reading fails, so callers may rely on it once they hold an image. An empty
// path means the user cancelled, which needs no message.
std::optional<config::ConfigImage> FrmMain::Open_Config_File(const QString& title, QString* path)
{
    *path = services_.prompter.Open_File_Name(title, File_Filter);
    if (path->isEmpty()) return std::nullopt;
    return Read_Config_File(*path);
}

// Tells the user itself why a file was refused, so callers simply return when they get no image.
std::optional<config::ConfigImage> FrmMain::Read_Config_File(const QString& path)
{
    i18n::Language Language = services_.global.Language;
    const config::Loaded_File loaded = config::Read_Config_File(path, Language);
    // At most one message appears: a file that cannot be read is not also reported for its
    // signature or its contents.
    if (loaded.unreadable)
        services_.prompter.Information(i18n::Error_Title.Pick(Language), Load_Failed.Pick(Language) + QLatin1Char('\n') + loaded.error);
    else if (loaded.bad_signature)
        services_.prompter.Information(QStringLiteral("Error"), Wrong_File.Pick(Language));
    else if (!loaded.image)
        services_.prompter.Information(i18n::Error_Title.Pick(Language), loaded.error);
    return loaded.image;
}

void FrmMain::Load_Config_File()
{
    QString path;
    const std::optional<config::ConfigImage> image = Open_Config_File(Load_Title.Pick(services_.global.Language), &path);
    if (!image) return;
    // The name is shown before the values go in, so it is already in place while a message about
    // out-of-range values is open.
    config_manager_->FileLoad_Label->setText(QFileInfo(path).fileName());
    EditConfig_Value(*image);
}

void FrmMain::Open_Config_Path(const QString& path)
{
    // As "Load from disk" does, for a level that may load files; the editor then shows it.
    if (SSTab1->isTabVisible(Config_Manager_Tab) && config_manager_->Load_Command->isEnabled()) {
        // The path is already known, so this skips the file dialog and joins the normal load at
        // the reading step.
        const std::optional<config::ConfigImage> image = Read_Config_File(path);
        if (!image) return;
        config_manager_->FileLoad_Label->setText(QFileInfo(path).fileName());
        EditConfig_Value(*image);
        SSTab1->setCurrentIndex(Edit_Config_Tab);
        return;
    }
    static const i18n::Bilingual not_allowed{"%1 was not opened: this access level does not load configuration files.",
                                             "未打开 %1：此权限级别不能载入配置文件。"};
    i18n::Language Language = services_.global.Language;
    services_.prompter.Information(i18n::Error_Title.Pick(Language), not_allowed.Pick(Language).arg(QFileInfo(path).fileName()));
}

}  // namespace ui
