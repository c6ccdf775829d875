#include "main/Kpl_Commands.h"

#include "app/Console_Prompter.h"
#include "access/Builtin_Passwords.h"
#include "access/Password_Store.h"
#include "config/Config_File.h"
#include "config/Config_Text.h"
#include "config/ConfigImage.h"
#include "config/Editor_Values.h"
#include "monitor/Measurements.h"
#include "monitor/Poll_Requests.h"
#include "monitor/Status_Display.h"
#include "config/Module_Info.h"
#include "config/Summary.h"
#include "link/Link.h"
#include "link/Port_Catalog.h"
#include "link/Qt_Serial_Port.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kpl {

namespace {

QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

int Fail(const QString& what)
{
    QTextStream(stderr) << "kpl: " << what << Qt::endl;
    return Exit_Failure;
}

int Usage_Error(const QString& what)
{
    QTextStream(stderr) << "kpl: " << what << Qt::endl;
    return Exit_Usage;
}

int Run_Ports(const Options& options, const QStringList& args)
{
    if (!args.isEmpty()) return Usage_Error(QStringLiteral("ports takes no arguments"));
    comlink::Qt_Serial_Port port;
    comlink::Port_Catalog catalog(port);
    catalog.Set_Candidates(comlink::System_Serial_Devices() + options.ports);
    catalog.Scan_Ports();
    for (int n = 1; n <= catalog.Entries().size(); ++n) Out() << n << '\t' << catalog.Entry_Name(n) << Qt::endl;
    return Exit_Ok;
}

// An open port and a link on it, for the commands that talk to a controller.
struct Session {
    comlink::Qt_Serial_Port port;
    app::Console_Prompter prompter;
    comlink::Link link{port, prompter};
};

int Open_Session(const Options& options, Session& session)
{
    if (options.ports.isEmpty()) return Usage_Error(QStringLiteral("this command needs --port PATH"));
    const QString device = options.ports.first();
    const auto result = session.port.Open(device);
    if (result != comlink::Serial_Port::Open_Result::Opened)
        return Fail(comlink::Describe_Open_Failure(result, device, session.port.Error_Text()));
    session.link.Set_Language(options.Language);
    return Exit_Ok;
}

int Run_Identify(const Options& options, const QStringList& args)
{
    if (!args.isEmpty()) return Usage_Error(QStringLiteral("identify takes no arguments"));
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    config::Module_Identity identity;
    const QString where = QStringLiteral("address %1 on %2").arg(options.address).arg(options.ports.first());
    switch (config::Identify_Module(session.link, options.address, identity)) {
    case config::Identify_Step::Configuration_Block:
        return Fail(QStringLiteral("no valid configuration block from the controller at %1").arg(where));
    case config::Identify_Step::Module_Information:
        return Fail(QStringLiteral("no valid module information from the controller at %1").arg(where));
    case config::Identify_Step::Ok:
        break;
    }
    // The summary comes from its own block read (count field 0), as on connecting.
    if (!session.link.Read(options.address, 3, config::First_Register, 0, comlink::Config_Block_ComCount))
        return Fail(QStringLiteral("no valid configuration summary from the controller at %1").arg(where));
    const std::optional<config::ConfigImage> summary = config::ConfigImage::From_Block(session.link.ReplyBuffer());
    Out() << "model\t" << config::Module_Type_Text(identity.auto_start, options.Language) << Qt::endl;
    Out() << "version\t" << identity.version << Qt::endl;
    Out() << "date\t" << identity.date << Qt::endl;
    for (const QString& line : config::Summary_Lines(*summary, options.Language)) Out() << line << Qt::endl;
    return Exit_Ok;
}

// Ends the event loop on SIGINT or SIGTERM (through a socket pair, the one safe way out of a
// signal handler).
int signal_fds[2] = {-1, -1};
void On_Signal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signal_fds[0], &c, 1);
}

