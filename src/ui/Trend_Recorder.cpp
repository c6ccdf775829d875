/*
 * Passes each live state to the trend page and, while recording, also appends it to a file. The
 * page's record button holds the on/off state: its toggled signal calls Start or Stop, and when
 * opening or writing fails the code unchecks the button, which runs Stop by the same route. The
 * language is asked for afresh through a function at each use.
 */
#include "ui/Trend_Recorder.h"

#include "i18n/Language.h"
#include "monitor/Live_Report.h"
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
// QString::arg fills the lowest-numbered marker first, so the file name goes to %1 and the count
// to %2 although they appear in the opposite order here.
const i18n::Bilingual Recorded_Text{"Recorded %2 row(s) to %1", "已记录 %2 行到 %1"};
}  // namespace

Trend_Recorder::Trend_Recorder(Trend_Page& page, comlink::Prompter& prompter, std::function<i18n::Language()> language,
                               QObject* parent)
    : QObject(parent), page_(page), prompter_(prompter), language_(std::move(language))
{
    connect(page_.Trend_Record_Command, &QPushButton::toggled, this, [this](bool on) {
        if (on) Start();
        else Stop();
    });
}

void Trend_Recorder::Add_Sample(const monitor::Live_State& state, const QDateTime& now)
{
    const monitor::Live_Report report = monitor::Describe_Live_State(state, language_());
    page_.Add_Sample(report, now);
    if (!recording_.Is_Open()) return;
    if (!recording_.Append(report, state.auto_start, state.link_lost, now)) {
        i18n::Language Language = language_();
        // Copied before the button is unchecked, because that runs Stop, which closes the
        // recording.
        const QString error = recording_.Error();
        page_.Trend_Record_Command->setChecked(false);  // closes the file
        prompter_.Information(i18n::Error_Title.Pick(Language), Record_Stopped.Pick(Language) + QLatin1Char('\n') + error);
        return;
    }
    page_.Trend_Record_Label->setText(
        Recording_Text.Pick(language_()).arg(QFileInfo(recording_.Path()).fileName()).arg(recording_.Rows()));
}

void Trend_Recorder::Start()
{
    i18n::Language Language = language_();
    QString path = prompter_.Save_File_Name(Record_Title.Pick(Language), Csv_Filter.Pick(Language));
    // A name typed without a suffix becomes a .csv file; any other suffix is kept.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    if (path.isEmpty() || !recording_.Open(path)) {
        // An empty path means no file was chosen, which needs no message.
        if (!path.isEmpty()) prompter_.Information(i18n::Error_Title.Pick(Language), recording_.Error());
        page_.Trend_Record_Command->setChecked(false);  // nothing is open: only the caption goes back
        return;
    }
    page_.Trend_Record_Label->setText(Recording_Text.Pick(Language).arg(QFileInfo(path).fileName()).arg(0));
}

void Trend_Recorder::Stop()
{
    // Start unchecks the button after a failed or cancelled opening and so lands here; returning
    // leaves the label as it was.
    if (!recording_.Is_Open()) return;
    recording_.Close();
    page_.Trend_Record_Label->setText(Recorded_Text.Pick(language_())
                                                    .arg(QFileInfo(recording_.Path()).fileName())
                                                    .arg(recording_.Rows()));
}

}  // namespace ui
