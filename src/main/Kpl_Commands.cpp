/*
 * Implements the handlers of several kpl subcommands, the usage example for each command, and the
 * table that ties a command name to its help text and handler. A handler gets the global options
 * and its own arguments and returns an exit status. It checks the arguments before it opens a
 * serial session, a simulated port or the data folder, so a mistyped command touches none of them.
 * Listings and JSON go to Out(), while hints, progress and closing notes go to Err(), so
 * redirected output holds just the data. Both password commands write a journal entry before and
 * after the change.
 */
#include "main/Kpl_Commands.h"

#include "main/Kpl_Support.h"

#include "access/Builtin_Passwords.h"
#include "access/Password_Store.h"
#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/ConfigImage.h"
#include "config/Editor_Values.h"
#include "config/Module_Info.h"
#include "config/Summary.h"
#include "link/Port_Catalog.h"
#include "link/Serial_Device.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"
#include "sim/Tcp_Transport.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>


namespace kpl {

namespace {

// Prints one numbered line per port; an empty list prints no entries and still counts as success.
int Run_Ports(const Options& options, const QStringList& args)
{
    if (!args.isEmpty()) return Usage_Error(QStringLiteral("ports takes no arguments"));
    const QStringList ports = Port_List(options);
    // Numbering starts at 1 while the list starts at 0, so entry 2 is ports[1]. The number shown
    // has to stay the one that --port takes.
    for (int n = 1; n <= ports.size(); ++n) Out() << n << '\t' << ports[n - 1] << Qt::endl;
    // Goes to the error stream so that a script reading standard output sees nothing but the
    // numbered entries.
    Err() << "kpl: give --port N to use entry N" << Qt::endl;
    return Exit_Ok;
}

// Makes two exchanges with the controller: Identify_Module for model, version and date, then a
// block read for the summary. Printing starts after both have succeeded, so a link failure never
// leaves half a result on standard output.
int Run_Identify(const Options& options, const QStringList& args)
{
    // Compares the whole list, so --json given twice, or together with another word, is not
    // accepted and ends in the usage error below.
    const bool json = args == QStringList{QStringLiteral("--json")};
    if (!args.isEmpty() && !json) return Usage_Error(QStringLiteral("identify takes no arguments but --json"));
    Session session;
    // A nonzero status means the session did not open; it is handed on unchanged as the exit
    // status.
    if (const int status = Open_Session(options, session)) return status;
    using Identification = std::pair<config::Identified, comlink::Transaction_Result>;
    // Await turns the callback into a return value. The callback delivers two results but done
    // takes one, hence the pair. done is captured by copy because the callback may run after the
    // outer lambda has returned.
    const auto [module, read] = Await<Identification>([&](auto done) {
        config::Identify_Module(session.line, options.address,
                                [done](const config::Identified& m, const comlink::Transaction_Result& r) { done(Identification{m, r}); });
    });
    // The step tells how far identification got. Both failing steps return here, each with its own
    // message, so module.identity is used below only after Ok.
    switch (module.step) {
    case config::Identify_Step::Configuration_Block:
        return Link_Failure(options, read, "no valid configuration block from the controller at %1",
                            "%1的控制器没有有效的配置块");
    case config::Identify_Step::Module_Information:
        return Link_Failure(options, read, "no valid module information from the controller at %1",
                            "%1的控制器没有有效的模块信息");
    case config::Identify_Step::Ok:
        break;
    }
    const config::Module_Identity& identity = module.identity;
    // The summary comes from its own block read (count field 0), as on connecting.
    comlink::Transaction_Result summary_read;
    const std::optional<config::ConfigImage> summary =
        Read_Block(session, options.address, config::Block_Read::Summary, &summary_read);
    if (!summary)
        return Link_Failure(options, summary_read, "no valid configuration summary from the controller at %1",
                            "%1的控制器没有有效的配置摘要");
    if (json) {
        // QJsonObject keeps its keys sorted, so the order in which Summary_Fields delivers the
        // fields does not survive into the JSON. The text form below prints Summary_Lines in the
        // order given.
        QJsonObject summary_object;
        for (const auto& [key, text] : config::Summary_Fields(*summary, options.Language)) summary_object.insert(key, text);
        // "model" is made without the language option, so a script can compare it; "model_name"
        // follows the chosen language and is meant for display.
        const QJsonObject o{{"address", options.address}, {"port", session.device},
                            {"model", config::Model_Short_Name(identity.auto_start).toLower()},
                            {"model_name", config::Module_Type_Text(identity.auto_start, options.Language)},
                            {"version", identity.version}, {"date", identity.date}, {"summary", summary_object}};
        Out() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        // Indented JSON already ends in a newline, so Qt::endl is not used; without it the stream
        // has to be flushed explicitly.
        Out().flush();
        return Exit_Ok;
    }
    Out() << "model\t" << config::Module_Type_Text(identity.auto_start, options.Language) << Qt::endl;
    Out() << "version\t" << identity.version << Qt::endl;
    Out() << "date\t" << identity.date << Qt::endl;
    for (const QString& line : config::Summary_Lines(*summary, options.Language)) Out() << line << Qt::endl;
    return Exit_Ok;
}

// Parses the options, builds one Controller_Model per address, attaches them all to a single
// transport, either pseudo-terminal or TCP, and then stays in the event loop until interrupted.
// The transport and the models belong to this function, so they live exactly as long as the loop
// runs.
int Run_Sim(const Options& options, const QStringList& args)
{
    QString model_name = QStringLiteral("amf");
    QString link_path;
    QString tcp;  // HOST:PORT
    // Stays empty when no --address follows "sim"; the global addresses then apply, and failing
    // those, address 1.
    QList<int> addresses;  // one controller per --address, all on the same line
    bool line_timing = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not see the value as an
        // option. At the end of the list it gives an empty string: a trailing --address then fails
        // the number conversion, and a trailing --model fails the model check after the loop.
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--model")) {
            model_name = value();
        } else if (a == QLatin1String("--link")) {
            link_path = value();
        } else if (a == QLatin1String("--tcp")) {
            tcp = value();
        } else if (a == QLatin1String("--address")) {
            bool ok = false;
            const int address = value().toInt(&ok);
            // Added before the check on purpose: the count then includes this address, so a count
            // above 1 means a repeat. With "--address 2 --address 2" the second round counts 2 and
            // is refused.
            addresses << address;
            if (!ok || !config::Is_Module_Address(address) || addresses.count(address) > 1)
                return Usage_Error(QStringLiteral("--address takes %1 to %2").arg(config::Min_Module_Address).arg(config::Max_Module_Address));
        } else if (a == QLatin1String("--line-timing")) {
            line_timing = true;
        } else {
            return Usage_Error(QStringLiteral("sim: unknown option %1").arg(a));
        }
    }
    // After this check the model name is one of two words, so the later comparisons with "asm"
    // alone can treat everything else as amf.
    if (model_name != QLatin1String("amf") && model_name != QLatin1String("asm"))
        return Usage_Error(QStringLiteral("--model takes amf or asm"));
    // The two sides are equal when both options are missing and also when both are given, so
    // exactly one of them is required.
    if (link_path.isEmpty() == tcp.isEmpty()) return Usage_Error(QStringLiteral("sim needs --link PATH or --tcp HOST:PORT"));

