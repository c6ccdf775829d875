/*
 * Feeds request frames to a simulated controller and checks its replies byte by byte, along with
 * the coils and engine state they lead to. Request encodes a frame, Handle answers it or returns
 * nothing, and Register_Of picks a register out of a read reply. Each test makes its own
 * controller, so nothing carries over between tests, but within one the requests build on each
 * other. Simulated time moves by explicit Advance calls, so no test waits for the engine or the
 * clock.
 */
#include "link/FrameCodec.h"
#include "sim/Controller_Model.h"

#include <QTest>

using namespace sim;

namespace {
// The value is a count for reads and the data for writes. The result is dereferenced unchecked, so
// the arguments must be ones Encode_Request accepts.
QByteArray Request(int address, int function, int start, int value)
{
    return *comlink::Encode_Request(address, function, start, value);
}

// Data starts after address, function and byte count: register 3 is bytes 9 and 10, high byte
// first. The casts keep bytes above 127 from turning negative where char is signed.
uint16_t Register_Of(const QByteArray& reply, int r)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(reply[3 + 2 * r]) * 256 + static_cast<uint8_t>(reply[4 + 2 * r]));
}
}  // namespace

class Tst_Controller_Model : public QObject {
    Q_OBJECT
private slots:
    void answers_only_valid_frames_for_its_address()
    {
        Controller_Model c(Model::Amf, 5);
        QByteArray bad = Request(5, 3, 0, 28);
        // Byte 7 is the last checksum byte of the 8-byte request, so the fields stay valid and
        // only the check fails.
        bad[7] = static_cast<char>(bad[7] ^ 0x40);
        QVERIFY(!c.Handle(bad));
        QVERIFY(!c.Handle(Request(6, 3, 0, 28)));
        QVERIFY(!c.Handle(Request(0, 5, 0, 0xFF00)));  // only register writes are taken at address 0
        const auto echo = c.Handle(Request(0, 6, 4096 + 9, 25));
        QVERIFY(echo);
        QCOMPARE(*echo, Request(0, 6, 4096 + 9, 25));
        // Configuration registers are addressed from 4096, so 4096 + 9 lands in word 9.
        QCOMPARE(c.Image().Word(9), 25);
        const auto reply = c.Handle(Request(5, 3, 0, 28));
        // 61 bytes: 3 in front, 28 registers of 2 bytes, and a 2-byte checksum.
        QVERIFY(reply && comlink::Accept_Read_Reply(*reply, 61));
    }

    void configuration_block_and_identity()
    {
        Controller_Model c(Model::Auto_Start, 1);
        // Both counts must bring the same 255-byte block.
        for (int count : {384, 0}) {
            const auto block = c.Handle(Request(1, 3, 4096, count));
            QVERIFY(block && comlink::Accept_Read_Reply(*block, 255));
            QCOMPARE(static_cast<uint8_t>((*block)[175]), uint8_t(1));
        }
        const auto id = c.Handle(Request(1, 17, 0, 1));
        QVERIFY(id && comlink::Accept_Read_Reply(*id, 21));
    }

    void counters_are_set_in_bcd_and_read_back()
    {
        Controller_Model c(Model::Auto_Start, 1);
        // 15 June 2009 08:30:45, energy 12345678 kWh, 1234 h 56 min.
        for (auto [reg, value] : {std::pair{0, 0x4530}, {1, 0x0815}, {2, 0x0609}, {3, 0x1234}, {4, 0x5678},
                                  {5, 0x0012}, {6, 0x3456}})
            QVERIFY(c.Handle(Request(0, 6, reg, value)));
        // The counters are written at registers 0 to 6 but read back elsewhere: byte 31 is
        // register 14, byte 37 register 17 and byte 45 register 21.
        const QByteArray reply = *c.Handle(Request(1, 3, 0, 24));
        QCOMPARE(reply.mid(31, 4).toHex(), QByteArray("00123456"));  // run time
        QCOMPARE(reply.mid(37, 4).toHex(), QByteArray("12345678"));  // energy
        QCOMPARE(reply.mid(45, 6).toHex(), QByteArray("453008150609"));
        c.Advance(2000);
        const QByteArray later = *c.Handle(Request(1, 3, 0, 24));
        QCOMPARE(later.mid(45, 2).toHex(), QByteArray("4730"));  // the clock runs
    }

    void remote_commands_run_the_engine()
    {
        Controller_Model c(Model::Amf, 1);
        QVERIFY(c.Handle(Request(1, 5, 0, 0xFF00)));  // Start
        QVERIFY(c.Coil(51));                           // start relay while cranking
        // Long enough for cranking to end; the engine runs only after time has advanced.
        c.Advance(2500);
        QVERIFY(c.Engine_Running());
        const QByteArray running = *c.Handle(Request(1, 3, 0, 28));
        QVERIFY(Register_Of(running, 3) > 200);     // generator voltage
        QVERIFY(Register_Of(running, 16) > 490);    // generator frequency, 0.1 Hz
        QVERIFY(Register_Of(running, 17) > 1400);   // speed
        QVERIFY(c.Coil(15) && c.Coil(19));

        QVERIFY(c.Handle(Request(1, 5, 6, 0xFF00)));  // inhibit load
        QVERIFY(c.Coil(60));
        // Writing 0 releases the inhibit.
        QVERIFY(c.Handle(Request(1, 5, 6, 0)));
        QVERIFY(!c.Coil(60));

        QVERIFY(c.Handle(Request(1, 5, 2, 0xFF00)));  // emergency stop
        QVERIFY(!c.Engine_Running());
        QVERIFY(c.Coil(0) && c.Coil(10));
        // The stop leaves both alarm coils on until this reset.
        QVERIFY(c.Handle(Request(1, 5, 3, 0xFF00)));  // reset alarm
        QVERIFY(!c.Coil(0) && !c.Coil(10));

        QVERIFY(c.Handle(Request(1, 5, 7, 0xFF00)));  // Auto
        QVERIFY(c.Coil(18));
        QVERIFY(c.Handle(Request(1, 5, 8, 0xFF00)));  // Man
        QVERIFY(!c.Coil(18));
    }

    void amf_reports_coil_68_in_the_ninth_byte()
    {
        Controller_Model c(Model::Amf, 1);
        const QByteArray reply = *c.Handle(Request(1, 1, 0, 68));
        // 68 coils need 9 bytes, since 8 hold only 64; with 3 in front and 2 of checksum that is
        // 14. The 58 coils below fit in 8 bytes, giving 13.
        QCOMPARE(reply.size(), 14);
        QVERIFY(comlink::Accept_Read_Reply(reply, 14));
        QCOMPARE(static_cast<uint8_t>(reply[2]), uint8_t(9));
        QCOMPARE(c.Handle(Request(1, 1, 0, 58))->size(), 13);
    }
};

QTEST_GUILESS_MAIN(Tst_Controller_Model)
#include "tst_controller_model.moc"
