// Links as they are in the field: a serial device server (RTU frames over TCP), a replugged
// adapter that comes back under another name, a line with several controllers, the traffic log.
#include "common/Kpl_Process.h"
#include "common/Waiting_Line.h"
#include "link/Qt_Serial_Port.h"
#include "link/Tcp_Port.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"
#include "sim/Tcp_Transport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each test builds its own simulated controller and line. Some start kpl as a separate process and
// judge its exit status and output; others drive a port inside the test through Waiting_Line. The
// temporary folder is shared, so tests give their files and device links different names.
class Tst_Field_Links : public QObject {
    Q_OBJECT
    QTemporaryDir dir;


private slots:
    void kpl_through_a_serial_device_server()
    {
        sim::Controller_Model model(sim::Model::Auto_Start, 1);
        sim::Tcp_Transport server(model);
        // Port 0 lets the system pick a free port, so the address can be asked for only after
        // Listen has succeeded.
        QVERIFY(server.Listen("127.0.0.1", 0));
        const QString port = server.Address();
        const Kpl_Result id = Run_Kpl({"--port", port, "identify"});
        QCOMPARE(id.status, 0);
        QVERIFY2(id.out.startsWith("model\tAuto Start Module\nversion\tV1.35\n"), qPrintable(id.out + id.err));
        const QString file = dir.filePath("tcp.Kpl");
        QCOMPARE(Run_Kpl({"--port", port, "read-config", file}).status, 0);
        QVERIFY(QFile::exists(file));

        // A dropped connection is ridden out like a pulled adapter.
        QProcess kpl;
        kpl.start(Kpl_Path(), {"--port", port, "monitor", "--json"});
        QString out, err;
        // Waits for one good reading first, so that the drop below hits a working link and not one
        // still being set up.
        QVERIFY(Read_Until(kpl, out, QProcess::StandardOutput, "\"link\":\"ok\""));
        server.Drop_Connections();
        QVERIFY2(Read_Until(kpl, err, QProcess::StandardError, "link lost"), qPrintable(err));
        QVERIFY2(Read_Until(kpl, err, QProcess::StandardError, "link back"), qPrintable(err));
        // The spy has to exist before terminate, or a quick exit could be missed. Exit code 0
        // shows that kpl treats the request to stop as a normal end.
        QSignalSpy finished(&kpl, &QProcess::finished);
        kpl.terminate();
        QVERIFY(finished.wait(5000));
        QCOMPARE(kpl.exitCode(), 0);

        const Kpl_Result nobody = Run_Kpl({"--port", "tcp://127.0.0.1:1", "identify"});
        QCOMPARE(nobody.status, 1);
        QVERIFY(nobody.err.contains("tcp://127.0.0.1:1"));
    }

    void a_serial_device_server_connection_is_waited_for()
    {
        // Opening returns at once; what is asked meanwhile goes out once the connection stands.
        sim::Controller_Model model(sim::Model::Amf, 1);
        sim::Tcp_Transport server(model);
        QVERIFY(server.Listen("127.0.0.1", 0));
        comlink::Tcp_Port port;
        Waiting_Line link(port);
        // Opened means here that the attempt has begun. The connection may or may not stand by the
        // next line, so both states are accepted.
        QCOMPARE(port.Open(server.Address()), comlink::Serial_Port::Open_Result::Opened);
        QVERIFY(port.Is_Connecting() || port.Is_Open());
        QVERIFY2(link.Read(1, 17, 0, 1), qPrintable(link.Last_Failure_Text()));

        // Nobody listens: the request is not sent, and why is said.
        QSignalSpy lost(&port, &comlink::Serial_Port::Lost);
        QCOMPARE(port.Open("tcp://127.0.0.1:1"), comlink::Serial_Port::Open_Result::Opened);
        QVERIFY(!link.Read(1, 17, 0, 1));
        // Not_Sent differs from Timeout: the request never reached a line, so nobody can be blamed
        // for not answering.
        QCOMPARE(link.Last_Outcome(), comlink::Outcome::Not_Sent);
        QVERIFY2(link.Last_Failure_Text().contains("cannot connect to tcp://127.0.0.1:1"), qPrintable(link.Last_Failure_Text()));
        QCOMPARE(lost.size(), 1);
        QVERIFY(!port.Is_Open() && !port.Is_Connecting());
    }