int Run_Sim(const Options&, const QStringList& args)
{
    QString model_name = QStringLiteral("amf");
    QString link_path;
    int address = 1;
    bool line_timing = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--model")) {
            model_name = value();
        } else if (a == QLatin1String("--link")) {
            link_path = value();
        } else if (a == QLatin1String("--address")) {
            bool ok = false;
            address = value().toInt(&ok);
            if (!ok || address < 1 || address > 254) return Usage_Error(QStringLiteral("--address takes 1 to 254"));
        } else if (a == QLatin1String("--line-timing")) {
            line_timing = true;
        } else {
            return Usage_Error(QStringLiteral("sim: unknown option %1").arg(a));
        }
    }
    if (model_name != QLatin1String("amf") && model_name != QLatin1String("asm"))
        return Usage_Error(QStringLiteral("--model takes amf or asm"));
    if (link_path.isEmpty()) return Usage_Error(QStringLiteral("sim needs --link PATH"));

    sim::Controller_Model model(model_name == QLatin1String("asm") ? sim::Model::Auto_Start : sim::Model::Amf, address);
    sim::Pty_Transport transport(model);
    transport.Set_Line_Timing(line_timing);
    QString error;
    if (!transport.Start(link_path, &error)) return Fail(error);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_fds) == 0) {
        std::signal(SIGINT, On_Signal);
        std::signal(SIGTERM, On_Signal);
    }
    QSocketNotifier on_signal(signal_fds[1], QSocketNotifier::Read);
    QObject::connect(&on_signal, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);

    Out() << "simulated " << (model_name == QLatin1String("asm") ? "Auto Start Module" : "AMF Module")
          << " at address " << address << " on " << transport.Port_Path() << " (" << transport.Slave_Device() << ")"
          << Qt::endl;
    return QCoreApplication::exec() == 0 ? Exit_Ok : Exit_Failure;
}

// Reads a configuration file; the empty result has said why on standard error.
std::optional<config::ConfigImage> Read_Config_File(const QString& path)
{
    const config::Loaded_File loaded = config::Read_Config_File(path);
    if (loaded.unreadable) Fail(loaded.error);
    else if (loaded.bad_signature) Fail(QStringLiteral("%1 is not a configuration file (no KPL300 signature)").arg(path));
    else if (!loaded.image) Fail(QStringLiteral("%1: %2").arg(path, loaded.error));
    return loaded.image;
}

int Save_Values(const config::Editor_Values& values, const QString& path)
{
    QString error;
    const std::optional<config::ConfigImage> image = config::Encode_Editor(values, &error);
    if (!image || !config::Write_Config_File(path, *image, &error)) return Fail(error);
    return Exit_Ok;
}

int Run_Read_Config(const Options& options, const QStringList& args)
{
    if (args.size() != 1) return Usage_Error(QStringLiteral("read-config takes one file name"));
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    if (!session.link.Read(options.address, 3, config::First_Register, comlink::Config_Block_Length,
                           comlink::Config_Block_ComCount))
        return Fail(QStringLiteral("no valid configuration block from the controller at address %1 on %2")
                        .arg(options.address)
                        .arg(options.ports.first()));
    const config::ConfigImage image = *config::ConfigImage::From_Block(session.link.ReplyBuffer());
    // The same road as the editor: decode into the editor's values, then encode them for the file.
    config::Editor_Values values = config::Factory_Values();
    const QStringList refused = config::EditConfig_Value(values, image);
    if (!refused.isEmpty())
        return Fail(QStringLiteral("not saved: the controller holds values the editor cannot: %1").arg(refused.join("; ")));
    return Save_Values(values, args.first());
}

int Run_Factory_Config(const Options&, const QStringList& args)
{
    QString path;
    QString model = QStringLiteral("amf");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--model") && i + 1 < args.size()) model = args[++i];
        else if (path.isEmpty() && !args[i].startsWith(QLatin1String("--"))) path = args[i];
        else return Usage_Error(QStringLiteral("factory-config: unexpected %1").arg(args[i]));
    }
    if (path.isEmpty()) return Usage_Error(QStringLiteral("factory-config takes a file name"));
    if (model != QLatin1String("amf") && model != QLatin1String("asm"))
        return Usage_Error(QStringLiteral("--model takes amf or asm"));
    config::Editor_Values values = config::Factory_Values();
    values.auto_start = model == QLatin1String("asm");
    return Save_Values(values, path);
}