    // The global --address given before "sim" is the simulated controller's too.
    if (addresses.isEmpty()) addresses = options.addresses.isEmpty() ? QList<int>{1} : options.addresses;
    const sim::Model kind = model_name == QLatin1String("asm") ? sim::Model::Auto_Start : sim::Model::Amf;
    // Declared before the transports below and therefore destroyed after them, so a transport that
    // refers to a model never outlives it. Keep this order.
    std::vector<std::unique_ptr<sim::Controller_Model>> models;
    for (int address : addresses) models.push_back(std::make_unique<sim::Controller_Model>(kind, address));
    // The list cannot be empty here, since address 1 was filled in when no address was given.
    sim::Controller_Model& model = *models.front();
    QStringList address_list;
    for (int address : addresses) address_list << QString::number(address);
    const QString address = address_list.join(QStringLiteral(", "));
    const QString model_text = model_name == QLatin1String("asm") ? QStringLiteral("Auto Start Module") : QStringLiteral("AMF Module");
    QString error;
    std::unique_ptr<sim::Pty_Transport> pty;
    std::unique_ptr<sim::Tcp_Transport> server;
    if (!tcp.isEmpty()) {
        // Splitting at the last colon leaves earlier colons in the host: "::1:502" gives host
        // "::1" and port 502. With no colon, or one in first place, port_ok stays false and the
        // usage error follows.
        const qsizetype colon = tcp.lastIndexOf(QLatin1Char(':'));
        bool port_ok = false;
        const int port = colon > 0 ? tcp.mid(colon + 1).toInt(&port_ok) : 0;
        // The range must be checked while port is still an int; the cast to quint16 below would
        // turn 65536 into 0.
        if (!port_ok || port < 0 || port > 65535) return Usage_Error(QStringLiteral("--tcp takes HOST:PORT"));
        server = std::make_unique<sim::Tcp_Transport>(model);
        // The constructor already received the first model, so adding starts at index 1.
        for (size_t i = 1; i < models.size(); ++i) server->Add_Model(*models[i]);
        if (!server->Listen(tcp.left(colon), static_cast<quint16>(port), &error)) return Fail(error);
        Out() << "simulated " << model_text << " at address " << address << " on " << server->Address() << Qt::endl;
    } else {
        pty = std::make_unique<sim::Pty_Transport>(model);
        for (size_t i = 1; i < models.size(); ++i) pty->Add_Model(*models[i]);
        // Set before Start, so the setting is in place by the time the port is in use.
        pty->Set_Line_Timing(line_timing);
        if (!pty->Start(link_path, &error)) return Fail(error);
        // Printed only once Start has succeeded, and flushed by Qt::endl before the event loop
        // blocks, so a waiting script can read the path and connect.
        Out() << "simulated " << model_text << " at address " << address << " on " << pty->Port_Path() << " ("
              << pty->Slave_Device() << ")" << Qt::endl;
    }

