// kpl commands that change a controller, against the simulator: access levels, the configuration
// write and its dry run, remote commands, clock, counters and address, and input checked first.
#include "access/Login_Lockout.h"
#include "journal/Journal.h"
#include "access/Password_Store.h"
#include "common/Kpl_Process.h"
#include "config/Config_File.h"
#include "config/Factory_Config.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFile>
#include <QDir>
#include <QScopeGuard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {
// A simulated controller and a data folder whose store knows one password per level.
struct Site {
    // Declared before the model and the transport because members are destroyed in reverse order:
    // the transport goes first, then the model, and the folder that holds its "module" path is
    // removed last.
    QTemporaryDir dir;
    sim::Controller_Model model;
    // Built from model, so model has to stay declared above it. Moving it up would construct the
    // transport from a member that does not exist yet.
    sim::Pty_Transport transport{model};
    // The controller answers at address 1, the one kpl talks to when a test gives no --address.
    // Each Site is new, so the three password hashes are made again for each test or data row; the
    // minimal hash cost keeps that short.
    explicit Site(sim::Model kind = sim::Model::Amf) : model(kind, 1)
    {
        transport.Start(dir.filePath("module"));
        security::Password_Store store(dir.path(), security::Hash_Cost::Minimal);
        store.Change_Password(security::Store_Line::Operator, "op", nullptr);
        store.Change_Password(security::Store_Line::Technician, "tech", nullptr);
        store.Change_Password(security::Store_Line::Engineer, "eng", nullptr);
    }
    // Runs kpl as a separate process on this site's folder and line. Global options go ahead of
    // the command in args. The password travels on standard input with a newline added, so ""
    // sends one empty line, which kpl takes as the empty password and not as missing input.
    Kpl_Result Kpl(const QStringList& args, const QByteArray& password, const QStringList& global = {})
    {
        return Run_Kpl(QStringList{"--data-dir", dir.path(), "--port", dir.filePath("module")} + global + args,
                       password + "\n");
    }
    // A file of the module's configuration with some words changed.
    QString File(const QList<std::pair<int, int>>& changes, const config::ConfigImage& from)
    {
        // A copy is edited, so the image passed in, often the controller's own, stays as the
        // reference to compare with. The first number of each pair is a word offset, not a
        // register: word 10 is register 4106.
        config::ConfigImage image = from;
        for (auto [word, value] : changes) image.Set_Word(word, static_cast<uint16_t>(value));
        // The counter gives each call its own name, edited-1.Kpl, then edited-2.Kpl, so a second
        // file made in the same test does not overwrite the first.
        const QString path = dir.filePath(QStringLiteral("edited-%1.Kpl").arg(++files));
        config::Write_Config_File(path, image, nullptr);
        return path;
    }
    // Raised by File before use, so the first name carries 1.
    int files = 0;
};
}  // namespace

