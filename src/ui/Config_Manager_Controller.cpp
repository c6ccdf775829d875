// The Config Manager page: the configuration files and "Read from controller".
#include "ui/Config_Manager_Controller.h"

#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Module_Info.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace ui {

namespace {
// Used by both the save and the open dialog, so the two offer the same kind of file.
const QString File_Filter = QStringLiteral("Config Files (*.Kpl)");
const i18n::Bilingual Save_Title{"Save to disk", "保存配置"};
const i18n::Bilingual Load_Title{"Load from disk", "载入配置"};
const i18n::Bilingual Wrong_File{"Load in the mistake doCument!      ", "载入错误的文件！        "};
const i18n::Bilingual Out_Of_Range_Title{"Warning", "警告"};
// EditConfig_Value appends the names of the refused fields below this text, one to a line.
const i18n::Bilingual Out_Of_Range_Text{"These stored values are outside what the editor can hold and were not loaded; "
                                        "the editor keeps its previous value for them:",
                                        "以下数值超出编辑范围，未载入（保留原值）："};
const i18n::Bilingual Save_Failed{"The configuration was not saved.", "配置未保存。"};
const i18n::Bilingual Load_Failed{"The configuration file cannot be read.", "配置文件无法读取。"};
const i18n::Bilingual Read_Done_Title{"Complete", "完成"};
const i18n::Bilingual Read_Done_Text{"Read the config successfully!", "     读配置完成！     \n"};
const i18n::Bilingual Read_Error_Title{"Read the config error", "读配置错误"};
const i18n::Bilingual Read_Error_Text{"Communication failure!", "    通讯失败！             \n"};
const i18n::Bilingual Module_Current_Config{"Module current config", "模块当前配置"};
const i18n::Bilingual Changed_Mark{"%1 (changed)", "%1（已修改）"};
const i18n::Bilingual Unsaved_Title{"Unsaved changes", "未保存的修改"};
const i18n::Bilingual Unsaved_Question{"The configuration in the editor was changed since \"%1\" and the changes are "
                                       "not saved. Go on and lose them?",
                                       "编辑器中的配置自“%1”以来已修改，修改尚未保存。继续并放弃这些修改吗？"};
}  // namespace

Config_Manager_Controller::Config_Manager_Controller(Config_Manager_Page& page, Config_Editor& editor,
                                                     Window_Context& context, QWidget& window)
    : page_(page), editor_(editor), context_(context), window_(window)
{
    connect(page_.Read_Command, &QPushButton::clicked, this, &Config_Manager_Controller::Read_Config_From_Controller);
    connect(page_.Save_Command, &QPushButton::clicked, this, &Config_Manager_Controller::Save_Config_File);
    connect(page_.Load_Command, &QPushButton::clicked, this, &Config_Manager_Controller::Load_Config_File);
    page_.Write_Command->setToolTip(config::Shared_Line_Note(context_.Language()));
    connect(page_.Write_Command, &QPushButton::clicked, this, &Config_Manager_Controller::Write_AllConfig);
    // The source label follows the model's own signal, so code that changes the contents need not
    // refresh it.
    connect(&editor_.Model(), &config::Editor_Model::Contents_Changed, this, &Config_Manager_Controller::Show_Source);
}

// Replaces nothing itself: it only asks, and returns true without a question when the model has
// nothing unsaved. Commands call it before they open a dialog or start a read, so a refusal leaves
// everything as it was.
bool Config_Manager_Controller::May_Drop_Editor()
{
    if (!editor_.Model().Unsaved()) return true;
    const i18n::Language Language = context_.Language();
    return context_.prompter.Ok_Cancel(Unsaved_Title.Pick(Language),
                                       Unsaved_Question.Pick(Language).arg(editor_.Model().Kept_Source()));
}

QString Config_Manager_Controller::Controller_Source(i18n::Language Language) { return Module_Current_Config.Pick(Language); }

// Call it after the new contents are in the editor or on disk, since it declares the present
// contents as the kept ones. The time comes from the context's clock.
void Config_Manager_Controller::Mark_Kept(const QString& source, config::Config_Origin::Kind kind)
{
    const bool file = kind == config::Config_Origin::Kind::File;
    // The name goes into the origin record only for a file; for the other kinds that field stays
    // empty and the kind alone tells where the contents came from.
    editor_.Model().Mark_Kept(source, {kind, file ? source : QString(), context_.clock()});
}