    // quit() makes exec() return 0, so ending the simulator by an interrupt counts as success and
    // the function returns normally, destroying transport and models on the way.
    On_Interrupt(qApp, [] { QCoreApplication::quit(); });

    return QCoreApplication::exec() == 0 ? Exit_Ok : Exit_Failure;
}

// Last step of both read-config and factory-config: encodes the editor's values into an image and
// writes that to the file.
int Save_Values(const config::Editor_Values& values, const QString& path, i18n::Language Language)
{
    QString error;
    const std::optional<config::ConfigImage> image = config::Encode_Editor(values, &error, Language);
    // The second half runs only if encoding gave an image, so values that cannot be encoded never
    // reach the file. Whichever step failed has filled in error.
    if (!image || !config::Write_Config_File(path, *image, &error, Language)) return Fail(error);
    return Exit_Ok;
}

// Writes the file last, after the controller's block has been read and every value in it accepted;
// any earlier failure returns with the target path untouched.
int Run_Read_Config(const Options& options, const QStringList& args)
{
    if (args.size() != 1) return Usage_Error(QStringLiteral("read-config takes one file name"));
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    std::optional<config::ConfigImage> block;
    if (const int status = Read_Configuration(options, session, block)) return status;
    const config::ConfigImage& image = *block;
    // The same road as the editor: decode into the editor's values, then encode them for the file.
    config::Editor_Values values = config::Factory_Values();
    // Fills values from the image and returns a list of what could not be taken over. Saving in
    // spite of such a list could produce a file that differs from what the controller holds, so
    // the command stops and names the entries.
    const QStringList refused = config::EditConfig_Value(values, image);
    if (!refused.isEmpty())
        return Fail(QStringLiteral("not saved: the controller holds values the editor cannot: %1").arg(refused.join("; ")));
    return Save_Values(values, args.first(), options.Language);
}

