/*
 * Keeps a controller's configuration as a timestamped file, and turns a write plan and its outcome
 * into the values and words of a journal entry. Save_Backup works on the disk and gives back a
 * path; Write_Plan_Record stores such a path beside the registers, which ties the entry to the
 * configuration kept.
 */
#include "journal/Backups.h"

#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Module_Info.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>

namespace journal {

std::optional<QString> Save_Backup(const QString& data_folder, const config::ConfigImage& image, int address,
                                   const QDateTime& time, QString* error, int keep, i18n::Language Language)
{
    QDir history(QDir(data_folder).filePath(QStringLiteral("history")));
    if (!history.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("%1 cannot be made").arg(history.path());
        return std::nullopt;
    }
    // The dash after the address keeps controllers apart in the listing below:
    // "AMF-address-1-*.Kpl" does not match a file of address 12.
    const QString prefix = QStringLiteral("%1-address-%2-").arg(config::Model_Short_Name(image.Is_Auto_Start())).arg(address);
    const QString path = history.filePath(prefix + time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".Kpl"));
    if (!config::Write_Config_File(path, image, error, Language)) return std::nullopt;
    // The oldest of this controller go beyond `keep` (at least one: the one just saved).
    const QStringList saved = history.entryList({prefix + QStringLiteral("*.Kpl")}, QDir::Files, QDir::Name);
    // The timestamp has a fixed width, so name order is time order and the oldest come first. With
    // 5 files and `keep` 3, i + 3 < 5 holds for 0 and 1, and those two go. A `keep` of 0 or less
    // counts as 1.
    for (qsizetype i = 0; i + std::max(1, keep) < saved.size(); ++i) QFile::remove(history.filePath(saved[i]));
    return path;
}

// The write plan as the journal keeps it: each register sent with its old and new word and text.
QJsonObject Write_Plan_Record(const std::vector<config::Write_Step>& plan, const config::ConfigImage& reference,
                         const config::ConfigImage& edited, const QString& backup, const QString& source)
{
    // Field texts by word number, so that each step can look up its own; fields with a negative
    // word have no place here. A word without a text gives an empty string below.
    QHash<int, QString> before, after;
    for (const config::Field_Text& f : config::Describe_Config(reference, i18n::Language::English))
        if (f.word >= 0) before.insert(f.word, f.text);
    for (const config::Field_Text& f : config::Describe_Config(edited, i18n::Language::English))
        if (f.word >= 0) after.insert(f.word, f.text);
    QJsonArray registers;
    for (const config::Write_Step& step : plan) {
        // A step without a value gets no entry, so the array can be shorter than the plan.
        if (!step.value) continue;
        const int word = step.reg - config::First_Register;
        registers.append(QJsonObject{{"register", step.reg}, {"label", config::Word_Label(word, i18n::Language::English)},
                                     {"old", reference.Word(word)}, {"new", int(*step.value)},
                                     {"old_text", before.value(word)}, {"new_text", after.value(word)}});
    }
    return {{"source", source}, {"backup", backup}, {"registers", registers}};
}

QString Write_Result_Text(config::Write_Result result)
{
    switch (result) {
    case config::Write_Result::Written: return QStringLiteral("written");
    case config::Write_Result::Write_Cancelled: return QStringLiteral("stopped: a register was not confirmed");
    case config::Write_Result::Stopped: return QStringLiteral("stopped by Ctrl-C");
    // The results not named above share this text.
    default: return QStringLiteral("not written");
    }
}


}  // namespace journal
