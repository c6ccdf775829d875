// The configuration write as a sequence on the line: what a register whose echo does not come
// leads to, with the caller's retry policy, against the simulated controller on a fake port.
#include "common/Fake_Serial_Port.h"
#include "config/Config_Writer.h"
#include "link/Conversation.h"
#include "sim/Controller_Model.h"

#include <QTest>

namespace {
// Joins the writer, the line and the simulated controller in one process. The order of the members
// matters: `line` is built on `port`, so the port has to come first and be destroyed last. The
// responder captures `this`, so a fixture must stay where it was built.
struct Writer_Fixture {
    Fake_Serial_Port port;
    comlink::Conversation line{port, 40};
    sim::Controller_Model model{sim::Model::Amf, 1};
    int echoes_to_lose = 0;  // register writes the module takes without its echo coming back
    explicit Writer_Fixture()
    {
        port.Open(QStringLiteral("fake"));
        port.respond = [this](const QByteArray& frame) {
            // The model handles the frame before the echo is dropped, so a lost echo still leaves
            // the register changed.
            const std::optional<QByteArray> reply = model.Handle(frame);
            const bool write = static_cast<uint8_t>(frame[1]) == comlink::Function::Write_Single_Register;
            // The counter goes down only for register writes that got a reply, so reads do not use
            // it up. With 1, the first write takes it to 0 and is silent; the second sees 0 and is
            // echoed. Further writes push it below zero, which loses nothing more.
            if (!reply || (write && echoes_to_lose-- > 0)) return;
            port.Deliver_Later(*reply, 1);
        };
    }
    // Runs the write to its end.
    config::Write_Result Write(const config::ConfigImage& edited, config::Write_Hooks hooks)
    {
        std::optional<config::Write_Result> result;
        config::Write_AllConfig(line, 1, edited, false, false, std::move(hooks),
                                [&](config::Write_Result r, const comlink::Transaction_Result&) { result = r; });
        // Waiting runs the event loop, which delivers the replies and the line's timeouts. Stopped
        // is not the expected result of any row, so a write that never ends fails the comparison
        // instead of hanging.
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000)) return config::Write_Result::Stopped;
        return *result;
    }
};
}  // namespace

class Tst_Config_Writer : public QObject {
    Q_OBJECT
private slots:
    void a_lost_echo_follows_the_callers_retry_policy_data()
    {
        QTest::addColumn<int>("lost");
        QTest::addColumn<int>("retries_allowed");
        QTest::addColumn<bool>("go_on_when_taken");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("asked");
        // The first failure has n = 1, which is within the one retry allowed; the second attempt
        // is echoed.
        QTest::newRow("retried once, echoed") << 1 << 1 << false << int(config::Write_Result::Written) << 1;
        QTest::newRow("no retry, read back, given up") << 1 << 0 << false << int(config::Write_Result::Write_Cancelled) << 1;
        QTest::newRow("no retry, taken, goes on") << 1 << 0 << true << int(config::Write_Result::Written) << 1;
        // Both attempts lose their echo: n = 1 is retried, n = 2 exceeds the allowance of 1, so
        // the hook is asked twice and the write is cancelled.
        QTest::newRow("retry spent, read back") << 2 << 1 << false << int(config::Write_Result::Write_Cancelled) << 2;
    }
    void a_lost_echo_follows_the_callers_retry_policy()
    {
        QFETCH(int, lost);
        QFETCH(int, retries_allowed);
        QFETCH(bool, go_on_when_taken);
        QFETCH(int, result);
        QFETCH(int, asked);
        Writer_Fixture f;
        // Starting from the module's own image leaves words 10 and 11 as the only differences. The
        // lost echo falls on word 10, and word 11 shows whether the write went on.
        config::ConfigImage edited = f.model.Image();
        edited.Set_Word(10, 250);
        edited.Set_Word(11, 150);
        f.echoes_to_lose = lost;
        QList<int> failures;
        std::vector<config::Register_Check> read_back;
        config::Write_Hooks hooks;
        // Returning true sends the same register again; false ends the attempts and leaves the
        // outcome to the read-back and `go_on_when_taken`.
        hooks.retry = [&](int n, const comlink::Transaction_Result&) {
            failures << n;
            return n <= retries_allowed;
        };
        hooks.go_on_when_taken = go_on_when_taken;
        hooks.read_back = [&](const std::vector<config::Register_Check>& checks, bool) { read_back = checks; };
        QCOMPARE(int(f.Write(edited, hooks)), result);
        QCOMPARE(failures.size(), asked);
        for (int i = 0; i < failures.size(); ++i) QCOMPARE(failures[i], i + 1);  // counted per register
        QCOMPARE(f.model.Image().Word(10), 250);  // the module took it either way; only the echo was lost
        if (result == int(config::Write_Result::Written)) QCOMPARE(f.model.Image().Word(11), 150);
        else {
            QCOMPARE(f.model.Image().Word(11), 196);  // not reached
            // The read-back finds the register taken, yet the write is still cancelled, because
            // `go_on_when_taken` is false in these rows.
            QVERIFY(!read_back.empty() && read_back.front().Taken());
        }
    }
};

QTEST_GUILESS_MAIN(Tst_Config_Writer)
#include "tst_config_writer.moc"