void Config_Manager_Controller::Show_Source()
{
    const config::Editor_Model& model = editor_.Model();
    if (model.Kept_Source().isEmpty()) return;  // the window is still filling the editor
    page_.FileLoad_Label->setText(model.Unsaved() ? Changed_Mark.Pick(context_.Language()).arg(model.Kept_Source())
                                                  : model.Kept_Source());
}

void Config_Manager_Controller::Show_Model(const QString& caption) { page_.Module_Label->setText(caption); }

void Config_Manager_Controller::Show_Access_Level(const QString& caption) { page_.Access_Label->setText(caption); }

// The Load button's enabled state is itself the permission, so whatever disables the button also
// changes this answer. Set_Transfer leaves that button alone, so a running transfer makes no
// difference here.
bool Config_Manager_Controller::May_Load_Files() const { return page_.Load_Command->isEnabled(); }

void Config_Manager_Controller::Set_Transfer(bool running)
{
    // While the configuration is read or written, the commands that would start another transfer
    // are held back (the window holds the port list too).
    transfer_running_ = running;
    page_.Read_Command->setEnabled(!running);
    page_.Write_Command->setEnabled(!running);
    page_.Compare_Controller_Action->setEnabled(!running);
    // Sent last, so a slot that looks at Transfer_Running() or the buttons finds the new state.
    emit Transfer_Changed(running);
}

// Shared by the controller read and both ways of loading a file. Editor_Replaced goes out before
// the message about refused values, and also when some were refused, because the other values are
// in the editor by then. The callers mark the source afterwards.
void Config_Manager_Controller::EditConfig_Value(const config::ConfigImage& image)
{
    const QStringList out_of_range = editor_.EditConfig_Value(image);
    emit Editor_Replaced();
    if (out_of_range.isEmpty()) return;
    const i18n::Language Language = context_.Language();
    context_.prompter.Information(Out_Of_Range_Title.Pick(Language),
                                  Out_Of_Range_Text.Pick(Language) + QLatin1Char('\n') + out_of_range.join('\n'));
}

// Returns before the read is finished; the result arrives through `then`. A failure to open the
// port and a failed read both end in `failed`, which asks the user and either starts over with the
// same two callbacks or calls `gave_up`. When a transfer is already running, neither callback is
// called.
void Config_Manager_Controller::Read_Controller_Config(std::function<void(const config::ConfigImage&)> then,
                                                       std::function<void()> gave_up)
{
    if (transfer_running_) return;  // one at a time; its result is on its way
    Set_Transfer(true);
    // Holds copies of both callbacks, because a failed read uses them after this function has
    // returned.
    const auto failed = [this, then, gave_up](const QString& why) {
        // Asked once the read has ended, outside the line's callback.
        const i18n::Language Language = context_.Language();
        const bool again = context_.prompter.Retry_Cancel(Read_Error_Title.Pick(Language),
                                                          Read_Error_Text.Pick(Language) + QLatin1Char('\n') + why);
        // The port is closed only when the user gives up; a retry goes through open_port again.
        if (!again && context_.port.Is_Open()) context_.port.Close();
        // Must come before the retry: with the flag still set, the new call would return at its
        // first line and neither callback would ever run.
        Set_Transfer(false);  // a page change that came meanwhile is taken up here
        if (again) Read_Controller_Config(then, gave_up);
        else if (gave_up) gave_up();
    };
    QString why;
    // This failure is handled at once, so `gave_up` may run before the function returns.
    if (!context_.open_port(&why)) return failed(why);
    config::Read_Config_Block(context_.line, context_.session.Address(), config::Block_Read::Full,
                              [this, then, failed](const std::optional<config::ConfigImage>& image,
                                                   const comlink::Transaction_Result& read) {
        // Done for a failed read as well as a good one, before the result is looked at.
        context_.port.Clear();
        if (!image) {
            const QString why = config::Failure_Reason(read, context_.Language());
            // The zero timer lets the line's callback return before the question is asked and a
            // new read perhaps started on the same line. With `this` as context, the call is
            // dropped if the controller is destroyed first.
            return void(QTimer::singleShot(0, this, [failed, why] { failed(why); }));
        }
        if (context_.port.Is_Open()) context_.port.Close();
        Set_Transfer(false);
        // Runs after the port is closed and the transfer flag is down, so `then` may show messages
        // or start another transfer. The image is captured by copy and does not depend on the
        // callback's argument.
        QTimer::singleShot(0, this, [then, image] { then(*image); });
    });
}

