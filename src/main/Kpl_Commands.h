#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The commands of `kpl`. Each takes the parsed global options and its own arguments and returns
// the exit status: 0 success, 1 a communication or file failure, 2 wrong usage.
namespace kpl {

constexpr int Exit_Ok = 0;
constexpr int Exit_Failure = 1;
constexpr int Exit_Usage = 2;

struct Options {
    QStringList ports;  // every --port given; the first is the one used
    int address = 1;
    QString Language = QStringLiteral("Engliah");
    QString data_dir;   // --data-dir: the folder of the password store and its settings
};

struct Command {
    QString name;
    QString usage;
    std::function<int(const Options&, const QStringList& args)> run;
};

const std::vector<Command>& Commands();

int Run_Monitor(const Options& options, const QStringList& args);

}  // namespace kpl
