/*
 * Runs blocking reads and writes through a Waiting_Line on a fake port, with real timing, and
 * checks how each one ends. A case first sets the port's respond function, which gets each frame
 * as it is sent and schedules the answer in milliseconds; the blocking call then returns once the
 * reply is settled, its window has run out or the port is gone. Only after that does the case look
 * at the reply, the outcome and what is left in the port. The last cases attach or drive a
 * Traffic_Log, which counts outcomes and writes a trace file.
 */
#include "common/Fake_Serial_Port.h"
#include "i18n/Language.h"
#include "common/Waiting_Line.h"
#include "link/Traffic_Log.h"

#include <QElapsedTimer>
#include <csignal>
#include <QTemporaryDir>
#include <QSignalSpy>

#include <sys/resource.h>
#include <QTest>

using namespace comlink;

namespace {
constexpr int Window = 300;  // a shortened reply window keeps the suite quick

// A valid reply from address 1 to function 3, its data counting up from 0 so that a lost or
// misplaced piece shows. For 24 registers that is 3 + 48 + 2 = 53 bytes. The byte count must fit
// in one byte, so at most 127 registers.
QByteArray Register_Reply(int registers)
{
    QByteArray body;
    body.append(char(1));
    body.append(char(3));
    body.append(static_cast<char>(2 * registers));
    for (int i = 0; i < 2 * registers; ++i) body.append(static_cast<char>(i));
    return With_Crc(body);
}

QByteArray Config_Block()
{
    QByteArray data(Config_Data_Length, '\0');
    // With 251 rather than 256 the pattern does not line up with the 64-byte pieces the block is
    // delivered in: the fifth piece starts at 5, not at 0 like the first. The sum cannot notice
    // pieces that change places; the comparison of the whole block can.
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
    return data + Block_Checksum_Bytes(data);
}
}  // namespace

class Tst_Link : public QObject {
    Q_OBJECT

    Fake_Serial_Port* port = nullptr;
    Waiting_Line* link = nullptr;

private slots:
    // Qt Test calls this before every case and every data row, so no received bytes, written
    // frames or write mode carry over.
    void init()
    {
        port = new Fake_Serial_Port;
        link = new Waiting_Line(*port, Window);
        port->Open(QStringLiteral("fake"));
    }
    void cleanup()
    {
        // The link goes first, as it was built on the port.
        delete link;
        delete port;
    }

    void read_ends_as_soon_as_the_reply_is_complete()
    {
        const QByteArray reply = Register_Reply(24);
        port->respond = [&](const QByteArray&) {
            // The reply comes in two pieces, 20 bytes and then 33: the read must keep gathering
            // instead of judging the first piece.
            port->Deliver_Later(reply.first(20), 10);
            port->Deliver_Later(reply.mid(20), 30);
        };
        QVERIFY(link->Read(1, 3, 0, 24));
        QVERIFY(!link->Window_Ran_Out());  // ended before its reply window did
        QCOMPARE(link->Reply(), reply);
        QCOMPARE(port->written.first(), QByteArray::fromHex("01030000001845C0"));
    }

    void configuration_block_is_checked_by_its_sum()
    {
        const QByteArray block = Config_Block();
        port->respond = [&](const QByteArray&) {
            // Six pieces of 64 bytes, due 5 to 10 ms after the request, make up the 384. They
            // carry no address, function or CRC.
            for (int i = 0; i < 384; i += 64) port->Deliver_Later(block.mid(i, 64), 5 + i / 64);
        };
        QVERIFY(link->Read_Block(1, 4096, 384));
        QCOMPARE(link->Reply(), block);
    }

