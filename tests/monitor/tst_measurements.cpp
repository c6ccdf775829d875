/*
 * Decodes register replies built in memory and checks the numbers, texts and validity of the
 * readings. Reply builds the frame, and Texts runs Decode_Readings and gathers the window's texts
 * by key; tests that need the number, raw registers or validity use Decode_Readings and
 * Find_Reading directly. The auto_start flag must fit the reply: true goes with 24 registers and
 * false with 28, since a quantity can sit elsewhere in the other model, such as the run time at 14
 * and 15 or at 18 and 19. The catalogue test checks the row tables without any reply.
 */
#include "link/FrameCodec.h"
#include "monitor/Catalogue.h"
#include "monitor/Measurements.h"
#include "monitor/Live_Presentation.h"

#include <QRandomGenerator>
#include <QSet>

#include <QTest>

using namespace monitor;

namespace {
// A measurement reply with the given registers (the rest 0).
QByteArray Reply(int count, std::initializer_list<std::pair<int, int>> registers)
{
    // Three header bytes, then two per register: 24 registers make 51 bytes before the checksum.
    QByteArray body(3 + 2 * count, '\0');
    body[0] = 1;
    body[1] = 3;
    // The byte count has a single byte, so count must stay at 127 or below; 24 registers give 48.
    body[2] = static_cast<char>(2 * count);
    for (auto [r, v] : registers) {
        // High byte first. Register 9 lands in bytes 21 and 22, and r must be below count to stay
        // inside the body.
        body[3 + 2 * r] = static_cast<char>(v >> 8);
        body[4 + 2 * r] = static_cast<char>(v & 0xFF);
    }
    // The checksum covers the register bytes, so it can only be made once they are all set.
    return comlink::With_Crc(body);
}

// The window's texts of a reply by reading key: "KEY.unit" for a configured unit, and the clock's
// date as "controller_clock.date". Absent readings have none.
QHash<QString, QString> Texts(QByteArrayView reply, bool auto_start, const Display_Options& o)
{
    QHash<QString, QString> t;
    for (const Reading& r : Decode_Readings(reply, auto_start, o)) {
        // Leaving absent readings out lets a test use contains to ask whether the window would get
        // a text at all.
        if (r.validity == Validity::Absent) continue;
        t[r.key] = Window_Text(r);
        if (!r.unit.isEmpty()) t[r.key + ".unit"] = r.unit;
        if (r.key == QLatin1String("controller_clock")) t["controller_clock.date"] = Window_Date_Text(r);
    }
    return t;
}
}  // namespace

class Tst_Measurements : public QObject {
    Q_OBJECT
private slots:
    // A row added to the catalogue takes registers and coils no other row of its model takes, within
    // the model's replies (28 measurement registers of the AMF model, 24 of the auto-start model;
    // coils up to 68 and 57), under a key of its own.
    void the_catalogue_rows_do_not_overlap()
    {
        for (const bool auto_start : {false, true}) {
            // New sets for each model, since the two models may use the same register for
            // different things.
            QSet<int> registers, coils;
            QSet<QString> keys;
            for (const Reading_Row& row : Reading_Rows()) {
                QVERIFY2(!keys.contains(QLatin1String(row.key)), row.key);
                // Noted before the row is skipped for this model, so keys must differ over all the
                // rows, used here or not. The indicators below share the same set.
                keys << QLatin1String(row.key);
                const int at = Register_Of(row, auto_start);
                if (at < 0) continue;
                // The clock spans three registers, the run time and energy two, and the others
                // one. A new rule with a wider span must be added here, or its further registers
                // go unchecked.
                const int count = row.rule == Reading_Rule::Clock ? 3 : row.rule == Reading_Rule::Run_Time || row.rule == Reading_Rule::Energy ? 2 : 1;
                for (int r = at; r < at + count; ++r) {
                    QVERIFY2(r < (auto_start ? 24 : 28), row.key);
                    QVERIFY2(!registers.contains(r), row.key);
                    registers << r;
                }
            }
            // With overlaps and out-of-range registers already ruled out, the right total proves
            // that there is no gap.
            QCOMPARE(registers.size(), auto_start ? 24 : 28);  // every register of the reply means something
            for (const Indicator_Row& row : Indicator_Rows()) {
                QVERIFY2(!keys.contains(QLatin1String(row.key)), row.key);
                keys << QLatin1String(row.key);
                // An indicator without a coil source, or not present in this model, has no coils
                // to compare, but its key was still checked.
                if (row.source != Indicator_Source::Coil || !Has_Indicator(row, auto_start)) continue;
                for (int coil : auto_start ? row.asm_coils : row.amf_coils) {
                    // A negative number marks an unused place in the coil list.
                    if (coil < 0) continue;
                    QVERIFY2(coil <= (auto_start ? 57 : 68), row.key);
                    // A coil drives one indicator, or one and its inverse (the mode lamps), or a lamp
                    // and the input that shows the same (the mains breaker).
                    if (coils.contains(coil))
                        QVERIFY2(coil == 18 || coil == 46, qPrintable(QStringLiteral("%1: coil %2").arg(row.key).arg(coil)));
                    coils << coil;
                }
            }
        }
    }

