// The tool's transactions and the kpl command against the simulator on a pseudo-terminal.
#include "common/Kpl_Process.h"
#include "config/ConfigImage.h"
#include "config/Factory_Config.h"
#include "common/Waiting_Line.h"
#include "link/Qt_Serial_Port.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>


// Qt Test runs the private slots in order of declaration, and a slot ending in _data fills the
// rows for the slot named before that suffix. A test builds a Controller_Model, gives it to a
// Pty_Transport and starts that under a name in dir, then reaches it through Qt_Serial_Port and
// Waiting_Line or through a kpl process. The simulator lives in this process, so waits go through
// QSignalSpy, which keeps the event loop turning. dir is shared by all the tests: a new one needs
// file names of its own.
class Tst_Link_E2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Works on one open port from top to bottom, so the order of the steps counts: the refusal
    // left over from the third read is what Clear() drops before the port is put to rest, and the
    // port is still open when a second object tries to open it.
    void read_and_write_against_the_simulator()
    {
        sim::Controller_Model model(sim::Model::Amf, 1);
        sim::Pty_Transport transport(model);
        // The wake counts and the 400 ms wait below mean something only if a reply takes time on
        // the line, as it would on a real one.
        transport.Set_Line_Timing(true);
        QVERIFY(transport.Start(dir.filePath("amf")));

        comlink::Qt_Serial_Port port;
        Waiting_Line link(port);
        QCOMPARE(port.Open(dir.filePath("amf")), comlink::Serial_Port::Open_Result::Opened);

        // The image is compared whole with the model's own, so a block that arrives shifted or cut
        // short cannot pass. The write further down shows the mapping: register 4096 + n is word n
        // of the image.
        QVERIFY(link.Read_Block(1, 4096, 384));
        const auto image = config::ConfigImage::From_Block(link.Reply());
        QVERIFY(image);
        QCOMPARE(*image, model.Image());

        // A reply is looked at when it can be whole and read in at most one wake more, not byte by
        // byte nor first at a refusal's length.
        QSignalSpy wakes(&port, &comlink::Serial_Port::Ready_Read);
        // The reply is 61 bytes long: address, function and byte count make 3, 28 words make 56,
        // and the checksum adds 2. Woken for each byte, the spy would count far more than one.
        QVERIFY(link.Read(1, 3, 0, 28));
        QVERIFY2(wakes.count() <= 1, qPrintable(QString::number(wakes.count())));
        QVERIFY(link.Read(1, 1, 0, 68));
        // A refusal's five bytes are found by that look, not when the window ends.
        QVERIFY(!link.Read(1, 3, 0, 30));
        // Asking for 30 words where 28 were granted brings the refusal. The outcome has to be
        // Exception, which tells an answering controller that said no from one that stayed silent.
        QCOMPARE(link.Last_Outcome(), comlink::Outcome::Exception);
        QVERIFY(!link.Window_Ran_Out());
        // A resting port is not watched: a reply that comes meanwhile says nothing until it is taken.
        port.Clear();  // the refusal, left for the next request to clear
        // Rest() comes before the request is written, so that the whole reply falls into the time
        // when the port is not watched.
        QVERIFY(port.Rest());
        wakes.clear();
        // Written straight to the port and not through link, because link would wait for the reply
        // and take it.
        QVERIFY(port.Write(*comlink::Encode_Request(1, 3, 0, 28)));
        QVERIFY(!wakes.wait(400));  // the reply is on the line for about 80 ms
        port.Take_Held_Back();
        // All 61 bytes of the reply are there once they are taken, so resting delays the data but
        // loses none of it. The count of wakes stays 0 even then.
        QCOMPARE(port.Bytes_Waiting(), qint64(61));
        QCOMPARE(wakes.count(), 0);
        port.Clear();

        // A register write goes to address 0 and waits out its window.
        QVERIFY2(link.Write(0, 6, 4096 + 7, 42), qPrintable(link.Last_Failure_Text()));
        // The model sits at address 1 and still obeys a write sent to 0, the Modbus broadcast
        // address, which no device answers. Success therefore cannot be read from a reply, and the
        // test looks into the model: 4096 + 7 is word 7.
        QCOMPARE(model.Image().Word(7), 42);

        // A second open of the held device is "already open", as another program would see it.
        comlink::Qt_Serial_Port second;
        QCOMPARE(second.Open(dir.filePath("amf")), comlink::Serial_Port::Open_Result::Already_Open);
    }

    // One adapter, one master: whichever name another opener uses for the device (the link it was
    // opened by, the device node behind it, another link to it), in this program or in another one.
    void every_name_of_a_held_device_is_refused()
    {
        sim::Controller_Model model(sim::Model::Amf, 1);
        sim::Pty_Transport transport(model);
        QVERIFY(transport.Start(dir.filePath("held")));
        comlink::Qt_Serial_Port port;
        QCOMPARE(port.Open(dir.filePath("held")), comlink::Serial_Port::Open_Result::Opened);
        // Start() was given a name in dir, and canonicalFilePath() follows it to the device node.
        // The link made next points at that node directly, so the three names share no path text,
        // and a check that compared names would miss them.
        const QString node = QFileInfo(dir.filePath("held")).canonicalFilePath();
        QVERIFY(QFile::link(node, dir.filePath("by-id-name")));
        for (const QString& name : {dir.filePath("held"), node, dir.filePath("by-id-name")}) {
            // This object tries the name from within the same process and Run_Kpl below from
            // another one. Both are needed, since a lock that belongs to a process does not stop
            // that process from opening the device again.
            comlink::Qt_Serial_Port second;
            QCOMPARE(second.Open(name), comlink::Serial_Port::Open_Result::Already_Open);
            const Kpl_Result other = Run_Kpl({"--port", name, "identify"});
            QCOMPARE(other.status, 1);
            // The message has to repeat the name the user typed, not the node it leads to.
            QVERIFY2(other.err.contains(name + " is in use by another program"), qPrintable(other.err));
        }
        port.Close();  // once let go, it opens under any name
        comlink::Qt_Serial_Port again;
        QCOMPARE(again.Open(dir.filePath("by-id-name")), comlink::Serial_Port::Open_Result::Opened);
    }

    // Output that cannot be written is a failure with the system's reason, and a side log that
    // could only be opened by waiting (a FIFO without a reader) is refused at once.
    void output_that_cannot_be_written_fails_data()
    {
        // The words that start with @ stand for paths and are replaced in the test itself, which
        // creates the files and starts the simulator for each row.
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("stdout_file");
        QTest::addColumn<QString>("says");
        // On Linux, /dev/full opens normally and fails each write with ENOSPC, so the error
        // appears only when the output is written or flushed. A program that ignores the result of
        // its last flush would still exit with 0.
        const QString full = QStringLiteral("/dev/full");
        QTest::newRow("show-config") << QStringList{"show-config", "@file"} << full << "No space left on device";
        QTest::newRow("get") << QStringList{"get", "@file", "start_delay"} << full << "No space left on device";
        QTest::newRow("identify") << QStringList{"--port", "@port", "identify"} << full << "No space left on device";
        QTest::newRow("scan") << QStringList{"--port", "@port", "scan", "--to", "2"} << full << "No space left on device";
        QTest::newRow("monitor --json") << QStringList{"--port", "@port", "monitor", "--json", "--count", "2"} << full
                                        << "No space left on device";
        // Opening a FIFO for writing blocks until a reader comes. The rows with a FIFO leave
        // standard output alone, so that the refused side log is the one thing that can fail.
        QTest::newRow("trace to a FIFO") << QStringList{"--port", "@port", "--trace", "@fifo", "identify"} << QString()
                                         << "a FIFO that no program reads";
        QTest::newRow("CSV to a FIFO") << QStringList{"--port", "@port", "monitor", "--csv", "@fifo", "--count", "1"}
                                       << QString() << "a FIFO that no program reads";
    }
    void output_that_cannot_be_written_fails()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, stdout_file);
        QFETCH(QString, says);
        sim::Controller_Model model(sim::Model::Amf, 1);
        sim::Pty_Transport transport(model);
        QVERIFY(transport.Start(dir.filePath("out")));
        const QString file = dir.filePath("out.Kpl"), fifo = dir.filePath("fifo");
        QCOMPARE(Run_Kpl({"factory-config", file}).status, 0);
        // The FIFO of the row before is still in dir, and mkfifo fails on a name that exists. On
        // the first row there is nothing to remove, which is why the result is not checked.
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The anchors make a placeholder match as a whole argument only, so "@port" is replaced
        // while the option "--port" stays as it is.
        command.replaceInStrings(QRegularExpression("^@file$"), file);
        command.replaceInStrings(QRegularExpression("^@port$"), dir.filePath("out"));
        command.replaceInStrings(QRegularExpression("^@fifo$"), fifo);
        // Started by hand and not by Run_Kpl because standard output has to go to a file of the
        // row's choice.
        QProcess kpl;
        if (!stdout_file.isEmpty()) kpl.setStandardOutputFile(stdout_file);
        QSignalSpy finished(&kpl, &QProcess::finished);
        kpl.start(Kpl_Path(), command);
        // waitForFinished() would block the event loop of this process, which also hosts the
        // simulator kpl is talking to. If kpl hung on the FIFO, this wait would end after 30
        // seconds and fail the test.
        QVERIFY(finished.wait(30000));
        const QString err = QString::fromUtf8(kpl.readAllStandardError());
        QCOMPARE(kpl.exitCode(), 1);
        QVERIFY2(err.contains(says), qPrintable(err));
    }

    // Model and transport are held by pointer so that the transport can be destroyed in mid-test.
    // The model is declared first and therefore outlives it.
    void vanished_controller_closes_the_port()
    {
        auto model = std::make_unique<sim::Controller_Model>(sim::Model::Auto_Start, 1);
        auto transport = std::make_unique<sim::Pty_Transport>(*model);
        QVERIFY(transport->Start(dir.filePath("gone")));
        comlink::Qt_Serial_Port port;
        Waiting_Line link(port, 300);
        QCOMPARE(port.Open(dir.filePath("gone")), comlink::Serial_Port::Open_Result::Opened);
        QSignalSpy lost(&port, &comlink::Serial_Port::Lost);
        transport.reset();  // the far end closes
        // wait() reports a signal that arrives while it runs, so the second half accepts a port
        // that has closed already.
        QVERIFY(lost.wait(2000) || !port.Is_Open());
        QVERIFY(!port.Is_Open());
        // A read on the closed port has to come back with false and not hang or touch the dead
        // device.
        QVERIFY(!link.Read(1, 3, 0, 24));
    }

    void kpl_identify_prints_both_models_data()
    {
        // The model travels as int because a test column needs a type known to Qt's meta-type
        // system; the test casts it back.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("asm") << int(sim::Model::Auto_Start) << "en"
                             << "model\tAuto Start Module\nversion\tV1.35\ndate\t2008-12-25\n";
        QTest::newRow("amf") << int(sim::Model::Amf) << "en" << "model\tAMF Module\nversion\tV1.05\ndate\t2008-5-25\n";
        // Only the model's name is translated. The keys, the version and the date stay the same in
        // both languages, so a script can read the output under any --lang.
        QTest::newRow("amf zh") << int(sim::Model::Amf) << "zh"
                                << QString::fromUtf8("model\t市电检测自起动模块\nversion\tV1.05\ndate\t2008-5-25\n");
    }
    void kpl_identify_prints_both_models()
    {
        QFETCH(int, model);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        // Address 9 is not the one kpl uses when none is given, so the test passes only if
        // --address reaches the request.
        sim::Controller_Model controller(static_cast<sim::Model>(model), 9);
        sim::Pty_Transport transport(controller);
        // Gives each row a name of its own: the tag "amf zh" becomes "id-amf-zh", with no blank in
        // the path.
        const QString path = dir.filePath(QStringLiteral("id-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(transport.Start(path));
        const Kpl_Result r = Run_Kpl({"--port", path, "--address", "9", "--lang", lang, "identify"});
        // Compared before the status, so that a failing run shows what kpl complained about and
        // not just a number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(expected), qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("\nac system\t")));
    }

    // Checks the same poll in two forms, the table for people and the JSON for programs. The
    // simulated set stands still with the mains closed, which fixes most of the expected values:
    // generator at 0.0 Hz, stop mode, mains relay on.
    void kpl_monitor_names_every_value()
    {
        sim::Controller_Model controller(sim::Model::Amf, 1);
        sim::Pty_Transport transport(controller);
        QVERIFY(transport.Start(dir.filePath("monitor")));
        const Kpl_Result r = Run_Kpl({"--port", dir.filePath("monitor"), "monitor", "--count", "1"});
        QCOMPARE(r.status, 0);
        // One tenth either way is allowed because the simulated mains frequency is not constant.
        // The generator below stands still and has to read exactly 0.0.
        QVERIFY2(r.out.contains(QRegularExpression("\nMains frequency +(49\\.9|50\\.0|50\\.1) Hz\n")), qPrintable(r.out));
        QVERIFY(r.out.contains(QRegularExpression("\nGenerator frequency +0\\.0 Hz\n")));
        QVERIFY(r.out.contains(QRegularExpression("\nController clock +20\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n")));
        QVERIFY(r.out.contains(QRegularExpression("\nGenerator state +Stop mode\n")));
        QVERIFY(r.out.contains(QRegularExpression("\nMains state +Mains closed\n")));
        QVERIFY(!r.out.contains("_Label"));

        const Kpl_Result json = Run_Kpl({"--port", dir.filePath("monitor"), "monitor", "--count", "2", "--json"});
        QVERIFY2(json.status == 0, qPrintable(json.err));
        const QStringList lines = json.out.trimmed().split('\n');
        // Two polls give two lines with one JSON object on each. The size is checked first because
        // a failed QCOMPARE leaves the test, so lines[1] is not read when it is missing.
        QCOMPARE(lines.size(), 2);
        const QJsonObject poll = QJsonDocument::fromJson(lines[1].toUtf8()).object();
        QCOMPARE(poll["link"].toString(), QStringLiteral("ok"));
        QCOMPARE(poll["model"].toString(), QStringLiteral("AMF"));
        const QJsonObject battery = poll["readings"].toObject()["battery_voltage"].toObject();
        QCOMPARE(battery["unit"].toString(), QStringLiteral("V"));
        QVERIFY(battery["value"].toDouble() > 20);
        // The text is the value with one decimal, so a value of 26.4 has to come with the text
        // "26.4"; the two forms may not drift apart.
        QCOMPARE(battery["text"].toString(), QString::number(battery["value"].toDouble(), 'f', 1));
        QCOMPARE(poll["readings"].toObject()["engine_temperature"].toObject()["unit"].toString(), QStringLiteral("°C"));
        QVERIFY(poll["lamps"].toObject()["manual_mode"].toObject()["on"].toBool());
        QVERIFY(poll["contacts"].toObject()["mains_closed_input"].toObject()["on"].toBool());
        QVERIFY(poll["leds"].toObject()["mains_close_relay"].toObject()["on"].toBool());
        const QJsonObject mains_entry = poll["lists"].toObject()["mains"].toArray().first().toObject();
        QCOMPARE(mains_entry["name"].toString(), QStringLiteral("Mains closed"));
        QCOMPARE(mains_entry["key"].toString(), QStringLiteral("mains_closed"));
    }

    void kpl_monitor_logs_csv()
    {
        sim::Controller_Model controller(sim::Model::Auto_Start, 1);
        sim::Pty_Transport transport(controller);
        QVERIFY(transport.Start(dir.filePath("csv-module")));
        const QString log = dir.filePath("log.csv");
        // The second run finds the log of the first one and has to append to it: one header and
        // two rows make the three lines expected below.
        for (int run = 0; run < 2; ++run)
            QCOMPARE(Run_Kpl({"--port", dir.filePath("csv-module"), "monitor", "--count", "1", "--csv", log}).status, 0);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Without trimmed() the newline at the end of the file would yield an empty fourth row.
        const QStringList rows = QString::fromUtf8(f.readAll()).trimmed().split('\n');
        QCOMPARE(rows.size(), 3);  // the header once, a row per poll
        QVERIFY(rows[0].startsWith("time,link,generator_voltage_1,"));
        QVERIFY(rows[1].section(',', 1, 1) == "ok");
        // An Auto_Start module has no mains side, so its log gets no columns for it.
        QVERIFY(!rows[0].contains("mains_"));
        // Equal numbers of commas mean a cell for each column, so values cannot slide under the
        // wrong heading.
        QCOMPARE(rows[1].count(','), rows[0].count(','));
    }

    // Follows one kpl process through connect, loss and return. Status messages come on standard
    // error and the polls on standard output, so the two are collected separately, and out is
    // emptied between phases to keep lines of an earlier phase from satisfying a later check.
    void kpl_monitor_rides_out_an_unplug()
    {
        const QString path = dir.filePath("replug");
        sim::Controller_Model controller(sim::Model::Amf, 1);
        auto transport = std::make_unique<sim::Pty_Transport>(controller);
        QVERIFY(transport->Start(path));

        QProcess kpl;
        // There is no --count, so kpl runs until it is told to stop.
        kpl.start(Kpl_Path(), {"--port", path, "monitor", "--json"});
        QString out, err;
        QVERIFY(Read_Until(kpl, out, QProcess::StandardOutput, "\"link\":\"ok\""));
        transport.reset();  // pulled
        QVERIFY2(Read_Until(kpl, err, QProcess::StandardError, "link lost"), qPrintable(err));
        // The first connection is "connected"; "link back" comes only after a loss.
        QVERIFY2(err.startsWith("kpl: connected\n") && !err.contains("link back"), qPrintable(err));
        // The ticks of the outage are printed too: the link lost, why, and no value that is not fresh.
        out.clear();
        QVERIFY(Read_Until(kpl, out, QProcess::StandardOutput, "\"link\":\"lost\""));
        const qsizetype at = out.indexOf("\"link\":\"lost\"");
        // Start of the line that holds the match. If no newline comes before it, lastIndexOf()
        // gives -1 and the line starts at 0.
        const qsizetype start = out.lastIndexOf('\n', at) + 1;
        // The match may sit in a line that has arrived only in part, and half a line is no valid
        // JSON. The spy exists before the pipe is drained, so output that comes in between is not
        // missed, and the loop reads on to the newline after the match.
        QSignalSpy more(&kpl, &QProcess::readyReadStandardOutput);
        out += QString::fromUtf8(kpl.readAllStandardOutput());
        while (out.indexOf('\n', at) < 0 && more.wait(3000)) out += QString::fromUtf8(kpl.readAllStandardOutput());
        const QString lost_line = out.mid(start, out.indexOf('\n', at) - start);
        const QJsonObject lost = QJsonDocument::fromJson(lost_line.toUtf8()).object();
        QCOMPARE(lost["link"].toString(), QStringLiteral("lost"));
        QVERIFY(!lost["reason"].toString().isEmpty());
        const QJsonObject voltage = lost["readings"].toObject()["mains_voltage_1"].toObject();
        // isNull() is false for a key that is absent, so "value" has to be present and null. The
        // last good reading goes into last_value, where it cannot be taken for a fresh one.
        QVERIFY2(voltage["value"].isNull() && voltage["text"].toString().isEmpty(), qPrintable(lost_line));
        QCOMPARE(voltage["validity"].toString(), QStringLiteral("stale"));
        QVERIFY(voltage["last_value"].toDouble() > 200);
        // Emptied just before the replug, so that the count of lost lines below starts with the
        // module's return and does not take in the outage.
        out.clear();
        // The same controller comes back under the same path but on a new pseudo-terminal. kpl has
        // to open the path again, as its old descriptor belongs to a device that is gone.
        transport = std::make_unique<sim::Pty_Transport>(controller);  // plugged back, as another device
        QVERIFY(transport->Start(path));
        QVERIFY2(Read_Until(kpl, err, QProcess::StandardError, "link back"), qPrintable(err));
        QVERIFY(Read_Until(kpl, out, QProcess::StandardOutput, "\"link\":\"ok\""));
        // Back within two ticks of the module's return, however slow the machine: at most two lines
        // still say the link is lost.
        QVERIFY2(out.count("\"link\":\"lost\"") <= 2, qPrintable(out));
        QCOMPARE(kpl.state(), QProcess::Running);
        QSignalSpy finished(&kpl, &QProcess::finished);
        kpl.terminate();  // as Ctrl-C
        QVERIFY(finished.wait(5000));  // the simulator here goes on answering meanwhile
        // Being told to stop is the normal end of an endless monitor, so it counts as success even
        // after an outage.
        QCOMPARE(kpl.exitCode(), 0);
    }

    // Each of the three paths would trap a program that simply reads to the end: /dev/zero never
    // ends, a FIFO without a writer blocks on opening, and the third is far too large for a
    // configuration.
    void kpl_refuses_what_is_not_a_configuration_file()
    {
        const QString fifo = dir.filePath("config-fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString huge = dir.filePath("huge.Kpl");
        QFile big(huge);
        // resize() sets the length without writing 100 MiB of data.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(100 * 1024 * 1024));
        big.close();
        for (const QString& path : {QStringLiteral("/dev/zero"), fifo, huge}) {
            const Kpl_Result r = Run_Kpl({"show-config", path}, {}, 5000);
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(path) && (r.err.contains("not a regular file") || r.err.contains("too large")),
                     qPrintable(r.err));
        }
    }

    // Help that was asked for is output and ends with 0, in whatever form it was asked; help on an
    // unknown command is a usage error and ends with 2.
    void kpl_help_and_options_after_the_command_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::newRow("command --help") << QStringList{"monitor", "--help"} << 0 << "example: kpl";
        QTest::newRow("command -h") << QStringList{"sim", "-h"} << 0 << "usage: kpl [GLOBAL OPTIONS] sim";
        QTest::newRow("help command") << QStringList{"help", "write-config"} << 0 << "--check-line";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "commands:";
        QTest::newRow("help") << QStringList{"help"} << 0 << "commands:";
        QTest::newRow("help of nothing") << QStringList{"help", "nosuch"} << 2 << "";
    }
    void kpl_help_and_options_after_the_command()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        const Kpl_Result r = Run_Kpl(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.out.contains(out), qPrintable(r.out + r.err));
    }

    // The controller sits at 5. The range 1 to 3 misses it and has to end with 1, so a script can
    // tell an empty line without reading the text. The range 4 to 5 has to print 5 first, with no
    // line for the silent 4.
    void kpl_scan_of_an_empty_range_fails_and_options_may_follow_the_command()
    {
        sim::Controller_Model controller(sim::Model::Amf, 5);
        sim::Pty_Transport transport(controller);
        QVERIFY(transport.Start(dir.filePath("scan-line")));
        const Kpl_Result none = Run_Kpl({"scan", "--from", "1", "--to", "3", "--port", dir.filePath("scan-line")});
        QCOMPARE(none.status, 1);
        QVERIFY2(none.err.contains("0 controller(s) found"), qPrintable(none.err));
        const Kpl_Result found = Run_Kpl({"scan", "--from", "4", "--to", "5", "--port", dir.filePath("scan-line")});
        QCOMPARE(found.status, 0);
        QVERIFY(found.out.startsWith("5\t"));
    }

    void kpl_ports_lists_every_port_and_takes_its_number()
    {
        sim::Controller_Model controller(sim::Model::Amf, 1);
        sim::Pty_Transport transport(controller);
        QVERIFY(transport.Start(dir.filePath("numbered")));
        // The second port is never opened here; it shows that a network port is listed beside a
        // serial one.
        const QStringList given{"--port", dir.filePath("numbered"), "--port", "tcp://127.0.0.1:1"};
        const Kpl_Result listed = Run_Kpl(given + QStringList{"ports"});
        QCOMPARE(listed.status, 0);
        QString number;
        for (const QString& line : listed.out.split('\n', Qt::SkipEmptyParts)) {
            // The number is looked up by the path at the end of the line and not assumed, so the
            // test does not depend on what else is listed or in which order.
            if (line.endsWith('\t' + dir.filePath("numbered"))) number = line.section('\t', 0, 0);
            QVERIFY(!line.section('\t', 0, 0).isEmpty());
        }
        QVERIFY2(!number.isEmpty() && listed.out.contains("\ttcp://127.0.0.1:1\n"), qPrintable(listed.out));
        // A number refers to a place in the list, and the given ports are part of that list, so
        // they have to be repeated for the number to mean the same port.
        const Kpl_Result identified = Run_Kpl(QStringList{"--port", number} + given + QStringList{"identify"});
        QCOMPARE(identified.status, 0);
        QVERIFY(identified.out.startsWith("model\tAMF Module"));
        // A number beyond the list is a mistake in the command line and gives 2, not the 1 of a
        // port that fails to open.
        QCOMPARE(Run_Kpl({"--port", "99", "identify"}).status, 2);
    }

    // Holds kpl to its exit statuses: 1 when a well-formed command fails at its work, 2 when the
    // command line itself is wrong.
    void kpl_identify_fails_clearly()
    {
        sim::Controller_Model controller(sim::Model::Amf, 1);
        sim::Pty_Transport transport(controller);
        QVERIFY(transport.Start(dir.filePath("silent")));
        // The controller listens at 1, so a request to 2 gets no answer although the port opens
        // without trouble.
        const Kpl_Result silent = Run_Kpl({"--port", dir.filePath("silent"), "--address", "2", "identify"});
        QCOMPARE(silent.status, 1);
        QVERIFY2(silent.err.contains(QStringLiteral("no valid configuration block")), qPrintable(silent.err));
        // One newline means one line of error, without a usage text or a second message after it.
        QCOMPARE(silent.err.count('\n'), 1);

        const Kpl_Result missing = Run_Kpl({"--port", dir.filePath("nothing-here"), "identify"});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.contains(QStringLiteral("does not exist")));

        QCOMPARE(Run_Kpl({"identify"}).status, 2);
        QCOMPARE(Run_Kpl({"--address=300", "identify"}).status, 2);
        QCOMPARE(Run_Kpl({"--bogus", "identify"}).status, 2);
        QCOMPARE(Run_Kpl({"monitor", "--bogus"}).status, 2);
        const Kpl_Result version = Run_Kpl({"--version"});
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith("kpl 1."));
        // --option=value is the same as --option value.
        const Kpl_Result joined = Run_Kpl({"--port=" + dir.filePath("silent"), "--address=1", "identify"});
        QCOMPARE(joined.status, 0);
        QCOMPARE(Run_Kpl({"--address", "300", "identify"}).status, 2);
        QCOMPARE(Run_Kpl({"frobnicate"}).status, 2);
        // Several addresses are for monitor only; a repeated one is a mistake.
        const Kpl_Result several = Run_Kpl({"--address", "1,2", "identify"});
        QCOMPARE(several.status, 2);
        QVERIFY(several.err.contains("give one --address"));
        QCOMPARE(Run_Kpl({"--address", "1,1", "monitor"}).status, 2);
        // One address out of range spoils the whole list; the valid 1 is not polled on its own.
        QCOMPARE(Run_Kpl({"--address", "1,300", "monitor"}).status, 2);
    }

    // kplconfig answers --help and --version wherever they stand, with no display at all.
    void kplconfig_help_and_version_need_no_display()
    {
        for (const QStringList& args : {QStringList{"--help"}, QStringList{"--demo", "-h"}, QStringList{"--version"}}) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            // A test run often sets this to a platform such as offscreen, which would let
            // kplconfig start its GUI without a display and hide that it needs one. With all three
            // variables gone, the options have to be answered before the GUI is set up.
            env.remove("QT_QPA_PLATFORM");
            process.setProcessEnvironment(env);
            QSignalSpy finished(&process, &QProcess::finished);
            process.start(qEnvironmentVariable("KPL_BIN_DIR") + "/kplconfig", args);
            // finished() is not emitted for a program that could not be started, so a wrong or
            // unset KPL_BIN_DIR shows up here as a timeout.
            QVERIFY(finished.wait(20000));
            QCOMPARE(process.exitCode(), 0);
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            QVERIFY2(out.startsWith(args.last() == "--version" ? "kplconfig 1." : "usage: kplconfig"), qPrintable(out));
        }
    }
};

// Creates a QCoreApplication, which provides the event loop for ports, processes and simulator
// without needing a display.
QTEST_GUILESS_MAIN(Tst_Link_E2e)
#include "tst_link_e2e.moc"
