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
        QCOMPARE(Names(lists.SHUTDOWN_List), (QStringList{"High temperature stop", "Low oil pressure stop", "Fail to start"}));
        QCOMPARE(Names(lists.GENS_State_List), (QStringList{"Crank success", "Stop mode"}));
        Display_Status_331_352(Coils({1, 2, 5, 15, 41}), "Engliah", false, lists, Colour::White);
        QCOMPARE(lists.SHUTDOWN_List.size(), 3);
        Display_Status_331_352(Coils({2, 5, 15, 41}), "Engliah", false, lists, Colour::White);
        Display_Status_331_352(Coils({1, 2, 5, 15, 41}), "Engliah", false, lists, Colour::White);
        QCOMPARE(Names(lists.SHUTDOWN_List), (QStringList{"Low oil pressure stop", "Fail to start", "High temperature stop"}));
    }

    void emergency_stop_from_pc_replaces_the_plain_one()
    {
        State_Lists lists;
        Display_Status_331_352(Coils({8, 10}), "Chinese", false, lists, Colour::White);
        QCOMPARE(Names(lists.SHUTDOWN_List), QStringList{"遥控紧急停机"});
        Display_Status_331_352(Coils({8}), "Chinese", false, lists, Colour::White);
        QCOMPARE(Names(lists.SHUTDOWN_List), QStringList{"紧急停机"});
    }

    void keys_do_not_depend_on_the_language()
    {
        // Every coil of both models: each list holds the same keys in both languages, in the same
        // order, but for coils 9 and 12, whose entries change list with the language.
        for (const bool auto_start : {false, true}) {
            for (int coil = 1; coil < 69; ++coil) {
                State_Lists en, zh;
                const QByteArray coils = Coils({coil, 10, 11, 15, 19});  // with neighbours already listed
                Display_Status_331_352(coils, "Engliah", auto_start, en, Colour::White);
                Display_Status_331_352(coils, "Chinese", auto_start, zh, Colour::White);
                QStringList all_en, all_zh;
                for (auto list : {&State_Lists::MAINS_State_List, &State_Lists::GENS_State_List, &State_Lists::WARN_List,
                                  &State_Lists::SHUTDOWN_List}) {
                    if (coil != 9 && coil != 12) QCOMPARE(Keys(en.*list), Keys(zh.*list));
                    all_en << Keys(en.*list);
                    all_zh << Keys(zh.*list);
                }
                all_en.sort();
                all_zh.sort();
                QCOMPARE(all_en, all_zh);
            }
        }
        State_Lists en;
        Display_Status_331_352(Coils({10, 11, 63}), "Engliah", false, en, Colour::White);
        QCOMPARE(Keys(en.SHUTDOWN_List), QStringList{"emergency_stop_from_pc"});
        QCOMPARE(Keys(en.WARN_List), (QStringList{"low_fuel_level", "breaker_tripped_input"}));
    }

    void language_and_model_differences()
    {
        State_Lists en;
        Display_Status_331_352(Coils({9, 12, 29}), "Engliah", false, en, Colour::White);
        QVERIFY(Names(en.WARN_List).contains("Charge alternator failure"));
        QVERIFY(Names(en.SHUTDOWN_List).contains("Inhibit start"));
        QCOMPARE(Names(en.GENS_State_List), QStringList{"Generator over frequency"});
        QVERIFY(Names(en.SHUTDOWN_List).contains("Generator over frequency"));
        State_Lists zh;
        Display_Status_331_352(Coils({9, 12, 24}), "Chinese", true, zh, Colour::White);
        QVERIFY(Names(zh.SHUTDOWN_List).contains("充电失败报警"));
        QVERIFY(Names(zh.WARN_List).contains("禁止油机开机"));
        QCOMPARE(Names(zh.GENS_State_List), QStringList{"发电过频"});
        QVERIFY(Names(zh.SHUTDOWN_List).contains("发电过频停机"));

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
        QCOMPARE(Names(a.WARN_List), Names(b.WARN_List));
        QCOMPARE(Names(a.SHUTDOWN_List), Names(b.SHUTDOWN_List));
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
        QVERIFY(Names(lists.MAINS_State_List).contains("Mains closed"));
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
