#pragma once
#include "i18n/Language.h"
#include "app/App_State.h"
#include "config/ConfigImage.h"
#include "config/Module_Info.h"
#include "journal/Journal.h"
#include "link/Conversation.h"
#include "link/Tcp_Port.h"
#include "main/Console.h"
#include "main/Kpl_Commands.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

// What the kpl commands share: output, failure lines, the open link to a controller, Ctrl-C.
namespace monitor {
class Poll_Cycle;
}

namespace kpl {

QTextStream& Out();
// One line of UTF-8 written as it is (a JSON line), after what the text stream holds.
void Out_Line(const QByteArray& utf8);
QTextStream& Err();

// One line on standard error; the status to return.
int Fail(const QString& what);
// The text in the language of --lang.
QString Say(const Options& options, const char* english, const char* chinese);
QString Say(i18n::Language Language, const char* english, const char* chinese);
// A warning on standard error ("kpl: ..."), unless -q asked for none.
void Warn(const QString& what);
void Set_Quiet(bool on);
int Usage_Error(const QString& what);

// The data folder (--data-dir, the portable program folder or the user's "kplconfig" folder) into
// `folder`; a folder that cannot be made or written is a failure, said.
int Open_Data_Folder(const Options& options, QString* folder);

// Output that cannot be written is a failure: what went wrong with standard output (flushed now),
// with the system's reason ("No space left on device"); empty while it is well.
std::optional<QString> Output_Failure();
// A side output (the trace, a CSV log) failed: said once where it happened, the work went on, and
// the run ends with Exit_Failure.
void Note_Side_Output_Failure();
// The command's status once its output is flushed: a failure of standard output or of a side output
// turns success into Exit_Failure.
int Finish_Output(int status);

// An open port and a link on it, for the commands that talk to a controller.
struct Session {
    comlink::Any_Port port;
    comlink::Conversation line{port};
    QString device;
    // Opens the device again after it vanished (an adapter pulled and plugged back).
    bool Reopen();
};

// The ports `kpl ports` numbers: the serial devices that exist, then every --port given (a number
// among them excepted). A --port that is such a number, and no file of that name, opens that entry.
QStringList Port_List(const Options& options);
bool Is_Port_Number(const QString& port);

// Opens the first --port (a path, tcp://HOST:PORT, or a number from `kpl ports`); a status other
// than Exit_Ok has been reported.
int Open_Session(const Options& options, Session& session);
// The device one --port names (a number from `kpl ports` resolved); a bad number is a usage error, said.
int Resolve_Port(const Options& options, const QString& given, QString* device);
// Opens one --port as given into `port`; `device` is what it names. Failures reported, as above.
int Open_Port(const Options& options, const QString& given, comlink::Serial_Port& port, QString* device);
// Scans addresses [from, to] of the session's line and identifies what answers; `progress` is told
// each address. Runs the application's event loop until the scan ends: call it only when no other
// loop runs.
std::vector<config::Found_Module> Scan_Line(Session& session, int from, int to, const std::function<void(int)>& progress = {});
// Starts one step of a live session (its Connect or Tick) and runs the event loop until the step has
// finished. Call it only when no other loop runs.
void Run_Poll_Step(monitor::Poll_Cycle& poll, void (monitor::Poll_Cycle::*step)());
// Sets the session's language and address and connects: Exit_Ok once the module is identified,
// else "no controller answers at …" with the reason has been said.
int Connect_Module(const Options& options, monitor::Poll_Cycle& poll);
// --trace: the line's requests and replies to the file; with `port`, each of its lines names it
// (for several lines in one trace).
int Attach_Trace(const Options& options, comlink::Conversation& line, const QString& port = {});

// Asks for the password (the first line of --password-file, else of standard input, read without
// echo from a terminal) and checks it as the login does. Exit_Ok with `granted` set when the level
// reached is at least `needed`; Exit_Usage when no password could be read (the file's or the input's
// problem named); otherwise Exit_Access_Refused, said in one line naming the level needed. `action` names what is refused ("writing a configuration").
int Require_Access(const Options& options, app::Access_Level needed, const QString& action,
                   app::Access_Level* granted = nullptr);

// The longest password line read, from a file or standard input.
constexpr size_t Max_Password_Line = 4096;

// The next line of standard input; typed without echo, after `prompt` on standard error, when it
// is a terminal. Empty, said on standard error, when the input
// ends before any line or the line is longer than Max_Password_Line; an empty line is "".
std::optional<QString> Read_Standard_Input_Line(const char* prompt);
// The first line of a password file (a regular file of at most Max_Password_Line bytes); empty when
// it cannot be read, said on standard error.
std::optional<QString> Read_Password_File(const QString& path);

// A transaction failed: one line naming what was not had (its English and Chinese forms, %1 the
// place), where, and how the link failed (no reply, bad checksum, wrong length).
int Link_Failure(const Options& options, const comlink::Transaction_Result& failed, const char* english, const char* chinese);

// Starts an asynchronous step and runs the application's event loop until the step hands over its
// result. kpl's commands wait only here, at the top level: call it only where no other loop runs.
// An interrupt that ends the loop first leaves `fallback`.
template <class Result, class Start>
Result Await(Start start, Result fallback = {})
{
    // Shared with the step: a result that comes after the loop ended early lands in it, not in a
    // frame that is gone.
    const auto result = std::make_shared<std::optional<Result>>();
    QTimer::singleShot(0, qApp, [result, &start] {
        start([result](Result r) {
            *result = std::move(r);
            QCoreApplication::exit(0);
        });
    });
    QCoreApplication::exec();
    return *result ? std::move(**result) : std::move(fallback);
}

// The configuration block (or the summary) read; `read` tells how a failed read failed.
std::optional<config::ConfigImage> Read_Block(Session& session, int address, config::Block_Read kind,
                                              comlink::Transaction_Result* read = nullptr);
// A register written to every controller on the line (address 0), sent once more when it is not
// confirmed (nobody is there to answer Retry/Cancel); a vanished port is opened again for the retry.
comlink::Transaction_Result Write_Register(Session& session, int reg, int value);

// Reads the module's whole configuration block into `image`; a status other than Exit_Ok has been
// reported, naming the link failure.
int Read_Configuration(const Options& options, Session& session, std::optional<config::ConfigImage>& image);

// Reads a configuration file; the empty result has said why on standard error.
std::optional<config::ConfigImage> Read_Config_File(const QString& path, i18n::Language Language);

// --check-line and --shared-line of the writing commands: register writes go to address 0, which
// every controller on the line takes.
struct Line_Check {
    bool check = false;   // scan the line before writing
    bool shared = false;  // write even when several controllers answer
};
// Takes both options out of `args`.
Line_Check Take_Line_Check(QStringList& args);
// With --check-line, scans every address (up to 30 s) and refuses (Exit_Usage, naming the addresses)
// when more than one controller answers, unless --shared-line is given.
int Check_Line(Session& session, const Line_Check& line);

// "address N on PORT", for messages.
QString Where(const Options& options);

// The journal of this run's changes, in the data folder. Every change is journaled before it goes
// on the wire and after, with its result; when the journal cannot be written the change is not made
// (Record says why on standard error and is false).
struct Change_Journal {
    journal::Journal journal;
    journal::Context context;
    i18n::Language Language = i18n::Language::English;
    bool Record(const QString& action, const QString& stage, const QJsonObject& values, const QString& result);
};
// Who acts (the level reached) and where, for the journal.
journal::Context Journal_Context(const Options& options, app::Access_Level level);
// The journal of the data folder with who acts (level) and where; empty (said why) when the data
// folder cannot be used.
std::optional<Change_Journal> Open_Change_Journal(const Options& options, app::Access_Level level);

}  // namespace kpl
