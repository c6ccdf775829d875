// The live session without a window: connection sequence, tick order, failures and reconnects,
// the command queue, inhibit-load, blink and units, against the simulated controller on a fake port.
#include "common/Fake_Serial_Port.h"
#include "i18n/Language.h"
#include "link/FrameCodec.h"
#include "link/Conversation.h"
#include "monitor/Command_Delivery.h"
#include "monitor/Live_Report.h"
#include "monitor/Poll_Cycle.h"
#include "sim/Controller_Model.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace monitor;

namespace {
// The simulator behind an in-memory port, with switches for the faults of a real line.
struct Session_Fixture {
    Fake_Serial_Port port;
    comlink::Conversation line{port, 80};
    sim::Controller_Model model;
    Poll_Cycle poll{line};
    bool silent = false;
    int damage_next = 0;  // replies still to deliver with a broken checksum
    int swallow_in = -1;         // replies to deliver before one is taken without its reply going out
    int ignored_function = 0;    // requests of this function go unanswered
    int exception_function = 0;  // requests of this function get exception 2
    int reopened = 0;

    explicit Session_Fixture(sim::Model kind = sim::Model::Amf) : model(kind, 1)
    {
        port.Open(QStringLiteral("fake"));
        port.respond = [this](const QByteArray& frame) {
            if (silent || static_cast<uint8_t>(frame[1]) == ignored_function) return;
            if (static_cast<uint8_t>(frame[1]) == exception_function) {
                port.Deliver_Later(comlink::With_Crc(QByteArray::fromHex("01") + char(frame[1] | 0x80) + char(2)), 1);
                return;
            }
            std::optional<QByteArray> reply = model.Handle(frame);
            if (!reply || (swallow_in >= 0 && swallow_in-- == 0)) return;
            if (damage_next > 0) {
                --damage_next;
                (*reply)[reply->size() - 1] = static_cast<char>((*reply)[reply->size() - 1] ^ 0x5A);
            }
            port.Deliver_Later(*reply, 1);
        };
        poll.reopen_port = [this] {
            if (port.Is_Open()) return true;
            ++reopened;
            return port.Open(QStringLiteral("fake")) == comlink::Serial_Port::Open_Result::Opened;
        };
    }
    // Function codes of the frames written since the last call.
    QList<int> Functions()
    {
        QList<int> f;
        for (const QByteArray& frame : std::exchange(port.written, {})) f << static_cast<uint8_t>(frame[1]);
        return f;
    }
};

// A step of the session, run to its end: the replies drive it, the test waits on its Finished.
bool Connect(Poll_Cycle& poll)
{
    QSignalSpy finished(&poll, &Poll_Cycle::Finished);
    poll.Connect();
    if (finished.isEmpty()) finished.wait(10000);
    return poll.Module_Found();
}
void Tick(Poll_Cycle& poll)
{
    QSignalSpy finished(&poll, &Poll_Cycle::Finished);
    poll.Tick();
    if (finished.isEmpty()) finished.wait(10000);
}

constexpr int Coils = comlink::Function::Read_Coils;
constexpr int Regs = comlink::Function::Read_Holding_Registers;
constexpr int Id = comlink::Function::Report_Slave_Id;
constexpr int Coil_Write = comlink::Function::Write_Single_Coil;
constexpr int Reg_Write = comlink::Function::Write_Single_Register;
}  // namespace

class Tst_Poll_Cycle : public QObject {
    Q_OBJECT
private slots:
    void connection_and_tick_order()
    {
        Session_Fixture s;
        QSignalSpy identified(&s.poll, &Poll_Cycle::Model_Identified);
        QVERIFY(Connect(s.poll));
        QCOMPARE(s.Functions(), (QList<int>{Regs, Id, Regs}));
        QCOMPARE(identified.size(), 1);
        QCOMPARE(identified[0][0].toBool(), false);
        const Live_State& live = s.poll.State();
        QVERIFY(!live.link_lost);
        QCOMPARE(live.version, QStringLiteral("V1.05"));
        QVERIFY(live.summary.has_value());

        // Counter writes first, then the command, then the two reads.
        s.poll.Queue_Counter(Counter::Energy, *maintenance::Energy_Writes("1234"));
        s.poll.Queue_Command(1);  // start
        Tick(s.poll);
        QCOMPARE(s.Functions(), (QList<int>{Reg_Write, Reg_Write, Coil_Write, Regs, Coils}));
        QCOMPARE(s.poll.Pending_Command(), 0);
        QVERIFY(!s.poll.Pending_Counter());
        const double hz = Find_Reading(live.measurements, "mains_frequency")->value.value_or(0);
        QVERIFY(hz >= 49 && hz <= 51);
        QVERIFY(Names(live.lists.mains).contains("Mains closed"));
        QCOMPARE(live.alarm, false);
    }

