// "Compare..." and "Print / Export PDF...": the editor's configuration against another, and the
// commissioning report.
#include "ui/Compare_Report_Controller.h"

#include "app/Command_Line.h"
#include "config/Editor_Values.h"
#include "config/Factory_Config.h"
#include "config/Module_Info.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Controller.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Report_Details_Dialog.h"

#include <QAction>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

namespace {
const i18n::Bilingual Compare_File_Title{"Compare with a file", "与文件比较"};
const i18n::Bilingual Controller_Name{"the controller", "控制器"};
// The encoder's own error text follows this on a new line.
const i18n::Bilingual Editor_Unencodable{"The editor's configuration cannot be compared:",
                                         "编辑器中的配置无法比较："};
const i18n::Bilingual Export_Title{"Export the commissioning report", "导出调试报告"};
const i18n::Bilingual Pdf_Filter{"PDF document (*.pdf)", "PDF 文档 (*.pdf)"};
const i18n::Bilingual Saved_Title{"Complete", "完成"};
const i18n::Bilingual Saved_Text{"The report was saved as %1.", "报告已保存为 %1。"};
const i18n::Bilingual Not_Saved{"The report was not saved.", "报告未保存。"};
const i18n::Bilingual Report_Unencodable{"The editor's configuration cannot be reported:", "编辑器中的配置无法生成报告："};
// This reason and the next go into the report's not_compared field, not into a message box.
const i18n::Bilingual Transfer_Running{"the controller was busy with another transfer.", "控制器正在进行其他传输。"};
const i18n::Bilingual Read_Given_Up{"its configuration could not be read.", "无法读取其配置。"};
}  // namespace

// The page is needed only here, to connect its four actions. The other objects are kept by
// reference and must outlive this controller.
Compare_Report_Controller::Compare_Report_Controller(Config_Manager_Page& page, Config_Manager_Controller& commands,
                                                     Config_Editor& editor, Window_Context& context, QWidget& window)
    : commands_(commands), editor_(editor), context_(context), window_(window)
{
    connect(page.Compare_File_Action, &QAction::triggered, this, &Compare_Report_Controller::Compare_With_File);
    connect(page.Compare_Controller_Action, &QAction::triggered, this, &Compare_Report_Controller::Compare_With_Controller);
    connect(page.Report_Pdf_Action, &QAction::triggered, this, &Compare_Report_Controller::Export_Report_Pdf);
    connect(page.Report_Print_Action, &QAction::triggered, this, &Compare_Report_Controller::Print_Report);
}

void Compare_Report_Controller::Compare_With_File()
{
    QString path;
    // Without an image nothing is started, and a comparison that is already open stays as it is.
    const std::optional<config::ConfigImage> image = commands_.Open_Config_File(Compare_File_Title.Pick(context_.Language()), &path);
    if (image) Start_Compare(*image, QFileInfo(path).fileName());
}

void Compare_Report_Controller::Compare_With_Controller()
{
    // Only the callback starts a comparison, so an open compare window stays until a configuration
    // has been read.
    commands_.Read_Controller_Config(
        [this](const config::ConfigImage& image) { Start_Compare(image, Controller_Name.Pick(context_.Language())); });
}

void Compare_Report_Controller::Start_Compare(const config::ConfigImage& other, const QString& other_name)
{
    // Kept as a copy because each later refresh, and each taking of values, needs it after the
    // caller's image is gone.
    compare_other_ = other;
    // The old window goes first: its finished handler clears differences_, and run any later it
    // would wipe the rows of the new comparison.
    if (compare_window_) compare_window_->close();
    compare_window_ = new Compare_Window(other_name, context_.Language(), &window_);
    // Once the closed window is deleted, the QPointer compare_window_ turns null, which is what
    // the checks on it rely on.
    compare_window_->setAttribute(Qt::WA_DeleteOnClose);
    connect(compare_window_, &Compare_Window::Take_Requested, this, &Compare_Report_Controller::Take_Differences);
    connect(compare_window_, &Compare_Window::Activated, this, &Compare_Report_Controller::Refresh_Compare);
    connect(compare_window_, &QDialog::finished, this, [this] {
        differences_.clear();
        emit Differences_Changed(differences_);
    });
    // The table is filled before the window shows. When the editor cannot be encoded,
    // Refresh_Compare has already closed the window and it must not be shown.
    if (Refresh_Compare()) compare_window_->show();
}

// Encodes the editor's present values on each call, so edits made since the last comparison count.
// Start_Compare must have set compare_other_ and compare_window_ before, as both are dereferenced
// here.
bool Compare_Report_Controller::Refresh_Compare()
{
    const i18n::Language Language = context_.Language();
    QString error;
    const std::optional<config::ConfigImage> mine = config::Encode_Editor(editor_.Values(), &error, Language);
    if (!mine) {
        // Closed first: the message takes the focus, and the window coming back to the front would ask again.
        if (compare_window_) compare_window_->close();
        context_.prompter.Information(i18n::Error_Title.Pick(Language), Editor_Unencodable.Pick(Language) + QLatin1Char('\n') + error);
        return false;
    }
    differences_ = config::Compare_Configs(*mine, *compare_other_, Language);
    // The table gets one row for each element in the same order, so a row number is also an index
    // into differences_.
    compare_window_->Show_Differences(differences_);
    emit Differences_Changed(differences_);
    return true;
}