    void read_failures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("delay");
        // True asks for the check that nothing is left in the port; false makes no check, and does
        // not mean that bytes must remain.
        QTest::addColumn<bool>("buffer_emptied");
        const QByteArray good = Register_Reply(24);
        QByteArray bad_crc = good;
        // Byte 52 is the last of the 53, so only the CRC is damaged and the length stays right.
        bad_crc[52] = static_cast<char>(bad_crc[52] ^ 1);
        QTest::newRow("short") << good.first(52) << 10 << false;
        QTest::newRow("long") << good + 'x' << 10 << false;
        // Due at 500 ms, 200 ms after the window has closed.
        QTest::newRow("late") << good << Window + 200 << true;
        QTest::newRow("bad crc") << bad_crc << 10 << true;
    }
    void read_failures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, delay);
        QFETCH(bool, buffer_emptied);
        const QByteArray before = link->Reply();
        port->respond = [&](const QByteArray&) { port->Deliver_Later(reply, delay); };
        QVERIFY(!link->Read(1, 3, 0, 24));
        // A reply of the full 53 bytes may end the read early, as a bad checksum does; one that is
        // short or long has to wait out the window, since more bytes might still follow.
        QVERIFY(link->Window_Ran_Out() || reply.size() == 53);
        if (buffer_emptied) QCOMPARE(port->Bytes_Waiting(), 0);
        // A reply of the wrong length is not handed out: Reply() still gives what it gave before
        // the read.
        if (reply.size() != 53) QCOMPARE(link->Reply(), before);
    }

    void read_on_a_closed_port_fails_at_once()
    {
        port->Close();
        QVERIFY(!link->Read(1, 3, 0, 24));
        QVERIFY(!link->Window_Ran_Out());  // ended before its reply window did
        QVERIFY(!link->Read(1, 3, 0, 70000));  // a count that does not fit is never sent
        QVERIFY(port->written.isEmpty());
    }

    void write_waits_the_full_window()
    {
        port->respond = [&](const QByteArray& frame) { port->Deliver_Later(frame, 5); };
        QElapsedTimer t;
        t.start();
        QVERIFY(link->Write(0, 6, 4100, 550));
        // The echo is there after about 5 ms but must not end the wait. The 5 ms of slack allow
        // for a timer that fires slightly early.
        QVERIFY(t.elapsed() >= Window - 5);
        QCOMPARE(port->Bytes_Waiting(), 0);
    }

    void fast_write_ends_on_a_checked_echo()
    {
        link->Line().Set_Fast_Write(true, 5);
        port->respond = [&](const QByteArray& frame) { port->Deliver_Later(frame, 5); };
        QVERIFY(link->Write(0, 6, 4106, 250));
        QVERIFY(!link->Window_Ran_Out());  // ended on the echo, not the whole window
        // An echo of the right length that differs from the request is a failed write.
        port->respond = [&](const QByteArray& frame) {
            QByteArray other = frame;
            // Byte 5 is the low half of the value, so 250 comes back as 251 in a frame that still
            // has its eight bytes.
            other[5] = static_cast<char>(other[5] ^ 1);
            port->Deliver_Later(other, 5);
        };
        QVERIFY(!link->Write(0, 6, 4106, 250));
        QCOMPARE(link->Last_Outcome(), comlink::Outcome::Wrong_Echo);
        link->Line().Set_Fast_Write(false);
    }

    void a_write_that_cannot_go_out_is_not_sent()
    {
        // The port is open here, so the value alone causes the refusal; further down the value
        // fits and the closed port causes it.
        QVERIFY(!link->Write(0, 6, 5, 65536));  // a value that does not fit
        QCOMPARE(link->Last_Outcome(), Outcome::Not_Sent);
        port->Close();
        QVERIFY(!link->Write(0, 6, 5, 0x12));
        QCOMPARE(link->Last_Outcome(), Outcome::Not_Sent);
        // The text reads "not sent: the port is not open" and belongs to the latest write.
        QCOMPARE(link->Last_Failure_Text(i18n::Language::Chinese), QStringLiteral("未发送：端口未打开"));
        QVERIFY(port->written.isEmpty());
    }

    void waiting_uses_no_cpu()
    {
        // A silent controller: the read waits out its whole window in the event loop.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer t;
        t.start();
        QVERIFY(!link->Read(1, 3, 0, 24));
        QVERIFY(t.elapsed() >= Window - 5);
        getrusage(RUSAGE_SELF, &after);
        const auto cpu_us = [](const rusage& r) {
            // User and system time together, in microseconds; the LL keeps the product in 64 bits.
            return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
        };
        // The limit is 30 ms of CPU in a wait of 300 ms; a loop that polled without sleeping would
        // use nearly all of it.
        QVERIFY2(cpu_us(after) - cpu_us(before) < 30000, "the wait burned CPU");
    }

    void a_vanished_port_ends_the_wait()
    {
        // The adapter goes while the read waits (queued from the send, so it happens inside the wait).
        port->respond = [&](const QByteArray&) { QMetaObject::invokeMethod(port, [&] { port->Vanish(); }, Qt::QueuedConnection); };
        QVERIFY(!link->Read(1, 3, 0, 24));
        QVERIFY(!link->Window_Ran_Out());  // ended before its reply window did
        QVERIFY(!port->Is_Open());
        // Closed rather than Not_Sent, because the request had already gone out.
        QCOMPARE(link->Last_Outcome(), Outcome::Closed);
        QCOMPARE(link->Last_Failure_Text(), QStringLiteral("the port went away (the adapter was unplugged?)"));
    }

    void an_exception_reply_is_named_and_counted()
    {
        Traffic_Log log;
        link->Line().Set_Observer(&log);
        port->respond = [&](const QByteArray& frame) {
            // Takes the address and function from the request and sets the function's top bit, so
            // one answer serves both calls: 3 becomes 0x83, 6 becomes 0x86. With the code and the
            // CRC it is five bytes long.
            port->Deliver_Later(With_Crc(QByteArray(1, frame[0]) + char(frame[1] | 0x80) + char(3)), 5);
        };
        QVERIFY(!link->Read(1, 3, 0, 24));
        QCOMPARE(link->Last_Outcome(), Outcome::Exception);
        QCOMPARE(link->Last_Failure_Text(), QStringLiteral("the module answered exception 3 (illegal data value)"));
        QVERIFY(!link->Write(0, 6, 4106, 250));
        QCOMPARE(link->Last_Outcome(), Outcome::Exception);
        QCOMPARE(log.Count(Outcome::Exception), 2);
        // Five bytes that are no exception to this request stay a short reply.
        port->respond = [&](const QByteArray&) { port->Deliver_Later(QByteArray::fromHex("0183030000"), 5); };
        QVERIFY(!link->Read(1, 3, 0, 24));
        QCOMPARE(link->Last_Outcome(), Outcome::Short);
    }

    void a_trace_that_cannot_be_written_says_so_once()
    {
        QTemporaryDir dir;
        Traffic_Log log;
        QVERIFY(log.Open_File(dir.filePath("trace.txt"), nullptr));
        QSignalSpy failed(&log, &Traffic_Log::File_Failed);
        // By default this signal ends the process. Ignored, it lets the write fail with EFBIG,
        // whose text is the "File too large" expected below.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        // Only the soft limit is lowered; with the hard one left alone, the old value can be set
        // again without privileges.
        limited.rlim_cur = 100;  // a file past 100 bytes cannot grow: as a full disk
        ::setrlimit(RLIMIT_FSIZE, &limited);
        // Frames sent after the first failure must not raise the signal again.
        for (int i = 0; i < 5; ++i) log.Sent(QByteArray(20, char(i)));
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Checked only after the limit is lifted: a failing QCOMPARE returns at once and would
        // leave it in force for the rest of the process.
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed[0][0].toString().contains("trace.txt cannot be written: File too large"), qPrintable(failed[0][0].toString()));
    }
};

QTEST_GUILESS_MAIN(Tst_Link)
#include "tst_link.moc"
