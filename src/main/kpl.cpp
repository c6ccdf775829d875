// kpl: the command line over the controller link, the configuration and the simulator.
#include "main/Kpl_Commands.h"
#include "main/Kpl_Support.h"

#include "app/Command_Line.h"
#include "config/Config_Layout.h"
#include "link/Tcp_Port.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

// Writes the command list from kpl::Commands(), so a command added there shows up here by itself.
// The stream is a parameter because main sends the same text to standard output when help is asked
// for, and to standard error when no command is given.
void Print_Usage(QTextStream& out)
{
    out << "usage: kpl [--port PATH]... [--address N] [--lang en|zh] [--data-dir DIR] [--password-file FILE]\n"
           "           [--trace FILE] [-q] COMMAND [ARGS] [-- NAME...]\n"
           "       kpl --version (-V), kpl --help (-h); -q (--quiet): no warnings on standard error\n"
           "       kpl help [COMMAND], kpl COMMAND --help: a command's options and an example\n\ncommands:\n";
    // Synopses in one column, summaries wrapped in a second one.
    constexpr int Summary_Column = 30, Width = 100;
    for (const kpl::Command& c : kpl::Commands()) {
        out << "  " << c.synopsis;
        int column = 2 + static_cast<int>(c.synopsis.size());
        // Keeps at least two spaces between the columns. A synopsis of 26 characters ends at
        // column 28 and its summary follows on the same line; one of 27 ends at 29, so its line is
        // closed and the summary starts on the next, indented by the full 30.
        if (column >= Summary_Column - 1) {
            out << '\n';
            column = 0;
        }
        out << QString(Summary_Column - column, QLatin1Char(' '));
        column = Summary_Column;
        for (const QString& word : c.summary.split(QLatin1Char(' '))) {
            // The 1 is the space before the word. At column 94 a word of five letters still fits
            // (94 + 1 + 5 = 100) and one of six wraps. The first word of a line is written
            // whatever its length, so an overlong word cannot leave an empty line behind.
            if (column + 1 + word.size() > Width && column > Summary_Column) {
                out << '\n' << QString(Summary_Column, QLatin1Char(' '));
                column = Summary_Column;
            } else if (column > Summary_Column) {
                out << ' ';
                ++column;
            }
            out << word;
            column += static_cast<int>(word.size());
        }
        out << '\n';
    }
    out << "\nA command that changes the module asks for a password: the first line of --password-file FILE,\n"
           "else of standard input. The access level it needs is named in brackets.\n\n"
           "write-config, set-clock, set-run-time, set-energy and set-address write registers to address 0:\n"
           "every controller on the line takes them, whatever its address. --check-line scans the line first\n"
           "(up to 30 s for all addresses) and refuses when more than one controller answers, unless\n"
           "--shared-line is also given.\n\n"
           "The data folder (pw.dat, access.ini, the tool's settings) is the one kplconfig uses: --data-dir DIR,\n"
           "else the program's folder for a portable installation (writable, not a system folder such as\n"
           "/usr/bin), else ~/.local/share/kplconfig (%APPDATA%\\kplconfig on Windows).\n\n"
           "exit status: 0 success, 1 communication or file failure, 2 usage or bad input,\n"
           "             3 access refused, 4 model mismatch\n";
    out.flush();
}

// The full stop is added here, so a summary in the command table is written without one. The
// example paragraph is left out when Example_Of gives an empty string.
void Print_Command_Help(QTextStream& out, const kpl::Command& c)
{
    out << "usage: kpl [GLOBAL OPTIONS] " << c.synopsis << "\n\n" << c.summary << ".\n\n"
        << "global options (before or after the command): --port PATH|tcp://HOST:PORT, --address N, --lang en|zh,\n"
           "--data-dir DIR, --password-file FILE, --trace FILE\n";
    const QString example = kpl::Example_Of(c.name);
    if (!example.isEmpty()) out << "\nexample: " << example << '\n';
    out.flush();
}

// The match is exact and case-sensitive. The pointer leads into the list that Commands() gives,
// and nullptr means no such command, which main turns into Unknown_Command.
const kpl::Command* Command_Named(const QString& name)
{
    for (const kpl::Command& c : kpl::Commands())
        if (c.name == name) return &c;
    return nullptr;
}

// The global options given after the command, moved in front of it. The simulator has an --address
// of its own, so its arguments stay as they are.
const QStringList Global_Flags = {"--version", "-V", "--help", "-h", "--quiet", "-q"};  // global options without a value

