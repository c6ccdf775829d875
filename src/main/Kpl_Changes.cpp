// The kpl commands that change a controller: the configuration write, remote commands, the clock,
// the counters and the address. Each asks for a password first and sends nothing when it is refused.
#include "app/App_State.h"
#include "app/Data_Folder.h"
#include "main/Kpl_Support.h"
#include "journal/Backups.h"

#include "access/Password_Store.h"
#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Config_Writer.h"
#include "config/Editor_Values.h"
#include "config/Field_Input.h"
#include "config/Module_Info.h"
#include "monitor/Live_Report.h"
#include "monitor/Poll_Cycle.h"
#include "monitor/Command_Delivery.h"
#include "monitor/Poll_Pace.h"
#include "monitor/Poll_Requests.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

namespace kpl {

namespace {

using app::Access_Level;

// Whether a file too short to hold every word may be used (read with zeros, said) or is refused.
enum class Short_Files { Taken, Refused };

// The editor's image of a configuration file, by the same road as the window's Load then Write.
std::optional<config::Editor_Values> Load_For_Writing(const QString& path, i18n::Language Language, int* status,
                                                      Short_Files short_files)
{
    const config::Loaded_File loaded = config::Read_Config_File(path, Language);
    if (loaded.image && !loaded.missing_words.empty()) {
        // A cut file reads with zeros where its words are missing: written to a controller those
        // zeros would be set points, so the write needs the user's word for it.
        static const i18n::Bilingual refused{"%1 (give --allow-short to write it all the same)", "%1（确需写入请加 --allow-short）"};
        const QString note = config::Short_File_Note(path, loaded, Language);
        if (short_files == Short_Files::Refused) {
            *status = Usage_Error(refused.Pick(Language).arg(note));
            return std::nullopt;
        }
        Warn(note);
    }
    // An unreadable file is reported as a failure, a file with the wrong signature or content as
    // wrong usage, so the two kinds leave with the status of Fail or of Usage_Error.
    if (!loaded.image) {
        *status = loaded.unreadable ? Fail(loaded.error)
                  : loaded.bad_signature
                      ? Usage_Error(Say(Language, "%1 is not a configuration file (no KPL300 signature)", "%1 不是配置文件（没有 KPL300 标记）").arg(path))
                      : Usage_Error(QStringLiteral("%1: %2").arg(path, loaded.error));
        return std::nullopt;
    }
    // The editor starts from factory values and takes the file's image over them. One value it
    // cannot hold refuses the whole file, since writing the rest would send a configuration that
    // is not the one in the file.
    config::Editor_Values values = config::Factory_Values();
    const QStringList refused = config::EditConfig_Value(values, *loaded.image, Language);
    if (!refused.isEmpty()) {
        *status = Usage_Error(Say(Language, "%1 holds values the editor cannot: %2", "%1 含有编辑器无法容纳的值：%2").arg(path, refused.join("; ")));
        return std::nullopt;
    }
    return values;
}

// Applies KEY=VALUE changes in order; a status other than Exit_Ok (a bad one, named) has been said
// and the values are then not to be used.
int Apply_Changes(const Options& options, config::Editor_Values& values, const QStringList& changes)
{
    for (const QString& change : changes) {
        const qsizetype eq = change.indexOf(QLatin1Char('='));
        // Covers both a missing '=' (-1) and an empty key (0). The split is at the first '=', so
        // "NAME=a=b" sets NAME to "a=b", and "KEY=" hands Set_Field an empty value to judge.
        if (eq <= 0) return Usage_Error(Say(options, "%1: give a change as KEY=VALUE", "%1：修改请写成 键=值").arg(change));
        QString error;
        if (!config::Set_Field(values, change.left(eq), change.mid(eq + 1), &error, options.Language)) return Usage_Error(error);
    }
    // Rules between fields hold once every change is in, whatever order they were given in.
    if (const QString problem = config::Rules_Problem(values, options.Language); !problem.isEmpty()) return Usage_Error(problem);
    return Exit_Ok;
}

// "register  label  old → new  (raw old → raw new)" for every register the plan sends, the values
// as the editor and `diff` show them; a curve's register, which has no text of its own, in words.
void Print_Plan(const std::vector<config::Write_Step>& plan, const config::ConfigImage& reference,
                const config::ConfigImage& edited, i18n::Language Language)
{
    const auto texts_of = [Language](const config::ConfigImage& image) {
        QHash<int, QString> texts;
        // Fields with a negative word belong to no register and are left out. Where several fields
        // share one word, the last one described gives its text.
        for (const config::Field_Text& f : config::Describe_Config(image, Language))
            if (f.word >= 0) texts.insert(f.word, f.text);
        return texts;
    };
    const QHash<int, QString> before = texts_of(reference), after = texts_of(edited);
    for (const config::Write_Step& step : plan) {
        // A step without a value sends no register, so it has no line here; the planned hook in
        // Run_Write_Config leaves such steps out of its list in the same way.
        if (!step.value) continue;
        // The plan counts in register numbers and the image in words from zero, so the first
        // register is word 0.
        const int word = step.reg - config::First_Register;
        Out() << step.reg << "  " << config::Word_Label(word, Language) << "  ";
        // Both images must have a text for the word; with a text on one side only, the line falls
        // back to the raw numbers for both sides.
        if (before.contains(word) && after.contains(word))
            Out() << before[word] << QStringLiteral(" → ") << after[word] << "  (" << reference.Word(word)
                  << QStringLiteral(" → ") << *step.value << ")\n";
        else
            Out() << reference.Word(word) << QStringLiteral(" → ") << *step.value << '\n';
    }
    Out().flush();
}

// Whether a progress bar is on the terminal's current line, unfinished.
bool bar_open = false;

// A message after a bar that did not reach 100 % starts on a line of its own.
void End_Progress_Line()
{
    if (std::exchange(bar_open, false)) Err() << Qt::endl;
}

// Progress on standard error: a bar on a terminal, else one plain line per register.
void Show_Progress(int percent, int reg)
{
    if (Stderr_Is_Terminal()) {
        // Twenty cells of 5 % each, rounded down: 47 % gives 9 '#' and 11 spaces. The carriage
        // return puts each new bar over the last one.
        const int filled = percent / 5;
        Err() << "\r[" << QString(filled, QLatin1Char('#')) << QString(20 - filled, QLatin1Char(' ')) << "] "
              << percent << "% register " << reg << Qt::flush;
        // At 100 % the line is ended right below, so nothing is left for End_Progress_Line to
        // close.
        bar_open = percent < 100;
        if (percent >= 100) Err() << Qt::endl;
    } else {
        Err() << percent << "% register " << reg << Qt::endl;
    }
}

QString Written_List(const QStringList& written, i18n::Language Language)
{
    return written.isEmpty() ? Say(Language, "nothing was written", "未写入任何寄存器")
                             : Say(Language, "written: ", "已写入：") + written.join(", ");
}

// After a write that ended without a good echo: what the module holds in each register of the plan.
void Print_Read_Back(const std::vector<config::Register_Check>& checks, bool damaged, int address, i18n::Language Language)
{
    if (damaged) Err() << "kpl: " << config::Damaged_Echo_Note(Language) << Qt::endl;
    Err() << "kpl: read back from address " << address << ":" << Qt::endl;
    for (const config::Register_Check& c : checks) Err() << "  " << config::Read_Back_Line(c, Language) << Qt::endl;
}

}  // namespace

// Sends a configuration file to the controller. The arguments, the file, the --set changes and the
// encoding are checked first, then come the password, the journal and the port, so a bad file is
// refused before anyone types a password. The write itself is run by Write_AllConfig; the hooks
// below show the plan, save the backup, follow the progress and collect what the final messages
// and the journal need.
int Run_Write_Config(const Options& options, const QStringList& args)
{
    QStringList files = args;
    // The options are taken out wherever they stand, so that what is left at the end must be the
    // file name alone.
    const bool dry_run = files.removeAll(QStringLiteral("--dry-run")) > 0;
    const bool fast = files.removeAll(QStringLiteral("--fast")) > 0;
    const bool allow_short = files.removeAll(QStringLiteral("--allow-short")) > 0;
    const Line_Check line = Take_Line_Check(files);
    QStringList changes;
    // Each round removes one --set with its value, so the next search finds the following one and
    // the changes keep the order they were given in. A --set at the very end has no value and is
    // refused.
    for (qsizetype i = files.indexOf(QStringLiteral("--set")); i >= 0; i = files.indexOf(QStringLiteral("--set"))) {
        if (i + 1 >= files.size()) return Usage_Error(QStringLiteral("--set takes KEY=VALUE"));
        changes << files[i + 1];
        files.remove(i, 2);
    }
    // What still begins with "--" is an option this command does not know, not a file name.
    if (files.size() != 1 || files.first().startsWith(QLatin1String("--")))
        return Usage_Error(QStringLiteral(
            "write-config takes one file name and optionally --dry-run, --fast, --allow-short, --check-line and --shared-line"));
    int status = Exit_Ok;
    std::optional<config::Editor_Values> values =
        Load_For_Writing(files.first(), options.Language, &status, allow_short ? Short_Files::Taken : Short_Files::Refused);
    if (!values) return status;
    // The changes are made to the values in memory; the file itself stays as it is. The test
    // relies on Exit_Ok being zero.
    if (const int bad = Apply_Changes(options, *values, changes)) return bad;
    QString error;
    const std::optional<config::ConfigImage> edited = config::Encode_For_Writing(*values, &error, options.Language);
    if (!edited) return Usage_Error(error);

    // Filled in by Require_Access; the journal is opened with it, and it decides further down
    // whether the write runs as superuser.
    Access_Level level = Access_Level::None;
    if (const int refused = Require_Access(options, Access_Level::Technician, Say(options, "writing a configuration", "写入配置"),
                                           &level))
        return refused;
    std::optional<Change_Journal> journal = Open_Change_Journal(options, level);
    if (!journal) return Exit_Failure;
    // Until the controller has been read, the journal names the model the file is for; the planned
    // hook puts the controller's own model in its place.
    journal->context.model = config::Model_Short_Name(values->auto_start);
    Session session;
    if (const int open_status = Open_Session(options, session)) return open_status;
    if (const int shared = Check_Line(session, line)) return shared;

    if (fast)
        session.line.Set_Fast_Write(true,
                                    app::Load_Tool_Settings(app::Data_Folder(options.data_dir)).fast_write_settle_ms);
    // Ctrl-C only sets this flag. The writer asks for it through hooks.cancelled, so a stop takes
    // effect at the points where the writer asks, and the code after the write still runs to
    // journal and report how far it got.
    bool interrupted = false;
    On_Interrupt(qApp, [&interrupted] { interrupted = true; });
    QStringList written;
    QList<int> to_send;  // the registers of the plan not yet confirmed, in order
    int last_reg = 0;
    config::Write_Hooks hooks;
    bool unrecorded = false;  // the journal or the backup could not be written: nothing was sent
    // Called with the plan and the configuration read from the controller, before any register is
    // written. Returning false holds the write back, which serves a dry run, an empty plan, and a
    // failed backup or journal entry alike; `unrecorded` tells the last two apart from the others.
    hooks.planned = [&](const std::vector<config::Write_Step>& plan, const config::ConfigImage& reference) {
        Warn(config::Shared_Line_Note(options.Language));
        Print_Plan(plan, reference, *edited, options.Language);
        for (const config::Write_Step& step : plan)
            if (step.value) to_send << step.reg;
        // The plan is printed by now, so a dry run shows just what a real write would send, and
        // makes neither a backup nor a "before" entry.
        if (dry_run || to_send.isEmpty()) return false;
        // Before anything goes out: the controller's configuration as read is kept, and the write
        // is journaled register by register.
        QString error;
        // The backup goes into the folder that holds the journal, and the number of backups to
        // keep comes from the settings in that same folder.
        const QString folder = QFileInfo(journal->journal.Path()).path();
        const std::optional<QString> backup =
            journal::Save_Backup(folder, reference, options.address, QDateTime::currentDateTime(), &error,
                                 app::Load_Tool_Settings(folder).backups_kept, options.Language);
        if (!backup) {
            Err() << "kpl: " << Say(options, "the configuration was not written: its backup failed: %1", "未写入配置：备份失败：%1").arg(error) << Qt::endl;
            unrecorded = true;
            return false;
        }
        // The record is made after the backup because it names the backup file. It also carries
        // the old and new configuration, so a write broken off halfway can still be traced from
        // the journal.
        journal->context.model = config::Model_Short_Name(reference.Is_Auto_Start());
        if (!journal->Record(QStringLiteral("write-config"), QStringLiteral("before"),
                             journal::Write_Plan_Record(plan, reference, *edited, *backup, files.first()), {})) {
            unrecorded = true;
            return false;
        }
        return true;
    };
    // The progress follows the registers sent, evenly: one step each.
    qsizetype planned = 0;
    // Called for each register confirmed. Moving it from to_send to `written` keeps the two lists
    // a division of the plan into what is done and what is still open, which the journal and the
    // messages after the write rely on.
    hooks.written = [&](int reg, uint16_t value) {
        last_reg = reg;
        // The size of the plan is taken at the first confirmed register, before anything is
        // removed from to_send. With 4 registers the bar then goes 25, 50, 75, 100; the max keeps
        // a zero out of the division, and the min holds the figure at 100 if more registers are
        // reported than were planned.
        if (written.isEmpty()) planned = to_send.size();
        to_send.removeOne(reg);
        written << QStringLiteral("%1=%2").arg(reg).arg(value);
        Show_Progress(int(std::min<qsizetype>(100, 100 * written.size() / std::max<qsizetype>(1, planned))), reg);
    };
    hooks.cancelled = [&interrupted] { return interrupted; };
    // Follows the module when the write changes its address, so that later messages name the
    // address it answers at; options.address keeps the one the write began with.
    int address = options.address;
    hooks.address_written = [&address, &options](int new_address) {
        address = new_address;
        Err() << "kpl: " << Say(options, "the module now answers at address %1", "模块现在在地址 %1 应答").arg(new_address) << Qt::endl;
    };
    // A write whose echo is missing or damaged counts when the module, read back, holds the value.
    hooks.go_on_when_taken = true;
    bool said_damaged = false;
    hooks.taken_without_echo = [&](int reg, uint16_t value, bool damaged) {
        // The explanation of damaged echoes is given once per write, however many registers are
        // hit; the line after it is given for each register.
        if (damaged && !std::exchange(said_damaged, true))
            Err() << "kpl: " << config::Damaged_Echo_Note(options.Language) << Qt::endl;
        Err() << "kpl: register " << reg << ": " << (damaged ? "damaged echo" : "no echo") << "; read back from address "
              << address << ": the module took " << value << Qt::endl;
    };
    // Set once the read-back has been printed. The message for a write that stopped at a register
    // then leaves out the list of written registers, as the read-back already shows more than
    // that.
    bool read_back = false;
    hooks.read_back = [&](const std::vector<config::Register_Check>& checks, bool damaged) {
        read_back = true;
        Print_Read_Back(checks, damaged, address, options.Language);
    };

    const bool superuser = level == Access_Level::Superuser;
    // Each register not confirmed is sent once more (nobody is there to answer Retry/Cancel).
    hooks.retry = [](int failures, const comlink::Transaction_Result&) { return failures == 1; };
    using Outcome = std::pair<config::Write_Result, comlink::Transaction_Result>;
    // Write_AllConfig reports its end through a callback, and Await turns that into a plain return
    // value. The last transaction travels with the result because the link failures below are
    // explained from it.
    const auto [result, last] = Await<Outcome>(
        [&](auto done) {
            config::Write_AllConfig(session.line, options.address, *edited, values->auto_start, superuser, hooks,
                                    [done](config::Write_Result r, const comlink::Transaction_Result& t) { done(Outcome{r, t}); });
        },
        Outcome{config::Write_Result::Stopped, {}});
    End_Progress_Line();
    // The hook's false looks the same to the writer as a dry run, so the result alone cannot show
    // that the backup or the journal failed. This test has to come before the switch, where a
    // write that was merely planned counts as success.
    if (unrecorded) return Exit_Failure;
    // Both lists are empty when the write ended before it had a plan with something to send, for
    // instance when no controller answered; there is then no "after" entry.
    if (!to_send.isEmpty() || !written.isEmpty()) {
        // What went out and how it ended; a journal that cannot take it now is said, the write is done.
        QJsonArray taken;
        for (const QString& w : written) taken.append(w);
        // Of a plan with registers 10, 11 and 12 that stopped after the first, "written" holds
        // "10=5", say, and "not_confirmed" holds 11 and 12. The unconfirmed ones may still have
        // reached the module, which is why they are not called unwritten.
        journal->Record(QStringLiteral("write-config"), QStringLiteral("after"),
                        QJsonObject{{"written", taken}, {"not_confirmed", QJsonArray::fromVariantList(QVariantList(to_send.begin(), to_send.end()))}},
                        journal::Write_Result_Text(result));
    }
    // Each result has its own message and exit status. There is no default case, so a compiler can
    // point out a result added later that is not handled here.
    switch (result) {
    case config::Write_Result::Check_Read_Failed:
        return Link_Failure(options, last, "no controller answers at %1", "%1没有控制器应答");
    case config::Write_Result::Type_Mismatch:
        Err() << "kpl: " << config::Type_Mismatch_Text(options.Language) << " (the file is for the "
              << config::Model_Short_Name(values->auto_start) << " model)" << Qt::endl;
        return Exit_Model_Mismatch;
    case config::Write_Result::Reference_Read_Failed:
        return Link_Failure(options, last, "no valid configuration block from the controller at %1",
                            "%1的控制器没有有效的配置块");
    case config::Write_Result::Write_Cancelled:
        // What was written is what the read-back above shows, not only what was echoed.
        return Fail(Say(options, "register %1 was not confirmed, also after a retry; the write stopped there%2", "寄存器 %1 重试后仍未确认，写入在此停止%2")
                        .arg(to_send.value(0))
                        .arg(read_back ? QString() : QStringLiteral("; ") + Written_List(written, options.Language)));
    case config::Write_Result::Stopped:
        return Fail(Say(options, "stopped by Ctrl-C after register %1; %2", "在寄存器 %1 之后被 Ctrl-C 停止；%2").arg(last_reg).arg(Written_List(written, options.Language)));
    // Reached by a dry run and by an empty plan, both of them successes. to_send tells them apart:
    // after a dry run it still holds the registers that would have been sent.
    case config::Write_Result::Planned_Only:
        if (to_send.isEmpty())
            Err() << "kpl: " << Say(options, "the controller already holds this configuration: nothing to write", "控制器中已是该配置：无需写入")
                  << Qt::endl;
        return Exit_Ok;
    case config::Write_Result::Written:
        Err() << "kpl: " << Written_List(written, options.Language) << Qt::endl;
        return Exit_Ok;
    }
    return Exit_Failure;
}

// Changes fields in a configuration file. It works on the file alone: no port is opened and no
// password is asked for. The result goes back to the same file unless --output names another.
int Run_Set(const Options& options, const QStringList& args)
{
    QStringList rest = args;
    QString output;
    if (const qsizetype i = rest.indexOf(QStringLiteral("--output")); i >= 0) {
        if (i + 1 >= rest.size()) return Usage_Error(QStringLiteral("--output takes a file name"));
        output = rest[i + 1];
        rest.remove(i, 2);
    }
    // A file name and at least one change are required, so --output alone cannot be used to copy a
    // file.
    if (rest.size() < 2) return Usage_Error(Say(options, "set takes FILE.Kpl KEY=VALUE... [--output OUT.Kpl]", "set 的用法：文件.Kpl 键=值... [--output 输出.Kpl]"));
    const QString path = rest.takeFirst();
    int status = Exit_Ok;
    // A cut file is accepted here with a warning, where write-config refuses it without
    // --allow-short: nothing goes to a controller. The zeros read for its missing words are then
    // among the values being edited.
    std::optional<config::Editor_Values> values = Load_For_Writing(path, options.Language, &status, Short_Files::Taken);
    if (!values) return status;
    if (const int bad = Apply_Changes(options, *values, rest)) return bad;  // nothing is saved
    QString error;
    const std::optional<config::ConfigImage> image = config::Encode_Editor(*values, &error, options.Language);
    if (!image) return Usage_Error(error);
    // The one place where the disk is written. It is reached after every change, the rules between
    // fields and the encoding have passed, so an error in the last change leaves the file as it
    // was.
    if (!config::Write_Config_File(output.isEmpty() ? path : output, *image, &error, options.Language)) return Fail(error);
    return Exit_Ok;
}

// Prints fields of a configuration file, one "key, tab, text" line per key or one JSON object. The
// texts come straight from the file's image, without going through the editor's values as `set`
// does.
int Run_Get(const Options& options, const QStringList& args)
{
    QStringList rest = args;
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    if (rest.size() < 2) return Usage_Error(Say(options, "get takes FILE.Kpl KEY... [--json]", "get 的用法：文件.Kpl 键... [--json]"));
    const std::optional<config::ConfigImage> image = Read_Config_File(rest.first(), options.Language);
    if (!image) return Exit_Failure;
    // Lines are collected and printed at the end, so an unknown key among good ones gives an error
    // and no partial output.
    QStringList lines;
    QJsonObject object;  // --json: each key with the text `get` prints
    for (const QString& key : rest.mid(1)) {
        QString error;
        const std::optional<QString> text = config::Field_Text_Of(*image, key, options.Language, &error);
        if (!text) return Usage_Error(error);
        lines << key + QLatin1Char('\t') + *text;
        // A key given twice is printed twice as plain lines but appears once in the object, which
        // also keeps its keys sorted rather than in the order asked for.
        object.insert(key, *text);
    }
    // Indented JSON ends in a newline of its own, so none is added.
    if (json) Out() << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    else
        for (const QString& line : lines) Out() << line << '\n';
    Out().flush();
    return Exit_Ok;
}

namespace {

// A live session on an identified module, for the commands that go through the poll.
struct Live_Session {
    // The session must stay declared before the poll: the poll is built on its line, and members
    // are destroyed in reverse order, so the poll goes first.
    Session session;
    monitor::Poll_Cycle poll{session.line};
};

// Opens the port, checks the line as asked and then identifies the module, ending at the first
// step that fails. Each of these calls gives zero for success, and its other values are passed on
// as the exit status.
int Connect_Live(const Options& options, Live_Session& live, const Line_Check& line = {})
{
    if (const int status = Open_Session(options, live.session)) return status;
    if (const int shared = Check_Line(live.session, line)) return shared;
    return Connect_Module(options, live.poll);
}


// Writes queued counter registers on the next tick, whose measurement read then gives the counter
// back, and says what the module took: the read-back decides, also when an echo was missing or
// damaged. `shown` is the counter as the module now shows it.
int Write_Counter_Unjournaled(const Options& options, Live_Session& live, monitor::Counter counter,
                              std::vector<maintenance::Register_Write> writes, const QString& what);

// Puts the journal around a counter write: a "before" entry with the old and the new text, the
// write itself, then an "after" entry with what the module shows. The module must be connected
// already, as the old value, model and version are taken from the poll's state.
int Write_Counter(const Options& options, Access_Level level, Live_Session& live, monitor::Counter counter,
                  std::vector<maintenance::Register_Write> writes, const QString& what, const QString& new_text)
{
    monitor::Poll_Cycle& poll = live.poll;
    const auto shown = [&] { return monitor::Counter_Text(poll.State(), counter); };
    // Journaled before it goes out, with the value it replaces; no journal, no write.
    std::optional<Change_Journal> journal = Open_Change_Journal(options, level);
    if (!journal) return Exit_Failure;
    journal->context.model = config::Model_Short_Name(poll.State().auto_start);
    journal->context.version = poll.State().version;
    journal->context.date = poll.State().date;
    const QString action = monitor::Counter_Action(counter);
    // Has to be taken now: shown() reads the poll's state anew at each call, and the tick that
    // writes the counter also brings in its new value.
    const QString old_text = shown();
    if (!journal->Record(action, QStringLiteral("before"), QJsonObject{{"old", old_text}, {"new", new_text}}, {}))
        return Exit_Failure;
    // Passes the status through unchanged, so it can wrap a return. "new" is what was asked for
    // and "shown" what the module now holds; after a refused write the two differ, and "shown"
    // equals "old" if nothing moved.
    const auto journaled = [&](int status) {
        journal->Record(action, QStringLiteral("after"), QJsonObject{{"old", old_text}, {"new", new_text}, {"shown", shown()}},
                        status == Exit_Ok ? QStringLiteral("taken") : QStringLiteral("failed"));
        return status;
    };
    return journaled(Write_Counter_Unjournaled(options, live, counter, std::move(writes), what));
}

// Runs one poll step that sends the writes and reads the counter back, catching both results
// through signals. The exit status follows the read-back, and the echo only shapes the wording.
int Write_Counter_Unjournaled(const Options& options, Live_Session& live, monitor::Counter counter,
                              std::vector<maintenance::Register_Write> writes, const QString& what)
{
    monitor::Poll_Cycle& poll = live.poll;
    const auto shown = [&] { return monitor::Counter_Text(poll.State(), counter); };
    bool damaged = false;
    // Stays empty when the poll never got as far as a read-back, which is told apart from a
    // read-back without an answer (Unknown).
    std::optional<std::pair<monitor::Read_Back, bool>> read_back;
    const QMetaObject::Connection written =
        QObject::connect(&poll, &monitor::Poll_Cycle::Counter_Written, [&](monitor::Counter, bool complete) {
            // Asked for inside the signal, while the last echo is still that of the counter write
            // and not of a later exchange. A complete write has nothing to explain.
            damaged = !complete && poll.Last_Echo_Damaged();
        });
    const QMetaObject::Connection checked = QObject::connect(
        &poll, &monitor::Poll_Cycle::Counter_Read_Back,
        [&](monitor::Counter, monitor::Read_Back verdict, bool complete) { read_back = {verdict, complete}; });
    Warn(config::Shared_Line_Note(options.Language));  // like every register write, to address 0
    poll.Queue_Counter(counter, std::move(writes));
    Run_Poll_Step(poll, &monitor::Poll_Cycle::Tick);
    // Both lambdas hold references to locals of this function, while the poll lives on in the
    // caller. Left connected, a later step would write into variables that are gone.
    QObject::disconnect(written);
    QObject::disconnect(checked);
    if (damaged) Err() << "kpl: " << config::Damaged_Echo_Note(options.Language) << Qt::endl;
    if (!read_back)
        return Fail(Say(options, "%1 was not written: the controller at %2 did not answer (%3)", "%1 未写入：%2 的控制器没有应答（%3）")
                        .arg(what, Where(options), poll.Link_Lost_Reason()));
    // Two separate facts: the verdict comes from the value read back, `complete` from the echoes.
    // A write that was confirmed but reads back another value is a failure; one without a good
    // echo that reads back right is a success with a note.
    const auto [verdict, complete] = *read_back;
    const QString confirmed = complete ? Say(options, "confirmed", "已确认") : Say(options, "not confirmed", "未确认");
    switch (verdict) {
    case monitor::Read_Back::Unknown:
        return Fail(Say(options, "%1 was %2; whether the controller at %3 took it is unknown: no reply to the read-back (%4)", "%1 %2；%3 的控制器是否接受未知：回读无应答（%4）")
                        .arg(what, confirmed, Where(options), poll.Link_Lost_Reason()));
    case monitor::Read_Back::Not_Taken:
        return Fail(Say(options, "%1 was %2, but the controller at %3 shows %4 after the write: not taken", "%1 %2，但写入后 %3 的控制器显示 %4：未接受")
                        .arg(what, confirmed, Where(options), shown()));
    case monitor::Read_Back::Taken: break;
    }
    if (!complete)
        Err() << "kpl: " << what << " was not confirmed by an echo, but the controller at " << Where(options)
              << " reads back " << shown() << ": taken" << Qt::endl;
    // The counter goes to standard output and the remarks to standard error, so a script that
    // reads the output gets the value alone.
    Out() << shown() << Qt::endl;
    return Exit_Ok;
}

}  // namespace

// Sends one remote command, trying for the link until the expiry has passed. Work is cut into
// steps that run from the event loop: `step` starts one, the handler of Finished judges it, and
// `finish` sets the exit status and leaves the loop. An entry is journaled before the port is
// opened, and another on each way out after that.
int Run_Command(const Options& options, const QStringList& args)
{
    const monitor::Named_Command* command = nullptr;
    // Exactly one argument is accepted. The pointer refers to the entry in the command table
    // itself, so it stays valid for the lambdas below.
    for (const monitor::Named_Command& c : monitor::Named_Commands)
        if (args.size() == 1 && args.first() == QLatin1String(c.name)) command = &c;
    if (!command)
        return Usage_Error(QStringLiteral("command takes one of: start stop emergency-stop reset test-run inhibit-load "
                                          "cancel-inhibit-load auto manual"));
    Access_Level level = Access_Level::None;
    if (const int refused = Require_Access(options, Access_Level::Operator, Say(options, "a remote command", "远程命令"), &level))
        return refused;
    std::optional<Change_Journal> journal = Open_Change_Journal(options, level);
    if (!journal || !journal->Record(QStringLiteral("command"), QStringLiteral("before"),
                                     QJsonObject{{"command", QLatin1String(command->name)}}, {}))
        return Exit_Failure;
    // What became of it: its fate once it was given to the session, else why it was not.
    std::optional<monitor::Command_Fate> fate;
    QString not_given = QStringLiteral("not sent");
    // Every return from here on goes through this, so the "before" entry gets its "after". The
    // fate wins once there is one; until then not_given holds the latest reason for sending
    // nothing.
    const auto journaled = [&](int status) {
        journal->Record(QStringLiteral("command"), QStringLiteral("after"), QJsonObject{{"command", QLatin1String(command->name)}},
                        fate ? monitor::Fate_Text(*fate) : not_given);
        return status;
    };
    Live_Session live;
    // Just the port is opened here, where the counter commands use Connect_Live and give up at the
    // first failure. Finding the module is left to the steps, which can try again until the
    // expiry.
    if (const int status = Open_Session(options, live.session)) return journaled(status);
    monitor::Poll_Cycle& poll = live.poll;
    poll.Set_Language(options.Language);
    poll.Set_Address(options.address);
    poll.reopen_port = [&live] { return live.session.Reopen(); };
    const QString name = QLatin1String(command->name);

    // The command goes out only while the link is up, at most Default_Command_Expiry_Ms after kpl
    // started: a link that is not there by then means nothing is sent, ever. One step a second, each
    // a whole transaction sequence; its end (Finished) decides what comes next.
    constexpr int expiry = monitor::Poll_Cycle::Default_Command_Expiry_Ms;
    // Time is counted from here, with the password given and the port open, so slow typing does
    // not use up the expiry.
    QElapsedTimer since;
    since.start();
    monitor::Command_Delivery delivery(poll);
    // `queued` says the delivery has accepted the command. The other two tell the Finished handler
    // which kind of step has just ended; a step sets one of them at most, and the handler clears
    // it as it reads it.
    bool queued = false, learning = false, connecting = false;
    std::function<void()> step;
    std::optional<int> status;
    // The first status stands. Later calls change nothing, so an interrupt and the end of a step
    // cannot replace each other's result.
    const auto finish = [&](int s) {
        if (status) return;
        status = s;
        QCoreApplication::exit(s);
    };
    QObject::connect(&delivery, &monitor::Command_Delivery::Ended, [&](int, monitor::Command_Fate ended) { fate = ended; });
    const auto not_sent = [&] {
        not_given = QStringLiteral("not sent: no link to the controller in time");
        return Fail(Say(options, "%1 was not sent: no link to the controller at %2 within %3 s (%4)", "%1 未发送：%3 秒内未能连接 %2 的控制器（%4）")
                        .arg(name, Where(options))
                        .arg(expiry / 1000)
                        .arg(poll.Link_Lost_Reason()));
    };
    // Command numbers are one above the coil they act on, hence the - 1. Both sides depend on the
    // model, so this has a meaning only once the module has been identified; `step` asks after
    // that.
    const auto inhibit = [&] {
        return monitor::Command_Of_Button(command->button, poll.State().auto_start) - 1 ==
               monitor::Inhibit_Load_Coil(poll.State().auto_start);
    };
    // The delivery gets what is left of the expiry, not a fresh one: of 10000 ms with 4000 gone it
    // would be given 6000. At least 1 ms is passed on, since a learning step may have used up the
    // rest. Zero from Give means the command was not accepted.
    const auto give = [&] {
        return delivery.Give(command->button, std::max<int>(1, expiry - static_cast<int>(since.elapsed()))) != 0;
    };
    // Each step's end: the learnt inhibit-load state, the command's fate.
    QObject::connect(&poll, &monitor::Poll_Cycle::Finished, [&] {
        if (status) return;
        // A step that got somewhere is followed at once by the next; a failed one waits for the pace.
        if (std::exchange(connecting, false)) {
            // The next step is queued with a zero timer because this runs inside the poll's own
            // signal; the other receivers of Finished get their turn before a new step begins.
            if (poll.Module_Found()) QTimer::singleShot(0, step);
            return;
        }
        if (std::exchange(learning, false)) {
            // The state is not known without a link. `learning` is cleared already and nothing is
            // queued, so the next paced step asks the module again.
            if (poll.State().link_lost) return;
            const bool want_on = name == QLatin1String("inhibit-load");
            // Sending the toggle now would switch it the wrong way. With the load already
            // inhibited, "inhibit-load" therefore ends here as a success, and so does
            // "cancel-inhibit-load" when it is off.
            if (poll.State().inhibit_load_on == want_on) {
                Err() << "kpl: inhibit-load is already " << (want_on ? "on" : "off") << "; nothing sent" << Qt::endl;
                not_given = QStringLiteral("not sent: inhibit-load is already ") + (want_on ? "on" : "off");
                return finish(Exit_Ok);
            }
            // If the delivery does not accept it, `queued` stays false and the next paced step
            // starts over with learning, as the state may have changed by then.
            queued = give();
            if (queued) QTimer::singleShot(0, step);
            return;
        }
        // Without a fate the command is still waiting in the delivery, and the next paced step
        // gives it another chance to go out.
        if (!fate) return;
        // Any fate other than these two means the command did not go out. Not_Confirmed is kept
        // apart, because a command without a confirmation may well have been carried out.
        if (*fate != monitor::Command_Fate::Sent && *fate != monitor::Command_Fate::Not_Confirmed) return finish(not_sent());
        if (*fate == monitor::Command_Fate::Not_Confirmed) return finish(Fail(Say(options, "%1 was not confirmed by the controller at %2", "%2 的控制器未确认 %1").arg(name, Where(options))));
        Err() << "kpl: " << name << " sent to the " << config::Model_Short_Name(poll.State().auto_start) << " module at "
              << Where(options) << Qt::endl;
        finish(Exit_Ok);
    });
    // Does the one thing that is due: connect, learn the inhibit-load state, or send. It can be
    // called by the pace and by the zero timers alike, as it does nothing while the poll is busy
    // or the outcome is settled.
    step = [&] {
        if (poll.Busy() || status) return;
        // Tested here just while the command is not queued. From then on the delivery keeps the
        // time it was given and reports through the fate.
        if (!queued && since.elapsed() >= expiry) return finish(not_sent());
        if (!poll.Module_Found()) {
            connecting = true;
            return poll.Connect();
        }
        if (!queued && inhibit()) {
            // Inhibit-load toggles: first learn from the module which way it stands.
            learning = true;
            return poll.Tick();
        }
        // Queued first and ticked right after, so the command can go out in this same step. When
        // the delivery refuses, the tick still runs, and the next step tries again.
        if (!queued) queued = give();
        poll.Tick();
    };
    // Ctrl-C: says how far it got, in the time it took, not the expiry's.
    On_Interrupt(qApp, [&] {
        const qint64 seconds = since.elapsed() / 1000;
        not_given = QStringLiteral("not sent: stopped by Ctrl-C");
        // With a step under way the command may already be on the wire, so neither "sent" nor "not
        // sent" would be true. Queued but between steps, it has not gone out, and the message
        // below holds.
        if (queued && poll.Busy()) {
            not_given = QStringLiteral("unknown: stopped by Ctrl-C while it was being sent");
            return finish(Fail(Say(options, "stopped by Ctrl-C after %1 s while %2 was being sent: whether the controller "
                                            "at %3 took it is unknown",
                                   "发送 %2 时于 %1 秒后被 Ctrl-C 停止：%3 的控制器是否接受未知")
                                   .arg(seconds)
                                   .arg(name, Where(options))));
        }
        finish(Fail(Say(options, "%1 was not sent: stopped by Ctrl-C after %2 s", "%1 未发送：%2 秒后被 Ctrl-C 停止").arg(name).arg(seconds)));
    });
    // At the poll's pace; a step that got somewhere is followed at once by the next (above).
    monitor::Poll_Pace pace([&] { return poll.Busy(); }, [&] { step(); });
    QObject::connect(&poll, &monitor::Poll_Cycle::Finished, &pace, &monitor::Poll_Pace::Round_Ended);
    // The pace starts from inside the event loop: QCoreApplication::exit has no effect before exec
    // is running, so a `finish` called earlier would be lost and the loop would never end.
    QTimer::singleShot(0, [&] { pace.Start(); });
    QCoreApplication::exec();
    // The status is empty if something other than `finish` ended the loop; that counts as a
    // failure.
    return journaled(status.value_or(Exit_Failure));
}

int Run_Set_Clock(const Options& options, const QStringList& given)
{
    QStringList args = given;
    const Line_Check line = Take_Line_Check(args);
    QDateTime target = QDateTime::currentDateTime();
    if (args.size() == 2 && args[0] == QLatin1String("--time")) {
        // Text in another form and days that do not exist, such as February 30, both give an
        // invalid time and are refused.
        target = QDateTime::fromString(args[1], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!target.isValid()) return Usage_Error(QStringLiteral("--time takes \"YYYY-MM-DD HH:MM:SS\""));
    } else if (!args.isEmpty()) {
        return Usage_Error(Say(options, "set-clock takes --time \"YYYY-MM-DD HH:MM:SS\" or nothing for the PC's time", "set-clock 的用法：--time \"YYYY-MM-DD HH:MM:SS\"，或不带参数使用电脑时间"));
    }
    // Called for its range check alone, and the registers it returns are dropped: they would be
    // out of date by the time they are sent.
    if (!maintenance::Clock_Writes(target))
        return Usage_Error(Say(options, "the module's clock holds the years 2000 to 2099 only", "模块时钟只能保存 2000 至 2099 年"));
    Access_Level level = Access_Level::None;
    if (const int refused = Require_Access(options, Access_Level::Technician, Say(options, "setting the clock", "设置时钟"), &level))
        return refused;
    Live_Session live;
    if (const int status = Connect_Live(options, live, line)) return status;
    // The clock runs on while the writes go out: each is taken from the target moved on by the time passed.
    QElapsedTimer since;
    since.start();
    live.poll.clock = [&] { return target.addMSecs(since.elapsed()); };
    // The list of writes is empty because the clock's registers are made at sending time from
    // poll.clock, set just above. The text given for the journal is the target as asked for.
    return Write_Counter(options, level, live, monitor::Counter::Clock, {}, Say(options, "the clock", "时钟"),
                         target.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

int Run_Set_Run_Time(const Options& options, const QStringList& given)
{
    QStringList args = given;
    const Line_Check line = Take_Line_Check(args);
    static const QRegularExpression form(QStringLiteral("^([0-9]+):([0-9]{1,2})$"));
    // A default match has no match in it, so a wrong number of arguments and a wrong form are
    // caught by the same test below.
    const QRegularExpressionMatch m = args.size() == 1 ? form.match(args.first()) : QRegularExpressionMatch();
    // "1250:30" is split into hours "1250" and minutes "30". The pattern limits only the number of
    // minute digits, so "10:75" gets this far, and Run_Time_Writes has to decide on the ranges.
    const auto writes = m.hasMatch() ? maintenance::Run_Time_Writes(m.captured(1), m.captured(2)) : std::nullopt;
    if (!writes)
        return Usage_Error(QStringLiteral("set-run-time takes H:MM, hours up to %1 and minutes up to %2")
                               .arg(maintenance::Max_Run_Hours)
                               .arg(maintenance::Max_Minutes));
    Access_Level level = Access_Level::None;
    if (const int refused = Require_Access(options, Access_Level::Technician, Say(options, "setting the run time", "设置运行时间"), &level))
        return refused;
    Live_Session live;
    if (const int status = Connect_Live(options, live, line)) return status;
    return Write_Counter(options, level, live, monitor::Counter::Run_Time, *writes, Say(options, "the run time", "运行时间"), args.first());
}

int Run_Set_Energy(const Options& options, const QStringList& given)
{
    QStringList args = given;
    const Line_Check line = Take_Line_Check(args);
    static const QRegularExpression form(QStringLiteral("^[0-9]+$"));
    // The count is tested first, so args.first() is not reached on an empty list. The pattern
    // takes digits alone: a sign, a decimal point or a space is refused here, and a number that is
    // too large by Energy_Writes.
    const auto writes = args.size() == 1 && form.match(args.first()).hasMatch() ? maintenance::Energy_Writes(args.first())
                                                                                : std::nullopt;
    if (!writes)
        return Usage_Error(Say(options, "set-energy takes a whole number of kWh up to %1", "set-energy 需要不超过 %1 的整数 kWh").arg(maintenance::Max_Energy_Kwh));
    Access_Level level = Access_Level::None;
    if (const int refused = Require_Access(options, Access_Level::Technician, Say(options, "setting the energy counter", "设置电能计数"), &level))
        return refused;
    Live_Session live;
    if (const int status = Connect_Live(options, live, line)) return status;
    return Write_Counter(options, level, live, monitor::Counter::Energy, *writes, Say(options, "the energy counter", "电能计数"), args.first());
}

// Gives the module a new address and finds out whether it took it by reading at the new address,
// then at the old one. It works with single reads and writes rather than the poll, because the
// address it talks to changes on the way.
int Run_Set_Address(const Options& options, const QStringList& given)
{
    QStringList args = given;
    const Line_Check line = Take_Line_Check(args);
    bool ok = false;
    // `ok` stays false when the number of arguments is wrong, and toInt clears it for text that is
    // not a whole number, so one test covers both.
    const int address = args.size() == 1 ? args.first().toInt(&ok) : 0;
    if (!ok || !config::Is_Module_Address(address))
        return Usage_Error(Say(options, "set-address takes %1 to %2", "set-address 的取值为 %1 至 %2").arg(config::Min_Module_Address).arg(config::Max_Module_Address));
    Access_Level level = Access_Level::None;
    if (const int refused = Require_Access(options, Access_Level::Technician, Say(options, "setting the address", "设置地址"), &level))
        return refused;
    std::optional<Change_Journal> journal = Open_Change_Journal(options, level);
    if (!journal) return Exit_Failure;
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    if (const int shared = Check_Line(session, line)) return shared;
    comlink::Transaction_Result read;
    // The module must answer at its present address before anything is written. Otherwise silence
    // at both addresses afterwards could not be told from a module that was never there. The block
    // read is not used further.
    if (!Read_Block(session, options.address, config::Block_Read::Full, &read))
        return Link_Failure(options, read, "no controller answers at %1", "%1没有控制器应答");
    const QJsonObject change{{"old", options.address}, {"new", address}};
    // Recorded after that first read, so an attempt that found no controller leaves no entry, and
    // before the write, so a failing journal stops it.
    if (!journal->Record(QStringLiteral("set-address"), QStringLiteral("before"), change, {})) return Exit_Failure;
    const auto journaled = [&](int status) {
        journal->Record(QStringLiteral("set-address"), QStringLiteral("after"), change,
                        status == Exit_Ok ? QStringLiteral("taken") : QStringLiteral("failed"));
        return status;
    };
    // The address register is written as the configuration write writes it: to every module on the line.
    Warn(config::Shared_Line_Note(options.Language));
    const int reg = config::Layout_Of(config::Word::Module_Address).Register();
    const comlink::Transaction_Result echo = Write_Register(session, reg, address);
    const bool confirmed = echo.Ok();
    if (!confirmed && comlink::Echo_Damaged(echo.outcome))
        Err() << "kpl: " << config::Damaged_Echo_Note(options.Language) << Qt::endl;
    // The read-back decides: at the new address, else at the old one.
    const std::optional<config::ConfigImage> moved = Read_Block(session, address, config::Block_Read::Full);
    // An answer at the new address is not enough; the block must also hold that address in its own
    // register.
    if (moved && moved->Word(config::Word::Module_Address) == address) {
        if (!confirmed)
            Err() << "kpl: the address was not confirmed by an echo, but the module answers at " << address << ": taken"
                  << Qt::endl;
        Out() << address << Qt::endl;
        return journaled(Exit_Ok);
    }
    // Tried once the new address has given no matching answer. An answer here settles it: the
    // module kept its old address, whatever the echo said.
    const std::optional<config::ConfigImage> stayed = Read_Block(session, options.address, config::Block_Read::Full);
    if (stayed)
        return journaled(Fail(QStringLiteral("the address was %1, but the module still answers at %2 on %3: not taken")
                                  .arg(confirmed ? Say(options, "confirmed", "已确认") : Say(options, "not confirmed", "未确认"))
                                  .arg(options.address)
                                  .arg(session.device)));
    // With silence at both addresses the outcome is open, and the message says so. The journal has
    // just two words for the result, so it is entered as "failed".
    return journaled(Fail(QStringLiteral("no controller answers at the new address %1 or the old one %2 on %3: whether the "
                                         "address was taken is unknown")
                              .arg(address)
                              .arg(options.address)
                              .arg(session.device)));
}

}  // namespace kpl