// No `gave_up` is passed: when the user cancels after a failure, the editor and its source stay as
// they were.
void Config_Manager_Controller::Read_Config_From_Controller()
{
    if (!May_Drop_Editor()) return;
    Read_Controller_Config([this](const config::ConfigImage& image) {
        const i18n::Language Language = context_.Language();
        EditConfig_Value(image);
        Mark_Kept(Controller_Source(Language), config::Config_Origin::Kind::Controller_Read);
        context_.prompter.Information(Read_Done_Title.Pick(Language), Read_Done_Text.Pick(Language));
    });
}

void Config_Manager_Controller::Save_Config_File()
{
    const i18n::Language Language = context_.Language();
    QString path = context_.prompter.Save_File_Name(Save_Title.Pick(Language), File_Filter);
    if (path.isEmpty()) return;
    // Only a name without any suffix is completed: "site" becomes "site.Kpl", while "site.bak" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".Kpl");
    QString error;
    const std::optional<config::ConfigImage> image = config::Encode_Editor(editor_.Values(), &error, Language);
    // The file is written only if encoding gave an image; whichever step fails leaves its reason
    // in `error` for the message below.
    if (!image || !config::Write_Config_File(path, *image, &error, Language)) {
        context_.prompter.Information(i18n::Error_Title.Pick(Language), Save_Failed.Pick(Language) + QLatin1Char('\n') + error);
        return;
    }
    // Reached only after a successful write, so a failed save does not mark the contents as kept.
    Mark_Kept(QFileInfo(path).fileName(), config::Config_Origin::Kind::File);
}

std::optional<config::ConfigImage> Config_Manager_Controller::Open_Config_File(const QString& title, QString* path)
{
    *path = context_.prompter.Open_File_Name(title, File_Filter);
    // An empty name means the dialog was cancelled, which ends quietly without a message.
    if (path->isEmpty()) return std::nullopt;
    return Read_Config_File(*path);
}

// Shows at most one message, for the first case that applies. The last branch covers a file that
// could be read and has the right signature but still gave no image; there the loader's own error
// is the whole text.
std::optional<config::ConfigImage> Config_Manager_Controller::Read_Config_File(const QString& path)
{
    const i18n::Language Language = context_.Language();
    const config::Loaded_File loaded = config::Read_Config_File(path, Language);
    if (loaded.unreadable)
        context_.prompter.Information(i18n::Error_Title.Pick(Language), Load_Failed.Pick(Language) + QLatin1Char('\n') + loaded.error);
    else if (loaded.bad_signature)
        context_.prompter.Information(QStringLiteral("Error"), Wrong_File.Pick(Language));
    else if (!loaded.image)
        context_.prompter.Information(i18n::Error_Title.Pick(Language), loaded.error);
    return loaded.image;
}

void Config_Manager_Controller::Load_Config_File()
{
    // Asked before the file dialog, so the user does not pick a file only to be stopped
    // afterwards.
    if (!May_Drop_Editor()) return;
    QString path;
    const std::optional<config::ConfigImage> image = Open_Config_File(Load_Title.Pick(context_.Language()), &path);
    if (!image) return;
    EditConfig_Value(*image);
    Mark_Kept(QFileInfo(path).fileName(), config::Config_Origin::Kind::File);
}

// Unlike Load_Config_File it does not ask about unsaved changes; a caller that may have some must
// call May_Drop_Editor first.
bool Config_Manager_Controller::Load_Config_Path(const QString& path)
{
    const std::optional<config::ConfigImage> image = Read_Config_File(path);
    if (!image) return false;
    EditConfig_Value(*image);
    // Only the file name is kept, not its folder: "configs/a.Kpl" is shown as "a.Kpl".
    Mark_Kept(QFileInfo(path).fileName(), config::Config_Origin::Kind::File);
    return true;
}

}  // namespace ui