int Run_Show_Config(const Options& options, const QStringList& args)
{
    const bool json = args.contains(QStringLiteral("--json"));
    QStringList files = args;
    files.removeAll(QStringLiteral("--json"));
    if (files.size() != 1) return Usage_Error(QStringLiteral("show-config takes one file name and optionally --json"));
    const std::optional<config::ConfigImage> image = Read_Config_File(files.first());
    if (!image) return Exit_Failure;
    const std::vector<config::Field_Text> fields = config::Describe_Config(*image, options.Language);
    if (json) {
        QJsonArray array;
        for (const config::Field_Text& f : fields) {
            QJsonObject o{{"label", f.label}, {"text", f.text}};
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

int Run_Monitor(const Options& options, const QStringList& args)
{
    int count = 1;
    if (args.size() == 2 && args[0] == QLatin1String("--count")) count = args[1].toInt();
    else if (!args.isEmpty()) return Usage_Error(QStringLiteral("monitor takes --count N"));
    if (count < 1) return Usage_Error(QStringLiteral("--count takes a positive number"));
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    config::Module_Identity identity;
    config::ConfigImage image;
    if (config::Identify_Module(session.link, options.address, identity, &image) == config::Identify_Step::Configuration_Block)
        return Fail(QStringLiteral("no valid configuration block from the controller at address %1").arg(options.address));
    const config::Summary_View summary = config::Set_Display_Value_B(image, options.Language);
    monitor::Display_Options display;
    display.BA1_Type = summary.sensors[0].type;
    display.BA2_Type = summary.sensors[1].type;
    display.BA3_Type = summary.sensors[2].type;
    monitor::State_Lists lists;
    QTimer pace;
    pace.setSingleShot(true);
    for (int poll = 0; poll < count; ++poll) {
        if (poll > 0) {  // one poll a second, as the tool's own
            QEventLoop wait;
            QObject::connect(&pace, &QTimer::timeout, &wait, &QEventLoop::quit);
            pace.start(1000);
            wait.exec();
        }
        const monitor::Read_Request m = monitor::Measurement_Request(identity.auto_start);
        const monitor::Read_Request s = monitor::Status_Request(identity.auto_start);
        if (!session.link.Read(options.address, m.function, m.start, m.count, m.reply_length))
            return Fail(QStringLiteral("no valid measurement reply"));
        const monitor::Label_Texts texts = identity.auto_start
                                               ? monitor::Set_Display_Value_331_A(session.link.ReplyBuffer(), display)
                                               : monitor::Set_Display_Value_352_A(session.link.ReplyBuffer(), display);
        if (!session.link.Read(options.address, s.function, s.start, s.count, s.reply_length))
            return Fail(QStringLiteral("no valid status reply"));
        monitor::Display_Status_331_352(session.link.ReplyBuffer(), options.Language, identity.auto_start, lists,
                                        monitor::Colour::White);
        QStringList names = texts.keys();
        names.sort();
        for (const QString& name : names) Out() << name << '\t' << texts[name] << Qt::endl;
        const std::pair<const char*, const QStringList*> state[] = {{"mains", &lists.MAINS_State_List},
                                                                    {"gens", &lists.GENS_State_List},
                                                                    {"warning", &lists.WARN_List},
                                                                    {"shutdown", &lists.SHUTDOWN_List}};
        for (auto [name, list] : state) Out() << name << '\t' << list->join(QStringLiteral("; ")) << Qt::endl;
        if (poll + 1 < count) Out() << Qt::endl;
    }
    return Exit_Ok;
}

int Run_Set_Builtin_Password(const Options& options, const QStringList& args)
{
    if (args.size() != 1 || (args.first() != QLatin1String("superuser") && args.first() != QLatin1String("special")))
        return Usage_Error(QStringLiteral("set-builtin-password takes superuser or special"));
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) return Usage_Error(QStringLiteral("give the new password on standard input"));
    const QString folder = security::Data_Folder(options.data_dir);
    QString error;
    const auto kind = args.first() == QLatin1String("superuser") ? security::Builtin_Kind::Superuser
                                                                 : security::Builtin_Kind::Special;
    if (!security::Save_Builtin_Password(folder, kind, password, security::Hash_Cost::Interactive, &error))
        return Fail(error);
    Out() << "stored in " << security::Builtin_Settings_Path(folder) << Qt::endl;
    return Exit_Ok;
}

}  // namespace

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {QStringLiteral("ports"), QStringLiteral("ports                       list the serial ports"), Run_Ports},
        {QStringLiteral("identify"),
         QStringLiteral("identify                    print the module's model, version, date and configuration summary"), Run_Identify},
        {QStringLiteral("monitor"),
         QStringLiteral("monitor [--count N]          poll the module N times, a second apart, and print the readings"),
         Run_Monitor},
        {QStringLiteral("read-config"),
         QStringLiteral("read-config FILE.Kpl         read the module's configuration and save it as a file"),
         Run_Read_Config},
        {QStringLiteral("show-config"),
         QStringLiteral("show-config FILE.Kpl [--json]  every field of a file as the editor shows it"), Run_Show_Config},
        {QStringLiteral("factory-config"),
         QStringLiteral("factory-config FILE.Kpl [--model asm|amf]  save the factory configuration"),
         Run_Factory_Config},
        {QStringLiteral("set-builtin-password"),
         QStringLiteral("set-builtin-password superuser|special  store a new built-in password read from standard\n"
                        "                            input (in the data folder, --data-dir DIR)"),
         Run_Set_Builtin_Password},
        {QStringLiteral("sim"),
         QStringLiteral("sim --model amf|asm --link PATH [--address N] [--line-timing]\n"
                        "                            run a simulated controller on a pseudo-terminal"),
         Run_Sim},
    };
    return commands;
}

}  // namespace kpl
