/*
 * Turns the command line into start options and runs the GUI session from login to exit.
 * Parse_Start_Options fills a Start_Options, and Run_Application takes it, builds the port list
 * with Port_Candidates, shows the login window and creates the main window when that window
 * reports a login. The password store, port, prompter and global state are locals of
 * Run_Application, so they last exactly as long as its event loop. Parsing and list building touch
 * no widgets; Run_Application needs an existing QApplication.
 */
#include "app/Data_Folder.h"
#include "ui/Application.h"

#include "access/Builtin_Passwords.h"
#include "access/Password_Store.h"
#include "app/App_State.h"
#include "link/Port_Catalog.h"
#include "link/Tcp_Port.h"
#include "sim/Controller_Model.h"
#include "link/Serial_Device.h"
#include "sim/In_Process_Port.h"
#include "ui/FrmAccess.h"
#include "ui/FrmMain.h"
#include "ui/FrmPassword.h"
#include "ui/Qt_Prompter.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace ui {

QString Usage_Text()
{
    return QStringLiteral(
        "usage: kplconfig [--demo [--model amf|asm]] [--port PATH|tcp://HOST:PORT]... [--data-dir DIR] [--trace FILE]\n"
        "                 [FILE.Kpl]\n"
        "       kplconfig --help | --version\n"
        "\n"
        "  --demo            start on a simulated controller built into the program (--model asm: the auto-start module)\n"
        "  --port PATH       list this device (or serial device server) first, so that it is the one opened\n"
        "  --data-dir DIR    keep the password store in DIR\n"
        "  --trace FILE      append every request and reply to FILE\n"
        "  FILE.Kpl          open this configuration file in the editor after the login\n"
        "\n"
        "example: kplconfig --port /dev/ttyUSB0 site-a.Kpl\n");
}

// Walks the list once, left to right, and expects it without the program name, since a plain word
// is taken as the file to open. Values stored before a wrong argument stay in `options`, so the
// result counts only when true is returned. `error` must point to a string, as each failure writes
// through it.
bool Parse_Start_Options(const QStringList& arguments, Start_Options& options, QString* error)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Advances i past the value so that the loop does not read it again as an option. At the
        // end of the list it gives an empty string, which each option taking a value refuses.
        const auto value = [&]() -> QString { return i + 1 < arguments.size() ? arguments[++i] : QString(); };
        if (a == QLatin1String("--demo")) {
            options.demo = true;
        } else if (a == QLatin1String("--model")) {
            const QString model = value();
            if (model != QLatin1String("amf") && model != QLatin1String("asm")) {
                *error = QStringLiteral("--model takes amf or asm");
                return false;
            }
            options.demo_auto_start = model == QLatin1String("asm");
        } else if (a == QLatin1String("--port")) {
            const QString port = value();
            if (port.isEmpty()) {
                *error = QStringLiteral("--port needs a device path");
                return false;
            }
            options.ports << port;
        } else if (a == QLatin1String("--trace")) {
            options.trace_file = value();
            if (options.trace_file.isEmpty()) {
                *error = QStringLiteral("--trace needs a file");
                return false;
            }
        } else if (a == QLatin1String("--data-dir")) {
            options.data_dir = value();
            if (options.data_dir.isEmpty()) {
                *error = QStringLiteral("--data-dir needs a folder");
                return false;
            }
        } else if (!a.startsWith(QLatin1Char('-')) && options.open_file.isEmpty()) {
            // A second plain word fails the emptiness test above and falls through to the error
            // branch, as an unknown dash word does.
            options.open_file = a;
        } else {
            *error = a.startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option %1").arg(a)
                                                    : QStringLiteral("only one file can be opened (%1)").arg(a);
            return false;
        }
    }
    return true;
}

// Only the system's devices are checked against what is listed already; the first two lists are
// joined as they are. With /dev/ttyUSB0 named and the system reporting /dev/ttyS0 and
// /dev/ttyUSB0, the result is /dev/ttyUSB0, /dev/ttyS0.
QStringList Port_Candidates(const QStringList& demo, const QStringList& named, const QStringList& system)
{
    QStringList candidates = demo + named;
    for (const QString& device : system)
        if (!candidates.contains(device)) candidates << device;
    return candidates;
}


int Run_Application(const Start_Options& options)
{
    // Declaration order matters in this function: locals are destroyed in reverse, so the login
    // and main windows go before the port, store, prompter and state they were given.
    app::Global_State global;
    Qt_Prompter prompter;

    // Demo mode: a simulated controller inside the program, listed first.
    std::unique_ptr<sim::Demo_Line> demo;
    QStringList candidates;
    if (options.demo) {
        demo = std::make_unique<sim::Demo_Line>(options.demo_auto_start ? sim::Model::Auto_Start : sim::Model::Amf);
        candidates << sim::Demo_Line::Port_Name;
    }
    candidates = Port_Candidates(candidates, options.ports, comlink::System_Serial_Devices());

    QString data_error;
    const QString data_folder = app::Data_Folder(options.data_dir, &data_error);
    if (data_folder.isEmpty()) {
        // Without its data folder the tool can neither check a login nor keep a setting.
        QMessageBox::critical(nullptr, QStringLiteral("kplconfig"), data_error);
        return 1;
    }
    security::Password_Store store(data_folder);
    comlink::Any_Port port;
    std::unique_ptr<FrmMain> main_window;

    FrmAccess login(global, store, security::Builtin_Passwords::Load(store.Folder()), prompter);
    // Capturing the locals by reference holds because the emitting login window is itself a local
    // of this function.
    QObject::connect(&login, &FrmAccess::Logged_In, [&](int level) {
        // This level gets no main window: the event loop is told to end and the handler leaves
        // before building one.
        if (level == static_cast<int>(app::Access_Level::Special)) {
            QCoreApplication::quit();
            return;
        }
        Main_Window_Services services{global, prompter, port, candidates, store, {}};
        services.trace_file = options.trace_file;
        services.named_ports = options.ports;
        if (demo) {
            services.demo_port = sim::Demo_Line::Port_Name;
            services.demo_auto_start = options.demo_auto_start;
        }
        // Captures only the two objects that outlive the handler; its own locals, `services` among
        // them, are gone when the window calls this. Language and access level are read at each
        // call, and nullopt means that no password was set.
        services.ask_new_password = [&global, &prompter](QWidget* parent) -> std::optional<QString> {
            FrmPassword dialog(global.Language, prompter, parent, app::Access_Level_Caption(global.AccessLevel, global.Language));
            dialog.exec();
            if (!dialog.SetPassword) return std::nullopt;
            return dialog.New_Password();
        };
        main_window = std::make_unique<FrmMain>(std::move(services));
        prompter.Set_Parent(main_window.get());
        prompter.Set_Language(global.Language);
        main_window->show();
        main_window->Load();
        if (!options.open_file.isEmpty()) main_window->Open_Config_Path(options.open_file);
    });
    login.show();
    // By default Qt may quit when the last visible window closes, which could end the program
    // between the login and the main window. The loop now runs until something asks it to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&login, &QDialog::rejected, qApp, &QApplication::quit);  // Esc on the login window
    return QApplication::exec();
}

}  // namespace ui