// Copies the chosen fields from the other configuration into a copy of the editor's values, then
// shows that copy in one go. Each row must lie within differences_: at() throws otherwise.
void Compare_Report_Controller::Take_Differences(const QList<int>& rows)
{
    // Starting from factory values gives a defined value to anything the next line leaves alone.
    config::Editor_Values other = config::Factory_Values();
    config::EditConfig_Value(other, *compare_other_);
    config::Editor_Values values = editor_.Values();
    for (int row : rows) {
        const config::Field_Difference& d = differences_.at(static_cast<size_t>(row));
        config::Take_Field(values, other, d.word, d.curve);
    }
    editor_.Show(values);
    // Comes after the loop because it replaces differences_, and `rows` refers to the old list.
    Refresh_Compare();
}

// Collects what is known without asking the controller anything: the encoded editor values and the
// session's last state. The comparison with the controller is added later by
// Compare_With_Controller_Then.
std::optional<report::Report_Content> Compare_Report_Controller::Report_Of_Editor()
{
    const i18n::Language Language = context_.Language();
    QString error;
    const std::optional<config::ConfigImage> image = config::Encode_Editor(editor_.Values(), &error, Language);
    if (!image) {
        context_.prompter.Information(i18n::Error_Title.Pick(Language), Report_Unencodable.Pick(Language) + QLatin1Char('\n') + error);
        return std::nullopt;
    }
    report::Report_Content content;
    content.Language = Language;
    content.tool = QStringLiteral("kplconfig ") + app::Version_Text();
    content.made = context_.clock();
    content.access_level = app::Access_Level_Caption(context_.global.AccessLevel, Language);
    content.image = *image;
    content.model = config::Module_Type_Text(image->Is_Auto_Start(), Language);
    const config::Editor_Model& model = editor_.Model();
    content.source = report::Describe_Origin(model.Kept_Origin(), model.Unsaved(), Language);
    const monitor::Live_State& live = context_.session.State();
    if (live.identified) {  // the controller is known: the report is compared with it
        content.version = live.version;
        content.date = live.date;
        // Set only for an identified controller; Compare_With_Controller_Then takes address 0 to
        // mean that there is none.
        content.address = context_.session.Address();
        // After a lost link the readings are left out, but identity and address stay, so reading
        // the configuration is still tried.
        if (!live.link_lost) content.live = live;
    }
    return content;
}

// The dialog opens with the title block remembered from last time. Cancelling leaves both the
// report and the remembered block unchanged.
bool Compare_Report_Controller::Ask_Title_Block(report::Report_Content& content)
{
    Report_Details_Dialog dialog(report::Remembered_Title_Block(context_.data_folder), content.Language, &window_);
    if (context_.run_dialog(dialog) != QDialog::Accepted) return false;
    content.title = dialog.Title();
    report::Remember_Title_Block(context_.data_folder, content.title);
    return true;
}

// Calls `then` at once when no controller is identified or another transfer runs, and otherwise
// from one of the two read callbacks. Since that may be after this function has returned, `then`
// must own what it captures.
void Compare_Report_Controller::Compare_With_Controller_Then(report::Report_Content content,
                                                             std::function<void(const report::Report_Content&)> then)
{
    if (content.address == 0) return then(content);  // no controller identified: the report says so
    if (commands_.Transfer_Running()) {
        content.not_compared = Transfer_Running.Pick(content.Language);
        return then(content);
    }
    // Both callbacks need the same report and std::function copies what it holds, so they share
    // one object. `content` is moved from here on and must not be read again.
    const auto shared = std::make_shared<report::Report_Content>(std::move(content));
    commands_.Read_Controller_Config(
        [this, shared, then](const config::ConfigImage& controller) {
            // The time is taken when the configuration has arrived, so it can be later than the
            // report's `made` time.
            shared->comparison = report::Controller_Comparison{context_.clock(),
                                                               config::Compare_Configs(shared->image, controller, shared->Language)};
            then(*shared);
        },
        [shared, then] {
            shared->not_compared = Read_Given_Up.Pick(shared->Language);
            then(*shared);
        });
}

// Everything is asked of the user before the controller is read. The report is also built first,
// so edits made during the reading do not get into it.
void Compare_Report_Controller::Export_Report_Pdf()
{
    const i18n::Language Language = context_.Language();
    std::optional<report::Report_Content> content = Report_Of_Editor();
    if (!content || !Ask_Title_Block(*content)) return;
    QString path = context_.prompter.Save_File_Name(Export_Title.Pick(Language), Pdf_Filter.Pick(Language));
    if (path.isEmpty()) return;
    // Only a name without a suffix is completed: "site-a" becomes "site-a.pdf", while "site-a.txt"
    // stays.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    Compare_With_Controller_Then(std::move(*content), [this, path](const report::Report_Content& compared) {
        // The report's own language is used, so the message matches the document even if the
        // window's language has changed since.
        const i18n::Language Language = compared.Language;
        QString error;
        if (!report::Save_Report_Pdf(compared, path, &error)) {
            context_.prompter.Information(i18n::Error_Title.Pick(Language), Not_Saved.Pick(Language) + QLatin1Char('\n') + error);
            return;
        }
        context_.prompter.Information(Saved_Title.Pick(Language), Saved_Text.Pick(Language).arg(QFileInfo(path).fileName()));
    });
}

void Compare_Report_Controller::Print_Report()
{
    std::optional<report::Report_Content> content = Report_Of_Editor();
    if (!content || !Ask_Title_Block(*content)) return;
    // Shared with the callback below, which may print after this function and its dialog are gone;
    // the printer carries the settings chosen in the dialog.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("kplconfig report"));
    QPrintDialog dialog(printer.get(), &window_);
    if (context_.run_dialog(dialog) != QDialog::Accepted) return;
    Compare_With_Controller_Then(std::move(*content), [printer](const report::Report_Content& compared) {
        report::Print_Report(compared, *printer);
    });
}

}  // namespace ui