    void auto_start_registers()
    {
        Display_Options o;
        const QByteArray reply = Reply(24, {{0, 230}, {1, 230}, {2, 230}, {7, 243}, {8, 98}, {9, 103}, {12, 500},
                                            {13, 1500}, {14, 0x0012}, {15, 0x3456}, {17, 0x0001}, {18, 0x2345},
                                            {19, 850}, {20, 83}, {21, 0x5634}, {22, 0x1215}, {23, 0x0609}});
        // Counters and clock hold decimal digits in hex: 0x0012 and 0x3456 read 00123456, so 1234
        // hours and 56 minutes. The clock's registers hold second and minute, hour and day, month
        // and year: 0x5634, 0x1215, 0x0609 give 12:34:56 on 2009-06-15.
        QHash<QString, QString> t = Texts(reply, true, o);
        QCOMPARE(t["generator_voltage_1"], QStringLiteral("230"));
        QCOMPARE(t["battery_voltage"], QStringLiteral("24.3"));
        QCOMPARE(t["engine_temperature"], QStringLiteral("98"));
        QCOMPARE(t["engine_temperature.unit"], QStringLiteral("°C"));
        QCOMPARE(t["oil_pressure"], QStringLiteral("103"));
        QCOMPARE(t["generator_frequency"], QStringLiteral("50.0"));
        QCOMPARE(t["engine_speed"], QStringLiteral("1500"));
        QCOMPARE(t["run_time"], QStringLiteral("001234:56"));
        QCOMPARE(t["energy"], QStringLiteral("12345"));
        QCOMPARE(t["power_factor"], QStringLiteral("0.85"));
        QCOMPARE(t["controller_clock"], QStringLiteral("12:34:56"));
        QCOMPARE(t["controller_clock.date"], QStringLiteral("2009-06-15"));
        // Ask with contains before reading such a key: operator[] on a QHash that is not const
        // inserts the missing key with an empty text.
        QVERIFY(!t.contains("mains_frequency"));
        QVERIFY(!t.contains("sensor_1"));  // sensor types not known yet: unchanged

        o.gens_line_to_neutral = false;
        o.temperature_unit = 1;
        o.pressure_unit = 2;
        // The same reply with other options: 230 V times the root of 3 is about 398 V, 98 °C is
        // 208.4 °F and shows as 208, and 103 kPa times 0.145 is 14.935 psi and shows as 14.9.
        t = Texts(reply, true, o);
        QCOMPARE(t["generator_voltage_2"], QStringLiteral("398"));
        QCOMPARE(t["engine_temperature"], QStringLiteral("208"));
        QCOMPARE(t["engine_temperature.unit"], QStringLiteral("°F"));
        QCOMPARE(t["oil_pressure"], QStringLiteral("14.9"));
        QCOMPARE(t["oil_pressure.unit"], QStringLiteral("Psi"));
        o.pressure_unit = 1;
        // 103 kPa is 1.03 bar, shown with one decimal.
        QCOMPARE(Texts(reply, true, o)["oil_pressure"], QStringLiteral("1.0"));
        o.pressure_unit = -1;  // no unit chosen: the pressure labels keep their texts
        QVERIFY(!Texts(reply, true, o).contains("oil_pressure"));
    }