// Needs no controller. The model choice changes just the auto_start flag; all other values come
// from Factory_Values as they are.
int Run_Factory_Config(const Options& options, const QStringList& args)
{
    QString path;
    QString model = QStringLiteral("amf");
    for (int i = 0; i < args.size(); ++i) {
        // The model is taken only if a value follows. A trailing --model falls through both tests,
        // since a file name may not start with "--", and ends as unexpected; so does a second file
        // name.
        if (args[i] == QLatin1String("--model") && i + 1 < args.size()) model = args[++i];
        else if (path.isEmpty() && !args[i].startsWith(QLatin1String("--"))) path = args[i];
        else return Usage_Error(QStringLiteral("factory-config: unexpected %1").arg(args[i]));
    }
    if (path.isEmpty()) return Usage_Error(QStringLiteral("factory-config takes a file name"));
    if (model != QLatin1String("amf") && model != QLatin1String("asm"))
        return Usage_Error(QStringLiteral("--model takes amf or asm"));
    config::Editor_Values values = config::Factory_Values();
    values.auto_start = model == QLatin1String("asm");
    return Save_Values(values, path, options.Language);
}

// Works from the file alone, without a session. Both output forms are built from the same
// Describe_Config list, so they show the same fields in the same order.
int Run_Show_Config(const Options& options, const QStringList& args)
{
    const bool json = args.contains(QStringLiteral("--json"));
    QStringList files = args;
    // With --json taken out wherever it stood, exactly one word must remain. A mistyped option
    // stays in the list and makes it two, which gives the usage error.
    files.removeAll(QStringLiteral("--json"));
    if (files.size() != 1) return Usage_Error(QStringLiteral("show-config takes one file name and optionally --json"));
    const std::optional<config::ConfigImage> image = Read_Config_File(files.first(), options.Language);
    if (!image) return Exit_Failure;
    const std::vector<config::Field_Text> fields = config::Describe_Config(*image, options.Language);
    if (json) {
        QJsonArray array;
        for (const config::Field_Text& f : fields) {
            QJsonObject o{{"key", f.key}, {"label", f.label}, {"text", f.text}};
            // A field with a negative word gets only key, label and text. For the others the
            // register is First_Register plus the word offset, so word 0 is First_Register itself
            // and word 3 lies three above it.
            if (f.word >= 0) {
                o.insert("word", f.word);
                o.insert("register", config::First_Register + f.word);
                o.insert("value", f.raw);
                o.insert("out_of_range", f.out_of_range);
            }
            array.append(o);
        }
        Out() << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        Out().flush();
        return Exit_Ok;
    }
    for (const config::Field_Text& f : fields) Out() << f.label << '\t' << f.text << Qt::endl;
    return Exit_Ok;
}

