// "Compare...": the editor against a file or the module, and taking the other side's values over.
#include "ui/FrmMain.h"

#include "config/Editor_Values.h"
#include "config/Factory_Config.h"
#include "i18n/Language.h"
#include "ui/Compare_Window.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Edit_Config_Page.h"

#include <QAction>
#include <QFileInfo>

namespace ui {

namespace {
const i18n::Bilingual Compare_File_Title{"Compare with a file", "与文件比较"};
const i18n::Bilingual Controller_Name{"the controller", "控制器"};
const i18n::Bilingual Editor_Unencodable{"The editor's configuration cannot be compared:",
                                         "编辑器中的配置无法比较："};
}  // namespace

void FrmMain::Connect_Compare()
{
    connect(config_manager_->Compare_File_Action, &QAction::triggered, this, &FrmMain::Compare_With_File);
    connect(config_manager_->Compare_Controller_Action, &QAction::triggered, this, &FrmMain::Compare_With_Controller);
}

// When no image comes back, nothing happens and a comparison already open stays as it was. Only
// the file's name, without its folders, labels the other side.
void FrmMain::Compare_With_File()
{
    QString path;
    const std::optional<config::ConfigImage> image =
        Open_Config_File(Compare_File_Title.Pick(services_.global.Language), &path);
    if (image) Start_Compare(*image, QFileInfo(path).fileName());
}

// The read finishes later, through the event loop, so the window opens only once a whole image has
// arrived. If the read fails and is given up, the callback never runs.
void FrmMain::Compare_With_Controller()
{
    Read_Controller_Config(
        [this](const config::ConfigImage& image) { Start_Compare(image, Controller_Name.Pick(services_.global.Language)); });
}

void FrmMain::Start_Compare(const config::ConfigImage& other, const QString& other_name)
{
    // Kept beyond this call because every later refresh and every take works against this same
    // image.
    compare_other_ = other;
    // Closed before the new comparison is computed: the old window's finished handler empties
    // differences_ and the editor's marks, and would otherwise wipe the new ones.
    if (compare_window_) compare_window_->close();
    compare_window_ = new Compare_Window(other_name, services_.global.Language, this);
    compare_window_->setAttribute(Qt::WA_DeleteOnClose);
    connect(compare_window_, &Compare_Window::Take_Requested, this, &FrmMain::Take_Differences);
    connect(compare_window_, &Compare_Window::Activated, this, &FrmMain::Refresh_Compare);
    connect(compare_window_, &QDialog::finished, this, [this] {
        differences_.clear();
        edit_config_->Mark_Differences(differences_);
    });
    if (Refresh_Compare()) compare_window_->show();
}

// Encodes the editor afresh on opening, on each activation and after a take, so edits made
// meanwhile are counted. The window and the editor's marks get the same list. False means no
// comparison could be made.
bool FrmMain::Refresh_Compare()
{
    i18n::Language Language = services_.global.Language;
    QString error;
    const std::optional<config::ConfigImage> mine = config::Encode_Editor(editor_->Values(), &error, Language);
    if (!mine) {
        // Closed first: the message takes the focus, and the window coming back to the front would ask again.
        if (compare_window_) compare_window_->close();
        services_.prompter.Information(i18n::Error_Title.Pick(Language), Editor_Unencodable.Pick(Language) + QLatin1Char('\n') + error);
        return false;
    }
    differences_ = config::Compare_Configs(*mine, *compare_other_, Language);
    compare_window_->Show_Differences(differences_);
    edit_config_->Mark_Differences(differences_);
    return true;
}

// Each row is an index into differences_ as last shown: rows {0, 2} take its first and third
// entries.
void FrmMain::Take_Differences(const QList<int>& rows)
{
    // The image is laid over factory values, so whatever it leaves unset keeps its factory value.
    config::Editor_Values other = config::Factory_Values();
    config::EditConfig_Value(other, *compare_other_);
    config::Editor_Values values = editor_->Values();
    for (int row : rows) {
        const config::Field_Difference& d = differences_.at(static_cast<size_t>(row));
        config::Take_Field(values, other, d.word, d.curve);
    }
    editor_->Show(values);
    // Done after the loop, since it replaces differences_ and so changes what the row numbers
    // mean.
    Refresh_Compare();
}

}  // namespace ui
