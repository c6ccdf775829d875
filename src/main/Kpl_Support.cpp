/*
 * Carries a kpl command from its options to an exit status: it checks a password, resolves and
 * opens a port, exchanges data with controllers and writes the messages. Helpers that return a
 * status use zero for success, which is why callers test it with a bare if, and a nonzero one has
 * already been explained on standard error. Waiting for a controller goes through Await, which
 * runs the event loop until a callback delivers the result. Write failures of standard output and
 * of side outputs are remembered in static state, and Finish_Output folds them into the final
 * status.
 */
#include "app/Data_Folder.h"
#include "main/Kpl_Support.h"

#include "app/Command_Line.h"

#include "access/Builtin_Passwords.h"
#include "access/Login.h"
#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Module_Info.h"
#include "access/Password_Store.h"
#include "files/Safe_File.h"
#include "i18n/Language.h"
#include "link/Port_Catalog.h"
#include "link/Serial_Device.h"
#include "link/Traffic_Log.h"
#include "monitor/Poll_Cycle.h"
#include "monitor/Site_Line.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <iostream>
#include <QFile>

#include <string>


namespace kpl {

namespace {
// Standard output as a file of our own, so that a failed write keeps the system's reason.
QFile& Out_File()
{
    static QFile file;
    // DontCloseHandle leaves descriptor 1 open when this object is closed or destroyed, since the
    // process owns it.
    if (!file.isOpen()) file.open(1, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    return file;
}
bool side_output_failed = false;
// Out_Line bypasses the text stream, so its failures never show in Out().status() and need a flag
// of their own.
bool line_write_failed = false;
}  // namespace

QTextStream& Out()
{
    // Out_File's static is complete before this stream is constructed, so it is destroyed after it
    // and the stream's last flush still has a device.
    static QTextStream out(&Out_File());
    return out;
}

void Out_Line(const QByteArray& utf8)
{
    // Text still held by the stream has to reach the file first, or this line would overtake
    // output written before it.
    Out().flush();
    QFile& file = Out_File();
    // A short write counts as a failure, and the flush brings a full disk to light here instead of
    // at some later write.
    const bool written = file.write(utf8) == utf8.size() && file.putChar('\n') && file.flush();
    // Sticky: a later line that succeeds does not clear an earlier failure.
    line_write_failed = line_write_failed || !written;
}

// Reports a failure to the first caller only. A caller that takes it must carry it into its own
// status, because Finish_Output then finds nothing left to report.
std::optional<QString> Output_Failure()
{
    static bool said = false;  // once: the run ends with it
    // Buffered text has not been tried yet; without this flush the status would still read Ok.
    Out().flush();
    // The exchange runs only when there is a failure, thanks to the short circuit, so checks made
    // while all is well do not use up the one report.
    if ((Out().status() == QTextStream::Ok && !line_write_failed) || std::exchange(said, true)) return std::nullopt;
    const QString reason = Out_File().errorString();
    return QStringLiteral("the output cannot be written: %1").arg(reason.isEmpty() ? QStringLiteral("write error") : reason);
}

void Note_Side_Output_Failure() { side_output_failed = true; }

// A standard output failure replaces whatever status came in, whereas a failed side output changes
// only Exit_Ok: a command that ends with Exit_Usage keeps that status even when its trace broke.
int Finish_Output(int status)
{
    if (const std::optional<QString> failure = Output_Failure()) return Fail(*failure);
    if (status == Exit_Ok && side_output_failed) return Exit_Failure;
    return status;
}

QTextStream& Err()
{
    static QTextStream err(stderr);
    return err;
}

namespace {
bool quiet = false;
}

// Only picks the text. Any %1 or %2 in it is still there for the caller to fill with arg().
QString Say(i18n::Language Language, const char* english, const char* chinese)
{
    return i18n::Bilingual{english, chinese}.Pick(Language);
}

QString Say(const Options& options, const char* english, const char* chinese) { return Say(options.Language, english, chinese); }

void Set_Quiet(bool on) { quiet = on; }

// Silenced by Set_Quiet, unlike Fail and Usage_Error, which write to Err() directly and are heard
// regardless.
void Warn(const QString& what)
{
    if (!quiet) Err() << "kpl: " << what << Qt::endl;
}

int Fail(const QString& what)
{
    Err() << "kpl: " << what << Qt::endl;
    return Exit_Failure;
}

// An empty path is the sign of failure, and only then is the error text used.
int Open_Data_Folder(const Options& options, QString* folder)
{
    QString error;
    *folder = app::Data_Folder(options.data_dir, &error);
    return folder->isEmpty() ? Fail(error) : Exit_Ok;
}

int Usage_Error(const QString& what)
{
    Err() << "kpl: " << what << Qt::endl;
    return Exit_Usage;
}

std::optional<QString> Read_Standard_Input_Line(const char* prompt)
{
    // Held in an optional so that it can be ended before the function returns, ahead of the
    // messages below.
    std::optional<Hidden_Typing> hidden(std::in_place);
    if (hidden->Active()) Err() << prompt << Qt::flush;
    // At most Max_Password_Line bytes up to the end of the line: a longer one is not a password.
    std::string line;
    bool ended = false, too_long = false;
    for (int c = std::cin.get(); c != EOF; c = std::cin.get()) {
        if (c == '\n') {
            ended = true;
            break;
        }
        // Tested before the byte is added, so 4096 bytes are accepted and the 4097th stops the
        // reading. A newline in that place is caught above and ends the line normally. A carriage
        // return counts towards the limit.
        if (line.size() >= Max_Password_Line) {
            too_long = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    // The Enter key was not echoed either, so the line break is written here to keep the next
    // message off the prompt's line.
    if (hidden->Active()) {
        hidden.reset();
        Err() << Qt::endl;
    }
    if (too_long) {
        Err() << "kpl: the password on standard input is longer than " << Max_Password_Line << " bytes" << Qt::endl;
        return std::nullopt;
    }
    // Only input with no bytes at all is refused. "abc" without a newline is taken as a line, and
    // a lone newline gives an empty password, which is a value and not a failure.
    if (!ended && line.empty()) {
        Err() << "kpl: no password given: standard input ended before a line" << Qt::endl;
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromStdString(line);
}

std::optional<QString> Read_Password_File(const QString& path)
{
    QString error;
    // The limit covers the whole file, not just its first line: a short password followed by a
    // long remainder is refused too.
    const std::optional<QByteArray> content = files::Read_Regular_File(path, Max_Password_Line, &error);
    if (!content) {
        Err() << "kpl: " << error << Qt::endl;
        return std::nullopt;
    }
    // The first line: up to the first newline, or the whole file when it has none. An empty file
    // holds no password, as standard input that ends before a line holds none.
    if (content->isEmpty()) {
        Err() << "kpl: no password given: " << path << " is empty" << Qt::endl;
        return std::nullopt;
    }
    // For "abc\r\ndef" the newline is at index 4, left(4) keeps "abc\r", and dropping the carriage
    // return gives "abc".
    const qsizetype newline = content->indexOf('\n');
    QByteArray line = newline < 0 ? *content : content->left(newline);
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

namespace {
std::optional<QString> Read_Password(const Options& options)
{
    if (options.password_file.isEmpty()) return Read_Standard_Input_Line("Password: ");
    return Read_Password_File(options.password_file);
}
}  // namespace

// Goes from folder to password to login, and each stage returns its own status on failure.
// `granted` is written only on success, so callers must not read it after any other status.
int Require_Access(const Options& options, app::Access_Level needed, const QString& action, app::Access_Level* granted)
{
    const auto refuse = [&] {
        Err() << "kpl: "
              << Say(options, "access refused: %1 needs the %2 password or higher", "拒绝访问：%1需要%2或更高级别的密码")
                     .arg(action, app::Access_Level_Caption(needed, options.Language))
              << Qt::endl;
        return Exit_Access_Refused;
    };
    // A password that could not be read (no file, not a regular file, too long, no line) is a usage
    // problem, said above, not a wrong password.
    QString folder;
    // The password store and the lockout both work from this folder, so an unusable one ends the
    // command before anyone is asked to type.
    if (const int unusable = Open_Data_Folder(options, &folder)) return unusable;
    const std::optional<QString> password = Read_Password(options);
    if (!password) return Exit_Usage;
    security::Password_Store store(folder);
    security::Login_Lockout lockout(folder);
    QString store_problem;
    const security::Login_Outcome login =
        security::Guarded_Login(store, security::Builtin_Passwords::Load(store.Folder()), *password, lockout, &store_problem);
    const int level = login.level;
    // A store problem is reported but does not decide the outcome; the level and the wait below
    // do.
    if (!store_problem.isEmpty()) Err() << "kpl: " << store_problem << Qt::endl;
    {
        // Every login is journaled with how it ended.
        const bool granted_now = level != 0 && level != static_cast<int>(app::Access_Level::Special) && level >= static_cast<int>(needed);
        journal::Record_Login(folder, Journal_Context(options, static_cast<app::Access_Level>(level)), login.wait_seconds, granted_now,
                              QJsonObject{{"needed", app::Access_Level_Caption(needed, i18n::Language::English)}, {"for", action}});
    }
    // Handled before the level test so that the user learns about the wait instead of getting the
    // general refusal.
    if (login.wait_seconds) {
        Err() << "kpl: " << security::Login_Lockout::Wait_Message(*login.wait_seconds, options.Language) << Qt::endl;
        return Exit_Access_Refused;
    }
    // The special password opens no window, so it grants nothing here either.
    if (level == 0 || level == static_cast<int>(app::Access_Level::Special) || level < static_cast<int>(needed))
        return refuse();
    if (granted) *granted = static_cast<app::Access_Level>(level);
    return Exit_Ok;
}

// A port that is already open is left alone and counts as success.
bool Session::Reopen()
{
    return port.Is_Open() || port.Reopen() == comlink::Serial_Port::Open_Result::Opened;
}

QStringList Port_List(const Options& options)
{
    // Numbers are left out because they are positions in the very list being built; Resolve_Port
    // looks them up in it.
    QStringList given;
    for (const QString& p : options.ports)
        if (!Is_Port_Number(p)) given << p;
    const std::unique_ptr<comlink::Serial_Port> port = comlink::Make_Serial_Device();
    comlink::Port_Catalog catalog(*port);
    catalog.Set_Candidates(comlink::System_Serial_Devices());
    catalog.Scan_Ports();
    QStringList list = catalog.Entries();
    // Given ports go after the detected ones, so adding a --port does not shift the numbers of the
    // detected devices. One that was detected, or given twice, appears once.
    for (const QString& p : given)
        if (!list.contains(p)) list << p;  // every --port, a serial device server's too, whether it answers or not
    return list;
}

// "2" is a number unless a file called 2 exists in the current directory. "1000" has four digits
// and is taken as a device name. "0" passes here and is turned down by the range check in
// Resolve_Port.
bool Is_Port_Number(const QString& port)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
    return number.match(port).hasMatch() && !QFileInfo::exists(port);
}

int Resolve_Port(const Options& options, const QString& given, QString* device)
{
    *device = given;
    if (!Is_Port_Number(given)) return Exit_Ok;
    // The ports are scanned anew for each number, so it refers to the devices present now, which
    // may differ from an earlier listing.
    const QStringList list = Port_List(options);
    // At most three digits, so the conversion cannot overflow. Numbers start at 1: with three
    // ports, "02" gives 2 and picks list[1], while "0" and "4" are usage errors.
    const int n = given.toInt();
    if (n < 1 || n > list.size())
        return Usage_Error(Say(options, "there is no port %1 (kpl ports lists %2)", "没有端口 %1（kpl ports 列出 %2 个）").arg(n).arg(list.size()));
    *device = list[n - 1];
    return Exit_Ok;
}

// `device` is filled in before the port is opened, so it names the port even when opening fails.
int Open_Port(const Options& options, const QString& given, comlink::Serial_Port& port, QString* device)
{
    if (const int bad = Resolve_Port(options, given, device)) return bad;
    const auto result = port.Open(*device);
    if (result != comlink::Serial_Port::Open_Result::Opened)
        return Fail(comlink::Describe_Open_Failure(result, *device, port.Error_Text(), options.Language));
    return Exit_Ok;
}

int Attach_Trace(const Options& options, comlink::Conversation& line, const QString& port)
{
    if (options.trace_file.isEmpty()) return Exit_Ok;
    // One trace serves the whole run: the first call opens the file and later calls, for further
    // lines, reuse it.
    static comlink::Traffic_Log trace;
    QString error;
    if (!trace.Has_File() && !trace.Open_File(options.trace_file, &error)) return Fail(error);
    // A static initializer runs once, so the failure message is connected a single time however
    // many lines are attached.
    static const QMetaObject::Connection said = QObject::connect(&trace, &comlink::Traffic_Log::File_Failed, [](const QString& why) {
        Err() << "kpl: the trace stops: " << why << Qt::endl;
        Note_Side_Output_Failure();
    });
    if (port.isEmpty()) {
        line.Set_Observer(&trace);
        return Exit_Ok;
    }
    // Several lines share the trace: each of their lines names its port. Kept as long as the trace.
    static std::vector<std::unique_ptr<comlink::Port_Traffic>> named;
    // The line keeps a raw pointer to this object. Holding it through unique_ptr keeps its address
    // fixed when the vector grows.
    named.push_back(std::make_unique<comlink::Port_Traffic>(trace, port));
    line.Set_Observer(named.back().get());
    return Exit_Ok;
}

// Uses the first --port only, and attaches the trace without a port name because there is just one
// line to tell apart.
int Open_Session(const Options& options, Session& session)
{
    if (options.ports.isEmpty()) return Usage_Error(Say(options, "this command needs --port PATH", "该命令需要 --port 端口路径"));
    if (const int status = Open_Port(options, options.ports.first(), session.port, &session.device)) return status;
    return Attach_Trace(options, session.line);
}

// Both language forms need a %1, which takes the text of Where. The result reads like "no valid
// configuration block from the controller at address 5 on PORT: " followed by the outcome.
int Link_Failure(const Options& options, const comlink::Transaction_Result& failed, const char* english, const char* chinese)
{
    const i18n::Bilingual what{english, chinese};
    return Fail(what.Pick(options.Language).arg(Where(options)) + QStringLiteral(": ") +
                comlink::Describe_Outcome(failed.outcome, failed.detail, options.Language));
}

std::optional<config::ConfigImage> Read_Block(Session& session, int address, config::Block_Read kind,
                                              comlink::Transaction_Result* read)
{
    using Block = std::pair<std::optional<config::ConfigImage>, comlink::Transaction_Result>;
    // The callback delivers two values and Await carries one, so they travel as a pair. If the
    // loop ends early, the default pair leaves the image empty.
    Block block = Await<Block>([&](auto done) {
        config::Read_Config_Block(session.line, address, kind,
                                  [done](const std::optional<config::ConfigImage>& image, const comlink::Transaction_Result& r) {
                                      done(Block{image, r});
                                  });
    });
    if (read) *read = block.second;
    return block.first;
}

comlink::Transaction_Result Write_Register(Session& session, int reg, int value)
{
    const auto write = [&] {
        return Await<comlink::Transaction_Result>([&](auto done) {
            session.line.Write(comlink::Broadcast_Address, comlink::Function::Write_Single_Register, reg, value, done);
        });
    };
    const comlink::Transaction_Result first = write();
    if (first.Ok()) return first;
    // Reopening is tried only for a closed port that has a device name. Its result is not
    // examined, because the second write's own result is what the caller gets, good or bad.
    if (!session.port.Is_Open() && !session.port.Device().isEmpty()) session.port.Reopen();
    return write();
}

Line_Check Take_Line_Check(QStringList& args)
{
    Line_Check line;
    // removeAll takes out every occurrence, so a repeated option leaves nothing behind in `args`.
    line.check = args.removeAll(QStringLiteral("--check-line")) > 0;
    line.shared = args.removeAll(QStringLiteral("--shared-line")) > 0;
    return line;
}

std::vector<config::Found_Module> Scan_Line(Session& session, int from, int to, const std::function<void(int)>& progress)
{
    monitor::Site_Line line(session.line, session.device, i18n::Language::English);
    if (progress) QObject::connect(&line, &monitor::Site_Line::Scan_Progress, progress);
    return Await<std::vector<config::Found_Module>>([&](auto done) {
        // Connected before Scan starts, so the result cannot be missed. Both connections end with
        // the local `line` when this function returns.
        QObject::connect(&line, &monitor::Site_Line::Scanned, done);
        line.Scan(from, to);
    });
}

void Run_Poll_Step(monitor::Poll_Cycle& poll, void (monitor::Poll_Cycle::*step)())
{
    // A step already under way is not waited for: the call returns at once and `step` is not
    // started.
    if (poll.Busy()) return;
    // `poll` outlives this call. Without the local context, the connection would stay and a later
    // step's Finished would call this old `done`, which exits whatever loop is running then.
    QObject context;  // the step's Finished is heard only while this one runs
    Await<bool>([&](auto done) {
        QObject::connect(&poll, &monitor::Poll_Cycle::Finished, &context, [done] { done(true); });
        (poll.*step)();
    });
}

// Language and address are set before the step because Connect works with them. Success is judged
// by Module_Found afterwards, since Run_Poll_Step returns nothing.
int Connect_Module(const Options& options, monitor::Poll_Cycle& poll)
{
    poll.Set_Language(options.Language);
    poll.Set_Address(options.address);
    Run_Poll_Step(poll, &monitor::Poll_Cycle::Connect);
    if (poll.Module_Found()) return Exit_Ok;
    const i18n::Bilingual nobody{"no controller answers at %1", "%1没有控制器应答"};
    return Fail(nobody.Pick(options.Language).arg(Where(options)) + QStringLiteral(": ") + poll.Link_Lost_Reason());
}

// Without --check-line nothing is scanned and --shared-line has no effect here.
int Check_Line(Session& session, const Line_Check& line)
{
    if (!line.check) return Exit_Ok;
    Err() << "kpl: scanning addresses " << config::Min_Module_Address << " to " << config::Max_Module_Address << " on "
          << session.device << " (up to 30 s)" << Qt::endl;
    QStringList addresses;
    for (const config::Found_Module& m : Scan_Line(session, config::Min_Module_Address, config::Max_Module_Address))
        addresses << QString::number(m.address);
    // No answer passes as well as one; only two or more controllers make a broadcast write
    // ambiguous.
    if (addresses.size() < 2) return Exit_Ok;
    if (line.shared) {
        // Written through Err() and not Warn, so -q does not hide that several controllers will be
        // changed.
        Err() << "kpl: " << addresses.size() << " controllers answer on " << session.device << " (addresses "
              << addresses.join(", ") << "): every one of them takes the writes (--shared-line)" << Qt::endl;
        return Exit_Ok;
    }
    return Usage_Error(QStringLiteral("%1 controllers answer on %2 (addresses %3): a write goes to address 0 and every "
                                      "one of them would take it; give --shared-line to write to all of them")
                           .arg(addresses.size())
                           .arg(session.device, addresses.join(QStringLiteral(", "))));
}

// Names the first port as the user gave it, not the resolved device. value(0) yields an empty
// string when no port was given. The numbered places let the Chinese text put the port before the
// address.
QString Where(const Options& options)
{
    return Say(options, "address %1 on %2", "%2 上的地址 %1").arg(options.address).arg(options.ports.value(0));
}


int Read_Configuration(const Options& options, Session& session, std::optional<config::ConfigImage>& image)
{
    comlink::Transaction_Result read;
    image = Read_Block(session, options.address, config::Block_Read::Full, &read);
    if (!image)
        return Link_Failure(options, read, "no valid configuration block from the controller at %1",
                            "%1的控制器没有有效的配置块");
    return Exit_Ok;
}

// Reads a configuration file; the empty result has said why on standard error.
std::optional<config::ConfigImage> Read_Config_File(const QString& path, i18n::Language Language)
{
    // The tests run from the most basic problem to the mildest, and only the first that applies is
    // reported. Missing words merely cause a warning, and the image is still returned. Fail is
    // called for its message alone; its status is dropped.
    const config::Loaded_File loaded = config::Read_Config_File(path, Language);
    if (loaded.unreadable) Fail(loaded.error);
    else if (loaded.bad_signature) Fail(i18n::Bilingual{"%1 is not a configuration file (no KPL300 signature)", "%1 不是配置文件（没有 KPL300 标记）"}
                                            .Pick(Language)
                                            .arg(path));
    else if (!loaded.image) Fail(QStringLiteral("%1: %2").arg(path, loaded.error));
    else if (!loaded.missing_words.empty()) Warn(config::Short_File_Note(path, loaded, Language));
    return loaded.image;
}

// Callers must check the result: false means the entry was not written, so the change it announces
// must not go ahead.
bool Change_Journal::Record(const QString& action, const QString& stage, const QJsonObject& values, const QString& result)
{
    QString error;
    if (journal.Append(context, action, stage, values, result, &error, Language)) return true;
    Err() << "kpl: " << error << Qt::endl;
    return false;
}

journal::Context Journal_Context(const Options& options, app::Access_Level level)
{
    journal::Context context;
    // Always the English caption, so entries read the same whatever --lang was given.
    context.access_level = app::Access_Level_Caption(level, i18n::Language::English);
    context.port = options.ports.value(0);
    context.address = options.address;
    context.tool = QStringLiteral("kpl ") + app::Version_Text();
    return context;
}

std::optional<Change_Journal> Open_Change_Journal(const Options& options, app::Access_Level level)
{
    QString folder;
    if (Open_Data_Folder(options, &folder) != Exit_Ok) return std::nullopt;
    // Initialized by position, so the values must follow the member order of Change_Journal:
    // journal, context, Language.
    return Change_Journal{journal::Journal(folder), Journal_Context(options, level), options.Language};
}

}  // namespace kpl