// Asks the addresses of a range and lists the controllers found. Finding none gives Exit_Failure,
// although the listing and the count are still printed, so a script can test the exit status
// alone.
int Run_Scan(const Options& options, const QStringList& args)
{
    int from = config::Min_Module_Address, to = config::Max_Module_Address;
    QStringList rest = args;
    // Once --json is removed, what remains must be pairs of option and value, which is why the
    // loop below moves two places per round.
    const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
    for (int i = 0; i < rest.size(); ++i) {
        bool ok = false;
        // A missing value leaves ok false, so a trailing --from is refused by the same test that
        // catches text and addresses out of range.
        const int value = i + 1 < rest.size() ? rest[i + 1].toInt(&ok) : 0;
        if ((rest[i] != QLatin1String("--from") && rest[i] != QLatin1String("--to")) || !ok ||
            !config::Is_Module_Address(value))
            return Usage_Error(QStringLiteral("scan takes --from N, --to N (addresses %1 to %2) and --json")
                                   .arg(config::Min_Module_Address)
                                   .arg(config::Max_Module_Address));
        (rest[i] == QLatin1String("--from") ? from : to) = value;
        // Steps over the value just used, so that the next round starts at an option again.
        ++i;
    }
    // Equal bounds are allowed: "--from 5 --to 5" asks for address 5 alone.
    if (from > to) return Usage_Error(QStringLiteral("scan: --from is above --to"));
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    // Progress is shown only on a terminal, where the carriage return rewrites the same line; in a
    // log file it would pile up as one long line.
    const bool terminal = Stderr_Is_Terminal();
    const std::vector<config::Found_Module> found = Scan_Line(session, from, to, [&](int address) {
        if (terminal) Err() << "\rscanning address " << address << " of " << from << "-" << to << Qt::flush;
    });
    // Ends the progress line, which has no newline of its own; otherwise the closing count would
    // be written onto it.
    if (terminal) Err() << Qt::endl;
    if (json) {
        // Printed even when nothing was found, as an empty array, so a reader of the JSON gets a
        // valid document in either case.
        QJsonArray array;
        for (const config::Found_Module& m : found)
            array.append(QJsonObject{{"address", m.address}, {"model", config::Model_Short_Name(m.identity.auto_start).toLower()},
                                     {"model_name", config::Module_Type_Text(m.identity.auto_start, options.Language)},
                                     {"version", m.identity.version}, {"date", m.identity.date}});
        Out() << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        Out().flush();
    }
    for (const config::Found_Module& m : found) {
        // The JSON is already out at this point; leaving at once keeps the text table from being
        // appended to it.
        if (json) break;
        Out() << m.address << '\t' << config::Module_Type_Text(m.identity.auto_start, options.Language) << '\t'
              << m.identity.version << '\t' << m.identity.date << Qt::endl;
    }
    // arg() fills the lowest-numbered marker first, so count, from and to land correctly in both
    // texts even though the Chinese one names the addresses before the count.
    Err() << "kpl: " << Say(options, "%1 controller(s) found at addresses %2 to %3", "地址 %2 至 %3 共找到 %1 个控制器").arg(found.size()).arg(from).arg(to)
          << Qt::endl;
    return found.empty() ? Exit_Failure : Exit_Ok;
}

// Reads the new password from standard input, so it never appears among the command's arguments or
// in a process list. The order matters: password, data folder, "before" entry, store, "after"
// entry.
int Run_Set_Builtin_Password(const Options& options, const QStringList& args)
{
    if (args.size() != 1 || (args.first() != QLatin1String("superuser") && args.first() != QLatin1String("special")))
        return Usage_Error(QStringLiteral("set-builtin-password takes superuser or special"));
    const std::optional<QString> password = Read_Standard_Input_Line("New password: ");
    if (!password) return Exit_Usage;
    // An empty entry is refused before the folder or the journal is opened, so it leaves no trace
    // in either. A read that gave no value at all has already returned above.
    if (password->isEmpty()) return Usage_Error(QStringLiteral("give the new password on standard input"));
    QString folder;
    if (const int unusable = Open_Data_Folder(options, &folder)) return unusable;
    QString error;
    // Two outcomes are enough, because the argument check at the top lets only these two words
    // through.
    const auto kind = args.first() == QLatin1String("superuser") ? security::Builtin_Kind::Superuser
                                                                 : security::Builtin_Kind::Special;
    // Journaled before and after (which password, never the password); no journal, no change.
    std::optional<Change_Journal> journal = Open_Change_Journal(options, app::Access_Level::None);
    // The same object goes into both entries, so the "before" and the "after" can be matched by
    // the password they name.
    const QJsonObject which{{"password", args.first()}};
    if (!journal || !journal->Record(QStringLiteral("set-builtin-password"), QStringLiteral("before"), which, {}))
        return Exit_Failure;
    const bool stored = security::Save_Builtin_Password(folder, kind, *password, security::Hash_Cost::Interactive, &error);
    // Written for a failed store too, with the error text as its outcome, and therefore placed
    // before the return through Fail. Otherwise a failure would leave a "before" entry with no
    // result.
    journal->Record(QStringLiteral("set-builtin-password"), QStringLiteral("after"), which, stored ? QStringLiteral("changed") : error);
    if (!stored) return Fail(error);
    Err() << "kpl: the " << args.first() << " password was stored in " << security::Builtin_Settings_Path(folder) << Qt::endl;
    return Exit_Ok;
}

