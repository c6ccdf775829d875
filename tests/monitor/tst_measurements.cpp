#include "link/FrameCodec.h"
#include "Reference_Decoder.h"
#include "monitor/Measurements.h"
#include "monitor/Live_Presentation.h"

#include <QRandomGenerator>

#include <QTest>

using namespace monitor;

namespace {
// A measurement reply with the given registers (the rest 0).
QByteArray Reply(int count, std::initializer_list<std::pair<int, int>> registers)
{
    QByteArray body(3 + 2 * count, '\0');
    body[0] = 1;
    body[1] = 3;
    body[2] = static_cast<char>(2 * count);
    for (auto [r, v] : registers) {
        body[3 + 2 * r] = static_cast<char>(v >> 8);
        body[4 + 2 * r] = static_cast<char>(v & 0xFF);
    }
    return comlink::With_Crc(body);
}
}  // namespace

class Tst_Measurements : public QObject {
    Q_OBJECT
private slots:
    void auto_start_registers()
    {
        Display_Options o;
        const QByteArray reply = Reply(24, {{0, 230}, {1, 230}, {2, 230}, {7, 243}, {8, 98}, {9, 103}, {12, 500},
                                            {13, 1500}, {14, 0x0012}, {15, 0x3456}, {17, 0x0001}, {18, 0x2345},
                                            {19, 850}, {20, 83}, {21, 0x5634}, {22, 0x1215}, {23, 0x0609}});
        Label_Texts t = Set_Display_Value_331_A(reply, o);
        QCOMPARE(t["GENS_ULN_Label(0)"], QStringLiteral("230"));
        QCOMPARE(t["Bat_Label"], QStringLiteral("24.3"));
        QCOMPARE(t["Wt_Label"], QStringLiteral("98"));
        QCOMPARE(t["Test_Lamp_Label(16)"], QStringLiteral("°C"));
        QCOMPARE(t["Op_Label"], QStringLiteral("103"));
        QCOMPARE(t["GENS_Freq_Label"], QStringLiteral("50.0"));
        QCOMPARE(t["Speed_Label"], QStringLiteral("1500"));
        QCOMPARE(t["Label24"], QStringLiteral("001234:56"));
        QCOMPARE(t["Run_Label(0)"], QStringLiteral("001234:56"));
        QCOMPARE(t["Label25"], QStringLiteral("12345"));
        QCOMPARE(t["Label15"], QStringLiteral("0.85"));
        QCOMPARE(t["Label16"], QStringLiteral("12:34:56"));
        QCOMPARE(t["Label17"], QStringLiteral("2009-06-15"));
        QVERIFY(!t.contains("MAINS_Freq_Label"));
        QVERIFY(!t.contains("BA1_Label"));  // sensor types not known yet: unchanged

        o.gens_line_to_neutral = false;
        o.temperature_unit = 1;
        o.pressure_unit = 2;
        t = Set_Display_Value_331_A(reply, o);
        QCOMPARE(t["GENS_ULN_Label(1)"], QStringLiteral("398"));
        QCOMPARE(t["Wt_Label"], QStringLiteral("208"));
        QCOMPARE(t["Test_Lamp_Label(16)"], QStringLiteral("°F"));
        QCOMPARE(t["Op_Label"], QStringLiteral("14.9"));
        QCOMPARE(t["Test_Lamp_Label(14)"], QStringLiteral("Psi"));
        o.pressure_unit = 1;
        QCOMPARE(Set_Display_Value_331_A(reply, o)["Op_Label"], QStringLiteral("1.0"));
        o.pressure_unit = -1;  // no unit chosen: the pressure labels keep their texts
        QVERIFY(!Set_Display_Value_331_A(reply, o).contains("Op_Label"));
    }

    void unknown_values_and_sensors()
    {
        Display_Options o;
        o.BA1_Type = 3;
        o.BA2_Type = 2;
        o.BA3_Type = 2;
        Label_Texts t = Set_Display_Value_331_A(Reply(24, {{8, 65535}, {10, 65535}, {11, 65535}, {16, 65535}}), o);
        QCOMPARE(t["Wt_Label"], QStringLiteral("+++"));
        QCOMPARE(t["BA1_Label"], QStringLiteral("++++"));
        QCOMPARE(t["BA1_Unit_Label"], QStringLiteral("%"));
        QCOMPARE(t["BA2_Label"], QStringLiteral("++++"));
        QCOMPARE(t["BA2_Unit_Label"], QStringLiteral("kPa"));
        QCOMPARE(t["BA3_Label"], QStringLiteral("6553.5"));
        t = Set_Display_Value_331_A(Reply(24, {{16, 241}}), o);
        QCOMPARE(t["BA3_Label"], QStringLiteral("24.1"));
        QCOMPARE(Set_Display_Value_331_A(Reply(24, {{16, 240}}), o)["BA3_Label"], QStringLiteral("24"));
    }

    void amf_registers()
    {
        Display_Options o;
        o.mains_line_to_neutral = false;
        const QByteArray reply = Reply(28, {{0, 220}, {1, 221}, {2, 219}, {3, 230}, {15, 500}, {16, 0},
                                            {25, 0x5634}, {26, 0x1215}, {27, 0x0609}});
        const Label_Texts t = Set_Display_Value_352_A(reply, o);
        QCOMPARE(t["MAINS_ULN_Label(0)"], QStringLiteral("381"));
        QCOMPARE(t["MAINS_ULN_Label(1)"], QStringLiteral("381"));
        QCOMPARE(t["MAINS_ULN_Label(2)"], QStringLiteral("380"));
        QCOMPARE(t["GENS_ULN_Label(0)"], QStringLiteral("230"));  // still line to neutral
        QCOMPARE(t["MAINS_Freq_Label"], QStringLiteral("50.0"));
        QCOMPARE(t["GENS_Freq_Label"], QStringLiteral("0.0"));
        QCOMPARE(t["Label16"], QStringLiteral("12:34:56"));
        QCOMPARE(t["Label17"], QStringLiteral("2009-06-15"));
    }