    void scan_finds_every_controller_on_a_shared_line()
    {
        sim::Controller_Model amf(sim::Model::Amf, 3);
        sim::Controller_Model asm_module(sim::Model::Auto_Start, 7);
        sim::Pty_Transport line(amf);
        // Both controllers share one line and are told apart by address alone, 3 and 7.
        line.Add_Model(asm_module);
        QVERIFY(line.Start(dir.filePath("bus")));
        const Kpl_Result scan = Run_Kpl({"--port", dir.filePath("bus"), "scan", "--from", "1", "--to", "12"});
        QCOMPARE(scan.status, 0);
        // Addresses that stay silent leave no line in the output and do not turn the status into a
        // failure.
        QCOMPARE(scan.out, QStringLiteral("3\tAMF Module\tV1.05\t2008-5-25\n7\tAuto Start Module\tV1.35\t2008-12-25\n"));
        // A range that runs backwards is refused with status 2, apart from the status 1 that a
        // failed link gives.
        QCOMPARE(Run_Kpl({"--port", dir.filePath("bus"), "scan", "--from", "9", "--to", "2"}).status, 2);
    }

    void trace_of_one_identify()
    {
        sim::Controller_Model model(sim::Model::Amf, 1);
        sim::Pty_Transport line(model);
        QVERIFY(line.Start(dir.filePath("traced")));
        const QString trace = dir.filePath("trace.log");
        QCOMPARE(Run_Kpl({"--trace", trace, "--port", dir.filePath("traced"), "identify"}).status, 0);
        // The second run names the same trace file and must add to it: three exchanges of the
        // first run and one of the second make the eight lines. Nobody has address 2, hence status
        // 1.
        QCOMPARE(Run_Kpl({"--trace", trace, "--port", dir.filePath("traced"), "--address", "2", "identify"}).status, 1);
        QFile f(trace);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString traced = QString::fromUtf8(f.readAll());
        const QStringList lines = traced.trimmed().split('\n');
        // identify: block, identity, summary; then one unanswered block read at address 2.
        QVERIFY2(lines.size() == 8, qPrintable(traced));
        const QString directions[] = {"TX 01 03 10 00 01 80", "RX 00", "TX 01 11 00 00 00 01", "RX 01 11 10",
                                      "TX 01 03 10 00 00 00", "RX 00", "TX 02 03 10 00 01 80", "RX - [timeout]"};
        // The part before the first space is dropped because it varies from run to run, and just
        // the start of each frame is compared.
        for (int i = 0; i < 8; ++i) QVERIFY2(lines[i].section(' ', 1).startsWith(directions[i]), qPrintable(lines[i]));
        for (int i : {1, 3, 5}) QVERIFY(lines[i].endsWith("[ok]"));
    }

    void a_late_reply_never_answers_the_next_request()
    {
        sim::Controller_Model model(sim::Model::Amf, 1);
        sim::Pty_Transport line(model);
        QVERIFY(line.Start(dir.filePath("late")));
        comlink::Qt_Serial_Port port;
        // A window of 200 ms against a reply held back for 400 ms makes the first read time out
        // while its answer is still on the way.
        Waiting_Line link(port, 200);
        QCOMPARE(port.Open(dir.filePath("late")), comlink::Serial_Port::Open_Result::Opened);
        line.Delay_Next_Reply(400);
        QVERIFY(!link.Read(1, 17, 0, 1));  // its reply comes after the window
        QCOMPARE(link.Last_Outcome(), comlink::Outcome::Timeout);
        QSignalSpy arrived(&port, &comlink::Serial_Port::Ready_Read);
        QVERIFY(arrived.wait(2000));  // the late reply is on the line now
        // The identity changes after the late reply was made. Without that, the stale and the
        // fresh answer would look alike and the last check would prove nothing.
        model.Set_Identity(QByteArray::fromHex("2007"), QByteArray::fromHex("20261213"));
        QVERIFY(link.Read(1, 17, 0, 1));
        QCOMPARE(link.Reply().mid(5, 2), QByteArray::fromHex("2007"));  // the fresh answer, not the stale one
    }