// Changes the password of one level, and asks for engineer access whichever level that is. Access
// is checked before the new password is read, and the journal must accept its first entry before
// the store is changed.
int Run_Passwd(const Options& options, const QStringList& args)
{
    // Maps the word on the command line to its line in the password store. The same word is used
    // later in the journal entries and in the closing message.
    static const std::pair<const char*, security::Store_Line> lines[] = {
        {"operator", security::Store_Line::Operator},
        {"technician", security::Store_Line::Technician},
        {"engineer", security::Store_Line::Engineer},
    };
    QString level, new_password_file;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--new-password-file") && i + 1 < args.size()) new_password_file = args[++i];
        else if (level.isEmpty()) level = args[i];
        else level = QStringLiteral("?");
    }
    const auto line = std::find_if(std::begin(lines), std::end(lines), [&](const auto& l) { return level == QLatin1String(l.first); });
    if (line == std::end(lines))
        return Usage_Error(QStringLiteral("passwd takes operator, technician or engineer, and optionally --new-password-file FILE"));
    // Typed entry asks twice and therefore needs a terminal; piped input is turned away here,
    // before access is checked.
    if (new_password_file.isEmpty() && !Stdin_Is_Terminal())
        return Usage_Error(QStringLiteral("give the new password with --new-password-file FILE, or type it on a terminal"));
    // Filled in by Require_Access and passed on to the journal, so the entries are opened with the
    // access that was really granted.
    app::Access_Level granted = app::Access_Level::None;
    if (const int refused = Require_Access(options, app::Access_Level::Engineer, QStringLiteral("changing a password"), &granted))
        return refused;
    QString password;
    if (!new_password_file.isEmpty()) {
        const std::optional<QString> read = Read_Password_File(new_password_file);
        if (!read) return Exit_Usage;
        password = *read;
    } else {
        const std::optional<QString> first = Read_Standard_Input_Line("New password: ");
        if (!first) return Exit_Usage;
        // Compares two optionals, so a second read that fails has no value, differs from the
        // first, and also ends with nothing changed.
        if (Read_Standard_Input_Line("Once more: ") != first)
            return Usage_Error(Say(options, "the two entries differ; nothing was changed", "两次输入不一致；未做任何更改"));
        password = *first;
    }
    QString folder;
    if (const int unusable = Open_Data_Folder(options, &folder)) return unusable;
    // Journaled before and after (which level's password, never the password); no journal, no change.
    std::optional<Change_Journal> journal = Open_Change_Journal(options, granted);
    const QJsonObject which{{"password", QLatin1String(line->first)}};
    if (!journal || !journal->Record(QStringLiteral("passwd"), QStringLiteral("before"), which, {})) return Exit_Failure;
    security::Password_Store store(folder);
    // Change_Password takes no language, so the store has to be told beforehand.
    store.Set_Language(options.Language);
    QString error;
    const bool changed = store.Change_Password(line->second, password, &error);
    // As with the built-in passwords, a refused change is recorded with its reason before Fail
    // returns.
    journal->Record(QStringLiteral("passwd"), QStringLiteral("after"), which, changed ? QStringLiteral("changed") : error);
    if (!changed) return Fail(error);
    Err() << "kpl: " << Say(options, "the %1 password was changed in %2", "%1密码已在 %2 中更改").arg(QLatin1String(line->first), store.Folder())
          << Qt::endl;
    return Exit_Ok;
}

}  // namespace