    void window_labels_match_the_old_decoder()
    {
        // Replies of random registers (with the module's 65535, packed and unpacked digits among them)
        // under every unit, voltage mode and sensor kind: every label text as before, in both models.
        QRandomGenerator random(20261213);
        const int specials[] = {0, 1, 9, 10, 99, 100, 415, 912, 999, 1000, 0x1234, 0x5634, 0x00A1, 0x9999, 65534, 65535};
        int compared = 0;
        for (int round = 0; round < 300; ++round) {
            const bool auto_start = round % 2 == 0;
            const int count = auto_start ? 24 : 28;
            QByteArray body(3 + 2 * count, '\0');
            for (int r = 0; r < count; ++r) {
                const int v = random.bounded(3) == 0 ? specials[random.bounded(int(std::size(specials)))]
                                                     : int(random.bounded(65536));
                body[3 + 2 * r] = char(v >> 8);
                body[4 + 2 * r] = char(v & 0xFF);
            }
            Display_Options o;
            o.temperature_unit = random.bounded(2);
            o.pressure_unit = int(random.bounded(5)) - 1;
            o.mains_line_to_neutral = random.bounded(2);
            o.gens_line_to_neutral = random.bounded(2);
            o.BA1_Type = random.bounded(7);
            o.BA2_Type = random.bounded(7);
            o.BA3_Type = random.bounded(5);
            const Label_Texts typed = Window_Labels(Decode_Readings(body, auto_start, o));
            const Label_Texts old = reference::Labels(body, auto_start, o);
            QCOMPARE(typed, old);
            compared += int(old.size());
        }
        QVERIFY(compared > 300 * 20);  // every reply compared a panel full of labels
    }

    void readings_at_full_resolution_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("reg");  // in the auto-start reply
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("pressure_unit");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("validity");
        QTest::newRow("power factor") << "power_factor" << 19 << 912 << 0 << QVariant(0.912) << "0.91" << "ok";
        QTest::newRow("bar") << "oil_pressure" << 9 << 415 << 1 << QVariant(4.15) << "4.2" << "ok";
        QTest::newRow("psi") << "oil_pressure" << 9 << 415 << 2 << QVariant(415 * 0.145) << "60.2" << "ok";
        QTest::newRow("sensor fault") << "engine_temperature" << 8 << 65535 << 0 << QVariant() << "+++" << "sensor_fault";
        QTest::newRow("no pressure unit") << "oil_pressure" << 9 << 415 << -1 << QVariant() << "" << "absent";
        QTest::newRow("run time") << "run_time" << 14 << 0x0012 << 0 << QVariant(1200.0 * 60) << "001200:00" << "ok";
        QTest::newRow("energy not decimal") << "energy" << 17 << 0x00A1 << 0 << QVariant() << "00A10000" << "invalid";
    }
    void readings_at_full_resolution()
    {
        QFETCH(QString, key);
        QFETCH(int, reg);
        QFETCH(int, raw);
        QFETCH(int, pressure_unit);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(QString, validity);
        Display_Options o;
        o.pressure_unit = pressure_unit;
        const Readings readings = Decode_Readings(Reply(24, {{reg, raw}}), true, o);
        const Reading* r = Find_Reading(readings, key);
        QVERIFY(r);
        QCOMPARE(r->raw.value(0), raw);
        QCOMPARE(r->value.has_value(), value.isValid());
        if (r->value) QCOMPARE(*r->value, value.toDouble());
        QCOMPARE(Window_Text(*r), text);
        QCOMPARE(Validity_Key(r->validity), validity);
    }

    // A converted value goes out as the decimal its register's step gives, without floating-point noise.
    void converted_values_carry_no_noise_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("temperature_unit");
        QTest::addColumn<int>("pressure_unit");
        QTest::addColumn<QString>("shortest");
        QTest::newRow("103 kPa in psi") << "oil_pressure" << 9 << 103 << 0 << 2 << "14.935";
        QTest::newRow("37 °C in °F") << "engine_temperature" << 8 << 37 << 1 << 0 << "98.6";
        QTest::newRow("415 kPa in bar") << "oil_pressure" << 9 << 415 << 0 << 1 << "4.15";
    }
    void converted_values_carry_no_noise()
    {
        QFETCH(QString, key);
        QFETCH(int, reg);
        QFETCH(int, raw);
        QFETCH(int, temperature_unit);
        QFETCH(int, pressure_unit);
        QFETCH(QString, shortest);
        Display_Options o;
        o.temperature_unit = temperature_unit;
        o.pressure_unit = pressure_unit;
        const Readings readings = Decode_Readings(Reply(24, {{reg, raw}}), true, o);
        const Reading* r = Find_Reading(readings, key);
        QVERIFY(r && r->value);
        QCOMPARE(QString::number(*r->value, 'g', QLocale::FloatingPointShortest), shortest);
    }

    void energy_that_is_not_bcd()
    {
        const Label_Texts t = Set_Display_Value_331_A(Reply(24, {{17, 0x00A1}, {18, 0x2345}}), {});
        QCOMPARE(t["Label25"], QStringLiteral("00A12345"));
    }
};

QTEST_GUILESS_MAIN(Tst_Measurements)
#include "tst_measurements.moc"