    void unknown_values_and_sensors()
    {
        Display_Options o;
        o.BA1_Type = 3;
        o.BA2_Type = 2;
        o.BA3_Type = 2;
        // 65535 stands for an unknown value in the temperature and the first two sensors, which
        // show plus signs but keep their units. The third sensor has no such mark here and shows
        // it as the plain number 6553.5.
        QHash<QString, QString> t = Texts(Reply(24, {{8, 65535}, {10, 65535}, {11, 65535}, {16, 65535}}), true, o);
        QCOMPARE(t["engine_temperature"], QStringLiteral("+++"));
        QCOMPARE(t["sensor_1"], QStringLiteral("++++"));
        QCOMPARE(t["sensor_1.unit"], QStringLiteral("%"));
        QCOMPARE(t["sensor_2"], QStringLiteral("++++"));
        QCOMPARE(t["sensor_2.unit"], QStringLiteral("kPa"));
        QCOMPARE(t["sensor_3"], QStringLiteral("6553.5"));
        t = Texts(Reply(24, {{16, 241}}), true, o);
        QCOMPARE(t["sensor_3"], QStringLiteral("24.1"));
        // A whole number of tenths loses its decimal: 240 shows as 24, not 24.0.
        QCOMPARE(Texts(Reply(24, {{16, 240}}), true, o)["sensor_3"], QStringLiteral("24"));
    }

    // The report writes the run time as hours:minutes and the clock as one date and time.
    void report_texts_of_the_counters()
    {
        const Readings readings = Decode_Readings(Reply(28, {{18, 0x0012}, {19, 0x3007}, {25, 0x5634}, {26, 0x1215}, {27, 0x0609}}),
                                                  false, Display_Options{});
        const Reading* run_time = Find_Reading(readings, QStringLiteral("run_time"));
        const Reading* clock = Find_Reading(readings, QStringLiteral("controller_clock"));
        // Find_Reading returns a pointer, and a failed QVERIFY leaves the test before a null one
        // is used below.
        QVERIFY(run_time && clock);
        QCOMPARE(Window_Text(*run_time), QStringLiteral("001230:07"));
        // The window pads the hours to six digits, the report drops the leading zeros; the minutes
        // keep two digits in both.
        QCOMPARE(Report_Text(*run_time), QStringLiteral("1230:07"));
        QCOMPARE(Report_Text(*clock), QStringLiteral("2009-06-15 12:34:56"));
    }

    void amf_registers()
    {
        Display_Options o;
        o.mains_line_to_neutral = false;
        const QByteArray reply = Reply(28, {{0, 220}, {1, 221}, {2, 219}, {3, 230}, {15, 500}, {16, 0},
                                            {25, 0x5634}, {26, 0x1215}, {27, 0x0609}});
        const QHash<QString, QString> t = Texts(reply, false, o);
        // These are not single phases times the root of 3: 221 V alone would give about 382 and
        // 219 V about 379. The 381 and 380 expected here need two phases combined.
        QCOMPARE(t["mains_voltage_1"], QStringLiteral("381"));
        QCOMPARE(t["mains_voltage_2"], QStringLiteral("381"));
        QCOMPARE(t["mains_voltage_3"], QStringLiteral("380"));
        QCOMPARE(t["generator_voltage_1"], QStringLiteral("230"));  // still line to neutral
        QCOMPARE(t["mains_frequency"], QStringLiteral("50.0"));
        // A zero frequency is a real reading of a stopped generator and has a text, unlike an
        // absent one.
        QCOMPARE(t["generator_frequency"], QStringLiteral("0.0"));
        QCOMPARE(t["controller_clock"], QStringLiteral("12:34:56"));
        QCOMPARE(t["controller_clock.date"], QStringLiteral("2009-06-15"));
    }

