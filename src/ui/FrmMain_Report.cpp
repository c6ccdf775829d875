// "Print / Export PDF...": the commissioning report from the window.
#include "ui/FrmMain.h"

#include "app/Command_Line.h"
#include "config/Editor_Values.h"
#include "config/Module_Info.h"
#include "i18n/Language.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

namespace {
// Makes the commissioning report from the settings now in the editor and saves it as a PDF or
// prints it. Export_Report_Pdf and Print_Report both begin with Report_Of_Editor and stop quietly
// if it returns nothing, because it has already told the user why. The content is gathered before
// a dialog opens, so it does not follow readings that change while the user is choosing.
const i18n::Bilingual Export_Title{"Export the commissioning report", "导出调试报告"};
const i18n::Bilingual Pdf_Filter{"PDF document (*.pdf)", "PDF 文档 (*.pdf)"};
const i18n::Bilingual Saved_Title{"Complete", "完成"};
const i18n::Bilingual Saved_Text{"The report was saved as %1.", "报告已保存为 %1。"};
const i18n::Bilingual Not_Saved{"The report was not saved.", "报告未保存。"};
const i18n::Bilingual Unencodable{"The editor's configuration cannot be reported:", "编辑器中的配置无法生成报告："};
const i18n::Bilingual Editor_Source{"the editor (%1)", "编辑器（%1）"};
}  // namespace

void FrmMain::Connect_Report()
{
    connect(config_manager_->Report_Pdf_Action, &QAction::triggered, this, &FrmMain::Export_Report_Pdf);
    connect(config_manager_->Report_Print_Action, &QAction::triggered, this, &FrmMain::Print_Report);
}

std::optional<report::Report_Content> FrmMain::Report_Of_Editor()
{
    i18n::Language Language = services_.global.Language;
    QString error;
    // The same encoding as for saving and writing, so settings that could not be saved are not
    // reported either.
    const std::optional<config::ConfigImage> image = config::Encode_Editor(editor_->Values(), &error, Language);
    if (!image) {
        services_.prompter.Information(i18n::Error_Title.Pick(Language), Unencodable.Pick(Language) + QLatin1Char('\n') + error);
        return std::nullopt;
    }
    report::Report_Content content;
    content.Language = Language;
    content.tool = QStringLiteral("kplconfig ") + app::Version_Text();
    content.made = Pc_Clock();
    content.access_level = app::Access_Level_Caption(services_.global.AccessLevel, Language);
    content.image = *image;
    // Taken from the encoded settings and not from the connected module, so the report can be made
    // without a link.
    content.model = config::Module_Type_Text(image->Is_Auto_Start(), Language);
    // The label names the file last loaded or saved; the values may have been edited since, hence
    // a source worded as the editor.
    content.source = Editor_Source.Pick(Language).arg(config_manager_->FileLoad_Label->text());
    const monitor::Live_State& live = poll_.State();
    // Version, date, address and readings go in just while an identified module is answering.
    // Otherwise they keep their defaults, so old readings are not reported as current.
    if (live.identified && !live.link_lost) {
        content.version = live.version;
        content.date = live.date;
        content.address = poll_.Address();
        content.live = live;
    }
    return content;
}

void FrmMain::Export_Report_Pdf()
{
    i18n::Language Language = services_.global.Language;
    const std::optional<report::Report_Content> content = Report_Of_Editor();
    if (!content) return;
    QString path = services_.prompter.Save_File_Name(Export_Title.Pick(Language), Pdf_Filter.Pick(Language));
    if (path.isEmpty()) return;
    // "site" becomes "site.pdf", while a name with some other suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QString error;
    if (!report::Save_Report_Pdf(*content, path, &error)) {
        services_.prompter.Information(i18n::Error_Title.Pick(Language), Not_Saved.Pick(Language) + QLatin1Char('\n') + error);
        return;
    }
    services_.prompter.Information(Saved_Title.Pick(Language), Saved_Text.Pick(Language).arg(QFileInfo(path).fileName()));
}

void FrmMain::Print_Report()
{
    const std::optional<report::Report_Content> content = Report_Of_Editor();
    if (!content) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("kplconfig report"));
    // The dialog stores the user's choices in printer through this pointer, so the same object
    // must be passed on to Print_Report.
    QPrintDialog dialog(&printer, this);
    // Cancelling prints nothing and needs no message.
    if (Run_Dialog(dialog) != QDialog::Accepted) return;
    report::Print_Report(*content, printer);
}

}  // namespace ui
