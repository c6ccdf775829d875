#include "monitor/Status_Display.h"

#include <QTest>

using namespace monitor;

namespace {
// A coil reply with the given coils set (bytes 3 to 11 carry the coils).
QByteArray Coils(std::initializer_list<int> set, int length = 14)
{
    QByteArray reply(length, '\0');
    for (int n : set) reply[3 + n / 8] = static_cast<char>(reply[3 + n / 8] | (1 << (n % 8)));
    return reply;
}
}  // namespace

class Tst_Status_Display : public QObject {
    Q_OBJECT
private slots:
    void lists_keep_order_and_no_duplicates()
    {
        State_Lists lists;
        Display_Status_331_352(Coils({1, 2, 5, 15, 41}), "Engliah", false, lists, Colour::White);
        QCOMPARE(lists.SHUTDOWN_List, (QStringList{"High temperature stop", "Low oil pressure stop", "Fail to start"}));
        QCOMPARE(lists.GENS_State_List, (QStringList{"Crank success", "Stop mode"}));
        Display_Status_331_352(Coils({1, 2, 5, 15, 41}), "Engliah", false, lists, Colour::White);
        QCOMPARE(lists.SHUTDOWN_List.size(), 3);
        Display_Status_331_352(Coils({2, 5, 15, 41}), "Engliah", false, lists, Colour::White);
        Display_Status_331_352(Coils({1, 2, 5, 15, 41}), "Engliah", false, lists, Colour::White);
        QCOMPARE(lists.SHUTDOWN_List, (QStringList{"Low oil pressure stop", "Fail to start", "High temperature stop"}));
    }

    void emergency_stop_from_pc_replaces_the_plain_one()
    {
        State_Lists lists;
        Display_Status_331_352(Coils({8, 10}), "Chinese", false, lists, Colour::White);
        QCOMPARE(lists.SHUTDOWN_List, QStringList{"遥控紧急停机"});
        Display_Status_331_352(Coils({8}), "Chinese", false, lists, Colour::White);
        QCOMPARE(lists.SHUTDOWN_List, QStringList{"紧急停机"});
    }

    void language_and_model_differences()
    {
        State_Lists en;
        Display_Status_331_352(Coils({9, 12, 29}), "Engliah", false, en, Colour::White);
        QVERIFY(en.WARN_List.contains("Charge alternator failure"));
        QVERIFY(en.SHUTDOWN_List.contains("Inhibit start"));
        QCOMPARE(en.GENS_State_List, QStringList{"Generator over frequency"});
        QVERIFY(en.SHUTDOWN_List.contains("Generator over frequency"));
        State_Lists zh;
        Display_Status_331_352(Coils({9, 12, 24}), "Chinese", true, zh, Colour::White);
        QVERIFY(zh.SHUTDOWN_List.contains("充电失败报警"));
        QVERIFY(zh.WARN_List.contains("禁止油机开机"));
        QCOMPARE(zh.GENS_State_List, QStringList{"发电过频"});
        QVERIFY(zh.SHUTDOWN_List.contains("发电过频停机"));

        State_Lists lists;
        QCOMPARE(*Display_Status_331_352(Coils({49}, 13), "Engliah", true, lists, Colour::White).inhibit_caption,
                 QStringLiteral("Canel Inhibit load"));
        QCOMPARE(*Display_Status_331_352(Coils({60}), "Engliah", false, lists, Colour::White).inhibit_caption,
                 QStringLiteral("Cancel Inhibit load"));
        QCOMPARE(*Display_Status_331_352(Coils({}), "Chinese", false, lists, Colour::White).inhibit_caption,
                 QStringLiteral("禁止带载"));
        // Byte 11 of an auto-start reply is a checksum byte and changes nothing.
        State_Lists a, b;
        QByteArray with_noise = Coils({}, 13);
        with_noise[11] = char(0xFF);
        Display_Status_331_352(with_noise, "Engliah", true, a, Colour::White);
        Display_Status_331_352(Coils({}, 13), "Engliah", true, b, Colour::White);
        QCOMPARE(a.WARN_List, b.WARN_List);
        QCOMPARE(a.SHUTDOWN_List, b.SHUTDOWN_List);
    }

    void indicators()
    {
        State_Lists lists;
        Status_View v = Display_Status_331_352(Coils({0, 18, 38, 44, 42, 50}), "Engliah", false, lists, Colour::White);
        QCOMPARE(v.colours["Test_Misc_Lamp(5)"], Colour::Red);
        QVERIFY(!v.visible["NORMAL_Label"]);
        QCOMPARE(v.colours["Test_Misc_Lamp(0)"], Colour::Green);
        QCOMPARE(v.colours["Test_Misc_Lamp(1)"], Colour::White);
        QCOMPARE(v.colours["Test_Lamp(1)"], Colour::White);  // coil 46 clear overrides coil 38
        QVERIFY(lists.MAINS_State_List.contains("Mains closed"));
        QVERIFY(v.visible["Line3(6)"] && !v.visible["Line4(6)"]);  // emergency stop drawn inverted
        QVERIFY(v.visible["Line4(0)"] && !v.visible["Line3(0)"]);
        QCOMPARE(v.colours["fuel_out_LED"], Colour::Yellow);
        QCOMPARE(v.colours["OUT1_LED"], Colour::Button_Face);
        v = Display_Status_331_352(Coils({0}), "Engliah", false, lists, Colour::Red);
        QCOMPARE(v.colours["Test_Misc_Lamp(5)"], Colour::White);  // the alarm lamp blinks
        v = Display_Status_331_352(Coils({}), "Engliah", false, lists, Colour::Red);
        QCOMPARE(v.colours["Test_Misc_Lamp(5)"], Colour::White);
        QVERIFY(v.visible["NORMAL_Label"]);
    }
};

QTEST_GUILESS_MAIN(Tst_Status_Display)
#include "tst_status_display.moc"