    void readings_at_full_resolution_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("reg");  // in the auto-start reply
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("pressure_unit");
        // An invalid QVariant means that the reading must carry no number.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("validity");
        QTest::newRow("power factor") << "power_factor" << 19 << 912 << 0 << QVariant(0.912) << "0.91" << "ok";
        QTest::newRow("power factor, hundredths only") << "power_factor" << 19 << 5 << 0 << QVariant(0.005) << "0.01" << "ok";
        // Only the text is rounded, with a half going up: 905 is kept as 0.905 and shown as 0.91.
        QTest::newRow("power factor, a half up") << "power_factor" << 19 << 905 << 0 << QVariant(0.905) << "0.91" << "ok";
        QTest::newRow("power factor zero") << "power_factor" << 19 << 0 << 0 << QVariant(0.0) << "0.00" << "ok";
        QTest::newRow("power factor whole") << "power_factor" << 19 << 1000 << 0 << QVariant(1.0) << "1.00" << "ok";
        QTest::newRow("bar") << "oil_pressure" << 9 << 415 << 1 << QVariant(4.15) << "4.2" << "ok";
        QTest::newRow("bar, tenths only") << "oil_pressure" << 9 << 5 << 1 << QVariant(0.05) << "0.1" << "ok";
        QTest::newRow("bar, the register's top") << "oil_pressure" << 9 << 65534 << 1 << QVariant(655.34) << "655.3" << "ok";
        // 415 times 0.145 is 60.175, which the text rounds to 60.2.
        QTest::newRow("psi") << "oil_pressure" << 9 << 415 << 2 << QVariant(415 * 0.145) << "60.2" << "ok";
        QTest::newRow("sensor fault") << "engine_temperature" << 8 << 65535 << 0 << QVariant() << "+++" << "sensor_fault";
        QTest::newRow("no pressure unit") << "oil_pressure" << 9 << 415 << -1 << QVariant() << "" << "absent";
        // The second register stays 0, so the digits are 00120000: 1200 hours and 0 minutes. The
        // number itself is in minutes, 72000.
        QTest::newRow("run time") << "run_time" << 14 << 0x0012 << 0 << QVariant(1200.0 * 60) << "001200:00" << "ok";
        // The digit A is not decimal, so there is no number, and the text shows all eight digits
        // as they came.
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
        // The raw register is kept even where no number comes out, as in the sensor fault and
        // absent rows.
        QCOMPARE(r->raw.value(0), raw);
        QCOMPARE(r->value.has_value(), value.isValid());
        // Reading an empty optional is undefined, hence the guard. QCOMPARE allows doubles a tiny
        // relative difference, so it would miss floating-point noise; the next test looks for
        // that.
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
        // The shortest text that reads back as the same double shows an error in the last bits as
        // a long tail, such as 98.60000000000001 in place of 98.6.
        QCOMPARE(QString::number(*r->value, 'g', QLocale::FloatingPointShortest), shortest);
    }

    void energy_that_is_not_bcd()
    {
        const QHash<QString, QString> t = Texts(Reply(24, {{17, 0x00A1}, {18, 0x2345}}), true, {});
        // Leading zeros stay when the digits are not decimal; the valid 0x0001 and 0x2345 show as
        // 12345.
        QCOMPARE(t["energy"], QStringLiteral("00A12345"));
    }
};

QTEST_GUILESS_MAIN(Tst_Measurements)
#include "tst_measurements.moc"