    void rides_out_silence_damage_and_unplugging()
    {
        Session_Fixture s;
        QSignalSpy lost(&s.poll, &Poll_Cycle::Link_Lost_Changed);
        QVERIFY(Connect(s.poll));
        QCOMPARE(lost.size(), 1);  // found
        lost.clear();

        // One damaged reply: lost for that tick, back on the next.
        s.damage_next = 1;
        Tick(s.poll);
        QVERIFY(s.poll.State().link_lost);
        Tick(s.poll);
        QVERIFY(!s.poll.State().link_lost);
        QCOMPARE(lost.size(), 2);
        lost.clear();

        // Silence: one "lost", then every tick tries to connect again without more noise.
        s.silent = true;
        for (int i = 0; i < 3; ++i) Tick(s.poll);
        QCOMPARE(lost.size(), 1);
        s.Functions();
        Tick(s.poll);
        QCOMPARE(s.Functions(), (QList<int>{Regs}));  // only the identification is tried

        // A command given during the outage goes out once the module answers again.
        s.poll.Queue_Command(1);
        s.silent = false;
        Tick(s.poll);
        QCOMPARE(s.Functions(), (QList<int>{Regs, Id, Regs, Coil_Write, Regs, Coils}));
        QVERIFY(!s.poll.State().link_lost);
        QCOMPARE(lost.size(), 2);

        // The adapter is pulled and plugged back: the next tick opens it again and carries on.
        s.port.Vanish();
        Tick(s.poll);
        QVERIFY(s.poll.State().link_lost);
        Tick(s.poll);
        QCOMPARE(s.reopened, 1);
        QVERIFY(s.port.Is_Open());
        QVERIFY(!s.poll.State().link_lost);
    }

    void commands_wait_for_a_found_module_and_expire()
    {
        Session_Fixture s;
        QSignalSpy pending(&s.poll, &Poll_Cycle::Pending_Command_Changed);
        QSignalSpy expired(&s.poll, &Poll_Cycle::Command_Expired);
        // Nothing is taken before the module is identified.
        QVERIFY(!s.poll.Queue_Command(1));
        s.silent = true;
        QVERIFY(!Connect(s.poll));
        QVERIFY(!s.poll.Queue_Command(1));
        QCOMPARE(s.poll.Pending_Command(), 0);
        QVERIFY(pending.isEmpty());

        s.silent = false;
        QVERIFY(Connect(s.poll));
        s.poll.Set_Command_Expiry(600);
        // A short outage: the command waits and goes out after the reconnect.
        s.silent = true;
        Tick(s.poll);
        QVERIFY(s.poll.State().link_lost);
        QVERIFY(s.poll.Queue_Command(1));
        Tick(s.poll);
        s.silent = false;
        s.Functions();
        Tick(s.poll);
        QVERIFY(s.Functions().contains(Coil_Write));
        QVERIFY(expired.isEmpty());

        // A long one: the command is dropped when it expires and never sent afterwards.
        s.silent = true;
        Tick(s.poll);
        QVERIFY(s.poll.Queue_Command(1));
        QVERIFY(expired.wait(3000));
        QCOMPARE(expired[0][0].toInt(), 0);
        QCOMPARE(s.poll.Pending_Command(), 0);
        QCOMPARE(pending.last()[0].toInt(), 0);
        s.silent = false;
        s.Functions();
        Tick(s.poll);
        Tick(s.poll);
        QVERIFY(!s.poll.State().link_lost);
        QVERIFY(!s.Functions().contains(Coil_Write));

        // Cancelled, or the session stopped: dropped, and nothing more is taken after a stop.
        QVERIFY(s.poll.Queue_Command(2));
        s.poll.Cancel_Command();
        QCOMPARE(s.poll.Pending_Command(), 0);
        QVERIFY(s.poll.Queue_Command(2));
        s.poll.Stop();
        QCOMPARE(s.poll.Pending_Command(), 0);
        QVERIFY(!s.poll.Queue_Command(2));
        s.Functions();
        Tick(s.poll);
        QVERIFY(!s.Functions().contains(Coil_Write));
    }