// Runs the real kpl program and checks three things: its exit status, what it prints, and what the
// simulated controller holds afterwards. The statuses are 0 for success, 1 for a job that failed
// (or a diff that found differences), 2 for refused input, 3 for refused access and 4 for a module
// type that does not match. Qt Test runs a slot once per row of the slot named the same with
// _data. The slots share no members; those that need a controller build their own Site, so their
// order does not matter.
class Tst_Kpl_Changes : public QObject {
    Q_OBJECT
private slots:
    // The needed column is a piece of the message, matched with its case. The first three rows log
    // in with a valid password of too low a level and are told "Technician"; the last two give a
    // password that opens no level and look for "operator".
    void access_is_checked_before_anything_is_sent_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("needed");
        QTest::newRow("write by operator") << QStringList{"write-config", "x.Kpl"} << QByteArray("op") << "Technician";
        QTest::newRow("clock by operator") << QStringList{"set-clock"} << QByteArray("op") << "Technician";
        QTest::newRow("address by operator") << QStringList{"set-address", "5"} << QByteArray("op") << "Technician";
        QTest::newRow("command, wrong password") << QStringList{"command", "start"} << QByteArray("nope") << "operator";
        QTest::newRow("special password") << QStringList{"command", "stop"} << QByteArray("VELMUR") << "operator";
    }
    // A refusal has to leave the controller as it was, so the simulator is inspected as well as
    // the exit status.
    void access_is_checked_before_anything_is_sent()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, password);
        QFETCH(QString, needed);
        Site site;
        // x.Kpl is a placeholder in the table, since the temporary folder is known only here. It
        // is replaced by a real file with the controller's own configuration, so the refusal
        // cannot be put down to a missing or bad file.
        if (command.contains("x.Kpl")) command[1] = site.File({}, site.model.Image());
        const config::ConfigImage before = site.model.Image();
        const Kpl_Result r = site.Kpl(command, password);
        QCOMPARE(r.status, 3);
        // Exactly one newline: the refusal is a single line, with no usage text after it.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains("access refused") && r.err.contains(needed), qPrintable(r.err));
        // This compares the configuration words. A remote command shows as a coil instead, which
        // is why the start coil is looked at separately below.
        QCOMPARE(site.model.Image(), before);
        QVERIFY(!site.model.Coil(19));  // no remote start
    }

    // Each row is a password source that yields no password at all, as opposed to a wrong one.
    // "missing" is not created by the test, "." stands for the data folder itself, and 5000
    // characters are past the 4096 the last message quotes.
    void a_password_that_cannot_be_read_is_a_usage_error_data()
    {
        QTest::addColumn<QString>("file");       // --password-file, or empty for standard input
        QTest::addColumn<QByteArray>("input");   // standard input
        QTest::addColumn<QString>("says");
        QTest::newRow("missing file") << "missing" << QByteArray() << "missing";
        QTest::newRow("a folder") << "." << QByteArray() << "not a regular file";
        QTest::newRow("oversized file") << "big" << QByteArray() << "big";
        QTest::newRow("no line on input") << "" << QByteArray() << "no password given";
        QTest::newRow("an empty file") << "empty" << QByteArray() << "is empty";
        QTest::newRow("a line past 4 KiB") << "" << QByteArray(5000, 'x') + "\n" << "longer than 4096";
    }
    // Separates two outcomes that a script must tell apart: a password that could not be read ends
    // with 2, and a password that was read but is wrong ends with 3.
    void a_password_that_cannot_be_read_is_a_usage_error()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, input);
        QFETCH(QString, says);
        Site site;
        QFile big(site.dir.filePath("big"));
        // The size is checked too: after a partial write the file might fall under the limit and
        // the row would test nothing.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.write(QByteArray(5000, 'x')) == 5000);
        big.close();
        QFile empty(site.dir.filePath("empty"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QStringList global{"--data-dir", site.dir.path(), "--port", site.dir.filePath("module")};
        // With no file named, --password-file is left out altogether and kpl falls back to
        // standard input.
        if (!file.isEmpty()) global << "--password-file" << (file == "." ? site.dir.path() : site.dir.filePath(file));
        // Called directly and not through Site::Kpl, which would add a newline and turn "no line
        // on input" into an empty password. Zero bytes give status 2 here; the single newline sent
        // at the end of this test gives 3.
        const Kpl_Result r = Run_Kpl(global + QStringList{"command", "start"}, input);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(says) && !r.err.contains("access refused"), qPrintable(r.err));
        QVERIFY(!site.model.Coil(19));
        // An empty line stays the empty password: a wrong one here.
        QCOMPARE(site.Kpl({"command", "start"}, "").status, 3);
    }

    // The password is the file's first line: up to the first newline, or the whole file without one.
    void a_password_file_holds_its_first_line_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::newRow("no final newline") << QByteArray("tech") << 0;
        QTest::newRow("a newline") << QByteArray("tech\n") << 0;
        QTest::newRow("CRLF and more lines") << QByteArray("tech\r\nsomething else\n") << 0;
        QTest::newRow("an empty first line") << QByteArray("\ntech\n") << 3;
    }
    // set-energy accepts the technician's password, so the exit status alone shows whether the
    // file's first line was read correctly. No password is given on standard input.
    void a_password_file_holds_its_first_line()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        Site site;
        QFile file(site.dir.filePath("pass"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        const Kpl_Result r = Run_Kpl({"--data-dir", site.dir.path(), "--port", site.dir.filePath("module"),
                                      "--password-file", file.fileName(), "set-energy", "12"});
        QCOMPARE(r.status, status);
    }

    // Each row has a value that must be refused by its form or range: 60 is one past the last
    // minute, for example. The two "past any type" rows use numbers beyond the largest unsigned
    // 64-bit integer, 18446744073709551615, so a parser that wraps around could otherwise turn
    // them into an acceptable value.
    void bad_input_exits_2_before_the_port_is_opened_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("run time minutes") << QStringList{"set-run-time", "12:60"};
        QTest::newRow("run time hours") << QStringList{"set-run-time", "1000000:00"};
        QTest::newRow("energy") << QStringList{"set-energy", "100000000"};
        QTest::newRow("energy past any type") << QStringList{"set-energy", "99999999999999999999999"};
        QTest::newRow("hours past any type") << QStringList{"set-run-time", "99999999999999999999:00"};
        QTest::newRow("year") << QStringList{"set-clock", "--time", "2100-01-01 00:00:00"};
        QTest::newRow("clock form") << QStringList{"set-clock", "--time", "tomorrow"};
        QTest::newRow("address") << QStringList{"set-address", "255"};
        QTest::newRow("command") << QStringList{"command", "jump"};
    }
    void bad_input_exits_2_before_the_port_is_opened()
    {
        QFETCH(QStringList, command);
        // No device exists at this path, so no controller can take part in the answer: status 2
        // has to come from checking the arguments, ahead of any attempt to connect.
        const Kpl_Result r = Run_Kpl(QStringList{"--port", "/nonexistent/port"} + command, "eng\n");
        QCOMPARE(r.status, 2);
    }

    // Follows one edited file through a dry run, the real write and a repeated write. The plan
    // goes to standard output, while the progress and the summary go to standard error.
    void write_config_plans_writes_and_keeps_order()
    {
        Site site;
        const config::ConfigImage original = site.model.Image();
        // Registers are word offsets plus 4096, so words 10, 11 and 40 appear below as 4106, 4107
        // and 4136.
        const QString edited = site.File({{10, 250}, {11, 150}, {40, 35}}, original);

        const Kpl_Result dry = site.Kpl({"write-config", edited, "--dry-run"}, "tech");
        QCOMPARE(dry.status, 0);
        // Trimmed first, because the final newline would otherwise add an empty fourth entry to
        // the plan.
        const QStringList plan = dry.out.trimmed().split('\n');
        QCOMPARE(plan.size(), 3);
        // Values as the editor shows them, the raw words after.
        QCOMPARE(plan[0], QStringLiteral("4106  Generator Over Volts  264V → 250V  (264 → 250)"));
        QVERIFY(plan[2].startsWith("4136  "));
        QCOMPARE(site.model.Image(), original);  // a dry run writes nothing

        const Kpl_Result write = site.Kpl({"write-config", edited}, "tech");
        QCOMPARE(write.status, 0);
        // The order matters here: the registers are reported in ascending order, the same as in
        // the plan.
        QVERIFY2(write.err.contains("written: 4106=250, 4107=150, 4136=35"), qPrintable(write.err));
        // The progress (one line per register off a terminal) goes up evenly with the registers sent.
        QStringList progress;
        // section() keeps the text before the first percent sign, so the comparison also fails if
        // anything, even a space, stands ahead of the number.
        for (const QString& line : write.err.split('\n'))
            if (line.contains("% register ")) progress << line.section('%', 0, 0);
        // Three registers give 33, 66 and 100: the share is cut to a whole number, not rounded,
        // since two thirds would round to 67.
        QCOMPARE(progress, (QStringList{"33", "66", "100"}));
        // Built from the original and not from the file, so the comparison shows that the three
        // words changed and that the rest of the image did not.
        config::ConfigImage expected = original;
        expected.Set_Word(10, 250);
        expected.Set_Word(11, 150);
        expected.Set_Word(40, 35);
        QCOMPARE(site.model.Image(), expected);

        // The same file again: nothing to write, and that is success.
        const Kpl_Result again = site.Kpl({"write-config", edited}, "tech");
        QCOMPARE(again.status, 0);
        QVERIFY(again.err.contains("nothing to write"));
    }

    // A file for one module type is offered to a controller of the other. An engineer's login is
    // accepted but the write is refused with 4, which keeps this case apart from a refused login
    // (3). The type word shows whether anything was written: 1 is this controller's type, 2 is the
    // file's.
    void the_other_model_needs_the_superuser()
    {
        Site site(sim::Model::Auto_Start);
        const QString amf_file = site.dir.filePath("amf.Kpl");
        // Factory_Image(false) is the AMF image, with 2 in the module type word, while the
        // simulated controller was built as Auto_Start with 1.
        QVERIFY(config::Write_Config_File(amf_file, config::Factory_Image(false), nullptr));
        const Kpl_Result refused = site.Kpl({"write-config", amf_file}, "eng", {"--lang", "zh"});
        QCOMPARE(refused.status, 4);
        QVERIFY2(refused.err.contains(QString::fromUtf8("模块类型不匹配!")), qPrintable(refused.err));
        QCOMPARE(site.model.Image().Word(config::Word::Module_Type), 1);

        // This password is not one of the three that Site stores. With it the same file goes
        // through, and the type word moves from 1 to 2.
        const Kpl_Result superuser = site.Kpl({"write-config", amf_file}, "QOPAX");
        QCOMPARE(superuser.status, 0);
        QCOMPARE(site.model.Image().Word(config::Word::Module_Type), 2);
    }

    // A write that is interrupted finishes the register it is on, reports where it stopped and
    // exits by itself, so the operator knows how far the configuration got.
    void ctrl_c_stops_after_the_register_in_flight()
    {
        Site site;
        // Five registers leave work to do when the signal arrives after the first one. With a
        // single register the write could be over before kpl sees it.
        const QString edited = site.File({{10, 250}, {11, 150}, {12, 560}, {13, 420}, {14, 800}}, site.model.Image());
        QProcess kpl;
        // Started by hand, since the signal has to be sent while kpl is still running and its
        // process id is needed for that.
        kpl.start(Kpl_Path(), {"--data-dir", site.dir.path(), "--port", site.dir.filePath("module"), "write-config", edited});
        kpl.write("tech\n");
        // Ends standard input, so kpl has the password line and nothing more to wait for.
        kpl.closeWriteChannel();
        // QSignalSpy::wait runs this process's event loop. A plain blocking wait would also stop
        // the simulator, which lives in the same process, and kpl would get no answers.
        QSignalSpy progress(&kpl, &QProcess::readyReadStandardError);
        QVERIFY(progress.wait(10000));  // the first register is confirmed
        QSignalSpy finished(&kpl, &QProcess::finished);
        ::kill(static_cast<pid_t>(kpl.processId()), SIGINT);
        QVERIFY(finished.wait(10000));  // the simulator here goes on answering meanwhile
        const QString err = QString::fromUtf8(kpl.readAllStandardError());
        // An ordinary exit code: kpl handles the signal and returns 1 instead of being killed by
        // it.
        QCOMPARE(kpl.exitCode(), 1);
        // Newlines are replaced to keep a failure message on one line of the test log.
        QVERIFY2(err.contains("stopped by Ctrl-C after register"), qPrintable(QString(err).replace(QLatin1Char('\n'), " | ")));
        // Only the first and the last of the five words are checked. How many of the three between
        // them were written depends on when the signal arrived.
        QCOMPARE(site.model.Image().Word(10), 250);
        QVERIFY(site.model.Image().Word(14) != 800);  // never reached
    }

    // Each change is checked in the simulator or in the value kpl prints after reading it back.
    // The steps share one controller, and the address change comes near the end because commands
    // without --address would no longer reach it.
    void commands_counters_and_address_land_and_read_back()
    {
        Site site;
        QCOMPARE(site.Kpl({"command", "start"}, "op").status, 0);
        QVERIFY(site.model.Coil(19));  // remote start
        QCOMPARE(site.Kpl({"command", "inhibit-load"}, "op").status, 0);
        QVERIFY(site.model.Coil(60));
        // The cancel command has to clear the same coil that inhibit-load set; the start coil is a
        // separate one.
        QCOMPARE(site.Kpl({"command", "cancel-inhibit-load"}, "op").status, 0);
        QVERIFY(!site.model.Coil(60));

        const Kpl_Result clock = site.Kpl({"set-clock", "--time", "2031-02-03 04:05:06"}, "tech");
        QCOMPARE(clock.status, 0);
        // The last digit of the seconds is left open because the clock runs on between the write
        // and the read: 04:05:06 may come back as 04:05:07.
        QVERIFY2(clock.out.startsWith("2031-02-03 04:05:0"), qPrintable(clock.out + clock.err));
        const Kpl_Result run = site.Kpl({"set-run-time", "123:45"}, "tech");
        QCOMPARE(run.status, 0);
        // The hour counter may tick over between the write and the read, so one minute more is
        // accepted.
        QVERIFY2(run.out == "123:45\n" || run.out == "123:46\n", qPrintable(run.out + run.err));
        const Kpl_Result energy = site.Kpl({"set-energy", "4567"}, "tech");
        QCOMPARE(energy.status, 0);
        QCOMPARE(energy.out.trimmed().toInt() - 4567 <= 1, true);
        const Kpl_Result address = site.Kpl({"set-address", "9"}, "tech");
        QCOMPARE(address.status, 0);
        QCOMPARE(site.model.Address(), 9);
        // The controller moved to 9 while kpl still asks at 1. The value itself is fine, so the
        // status is 1 for no answer, not 2 for bad input.
        const Kpl_Result gone = site.Kpl({"set-energy", "1"}, "tech");  // nobody at address 1 any more
        QCOMPARE(gone.status, 1);
        QVERIFY(gone.err.contains("no controller answers at address 1"));
    }

    // Habits of a command line: "--" ends the options, -V, a guess at a mistyped command in one
    // line, help on help, an empty option value, -q for scripts, a short file said and refused.
    void habits_of_the_command_line()
    {
        QTemporaryDir dir;
        // Given by its bare name, this file looks like an option. The full path does not start
        // with a dash, so the test has to work from inside the folder to show the difference.
        const QString odd = dir.filePath("-odd.Kpl");
        QCOMPARE(Run_Kpl({"factory-config", dir.filePath("x.Kpl")}).status, 0);
        QVERIFY(QFile::copy(dir.filePath("x.Kpl"), odd));
        const QString was = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // A failing QCOMPARE returns from the slot at once; the guard restores the working
        // directory on that way out too. It is declared after dir, so it runs before the temporary
        // folder is removed.
        const auto back = qScopeGuard([&] { QDir::setCurrent(was); });
        const Kpl_Result after_dashes = Run_Kpl({"get", "--", "-odd.Kpl", "start_delay"});
        QCOMPARE(after_dashes.status, 0);
        QCOMPARE(after_dashes.out, QStringLiteral("start_delay\t1s\n"));
        QCOMPARE(Run_Kpl({"-V"}).out, Run_Kpl({"--version"}).out);
        const Kpl_Result typo = Run_Kpl({"shwo-config", "x.Kpl"});
        QCOMPARE(typo.status, 2);
        QCOMPARE(typo.err, QStringLiteral("kpl: unknown command shwo-config; did you mean show-config? (kpl --help lists the commands)\n"));
        QCOMPARE(Run_Kpl({"help", "help"}).status, 0);
        // An option given with nothing after the equals sign is refused by name and not treated as
        // if it had been left out.
        const Kpl_Result empty = Run_Kpl({"--port=", "identify"});
        QCOMPARE(empty.status, 2);
        QCOMPARE(empty.err, QStringLiteral("kpl: --port is empty: give it a value\n"));

        // A file cut short: said by what reads it, refused by the write unless allowed.
        QFile cut(dir.filePath("cut.Kpl"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        QFile whole(dir.filePath("x.Kpl"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // 500 bytes reach as far as word 97. The warning below names the rest both ways: words 98
        // to 190 are registers 4194 to 4286, each 4096 higher.
        cut.write(whole.read(500));
        cut.close();
        const Kpl_Result shown = Run_Kpl({"show-config", "cut.Kpl"});
        QCOMPARE(shown.status, 0);
        QVERIFY2(shown.err.contains("cut.Kpl is short (500 bytes): words 98 to 190 (registers 4194 to 4286) were missing"),
                 qPrintable(shown.err));
        QVERIFY(Run_Kpl({"-q", "show-config", "cut.Kpl"}).err.isEmpty());  // -q: no warnings
        // The port does not exist, and even a dry run is refused with 2: the length of the file is
        // judged before a controller is needed.
        const Kpl_Result refused = Run_Kpl({"--port", dir.filePath("none"), "write-config", "cut.Kpl", "--dry-run"}, "tech\n");
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains("give --allow-short to write it all the same"), qPrintable(refused.err));
    }

    // A simulator's line is its own: a second one is refused the path, and the global --address
    // is the simulated controller's.
    void a_running_simulator_keeps_its_line()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("line");
        QProcess first;
        first.start(Kpl_Path(), {"--address", "3", "sim", "--link", link});
        QString out;
        // Waits until the simulator announces its line. Starting the second one earlier would race
        // with the first, and it might find the path still free.
        QVERIFY2(Read_Until(first, out, QProcess::StandardOutput, "at address 3 on " + link), qPrintable(out));
        const Kpl_Result second = Run_Kpl({"sim", "--link", link});
        QCOMPARE(second.status, 1);
        QVERIFY2(second.err.contains("the line of a simulator that is running"), qPrintable(second.err));
        // An answer at address 3 proves that the link still leads to the first simulator, because
        // the second was started without that address.
        const Kpl_Result identified = Run_Kpl({"--port", link, "--address", "3", "identify"});
        QCOMPARE(identified.status, 0);  // the first one's line is still there, and still its own
        // Asks the simulator to end, so it has the chance to remove its link; kill() would not
        // give it one.
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
        // isSymLink looks at the link itself. exists() follows it and would also report false for
        // a link left behind with its target gone.
        QVERIFY(!QFileInfo(link).isSymLink());  // gone with its simulator
    }

    // --lang zh: the commands' failures are said in Chinese, not in English or half of each.
    void failures_follow_the_language()
    {
        Site site;
        const QString file = site.dir.filePath("f.Kpl"), not_config = site.dir.filePath("junk.Kpl");
        QCOMPARE(Run_Kpl({"factory-config", file}).status, 0);
        QFile junk(not_config);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("hello");
        junk.close();
        // Each row holds the arguments, the password line if one is needed, and a part of the
        // Chinese message. Only the last row reaches the simulated site; the others fail on their
        // arguments, a file or a missing port.
        const struct {
            QStringList args;
            QByteArray password;
            const char* said;
        } failures[] = {
            {{"identify"}, {}, "该命令需要 --port"},
            {{"--port", site.dir.filePath("none"), "identify"}, {}, "不存在"},
            {{"set", file, "start_delay=10000"}, {}, "范围内的数字"},
            {{"set", file, "no_such=1"}, {}, "没有这个字段"},
            {{"set", file, "module_type=xyz"}, {}, "asm 或 amf"},
            {{"get", file}, {}, "get 的用法"},
            {{"show-config", not_config}, {}, "不是配置文件"},
            {{"set-energy", "-5"}, {}, "set-energy 需要"},
            {{"--data-dir", site.dir.path(), "--port", site.dir.filePath("module"), "command", "start"}, "wrong\n", "拒绝访问"},
        };
        // Matches whole words only, so names that belong in a message do not trip it: in no_such
        // the underscore counts as part of the word, and "none" in a path is not "no".
        static const QRegularExpression english(QStringLiteral("\\b(the|is|does|needs|takes|not|from|give|no)\\b"));
        for (const auto& f : failures) {
            const Kpl_Result r = Run_Kpl(QStringList{"--lang", "zh"} + f.args, f.password);
            QVERIFY2(r.status != 0, qPrintable(f.args.join(' ')));
            QVERIFY2(r.err.contains(QString::fromUtf8(f.said)), qPrintable(f.args.join(' ') + ": " + r.err));
            QVERIFY2(!r.err.contains(english), qPrintable(f.args.join(' ') + ": " + r.err));
        }
    }

    // Five wrong passwords in separate runs lock every run out, the right password too, and say
    // for how long; nothing reaches the controller meanwhile.
    void guessed_passwords_lock_the_login()
    {
        Site site;
        // Starts at 1 and stops short of the limit: with a limit of five it makes four wrong
        // attempts, which get the ordinary refusal. The fifth follows on its own because its
        // message differs.
        for (int run = 1; run < security::Login_Lockout::Max_Failures; ++run) {
            const Kpl_Result wrong = site.Kpl({"command", "start"}, "guess");
            QCOMPARE(wrong.status, 3);
            QVERIFY2(wrong.err.contains("access refused"), qPrintable(wrong.err));
        }
        const Kpl_Result fifth = site.Kpl({"command", "start"}, "guess");
        QCOMPARE(fifth.status, 3);
        QVERIFY2(fifth.err.contains("Too many wrong passwords: try again in 30 s."), qPrintable(fifth.err));
        // The right password, refused for the lock alone. This run has to start within the 30
        // seconds just announced, or the lock would have ended.
        const Kpl_Result right = site.Kpl({"command", "start"}, "op", {"--lang", "zh"});
        QCOMPARE(right.status, 3);
        QVERIFY2(right.err.contains(QStringLiteral("密码错误次数过多")), qPrintable(right.err));
    }

    // A write is journaled register by register as it went on the wire, after the controller's
    // configuration was kept; a journal that cannot be written stops the write before anything is sent.
    void writes_are_journaled_with_a_backup()
    {
        Site site;
        const config::ConfigImage original = site.model.Image();
        const QString edited = site.File({{10, 250}, {40, 35}}, original);
        QCOMPARE(site.Kpl({"write-config", edited}, "tech").status, 0);
        const std::vector<QJsonObject> entries = journal::Journal(site.dir.path()).Entries();
        QStringList actions;
        // The "before" entry has no result yet, so its string ends in a space, as the expected
        // list shows.
        for (const QJsonObject& e : entries)
            actions << e.value("action").toString() + ' ' + e.value("stage").toString() + ' ' + e.value("result").toString();
        // Only the first three entries are compared. The login comes first, then the intention
        // with its backup, then the outcome; an interrupted write would therefore still leave the
        // backup on record.
        QCOMPARE(actions.mid(0, 3), (QStringList{"login after granted", "write-config before ", "write-config after written"}));
        const QJsonObject before = entries[1].value("values").toObject();
        QCOMPARE(entries[1].value("access_level").toString(), QStringLiteral("Technician"));
        const QJsonArray registers = before.value("registers").toArray();
        QCOMPARE(registers.size(), 2);
        for (const QJsonValue& r : registers) {
            // Turns the journaled register back into a word offset: 4106 - 4096 = 10.
            const int word = r.toObject().value("register").toInt() - config::First_Register;
            QCOMPARE(r.toObject().value("old").toInt(), int(original.Word(word)));
            QCOMPARE(r.toObject().value("new").toInt(), int(site.model.Image().Word(word)));  // what the module holds now
        }
        // The entry stores the path of the backup, so the file is read back to show that it holds
        // the complete configuration from before the write.
        const std::optional<config::ConfigImage> backup = config::Read_Config_File(before.value("backup").toString()).image;
        QVERIFY(backup);
        QCOMPARE(*backup, original);
        QCOMPARE(Run_Kpl({"--data-dir", site.dir.path(), "journal", "--verify"}).status, 0);

        // restore: entry 2 kept the configuration before the write; it goes back, and the controller
        // then holds what the backup holds.
        const Kpl_Result restored = site.Kpl({"restore", "2"}, "tech");
        QCOMPARE(restored.status, 0);
        QCOMPARE(site.model.Image(), original);
        // Reading for a comparison needs no login, so an empty password does; status 0 means that
        // no field differs.
        QCOMPARE(site.Kpl({"diff", "controller", before.value("backup").toString()}, "").status, 0);
        QCOMPARE(site.Kpl({"restore", "1"}, "tech").status, 2);  // a login keeps no configuration

        // The journal cannot be written (a folder where its file should be): nothing is sent.
        QFile::remove(site.dir.filePath("journal.jsonl"));
        // A folder in the place of the file makes opening it for writing fail whatever rights the
        // test runs with, which a read-only file would not do for root.
        QVERIFY(QDir(site.dir.path()).mkdir("journal.jsonl"));
        const config::ConfigImage now = site.model.Image();
        // The file really differs from the controller, so there is something to write and the
        // refusal is not the "nothing to write" case.
        const Kpl_Result refused = site.Kpl({"write-config", site.File({{10, 240}}, now)}, "tech");
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains("cannot be written") && refused.err.contains("nothing was changed"), qPrintable(refused.err));
        QCOMPARE(site.model.Image(), now);
        // The same rule holds for a counter: without a journal entry first, the energy is not set
        // either.
        const Kpl_Result energy = site.Kpl({"set-energy", "77"}, "tech");
        QCOMPARE(energy.status, 1);
        QVERIFY2(energy.err.contains("nothing was changed"), qPrintable(energy.err));
    }

    // identify, scan and get for scripts: JSON with stable keys.
    void identify_scan_and_get_as_json()
    {
        Site site;
        // Identifying and scanning work without a login, so the password is empty.
        const Kpl_Result identified = site.Kpl({"identify", "--json"}, "");
        QCOMPARE(identified.status, 0);
        const QJsonObject module = QJsonDocument::fromJson(identified.out.toUtf8()).object();
        QCOMPARE(module.value("model").toString(), QStringLiteral("amf"));
        QCOMPARE(module.value("address").toInt(), 1);
        QVERIFY(!module.value("version").toString().isEmpty());
        // 6 + 4 + 3 + 1 = 14.
        QCOMPARE(module.value("summary").toObject().size(), 14);  // 6 inputs, 4 outputs, 3 sensors, the AC system
        // The scan covers addresses up to 2, but the simulator answers only at 1. An address
        // without an answer is left out of the list instead of being reported as an error.
        const Kpl_Result scanned = site.Kpl({"scan", "--to", "2", "--json"}, "");
        QCOMPARE(scanned.status, 0);
        const QJsonArray found = QJsonDocument::fromJson(scanned.out.toUtf8()).array();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].toObject().value("address").toInt(), 1);
        const QString file = site.dir.filePath("f.Kpl");
        QCOMPARE(Run_Kpl({"factory-config", file}).status, 0);
        const Kpl_Result got = Run_Kpl({"get", file, "start_delay", "percentage_overcurrent", "--json"});
        // Objects are compared as a whole, so an extra key fails the test and the order of the
        // keys does not matter. The percentage comes with its current: 120% of the factory 500 A
        // is 600 A.
        QCOMPARE(QJsonDocument::fromJson(got.out.toUtf8()).object(),
                 (QJsonObject{{"start_delay", "1s"}, {"percentage_overcurrent", "120%    600.0A"}}));
    }

    // Fields are named by key and given in their shown form, first in a file and then directly on
    // the controller. A refused change must leave the file or the controller exactly as it was.
    void set_and_get_fields_by_key()
    {
        Site site;
        const QString file = site.dir.filePath("site.Kpl"), before = site.dir.filePath("before.Kpl");
        QCOMPARE(Run_Kpl({"factory-config", file}).status, 0);
        QVERIFY(QFile::copy(file, before));
        // Values are read without regard to case or language: psi is shown again as Psi, and the
        // Chinese name of an input function is accepted although --lang zh is not given.
        const Kpl_Result set = Run_Kpl({"set", file, "start_delay=25", "pressure_unit=psi", "digital_input_3=远端开机输入"});
        QCOMPARE(set.status, 0);
        const Kpl_Result got = Run_Kpl({"get", file, "start_delay", "pressure_unit", "digital_input_3"});
        QCOMPARE(got.out, QStringLiteral("start_delay\t25s\npressure_unit\tPsi\ndigital_input_3\tRemote start input\n"));
        const Kpl_Result diff = Run_Kpl({"diff", before, file});
        QCOMPARE(diff.status, 1);
        QCOMPARE(diff.out.count('\n'), 2);  // exactly the two fields (input 3 held that function already)

        // A bad value names the field and what it takes, and the file stays byte for byte.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        f.close();
        // Each row pairs the changes with a part of the message. 9223372036854775808 is one past
        // the largest signed 64-bit integer. In the stop_delay row the first change is valid and
        // the second is not, and neither may be saved: a set command is applied whole or not at
        // all.
        const std::pair<QStringList, QString> bad[] = {
            {{"start_delay=10000"}, "0 to 9999 s"},
            {{"start_delay=9223372036854775808"}, "0 to 9999 s"},  // no overflow to 0
            {{"pressure_unit=mmHg"}, "pressure_unit"},
            {{"no_such=1"}, "no_such"},
            {{"oil_pressure_curve=1:2"}, "oil_pressure_curve"},
            {{"start_delay=30", "stop_delay=1.5"}, "stop_delay"},
            // The CT primary caps the load rating, in either order of the changes.
            {{"ct_primary_l1_l2_l3=100", "generator_full_load_rating=4000"}, "may not exceed the CT primary (100 A)"},
            {{"generator_full_load_rating=4000", "ct_primary_l1_l2_l3=100"}, "may not exceed the CT primary (100 A)"}};
        for (const auto& [changes, says] : bad) {
            const Kpl_Result r = Run_Kpl(QStringList{"set", file} + changes);
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains(says), qPrintable(r.err));
            // Opened again for each row, so the content is read from the start and as the last run
            // left it.
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), saved);
            f.close();
        }

        // write-config --set changes the controller directly.
        const Kpl_Result written = site.Kpl({"write-config", file, "--set", "start_delay=40"}, "tech");
        QCOMPARE(written.status, 0);
        QCOMPARE(site.model.Image().Word(7), 40);
        QCOMPARE(site.model.Image().Word(71), 3);
        // Both rated down together, the rule holds after the last change.
        QCOMPARE(Run_Kpl({"set", file, "ct_primary_l1_l2_l3=100", "generator_full_load_rating=80"}).status, 0);
        // The limit comes from the file: its CT primary is now 100 A, so 150 A is refused although
        // the controller itself still holds 500 A.
        const Kpl_Result refused = site.Kpl({"write-config", file, "--set", "generator_full_load_rating=150"}, "tech");
        QCOMPARE(refused.status, 2);
        QCOMPARE(site.model.Image().Word(15), 500);  // nothing written
    }

    // The engineer changes the technician's password, the new one is tried, and failed changes are
    // shown to leave the operator's alone.
    void passwd_changes_a_level_as_the_setup_page_does()
    {
        Site site;
        QFile file(site.dir.filePath("new-tech"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("shift-b\n");
        file.close();
        const QStringList passwd{"passwd", "technician", "--new-password-file", file.fileName()};
        // The current technician password does not entitle its holder to change it: status 3.
        QCOMPARE(site.Kpl(passwd, "tech").status, 3);  // an engineer's job
        const Kpl_Result changed = site.Kpl(passwd, "eng");
        QCOMPARE(changed.status, 0);
        QVERIFY2(changed.err.contains("technician password was changed"), qPrintable(changed.err));
        // The technician now logs in with the new password only; the file's write is checked first.
        const QString config = site.dir.filePath("site.Kpl");
        QCOMPARE(Run_Kpl({"factory-config", config}).status, 0);
        // A dry run needs the technician's login like a real write, so it can test a password
        // without changing the controller.
        const QStringList write{"write-config", config, "--dry-run"};
        QCOMPARE(site.Kpl(write, "shift-b").status, 0);
        QCOMPARE(site.Kpl(write, "tech").status, 3);
        // Without a terminal the new password comes from a file; a missing one changes nothing.
        QCOMPARE(site.Kpl({"passwd", "operator"}, "eng").status, 2);
        QCOMPARE(site.Kpl({"passwd", "operator", "--new-password-file", site.dir.filePath("none")}, "eng").status, 2);
        // Both failed changes above were aimed at the operator level, and its old password still
        // works.
        QCOMPARE(site.Kpl({"command", "stop"}, "op").status, 0);  // the other levels keep theirs
    }
};

// Gives the tests an event loop, which the process waits and the simulator need, without requiring
// a display.
QTEST_GUILESS_MAIN(Tst_Kpl_Changes)
#include "tst_kpl_changes.moc"
