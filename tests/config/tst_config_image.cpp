/*
 * Pins the configuration image to fixed numbers from four sides: the table that describes its
 * words, its packing into a byte block, the coding of curve signals and the factory contents. The
 * tests share no state, because each builds the image it needs, so they can run alone or in any
 * order. The expected values are literals rather than results of the code under test, so a change
 * to the layout or the factory settings has to be made here as well.
 */
#include "config/ConfigImage.h"
#include "curves/Curve_Codec.h"
#include "config/Factory_Config.h"

#include <QTest>

using namespace config;

class Tst_Config_Image : public QObject {
    Q_OBJECT
private slots:
    void layout_anchors()
    {
        QCOMPARE(static_cast<int>(Layout().size()), Word_Count);
        // At both anchors a word's register is 4096 plus its index: 4096 + 190 = 4286.
        QCOMPARE(Layout_Of(0).Register(), 4096);
        QCOMPARE(Layout_Of(190).Register(), 4286);
        QCOMPARE(Layout_Of(14).meaning, QStringLiteral("CT primary (L1,L2,L3)"));
        QCOMPARE(Layout_Of(41).min, 80);
        QCOMPARE(Layout_Of(41).max, 140);
        QCOMPARE(Layout_Of(2).model, Model_Use::Amf_Only);
        QCOMPARE(Layout_Of(7).model, Model_Use::Both);
        QCOMPARE(Layout_Of(53).chinese, QStringLiteral("开关量输入6"));
        QCOMPARE(Layout_Of(53).page, Editor_Page::Digital_Inputs);
        QCOMPARE(Layout_Of(59).meaning, QStringLiteral("Digital input6 delay"));
        QCOMPARE(Layout_Of(63).max, 60);
        for (int w : {72, 74, 86, 88, 110}) QCOMPARE(Layout_Of(w).kind, Word_Kind::Reserved);
        // A curve is eight signals followed by eight readings. The first input has signals in
        // words 111 to 118 and readings from 119; the last has readings from 183, right after its
        // final signal in 182.
        QCOMPARE(Layout_Of(111).kind, Word_Kind::Curve_Signal);
        QCOMPARE(Layout_Of(119).kind, Word_Kind::Curve_Reading);
        QCOMPARE(Layout_Of(183).kind, Word_Kind::Curve_Reading);
        QCOMPARE(Layout_Of(182).kind, Word_Kind::Curve_Signal);
    }

    void block_round_trip_and_model_byte()
    {
        ConfigImage image;
        // The whole word is 513, but its low byte is 1, which means auto-start. Low bytes 2 and 0
        // do not.
        image.Set_Word(Word::Module_Type, 0x0201);  // only the low byte counts
        QVERIFY(image.Is_Auto_Start());
        image.Set_Word(Word::Module_Type, 2);
        QVERIFY(!image.Is_Auto_Start());
        image.Set_Word(Word::Module_Type, 0);
        QVERIFY(!image.Is_Auto_Start());
        image.Set_Word(10, 0xABCD);
        const QByteArray block = image.Block();
        QCOMPARE(block.size(), 384);
        // Word n starts at byte 2n with its high byte first, so word 10 fills bytes 20 and 21.
        QCOMPARE(static_cast<uint8_t>(block[20]), uint8_t(0xAB));
        QCOMPARE(static_cast<uint8_t>(block[21]), uint8_t(0xCD));
        QCOMPARE(*ConfigImage::From_Block(block), image);
        QByteArray damaged = block;
        // A single altered byte makes From_Block return an empty optional, so a caller has to test
        // the result before using it.
        damaged[0] = 1;
        QVERIFY(!ConfigImage::From_Block(damaged));
    }

    void curve_encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("signal");
        QTest::newRow("12.5") << "12.5" << 125;
        // A signal is ten times the text, rounded to the nearest whole number, with a tie going to
        // the even one: 122.5 becomes 122, while the 123.5 of the next row becomes 124.
        QTest::newRow("12.25 ties to even") << "12.25" << 122;
        QTest::newRow("12.35") << "12.35" << 124;
        QTest::newRow("0.5") << "0.5" << 5;
        QTest::newRow("12.7") << "12.7" << 127;
        QTest::newRow("6553.5") << "6553.5" << 65535;
        // Ten times this is 65536, one more than a 16-bit word holds. The -1 marks a refusal and
        // cannot be mistaken for a word.
        QTest::newRow("too big") << "6553.6" << -1;
        QTest::newRow("not a number") << "abc" << -1;
    }
    void curve_encoding()
    {
        QFETCH(QString, text);
        QFETCH(int, signal);
        const auto encoded = curves::Encode_Signal(text);
        QCOMPARE(encoded ? *encoded : -1, signal);
    }

    void factory_image()
    {
        const ConfigImage amf = Factory_Image(false);
        QCOMPARE(amf.Word(Word::Module_Type), 2);
        QCOMPARE(amf.Word(2), 276);
        QCOMPARE(amf.Word(17), 1296);
        QCOMPARE(amf.Word(30), 5);
        QCOMPARE(amf.Word(53), 10);
        QCOMPARE(amf.Word(63), 2);
        QCOMPARE(amf.Word(Word::Module_Address), 1);
        // Engine temperature: RTW curve (sender code 9), signals x 10.
        QCOMPARE(amf.Word(111 + 7), 7320);
        QCOMPARE(amf.Word(119), 180);
        // Oil pressure: RTW 10 bar (code 10).
        QCOMPARE(amf.Word(127), 150);
        // Sensor 3: charger D+, readings in tenths of a volt.
        QCOMPARE(amf.Word(175 + 7), 400);
        // 183 + 7 is word 190, the eighth reading of the last curve; 350 is 35.0 V.
        QCOMPARE(amf.Word(183 + 7), 350);
        // Unused sensors carry zeros; so do the reserved words.
        QCOMPARE(amf.Word(143 + 3), 0);
        QCOMPARE(amf.Word(100), 0);
        QVERIFY(Factory_Image(true).Is_Auto_Start());
    }
};

QTEST_GUILESS_MAIN(Tst_Config_Image)
#include "tst_config_image.moc"
