/*
 * Checks the byte-level rules of the line protocol without a port or an event loop: requests are
 * encoded, checksums computed and replies accepted or refused by direct calls, and the bytes
 * compared with known ones. Where a test has a partner slot ending in _data, Qt Test runs that
 * first and then the test once for each row. The two checksums are told apart throughout: a CRC
 * closes ordinary frames, a plain sum closes the configuration block.
 */
#include "link/FrameCodec.h"

#include <QTest>

using namespace comlink;

class Tst_Frame_Codec : public QObject {
    Q_OBJECT
private slots:
    void request_frames_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("frame");
        // The 24 becomes 00 18 in bytes 4 and 5, high half first. fromHex skips the space, which
        // only sets the CRC apart for the reader.
        QTest::newRow("read 24 registers") << 1 << 3 << 0 << 24 << QByteArray::fromHex("010300000018 45C0");
        QTest::newRow("read 58 coils") << 1 << 1 << 0 << 58 << QByteArray::fromHex("01010000003A BC19");
        QTest::newRow("operate coil 0") << 1 << 5 << 0 << 0xFF00 << QByteArray::fromHex("01050000FF00 8C3A");
        QTest::newRow("configuration block") << 1 << 3 << 4096 << 384 << QByteArray::fromHex("010310000180 413A");
        QTest::newRow("identity") << 1 << 17 << 0 << 1 << QByteArray::fromHex("011100000001 3C09");
    }
    void request_frames()
    {
        QFETCH(int, address);
        QFETCH(int, function);
        QFETCH(int, start);
        QFETCH(int, value);
        QFETCH(QByteArray, frame);
        const auto encoded = Encode_Request(address, function, start, value);
        QVERIFY(encoded);
        // Compared as spaced hex text, so that a mismatch prints as readable bytes.
        QCOMPARE(encoded->toHex(' '), frame.toHex(' '));
    }

    void field_splitting_and_range_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("bytes_4_5");  // empty: not encodable
        // The qint64 casts are needed: Qt Test stops the run when a row's value is not exactly of
        // its column's type. 65280 is 255 * 256 + 0, hence FF 00.
        QTest::newRow("65280") << qint64(65280) << QByteArray::fromHex("FF00");
        QTest::newRow("384") << qint64(384) << QByteArray::fromHex("0180");
        QTest::newRow("65535") << qint64(65535) << QByteArray::fromHex("FFFF");
        QTest::newRow("0") << qint64(0) << QByteArray::fromHex("0000");
        // The first value past 16 bits must be refused, not wrapped to 0; likewise -1 must not go
        // out as FF FF.
        QTest::newRow("65536") << qint64(65536) << QByteArray();
        QTest::newRow("-1") << qint64(-1) << QByteArray();
    }
    void field_splitting_and_range()
    {
        QFETCH(qint64, value);
        QFETCH(QByteArray, bytes_4_5);
        const auto frame = Encode_Request(0, 6, 4110, value);
        if (bytes_4_5.isEmpty()) {
            QVERIFY(!frame);
        } else {
            QVERIFY(frame);
            QCOMPARE(frame->mid(4, 2), bytes_4_5);
            // The start 4110 is 16 * 256 + 14, so bytes 2 and 3 are 10 0E whatever the value is.
            QCOMPARE(frame->mid(2, 2), QByteArray::fromHex("100E"));
        }
        // The start and the address have limits of their own, 65535 and 255; each call breaks just
        // one of them.
        QVERIFY(!Encode_Request(1, 3, 65536, 1));
        QVERIFY(!Encode_Request(256, 3, 0, 1));
    }

    void shift_right_carries_between_halves()
    {
        // As one word, 0x0302 shifted right gives 0x0181: the lowest bit of VH must arrive as the
        // top bit of VL.
        uint8_t VH = 0x03, VL = 0x02;
        ShiftR(VH, VL);
        QCOMPARE(VH, uint8_t(0x01));
        QCOMPARE(VL, uint8_t(0x81));
    }

    void whole_frame_crc_is_the_register_folded_byte_by_byte()
    {
        // The standard check value of this CRC: "123456789" gives 0x4B37.
        const Checksum_Register check = Crc_Of("123456789");
        // VH is the high half of the CRC. In a frame VL goes first, as Modbus sends the low byte
        // before the high one.
        QCOMPARE(check.VH, uint8_t(0x4B));
        QCOMPARE(check.VL, uint8_t(0x37));
        // A fixed seed gives the same bytes on every run, so a failure can be repeated. Length 0
        // is covered too: Crc_Of must then return the untouched starting register.
        quint32 seed = 12345;
        for (int length = 0; length < 300; ++length) {
            QByteArray frame(length, '\0');
            for (char& c : frame) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
            Checksum_Register folded;
            for (char c : frame) Calc_CRC(folded, static_cast<uint8_t>(c));
            const Checksum_Register whole = Crc_Of(frame);
            QCOMPARE(whole.VH, folded.VH);
            QCOMPARE(whole.VL, folded.VL);
        }
    }

    void block_checksum()
    {
        QByteArray zeros(Config_Data_Length, '\0');
        QCOMPARE(Block_Checksum_Bytes(zeros), QByteArray::fromHex("0000"));
        QByteArray one = zeros;
        one[100] = 1;
        // The checksum is the sum negated modulo 65536: a sum of 1 gives 65535.
        QCOMPARE(Block_Checksum_Bytes(one), QByteArray::fromHex("FFFF"));
        // The data bytes plus the checksum word add up to 0 modulo 65536.
        QByteArray data(Config_Data_Length, '\0');
        int sum = 0;
        for (int i = 0; i < data.size(); ++i) {
            data[i] = static_cast<char>((i * 37 + 11) & 0xFF);
            sum += static_cast<uint8_t>(data[i]);
        }
        const QByteArray check = Block_Checksum_Bytes(data);
        // The block's checksum word has its high byte first, the reverse of the CRC's order.
        const int word = static_cast<uint8_t>(check[0]) * 256 + static_cast<uint8_t>(check[1]);
        QCOMPARE((sum + word) % 65536, 0);
        QVERIFY(Accept_Read_Reply(data + check, Config_Block_Count));
        // Byte 5 goes from 196 to 197, so the total is one off a multiple of 65536.
        data[5] = static_cast<char>(data[5] + 1);
        QVERIFY(!Accept_Read_Reply(data + check, Config_Block_Count));
        QVERIFY(!Accept_Read_Reply(data + check + 'x', Config_Block_Count));
    }

    void register_reply_acceptance()
    {
        QByteArray body = QByteArray::fromHex("010330");
        body += QByteArray(48, '\x11');
        const QByteArray reply = With_Crc(body);
        // Three header bytes, 48 (0x30) data bytes and two CRC bytes make 53.
        QCOMPARE(reply.size(), 53);
        QVERIFY(Accept_Read_Reply(reply, 53));
        // The CRC is still right here; the length alone must cause the refusal.
        QVERIFY(!Accept_Read_Reply(reply, 61));
        QByteArray changed = reply;
        changed[10] = '\x12';
        QVERIFY(!Accept_Read_Reply(changed, 53));
        QByteArray swapped = reply;
        // Were the two CRC bytes equal, swapping them would change nothing and the check below
        // would prove nothing.
        QVERIFY(reply[51] != reply[52]);
        std::swap(swapped[51], swapped[52]);
        QVERIFY(!Accept_Read_Reply(swapped, 53));
        QVERIFY(!Accept_Read_Reply(reply.first(52), 53));
    }

    void write_echo_counts_only_its_length()
    {
        // Eight equal bytes are no valid frame, yet they pass: whether an echo matches its request
        // has to be checked elsewhere.
        QVERIFY(Accept_Write_Reply(QByteArray(8, '\x55')));
        QVERIFY(!Accept_Write_Reply(QByteArray(7, '\0')));
        QVERIFY(!Accept_Write_Reply(QByteArray(9, '\0')));
    }
};

// The class is defined in this .cpp, so the moc output for its Q_OBJECT has to be included below.
QTEST_GUILESS_MAIN(Tst_Frame_Codec)
#include "tst_frame_codec.moc"