// Looks up a sample command line by command name. The keys repeat the names in Commands(), so a
// command added or renamed there needs the same change here, or its example comes back empty.
QString Example_Of(const QString& command)
{
    // Built on the first call and kept for later ones.
    static const QHash<QString, const char*> examples = {
        {"ports", "kpl ports"},
        {"identify", "kpl --port /dev/ttyUSB0 --address 2 identify"},
        {"monitor", "kpl --port /dev/ttyUSB0 monitor --json --csv site.csv"},
        {"scan", "kpl --port /dev/ttyUSB0 scan --to 10"},
        {"read-config", "kpl --port /dev/ttyUSB0 read-config site.Kpl"},
        {"write-config", "kpl --port /dev/ttyUSB0 --password-file ~/.kpl-pass write-config site.Kpl --dry-run"},
        {"command", "kpl --port /dev/ttyUSB0 --password-file ~/.kpl-pass command start"},
        {"set-clock", "kpl --port /dev/ttyUSB0 --password-file ~/.kpl-pass set-clock"},
        {"set-run-time", "kpl --port /dev/ttyUSB0 --password-file ~/.kpl-pass set-run-time 1234:56"},
        {"set-energy", "kpl --port /dev/ttyUSB0 --password-file ~/.kpl-pass set-energy 12345"},
        {"set-address", "kpl --port /dev/ttyUSB0 --password-file ~/.kpl-pass set-address 3 --check-line"},
        {"passwd", "kpl --password-file ~/.kpl-pass passwd technician --new-password-file new.txt"},
        {"show-config", "kpl show-config site.Kpl --json"},
        {"set", "kpl set site.Kpl start_delay=25 pressure_unit=psi"},
        {"get", "kpl get site.Kpl start_delay pressure_unit"},
        {"diff", "kpl --port /dev/ttyUSB0 diff site.Kpl controller"},
        {"report", "kpl --port /dev/ttyUSB0 report site.pdf"},
        {"journal", "kpl journal --since 2026-12-01 --for-address 2"},
        {"restore", "kpl --port /dev/ttyUSB0 restore 12 --dry-run"},
        {"factory-config", "kpl factory-config asm.Kpl --model asm"},
        {"set-builtin-password", "kpl set-builtin-password superuser < new-password.txt"},
        {"sim", "kpl sim --model asm --link /tmp/kpl-asm"},
    };
    // The default "" makes an unknown name give an empty string, so callers need no separate test
    // for a missing entry.
    return QString::fromUtf8(examples.value(command, ""));
}

