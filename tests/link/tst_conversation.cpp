// The conversation engine: one transaction at a time per line in the order queued, results to
// callbacks without any nested wait, lines independent of each other, and each failure named.
#include "common/Fake_Serial_Port.h"
#include "link/Conversation.h"
#include "link/FrameCodec.h"

#include <QSignalSpy>
#include <QTest>

using namespace comlink;

namespace {
constexpr int Regs = Function::Read_Holding_Registers;

// A reply of `length` bytes with a valid CRC, for a read at `address`.
QByteArray Reply(int address, int length)
{
    QByteArray payload(length - 2, '\0');
    payload[0] = char(address);
    payload[1] = char(Regs);
    payload[2] = char(length - 5);
    return With_Crc(payload);
}

// A port whose replies the test hands over when it chooses.
struct Line {
    Fake_Serial_Port port;
    Conversation conversation{port, 200};
    std::vector<Transaction_Result> results;
    Line() { port.Open("fake"); }
    void Read(int address, int length)
    {
        conversation.Read(address, Regs, 0, (length - 5) / 2,
                          [this](const Transaction_Result& r) { results.push_back(r); });
    }
    void Answer(int address, int length) { port.Deliver_Later(Reply(address, length), 0); }
};
}  // namespace

class Tst_Conversation : public QObject {
    Q_OBJECT
private slots:
    void transactions_of_a_line_go_one_at_a_time_in_order()
    {
        Line line;
        line.Read(1, 9);
        line.Read(2, 9);
        line.Read(3, 9);
        QCOMPARE(line.port.written.size(), 1);  // the others wait for the line
        QVERIFY(!line.conversation.Idle());
        for (int address = 1; address <= 3; ++address) {
            QCOMPARE(static_cast<uint8_t>(line.port.written.back()[0]), address);
            line.Answer(address, 9);
            QTRY_COMPARE(line.results.size(), size_t(address));
            QVERIFY(line.results.back().Ok());
            QCOMPARE(static_cast<uint8_t>(line.results.back().reply[0]), address);
            if (address < 3) QTRY_COMPARE(line.port.written.size(), address + 1);
        }
        QVERIFY(line.conversation.Idle());
    }

    void two_lines_talk_at_once()
    {
        Line a, b;
        a.Read(1, 9);
        a.Read(2, 9);
        b.Read(7, 9);
        // Both lines have a request out before either has an answer.
        QCOMPARE(a.port.written.size(), 1);
        QCOMPARE(b.port.written.size(), 1);
        b.Answer(7, 9);
        QTRY_COMPARE(b.results.size(), size_t(1));
        QVERIFY(a.results.empty());  // a's line is not held up by b's, nor b's by a's
        a.Answer(1, 9);
        QTRY_COMPARE(a.results.size(), size_t(1));
        QTRY_COMPARE(a.port.written.size(), 2);
    }

    void a_callback_that_queues_more_does_not_nest()
    {
        Line line;
        bool in_callback = false, nested = false;
        line.conversation.Read(1, Regs, 0, 2, [&](const Transaction_Result&) {
            in_callback = true;
            line.conversation.Read(2, Regs, 0, 2, [&](const Transaction_Result&) { nested = in_callback; });
            QCOMPARE(line.port.written.size(), 1);  // sent only after this callback has returned
            in_callback = false;
        });
        line.Answer(1, 9);
        QTRY_COMPARE(line.port.written.size(), 2);
        line.Answer(2, 9);
        QTRY_VERIFY(line.conversation.Idle());
        QVERIFY(!nested);
    }

    // The next request waiting goes out as the reply before it is taken, not on a later round of the
    // event loop: what was posted from the first callback finds it sent.
    void the_next_request_goes_out_with_the_reply_taken()
    {
        Line line;
        qsizetype written_seen_later = -1;
        line.conversation.Read(1, Regs, 0, 2, [&](const Transaction_Result&) {
            QMetaObject::invokeMethod(this, [&] { written_seen_later = line.port.written.size(); }, Qt::QueuedConnection);
        });
        line.Read(2, 9);
        line.Answer(1, 9);
        QTRY_VERIFY(written_seen_later >= 0);
        QCOMPARE(written_seen_later, 2);
    }

    // A callback that itself waits for a transaction it queued (as a caller's nested wait would)
    // still gets it: the line is not stalled by the callback still running.
    void a_callback_that_waits_is_not_stalled()
    {
        Line line;
        line.port.respond = [&](const QByteArray& frame) { line.port.Deliver_Later(Reply(static_cast<uint8_t>(frame[0]), 9), 0); };
        bool inner_done = false;
        line.conversation.Read(1, Regs, 0, 2, [&](const Transaction_Result&) {
            line.conversation.Read(2, Regs, 0, 2, [&](const Transaction_Result& r) { inner_done = r.Ok(); });
            QTRY_VERIFY(inner_done);
        });
        QTRY_VERIFY(inner_done);
        QVERIFY(line.conversation.Idle());
    }