// Lets main parse global options in one place: "show-config --port P -q x" becomes "--port P -q
// show-config x". The moved options go ahead of those already in front, so if --lang is given on
// both sides, the one before the command is read last and holds.
QStringList Global_Options_First(QStringList args)
{
    static const QStringList globals = {"--port", "--address", "--lang", "--data-dir", "--password-file", "--trace"};
    qsizetype command = 0;
    // Finds the command by stepping over the leading options, two places for an option with a
    // value and one for a flag. Without the flag list, "-q show-config" would lose its command as
    // the value of -q.
    while (command < args.size() && args[command].startsWith(QLatin1String("-")) && args[command] != QLatin1String("--"))
        command += Global_Flags.contains(args[command]) ? 1 : 2;
    // With a value missing at the end, the index may pass the size of the list; the arguments then
    // go back unchanged and main reports the missing value.
    if (command >= args.size() || args[command] == QLatin1String("sim")) return args;
    QStringList moved;
    // The index stays put after a removal because the next argument has slid into its place. The
    // scan ends at "--", so a name that looks like an option is not moved.
    for (qsizetype i = command + 1; i < args.size() && args[i] != QLatin1String("--");) {
        // A global option that comes last, with no value after it, is not moved: it stays among
        // the command's own arguments.
        if (globals.contains(args[i]) && i + 1 < args.size()) {
            moved << args[i] << args[i + 1];
            args.remove(i, 2);
        } else if (args[i] == QLatin1String("-q") || args[i] == QLatin1String("--quiet")) {
            moved << args[i];
            args.remove(i);
        } else {
            ++i;
        }
    }
    return moved + args;
}

// The arguments after "--" are names, never options: one that begins with "-" is given as the same
// path from the current folder, which no command takes for an option.
QStringList Plain_Arguments(QStringList args)
{
    // Just the first "--" is a separator and it is dropped; a later one counts as a name. So "--
    // -a.cfg b" yields "./-a.cfg b".
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    if (end < 0) return args;
    QStringList names = args.mid(end + 1);
    for (QString& name : names)
        if (name.startsWith(QLatin1Char('-'))) name.prepend(QStringLiteral("./"));
    return args.first(end) + names;
}

