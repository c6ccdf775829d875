#pragma once
#include "i18n/Language.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The commands of `kpl`. Each takes the parsed global options and its own arguments and returns
// the exit status: 0 success, 1 a communication or file failure, 2 wrong usage or bad input,
// 3 access refused, 4 model mismatch.
namespace kpl {

constexpr int Exit_Ok = 0;
constexpr int Exit_Failure = 1;
constexpr int Exit_Usage = 2;
constexpr int Exit_Access_Refused = 3;
constexpr int Exit_Model_Mismatch = 4;

struct Options {
    QStringList ports;  // every --port given; the first is the one used
    int address = 1;
    QList<int> addresses;  // every address of --address (monitor polls several); the first is `address`
    i18n::Language Language = i18n::Language::English;
    QString data_dir;   // --data-dir: the folder of the password store and its settings
    QString password_file;  // --password-file: the password is its first line, else standard input's
    QString trace_file;     // --trace: every request and reply is appended to it
};

struct Command {
    QString name;
    QString synopsis;  // "read-config FILE.Kpl"
    QString summary;   // what it does
    std::function<int(const Options&, const QStringList& args)> run;
};

const std::vector<Command>& Commands();
// A command line that uses the command, for its --help.
QString Example_Of(const QString& command);

int Run_Monitor(const Options& options, const QStringList& args);
int Run_Write_Config(const Options& options, const QStringList& args);
int Run_Command(const Options& options, const QStringList& args);
int Run_Set_Clock(const Options& options, const QStringList& args);
int Run_Set_Run_Time(const Options& options, const QStringList& args);
int Run_Set_Energy(const Options& options, const QStringList& args);
int Run_Set_Address(const Options& options, const QStringList& args);
int Run_Diff(const Options& options, const QStringList& args);
int Run_Set(const Options& options, const QStringList& args);
int Run_Get(const Options& options, const QStringList& args);
int Run_Report(const Options& options, const QStringList& args);
int Run_Journal(const Options& options, const QStringList& args);
int Run_Restore(const Options& options, const QStringList& args);

}  // namespace kpl