// Returns the command table: name, argument synopsis, description and handler, in that order. The
// table is static, so the reference and pointers into it stay valid for the rest of the run.
// Levels in brackets, such as [engineer], are help text only; Run_Passwd enforces its level itself
// through Require_Access, so editing the text here changes no access rule.
const std::vector<Command>& Commands()
{
    // The long texts are adjacent literals that the compiler joins without a separator, so each
    // piece must carry its own space at the seam.
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    static const std::vector<Command> commands = {
        {S("ports"), S("ports"), S("list the serial ports"), Run_Ports},
        {S("identify"), S("identify [--json]"), S("print the module's model, version, date and configuration summary"), Run_Identify},
        {S("monitor"), S("monitor [--count N] [--json] [--csv FILE] [--all-found] [--mqtt URL [--site NAME] "
                         "[--mqtt-password-file FILE] [--mqtt-ca FILE] [--mqtt-discovery]]"),
         S("poll the module once a second (N times, else until Ctrl-C) and print every reading, lamp, contact, LED "
           "and state list; with --address 1,2,5, several --port or --all-found (scan each port first), every "
           "controller of every line in turn, each line on its own, N counting rounds of all of them; --mqtt "
           "mqtt://[USER@]HOST[:PORT]/PREFIX (mqtts:// for TLS) publishes every tick to that broker under "
           "PREFIX/SITE/ADDRESS (SITE: --site, else the host name), retained, and prints nothing more unless "
           "--json or --csv is given"),
         Run_Monitor},
        {S("scan"), S("scan [--from N] [--to N] [--json]"),
         S("ask every address on the line and list the controllers that answer (address, model, version, date)"),
         Run_Scan},
        {S("read-config"), S("read-config FILE.Kpl"), S("read the module's configuration and save it as a file"),
         Run_Read_Config},
        {S("write-config"), S("write-config FILE.Kpl [--set KEY=VALUE]... [--dry-run] [--fast] [--check-line [--shared-line]]"),
         S("write the registers that differ from the module; --fast ends each on its checked echo [technician]. "
           "Like every register write, it goes to address 0: every controller on the line takes it"),
         Run_Write_Config},
        {S("command"), S("command NAME"),
         S("send a remote command: start stop emergency-stop reset test-run inhibit-load cancel-inhibit-load auto "
           "manual [operator]"),
         Run_Command},
        {S("set-clock"), S("set-clock [--time \"YYYY-MM-DD HH:MM:SS\"] [--check-line [--shared-line]]"),
         S("set the module's clock, to the PC's time by default [technician]"), Run_Set_Clock},
        {S("set-run-time"), S("set-run-time H:MM [--check-line [--shared-line]]"), S("set the run-hour counter [technician]"), Run_Set_Run_Time},
        {S("set-energy"), S("set-energy KWH [--check-line [--shared-line]]"), S("set the energy counter [technician]"), Run_Set_Energy},
        {S("set-address"), S("set-address N [--check-line [--shared-line]]"), S("give the module a new address [technician]"), Run_Set_Address},
        {S("show-config"), S("show-config FILE.Kpl [--json]"), S("every field of a file as the editor shows it"),
         Run_Show_Config},
        {S("set"), S("set FILE.Kpl KEY=VALUE... [--output OUT.Kpl]"),
         S("change fields of a configuration file by the keys of show-config --json, with values as the editor shows "
           "them (numbers in the field's unit, list entries by text or code, a curve as eight signal:reading pairs); "
           "every value is checked first, and the file is saved whole or not at all"),
         Run_Set},
        {S("get"), S("get FILE.Kpl KEY... [--json]"), S("print fields of a configuration file by their keys"), Run_Get},
        {S("diff"), S("diff A B [--json]"),
         S("list every field that differs between two configurations, each a FILE.Kpl or \"controller\"; exit "
           "status 0 the same, 1 different, 2 trouble"),
         Run_Diff},
        {S("report"), S("report FILE.pdf [--config FILE.Kpl]"),
         S("write the commissioning report: identity, every configuration page, the sender curves and the live "
           "readings, from the module or from a file; with --password-file it names the access level"),
         Run_Report},
        {S("journal"), S("journal [--since DATE] [--for-address N] [--json] [--verify]"),
         S("list the journal of every change made to controllers and to the access; --verify checks that no entry was "
           "edited, removed or moved"),
         Run_Journal},
        {S("restore"), S("restore ENTRY [--dry-run] [--fast] [--check-line [--shared-line]]"),
         S("write back the configuration a journal entry kept before its write, through the normal write [technician]"),
         Run_Restore},
        {S("factory-config"), S("factory-config FILE.Kpl [--model asm|amf]"), S("save the factory configuration"),
         Run_Factory_Config},
        {S("passwd"), S("passwd operator|technician|engineer [--new-password-file FILE]"),
         S("change a level's password in the data folder's store, as the Setup page does: typed twice on a "
           "terminal, or the first line of FILE [engineer]"),
         Run_Passwd},
        {S("set-builtin-password"), S("set-builtin-password superuser|special"),
         S("store a new built-in password read from standard input (in the data folder, --data-dir DIR)"),
         Run_Set_Builtin_Password},
        {S("sim"), S("sim [--model amf|asm] --link PATH|--tcp HOST:PORT [--address N]... [--line-timing]"),
         S("run a simulated controller on a pseudo-terminal, or behind a TCP listener as a serial device server; "
           "several --address put several controllers on one line; the model is amf unless --model asm is given"),
         Run_Sim},
    };
    return commands;
}

}  // namespace kpl