    // Each row pairs a kind of fault with the words kpl must use for it. The last one follows from
    // the 10 bytes cut off below: 384 - 10 = 374.
    void kpl_names_how_the_link_failed_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("said");
        QTest::newRow("silent") << 0 << "no reply within 1000 ms";
        QTest::newRow("damaged") << 1 << "bad checksum";
        QTest::newRow("cut short") << 2 << "374 bytes instead of 384";
    }
    void kpl_names_how_the_link_failed()
    {
        QFETCH(int, fault);
        QFETCH(QString, said);
        sim::Controller_Model model(sim::Model::Amf, 1);
        sim::Pty_Transport line(model);
        const QString path = dir.filePath(QStringLiteral("faulty-%1").arg(fault));
        QVERIFY(line.Start(path));
        QStringList args{"--port", path, "identify"};
        // Silence needs no help from the line: the controller answers at address 1, so asking
        // address 9 gets nothing.
        if (fault == 0) args = QStringList{"--port", path, "--address", "9", "identify"};
        if (fault == 1) line.Damage_Next_Reply();
        if (fault == 2) line.Cut_Next_Reply(10);
        const Kpl_Result r = Run_Kpl(args);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("no valid configuration block") && r.err.contains(said), qPrintable(r.err));
        // The first two arguments are the port option and its path. Address 9 is asked in each
        // row, so the Chinese run meets silence whichever fault came before.
        const Kpl_Result zh = Run_Kpl(QStringList{"--lang", "zh"} + args.mid(0, 2) + QStringList{"--address", "9", "identify"});
        QVERIFY2(zh.err.contains(QString::fromUtf8("无应答")), qPrintable(zh.err));
    }

    void a_replugged_adapter_is_found_by_its_stable_name()
    {
        // /dev/serial/by-id as a folder of our own: the adapter's stable name points to whichever
        // device it is now.
        QVERIFY(QDir(dir.path()).mkpath("by-id"));
        // This setting outlives the port objects, so the end of the test puts the usual folder
        // back.
        comlink::Set_Stable_Name_Folder(dir.filePath("by-id"));
        const QString first = dir.filePath("ttyUSB0"), second = dir.filePath("ttyUSB1");
        const QString stable = dir.filePath("by-id/usb-Test_Adapter_0001-if00-port0");
        sim::Controller_Model model(sim::Model::Amf, 1);
        // Held by pointer so the line can be destroyed and made anew in mid-test, while the same
        // controller model lives on behind it.
        auto line = std::make_unique<sim::Pty_Transport>(model);
        QVERIFY(line->Start(first));
        QVERIFY(QFile::link(first, stable));

        comlink::Qt_Serial_Port port;
        Waiting_Line link(port, 300);
        QCOMPARE(port.Open(first), comlink::Serial_Port::Open_Result::Opened);
        // The port was opened by its device name and found the link that points to it; this is the
        // name it can follow later.
        QCOMPARE(port.Stable_Name(), stable);
        QVERIFY(link.Read(1, 17, 0, 1));

        QSignalSpy lost(&port, &comlink::Serial_Port::Lost);
        line.reset();  // pulled: ttyUSB0 is gone
        // The loss may already have been noticed when the wait begins, and then no further signal
        // comes; a closed port counts as well.
        QVERIFY(lost.wait(2000) || !port.Is_Open());
        QVERIFY(!port.Is_Open());
        line = std::make_unique<sim::Pty_Transport>(model);
        QVERIFY(line->Start(second));  // plugged back as ttyUSB1
        // The old link has to go first, because QFile::link does not replace an existing name.
        QVERIFY(QFile::remove(stable) && QFile::link(second, stable));
        // Reopen is given no name. The first device no longer exists, so success means that the
        // port followed the stable name to the second one.
        QCOMPARE(port.Reopen(), comlink::Serial_Port::Open_Result::Opened);
        QVERIFY(link.Read(1, 17, 0, 1));
        comlink::Set_Stable_Name_Folder("/dev/serial/by-id");
    }
};

// The guiless main still provides an application object with event handling, which the signal
// waits rely on, but needs no display.
QTEST_GUILESS_MAIN(Tst_Field_Links)
#include "tst_field_links.moc"