    void each_failure_is_named_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("received");
        QTest::addColumn<bool>("window_waited");  // the reply window ran out rather than the reply ending it
        QTest::newRow("silence") << QByteArray() << int(Outcome::Timeout) << 0 << true;
        QByteArray damaged = Reply(1, 9);
        damaged[4] = char(damaged[4] ^ 0x10);
        QTest::newRow("bad checksum") << damaged << int(Outcome::Bad_Checksum) << 9 << false;
        QTest::newRow("short") << Reply(1, 9).left(6) << int(Outcome::Short) << 6 << true;
        QTest::newRow("long") << Reply(1, 9) + QByteArray(1, '\0') << int(Outcome::Long) << 10 << true;
        // A refusal is whole in five bytes: it ends the transaction at once.
        QTest::newRow("exception") << With_Crc(QByteArray::fromHex("018302")) << int(Outcome::Exception) << 5 << false;
        // Valid frames that are not this request's reply: another address, another function, another
        // module's refusal, another module's longer reply.
        QTest::newRow("another address") << Reply(7, 9) << int(Outcome::Foreign) << 9 << false;
        QByteArray coils = Reply(1, 9);
        coils[1] = char(Function::Read_Coils);
        QTest::newRow("another function") << With_Crc(coils.left(7)) << int(Outcome::Foreign) << 9 << false;
        QTest::newRow("another's exception") << With_Crc(QByteArray::fromHex("078302")) << int(Outcome::Foreign) << 5 << true;
        QTest::newRow("another's longer reply") << Reply(7, 61) << int(Outcome::Foreign) << 61 << true;
    }
    void each_failure_is_named()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, outcome);
        QFETCH(int, received);
        QFETCH(bool, window_waited);
        Line line;
        line.Read(1, 9);
        if (!reply.isEmpty()) line.port.Deliver_Later(reply, 0);
        QTRY_COMPARE(line.results.size(), size_t(1));
        QCOMPARE(int(line.results[0].outcome), outcome);
        QCOMPARE(line.conversation.Window_Ran_Out(), window_waited);
        if (outcome == int(Outcome::Foreign)) {
            const int from = static_cast<uint8_t>(reply[0]);
            const QString text = Describe_Outcome(line.results[0].outcome, line.results[0].detail, i18n::Language::English);
            QCOMPARE(text, from == 1 ? QStringLiteral("a reply to another request (function 1)")
                                     : QStringLiteral("a reply from another controller (address 7)"));
        }
        QCOMPARE(line.results[0].detail.received, received);
        QCOMPARE(line.results[0].detail.expected, 9);
        QCOMPARE(line.results[0].detail.window_ms, 200);
        if (outcome == int(Outcome::Exception)) QCOMPARE(line.results[0].detail.exception_code, 2);
        // The next transaction is not fooled by what was left.
        line.Read(1, 9);
        line.Answer(1, 9);
        QTRY_COMPARE(line.results.size(), size_t(2));
        QVERIFY(line.results[1].Ok());
    }

    void nothing_is_sent_on_a_closed_port_or_an_unencodable_frame()
    {
        Line line;
        line.conversation.Read(300, Regs, 0, 2, [&](const Transaction_Result& r) { line.results.push_back(r); });
        line.port.Close();
        line.Read(1, 9);
        QTRY_COMPARE(line.results.size(), size_t(2));
        QCOMPARE(line.results[0].outcome, Outcome::Not_Sent);
        QCOMPARE(line.results[1].outcome, Outcome::Not_Sent);
        QVERIFY(line.port.written.isEmpty());
    }

    void writes_documented_and_fast()
    {
        Line line;
        const QByteArray frame = *Encode_Request(0, Function::Write_Single_Register, 4106, 276);
        line.port.respond = [&](const QByteArray& f) { line.port.Deliver_Later(f, 0); };
        line.conversation.Write(0, Function::Write_Single_Register, 4106, 276,
                                [&](const Transaction_Result& r) { line.results.push_back(r); });
        QTRY_COMPARE(line.results.size(), size_t(1));
        QVERIFY(line.results[0].Ok());
        QVERIFY(line.conversation.Window_Ran_Out());  // documented: the whole window, echo or not
        line.conversation.Set_Fast_Write(true, 5);
        line.port.respond = [&](const QByteArray& f) { line.port.Deliver_Later(f.left(7) + char(f[7] ^ 1), 0); };
        line.conversation.Write(0, Function::Write_Single_Register, 4106, 276,
                                [&](const Transaction_Result& r) { line.results.push_back(r); });
        QTRY_COMPARE(line.results.size(), size_t(2));
        QCOMPARE(line.results[1].outcome, Outcome::Wrong_Echo);  // fast: the echo must be the request
        QVERIFY(!line.conversation.Window_Ran_Out());
        QCOMPARE(line.port.written.last(), frame);
    }
};

QTEST_GUILESS_MAIN(Tst_Conversation)
#include "tst_conversation.moc"
