// kplconfig: the desktop tool.
#include "ui/Application.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kplconfig"));
    ui::Start_Options options;
    QString error;
    if (!ui::Parse_Start_Options(app.arguments().mid(1), options, &error)) {
        QTextStream(stderr) << "kplconfig: " << error
                            << "\nusage: kplconfig [--demo [--model amf|asm]] [--port PATH]... [--data-dir DIR]\n";
        return 2;
    }
    return ui::Run_Application(options);
}