// The number of single-letter insertions, deletions and replacements that turn a into b. Two
// swapped letters count as two, so "shwo" is 2 away from "show". One row of the table is enough:
// before step i, row[j] is the distance from the first i - 1 letters of a to the first j of b.
int Edit_Distance(const QString& a, const QString& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value at j - 1, which the inner loop has overwritten by the
        // time it is needed for the replacement case.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// "kpl: unknown command shwo-config; did you mean show-config? (kpl --help lists the commands)"
int Unknown_Command(QTextStream& err, const QString& name)
{
    QString nearest;
    int best = 3;  // more than two edits away is no guess
    for (const kpl::Command& c : kpl::Commands()) {
        const int d = Edit_Distance(name, c.name);
        // Of equally near commands the first one stays. The second condition offers a command that
        // begins with the typed word however long the rest is: "sho" finds "show-config" at
        // distance 8. Since best is then still 3, a later command within two edits replaces that
        // offer.
        if (d < best || (c.name.startsWith(name) && name.size() >= 3 && nearest.isEmpty())) {
            best = std::min(best, d);
            nearest = c.name;
        }
    }
    err << "kpl: unknown command " << name;
    if (!nearest.isEmpty()) err << "; did you mean " << nearest << '?';
    err << " (kpl --help lists the commands)\n";
    return kpl::Exit_Usage;
}

// The report paints its pages and curves, which needs the GUI side of Qt (fonts, images) but no
// display: it gets the off-screen platform unless one was chosen.
std::unique_ptr<QCoreApplication> Make_Application(int& argc, char** argv)
{
    // The arguments are not parsed yet, but the kind of application has to be settled now, so the
    // word "report" in any place counts, even as another command's argument.
    const bool paints = std::any_of(argv + 1, argv + argc, [](const char* a) { return qstrcmp(a, "report") == 0; });
    if (!paints) {
        // Nothing in kpl runs on GLib's main loop: Qt's own loop wakes less often per transaction (no
        // wake-up of its own whenever a device starts or stops being watched).
        if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    // Qt reads this while the application object is constructed, so it has to be set before the
    // next line. A value from the user's environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

// Qt's own diagnostics (a runtime folder it would like, a read on a closed socket) are not kpl's to
// say: only kpl's own lines reach standard error.
void Quiet_Qt(QtMsgType, const QMessageLogContext&, const QString&) {}

// Prepares the arguments, reads the global options in front, then looks up the command and hands
// it the rest. Usage mistakes found on the way return before a command runs.
int main(int argc, char** argv)
{
    // Installed before the application is made, so that messages from its construction are dropped
    // too.
    qInstallMessageHandler(Quiet_Qt);
    const std::unique_ptr<QCoreApplication> application = Make_Application(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("kpl"));
    QCoreApplication::setApplicationVersion(app::Version_Text());
    // The order matters: Global_Options_First stops at "--", which Plain_Arguments takes away, so
    // the latter has to come second.
    QStringList args = Global_Options_First(app::Split_Option_Values(app.arguments().mid(1)));
    if (!args.isEmpty() && args.first() != QLatin1String("sim")) args = Plain_Arguments(args);
    kpl::Options options;
    QTextStream err(stderr);

    // Options take effect in the order given. --version and --help end the program at once, so a
    // mistake before them is still reported while one after them is not looked at.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("-")) && args.first() != QLatin1String("--")) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--quiet") || option == QLatin1String("-q")) {
            kpl::Set_Quiet(true);
            continue;
        }
        if (option == QLatin1String("--version") || option == QLatin1String("-V")) {
            QTextStream(stdout) << "kpl " << app::Version_Text() << '\n';
            return kpl::Exit_Ok;
        }
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            QTextStream out(stdout);
            Print_Usage(out);
            return kpl::Exit_Ok;
        }
        if (args.isEmpty()) {
            err << "kpl: " << option << " needs a value\n";
            return kpl::Exit_Usage;
        }
        const QString value = args.takeFirst();
        // Typical of an unset shell variable, as in --port "$PORT"; refused here rather than
        // passed on as an empty path or name.
        if (value.isEmpty()) {
            err << "kpl: " << option << " is empty: give it a value\n";
            return kpl::Exit_Usage;
        }
        if (option == QLatin1String("--port")) {
            if (comlink::Tcp_Port::Is_Tcp_Address(value) && !comlink::Tcp_Port::Is_Valid_Tcp_Address(value)) {
                err << "kpl: --port " << value << ": a serial device server is given as tcp://HOST:PORT, the port 1 to 65535\n";
                return kpl::Exit_Usage;
            }
            options.ports << value;
        } else if (option == QLatin1String("--address")) {
            // One address, or for monitor several: 1,2,5.
            options.addresses.clear();
            // A repeated address is refused, and so is an empty part: "1,2," fails on the text
            // after the last comma. Spaces around a number are allowed.
            for (const QString& part : value.split(QLatin1Char(','))) {
                bool ok = false;
                const int address = part.trimmed().toInt(&ok);
                if (!ok || !config::Is_Module_Address(address) || options.addresses.contains(address)) {
                    err << "kpl: --address takes " << config::Min_Module_Address << " to " << config::Max_Module_Address
                        << " (monitor: several, as 1,2,5)\n";
                    return kpl::Exit_Usage;
                }
                options.addresses << address;
            }
            // Splitting yields at least one part, and a bad part has already returned, so the list
            // has a first element here.
            options.address = options.addresses.first();
        } else if (option == QLatin1String("--data-dir")) {
            options.data_dir = value;
        } else if (option == QLatin1String("--trace")) {
            options.trace_file = value;
        } else if (option == QLatin1String("--password-file")) {
            options.password_file = value;
        } else if (option == QLatin1String("--lang")) {
            if (value != QLatin1String("en") && value != QLatin1String("zh")) {
                err << "kpl: --lang takes en or zh\n";
                return kpl::Exit_Usage;
            }
            options.Language = value == QLatin1String("zh") ? i18n::Language::Chinese : i18n::Language::English;
        } else {
            err << "kpl: unknown option " << option << " (kpl --help lists the options)\n";
            return kpl::Exit_Usage;
        }
    }
    if (args.isEmpty()) {
        // No command is a usage error, hence standard error and a failing status, unlike the same
        // text under --help.
        Print_Usage(err);
        return kpl::Exit_Usage;
    }
    const QString name = args.takeFirst();
    QTextStream out(stdout);
    if (name == QLatin1String("help")) {
        if (args.isEmpty()) {
            Print_Usage(out);
            return kpl::Exit_Ok;
        }
        if (const kpl::Command* c = Command_Named(args.first())) {
            Print_Command_Help(out, *c);
            return kpl::Exit_Ok;
        }
        if (args.first() == QLatin1String("help")) {
            out << "usage: kpl help [COMMAND]\n\nthe commands and global options, or one command's options and an example.\n";
            return kpl::Exit_Ok;
        }
        return Unknown_Command(err, args.first());
    }
    if (const kpl::Command* c = Command_Named(name)) {
        // Asking for help anywhere among the arguments wins over running, so "write-config --help"
        // writes nothing to a controller. A file named "-h" given after "--" has become "./-h" by
        // now and does not trigger this.
        if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
            Print_Command_Help(out, *c);
            return kpl::Exit_Ok;
        }
        // Refused before the command runs; otherwise it would quietly use the first address and
        // ignore the others.
        if (options.addresses.size() > 1 && name != QLatin1String("monitor")) {
            err << "kpl: " << name << " talks to one controller: give one --address\n";
            return kpl::Exit_Usage;
        }
        // The command's own status goes through Finish_Output, whose result becomes the exit
        // status.
        return kpl::Finish_Output(c->run(options, args));
    }
    return Unknown_Command(err, name);
}
