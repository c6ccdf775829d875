// The trend of the live readings, and their recording to CSV.
#include "ui/FrmMain.h"

#include "i18n/Language.h"
#include "monitor/Live_Report.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Trend_Page.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace ui {

namespace {
const i18n::Bilingual Record_Title{"Record the readings", "记录数据"};
const i18n::Bilingual Csv_Filter{"CSV file (*.csv)", "CSV 文件 (*.csv)"};
const i18n::Bilingual Record_Stopped{"Recording stopped.", "记录已停止。"};
const i18n::Bilingual Recording_Text{"Recording to %1: %2 row(s)", "正在记录到 %1：%2 行"};
// The markers are numbered by meaning, not by position: arg() fills the lowest number first, so
// the file name goes to %1 and the row count to %2, though the English text shows %2 first.
const i18n::Bilingual Recorded_Text{"Recorded %2 row(s) to %1", "已记录 %2 行到 %1"};
}  // namespace

void FrmMain::Connect_Trend()
{
    // Bound to toggled, not clicked, so a setChecked(false) from code also ends in
    // Stop_Recording(), as a user's click does.
    connect(remote_->Trend->Trend_Record_Command, &QPushButton::toggled, this, [this](bool on) {
        if (on) Start_Recording();
        else Stop_Recording();
    });
}

void FrmMain::Add_Trend_Sample()
{
    const monitor::Live_State& state = poll_.State();
    // One report and one time serve both the trend and the CSV row, so the two agree on each
    // sample.
    const monitor::Live_Report report = monitor::Describe_Live_State(state, services_.global.Language);
    const QDateTime now = Pc_Clock();
    remote_->Trend->Add_Sample(report, now);
    if (!recording_.Is_Open()) return;
    if (!recording_.Append(report, state.auto_start, state.link_lost, now)) {
        i18n::Language Language = services_.global.Language;
        // Taken before the button is released: setChecked(false) runs Stop_Recording() at once,
        // which closes the recording.
        const QString error = recording_.Error();
        remote_->Trend->Trend_Record_Command->setChecked(false);  // closes the file
        services_.prompter.Information(i18n::Error_Title.Pick(Language), Record_Stopped.Pick(Language) + QLatin1Char('\n') + error);
        return;
    }
    remote_->Trend->Trend_Record_Label->setText(
        Recording_Text.Pick(services_.global.Language).arg(QFileInfo(recording_.Path()).fileName()).arg(recording_.Rows()));
}

void FrmMain::Start_Recording()
{
    i18n::Language Language = services_.global.Language;
    QString path = services_.prompter.Save_File_Name(Record_Title.Pick(Language), Csv_Filter.Pick(Language));
    // A name typed without a suffix gets one: "log" becomes "log.csv", while "log.txt" stays as it
    // is.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    // An empty path means no file was chosen and passes without a message; only a failed Open() is
    // reported.
    if (path.isEmpty() || !recording_.Open(path)) {
        if (!path.isEmpty()) services_.prompter.Information(i18n::Error_Title.Pick(Language), recording_.Error());
        remote_->Trend->Trend_Record_Command->setChecked(false);  // nothing is open: only the caption goes back
        return;
    }
    remote_->Trend->Trend_Record_Label->setText(Recording_Text.Pick(Language).arg(QFileInfo(path).fileName()).arg(0));
}

void FrmMain::Stop_Recording()
{
    // Start_Recording() also lands here when it releases the button after a failure. Without this
    // check the label would announce a recording that never began.
    if (!recording_.Is_Open()) return;
    recording_.Close();
    remote_->Trend->Trend_Record_Label->setText(Recorded_Text.Pick(services_.global.Language)
                                                    .arg(QFileInfo(recording_.Path()).fileName())
                                                    .arg(recording_.Rows()));
}

}  // namespace ui