    // The window and `kpl command` deliver through this one rule: every command taken ends once,
    // with what became of it.
    void every_command_given_ends_once_with_its_fate()
    {
        Session_Fixture s;
        Command_Delivery delivery(s.poll);
        QList<std::pair<int, Command_Fate>> ended;
        connect(&delivery, &Command_Delivery::Ended, this, [&](int command, Command_Fate fate) { ended.append({command, fate}); });
        QCOMPARE(delivery.Give(0), 0);  // not identified yet: nothing taken
        QVERIFY(Connect(s.poll));
        const int sent = delivery.Give(0);
        Tick(s.poll);
        const int replaced = delivery.Give(0);
        const int cancelled = delivery.Give(1);
        delivery.Cancel();
        const int unconfirmed = delivery.Give(0);
        s.ignored_function = Coil_Write;  // no echo
        Tick(s.poll);
        s.ignored_function = 0;
        s.silent = true;
        Tick(s.poll);
        QVERIFY(s.poll.State().link_lost);
        const int expired = delivery.Give(0, 300);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 5, 3000);
        const int closed = delivery.Give(0);
        s.poll.Stop();
        QCOMPARE(delivery.Give(0), 0);
        QVERIFY(!delivery.Waiting() && !delivery.Sending());
        const QList<std::pair<int, Command_Fate>> expected{
            {sent, Command_Fate::Sent},           {replaced, Command_Fate::Replaced},
            {cancelled, Command_Fate::Cancelled}, {unconfirmed, Command_Fate::Not_Confirmed},
            {expired, Command_Fate::Link_Not_Back}, {closed, Command_Fate::Connection_Closed}};
        QCOMPARE(ended, expected);
        QCOMPARE(QSet<int>({sent, replaced, cancelled, unconfirmed, expired, closed}).size(), 6);
        QCOMPARE(Fate_Text(Command_Fate::Replaced), QStringLiteral("not sent: replaced by a later command"));
    }

    void link_is_back_only_after_a_whole_read_and_says_which_read_failed_data()
    {
        QTest::addColumn<int>("ignored");
        QTest::addColumn<int>("exception");
        QTest::addColumn<bool>("identified");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no identity reply") << Id << 0 << true
                                           << "the module information read (function 17): no reply within 80 ms";
        QTest::newRow("status exception") << 0 << Coils << true
                                          << "the status read: the module answered exception 2 (illegal data address)";
        QTest::newRow("block exception") << 0 << Regs << false
                                         << "the identification read: the module answered exception 2 (illegal data address)";
    }
    void link_is_back_only_after_a_whole_read_and_says_which_read_failed()
    {
        QFETCH(int, ignored);
        QFETCH(int, exception);
        QFETCH(bool, identified);
        QFETCH(QString, reason);
        Session_Fixture s;
        s.ignored_function = ignored;
        s.exception_function = exception;
        QSignalSpy lost(&s.poll, &Poll_Cycle::Link_Lost_Changed);
        QSignalSpy polled(&s.poll, &Poll_Cycle::Polled);
        QCOMPARE(Connect(s.poll), identified);
        for (int i = 0; i < 3; ++i) Tick(s.poll);
        QVERIFY(s.poll.State().link_lost);
        // Never a "link back" while a read of every tick fails (the whole connection read may say so once).
        QVERIFY(lost.size() <= 2);
        QVERIFY(lost.isEmpty() || lost.last()[0].toBool());
        QCOMPARE(s.poll.Link_Lost_Reason(), reason);
        // Once the module answers everything, the next tick brings the link back.
        lost.clear();
        s.ignored_function = s.exception_function = 0;
        Tick(s.poll);
        QVERIFY(!s.poll.State().link_lost);
        QCOMPARE(lost.size(), 1);
    }

    void a_counter_without_a_good_echo_is_read_back()
    {
        Session_Fixture s;
        QVERIFY(Connect(s.poll));
        QSignalSpy read_back(&s.poll, &Poll_Cycle::Counter_Read_Back);
        // The first register's echo is lost and the write given up (the prompter says Cancel): the
        // second register was never sent, so the module does not hold the value.
        s.swallow_in = 0;
        s.poll.Queue_Counter(Counter::Energy, *maintenance::Energy_Writes("54321"));
        Tick(s.poll);
        QCOMPARE(read_back.size(), 1);
        QCOMPARE(read_back[0][1].value<Read_Back>(), Read_Back::Not_Taken);
        QCOMPARE(read_back[0][2].toBool(), false);
        // The last register's echo is lost, but the module took it: taken.
        s.swallow_in = 1;
        s.poll.Queue_Counter(Counter::Energy, *maintenance::Energy_Writes("4321"));
        Tick(s.poll);
        QCOMPARE(read_back.size(), 2);
        QCOMPARE(read_back[1][1].value<Read_Back>(), Read_Back::Taken);
        QCOMPARE(read_back[1][2].toBool(), false);
        QCOMPARE(s.poll.State().counters.energy_kwh, 4321);
        // A module that went silent: whether it took the run time is unknown.
        s.silent = true;
        s.poll.Queue_Counter(Counter::Run_Time, *maintenance::Run_Time_Writes("12", "34"));
        Tick(s.poll);
        QCOMPARE(read_back.size(), 3);
        QCOMPARE(read_back[2][1].value<Read_Back>(), Read_Back::Unknown);
    }

    void inhibit_load_operates_then_releases()
    {
        Session_Fixture s(sim::Model::Auto_Start);
        QVERIFY(Connect(s.poll));
        const int inhibit = 5;  // the auto-start model's coil
        const auto last_write = [&] {
            for (auto it = s.port.written.crbegin(); it != s.port.written.crend(); ++it)
                if (static_cast<uint8_t>((*it)[1]) == Coil_Write) return *it;
            return QByteArray();
        };
        s.poll.Queue_Command(inhibit + 1);
        Tick(s.poll);
        QCOMPARE(last_write().mid(2, 4), QByteArray::fromHex("0005ff00"));
        QVERIFY(s.poll.State().inhibit_load_on);
        QCOMPARE(*s.poll.State().inhibit_caption, QStringLiteral("Canel Inhibit load"));  // as the module's reply words it

        s.port.written.clear();
        s.poll.Queue_Command(inhibit + 1);
        Tick(s.poll);
        QCOMPARE(last_write().mid(2, 4), QByteArray::fromHex("00050000"));
        QVERIFY(!s.poll.State().inhibit_load_on);
        QCOMPARE(*s.poll.State().inhibit_caption, QStringLiteral("Inhibit load"));
    }

    void alarm_lamp_blinks_with_the_poll()
    {
        Session_Fixture s;
        QVERIFY(Connect(s.poll));
        s.poll.Queue_Command(3);  // emergency stop
        Tick(s.poll);
        QCOMPARE(s.poll.State().alarm, true);
        QList<bool> seen;
        for (int i = 0; i < 4; ++i) {
            Tick(s.poll);
            seen << s.poll.State().alarm_lamp_lit;
        }
        QCOMPARE(seen[0], !seen[1]);
        QCOMPARE(seen[0], seen[2]);
        QCOMPARE(seen[1], seen[3]);
        QVERIFY(Names(s.poll.State().lists.shutdowns).contains("Emergency stop from PC"));
        const bool phase = s.poll.State().shutdown_blink;
        s.poll.Blink_Step();
        QCOMPARE(s.poll.State().shutdown_blink, !phase);
        const Live_Report report = Describe_Live_State(s.poll.State(), i18n::Language::English);
        QVERIFY(!report.normal);
    }

    void units_follow_the_configuration_unless_the_editor_chose()
    {
        Session_Fixture s;
        config::ConfigImage image = s.model.Image();
        image.Set_Word(config::Word::Temperature_Unit, 2);  // degrees F
        image.Set_Word(config::Word::Pressure_Unit, 3);     // psi
        s.model.Set_Image(image);
        QVERIFY(Connect(s.poll));
        Tick(s.poll);
        const auto reading = [&](const char* key) { return *Find_Reading(s.poll.State().measurements, key); };
        QCOMPARE(reading("engine_temperature").unit, QStringLiteral("°F"));
        QCOMPARE(reading("oil_pressure").unit, QStringLiteral("Psi"));
        QCOMPARE(reading("engine_temperature").value, 77.0);  // 25 degrees C

        s.poll.Set_Units(0, 1);
        Connect(s.poll);
        Tick(s.poll);
        QCOMPARE(reading("engine_temperature").unit, QStringLiteral("°C"));
        QCOMPARE(reading("oil_pressure").unit, QStringLiteral("Bar"));

        s.poll.Toggle_Voltage_Mode(0);
        Tick(s.poll);
        const Live_Report report = Describe_Live_State(s.poll.State(), i18n::Language::English);
        QCOMPARE(report.readings.front().name, QStringLiteral("Mains L1-L2 voltage"));
        QVERIFY(report.readings.front().number.value_or(0) > 390);
    }
};

QTEST_GUILESS_MAIN(Tst_Poll_Cycle)
#include "tst_poll_cycle.moc"
