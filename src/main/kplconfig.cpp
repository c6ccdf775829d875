// kplconfig: the desktop tool.
#include "ui/Application.h"

#include "app/Command_Line.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

// Returns 0 for the version and the help, 2 for options that cannot be parsed, and otherwise
// whatever Run_Application returns.
int main(int argc, char** argv)
{
    // Answered before the window system is needed, so that it works without a display too.
    for (int i = 1; i < argc; ++i) {
        // A QByteArray compares the text; comparing the char pointers with == would compare
        // addresses.
        const QByteArray argument(argv[i]);
        if (argument == "--version") {
            QTextStream(stdout) << "kplconfig " << app::Version_Text() << '\n';
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            QTextStream(stdout) << ui::Usage_Text();
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kplconfig"));
    QApplication::setApplicationVersion(app::Version_Text());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kplconfig-256.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("kplconfig"));
    // Read from the application, not from argv, after Qt has taken out the options it handles
    // itself, such as -style.
    const QStringList arguments = app::Split_Option_Values(app.arguments().mid(1));
    ui::Start_Options options;
    QString error;
    // Parsed before Run_Application, so a mistyped option ends in a message on standard error.
    if (!ui::Parse_Start_Options(arguments, options, &error)) {
        QTextStream(stderr) << "kplconfig: " << error << '\n' << ui::Usage_Text();
        return 2;
    }
    return ui::Run_Application(options);
}
