// kpl journal: the changes made to controllers and to the access, as the journal holds them, and
// the check that nothing in it was edited, removed or moved.
#include "main/Kpl_Commands.h"
#include "main/Kpl_Support.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kpl {

int Run_Journal(const Options& options, const QStringList& given)
{
    QStringList args = given;
    // The two flags are taken out first, so that what remains can be walked in pairs of option and
    // value.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    const bool verify = args.removeAll(QStringLiteral("--verify")) > 0;
    std::optional<QDateTime> since;
    std::optional<int> address;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        // value() gives an empty string past the end, so a last option without its value ends in
        // the usage message instead of reading out of range.
        const QString value = args.value(i + 1);
        if (args[i] == QLatin1String("--since") && !value.isEmpty()) {
            // A date alone means the start of that day in local time, and the bound is inclusive:
            // --since 2026-12-14 keeps an entry made at 00:00 that day.
            since = QDateTime::fromString(value, Qt::ISODate);
            if (!since->isValid()) return Usage_Error(Say(options, "--since takes a date, as 2026-12-14 or 2026-12-14T08:00", "--since 需要日期，如 2026-12-14 或 2026-12-14T08:00"));
        } else if (args[i] == QLatin1String("--for-address") && !value.isEmpty()) {
            bool ok = false;
            address = value.toInt(&ok);
            if (!ok) return Usage_Error(QStringLiteral("--for-address takes an address"));
        } else {
            return Usage_Error(Say(options, "journal takes --since DATE, --for-address N, --json and --verify",
                                   "journal 的选项：--since 日期、--for-address 地址、--json、--verify"));
        }
    }
    QString folder;
    if (const int unusable = Open_Data_Folder(options, &folder)) return unusable;
    const journal::Journal journal(folder);
    // The check covers the whole journal. --since, --for-address and --json have no effect on it,
    // though a wrong value for the first two has already been refused.
    if (verify) {
        if (const std::optional<QString> broken = journal.Verify()) return Fail(Say(options, "the journal does not hold: %1", "操作记录不完整：%1").arg(*broken));
        Err() << "kpl: " << Say(options, "the journal holds: %1 entries, none edited, removed or moved", "操作记录完整：共 %1 条，无修改、删除或移动")
                                .arg(journal.Entries().size())
              << Qt::endl;
        return Exit_Ok;
    }
    QJsonArray shown;
    int number = 0;
    for (const QJsonObject& e : journal.Entries()) {
        // Counted before the filters, so that the number is the entry's place in the whole
        // journal: if --since passes over four entries the first one shown is 5, and that is the
        // number kpl restore looks up.
        ++number;
        const QDateTime time = QDateTime::fromString(e.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        if (since && time < *since) continue;
        if (address && e.value(QStringLiteral("address")).toInt() != *address) continue;
        if (json) {
            QJsonObject numbered = e;
            numbered.insert(QStringLiteral("entry"), number);
            shown.append(numbered);
            continue;
        }
        // Eight tab-separated columns. The values are compact JSON, which escapes line breaks, so
        // they cannot split the line.
        Out() << number << '\t' << e.value(QStringLiteral("time")).toString() << '\t' << e.value(QStringLiteral("user")).toString() << '\t'
              << e.value(QStringLiteral("access_level")).toString() << '\t' << e.value(QStringLiteral("port")).toString()
              << ' ' << e.value(QStringLiteral("address")).toInt() << '\t' << e.value(QStringLiteral("action")).toString()
              << ' ' << e.value(QStringLiteral("stage")).toString() << '\t'
              << QString::fromUtf8(QJsonDocument(e.value(QStringLiteral("values")).toObject()).toJson(QJsonDocument::Compact))
              << '\t' << e.value(QStringLiteral("result")).toString() << '\n';
    }
    if (json) Out() << QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Indented));
    Out().flush();
    return Exit_Ok;
}

int Run_Restore(const Options& options, const QStringList& args)
{
    bool ok = false;
    // With no argument value() is empty and toInt() fails, so that case joins the usage message.
    // Refusing numbers below 1 also keeps the index further down from going negative.
    const int number = args.value(0).toInt(&ok);
    if (!ok || number < 1)
        return Usage_Error(Say(options, "restore takes the number of a journal entry (kpl journal lists them), then "
                                        "write-config's options",
                               "restore 需要操作记录的编号（kpl journal 列出），其后为 write-config 的选项"));
    QString folder;
    if (const int unusable = Open_Data_Folder(options, &folder)) return unusable;
    const std::vector<QJsonObject> entries = journal::Journal(folder).Entries();
    // Entries are numbered from 1: number 3 is entries[2]. A number past the end, and an entry
    // whose values hold no backup, both give an empty string and share the message below.
    const QString backup = number <= int(entries.size())
                               ? entries[size_t(number - 1)].value(QStringLiteral("values")).toObject().value(QStringLiteral("backup")).toString()
                               : QString();
    if (backup.isEmpty())
        return Usage_Error(Say(options, "journal entry %1 keeps no configuration (a configuration write's \"before\" does)",
                               "操作记录 %1 没有保存配置（配置写入的“before”条目才有）")
                               .arg(number));
    // The configuration goes back through the normal write: plan, --dry-run, --check-line, read-back,
    // technician level, and a journal entry (and backup) of its own.
    Err() << "kpl: " << Say(options, "restoring %1", "恢复 %1").arg(backup) << Qt::endl;
    // The backup takes the place of the file name and the rest is passed on as given: {"3",
    // "--dry-run"} becomes {backup, "--dry-run"}.
    return Run_Write_Config(options, QStringList{backup} + args.mid(1));
}

}  // namespace kpl
