#pragma once
#include <QStringList>

namespace ui {

struct Start_Options {
    bool demo = false;
    bool demo_auto_start = false;  // --model asm
    QStringList ports;             // --port PATH, each added to the port list
    QString data_dir;              // --data-dir DIR
    QString trace_file;            // --trace FILE
    QString open_file;             // FILE.Kpl: loaded into the editor after the login
};

// kplconfig's usage, for --help and after a wrong option.
QString Usage_Text();

// Parses the command line of kplconfig; false with `error` set on wrong usage.
bool Parse_Start_Options(const QStringList& arguments, Start_Options& options, QString* error);

// The port list: the demo's simulator, then the ports named with --port (so the first of them is
// the one opened first without a demo), then the system's devices not named already.
QStringList Port_Candidates(const QStringList& demo, const QStringList& named, const QStringList& system);

// Start-up: the login window, then the main window for levels 1 to 4. Returns the exit status.
int Run_Application(const Start_Options& options);

}  // namespace ui
