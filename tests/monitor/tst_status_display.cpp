/*
 * Feeds status replies built from lists of set coils through the decoder and compares the
 * resulting text lists, lamps and captions with fixed expectations. The decoder updates lists
 * handed in by the caller, so what an earlier reply left there affects the next result; several
 * tests reuse one object for that reason, while others start from empty lists to avoid it. Most
 * cases call the decoding step directly, and one goes through the live state, which also carries
 * the lamps and the blink phase. Language and model are arguments of the decoding, so the same
 * coils are checked under different combinations.
 */
#include "i18n/Language.h"
#include "monitor/Live_State.h"
#include "monitor/Live_Update.h"
#include "monitor/Status_Display.h"

#include "common/Coil_Reply.h"

#include <QTest>

using namespace monitor;


class Tst_Status_Display : public QObject {
    Q_OBJECT
private slots:
    void lists_keep_order_and_no_duplicates()
    {
        State_Lists lists;
        // Coil 0 is left out here, so only the lists matter. Coils 1, 2 and 5 give the three
        // shutdown entries, in that order.
        Decode_Status(Coil_Reply({1, 2, 5, 15, 41}), i18n::Language::English, false, lists);
        QCOMPARE(Names(lists.shutdowns), (QStringList{"High temperature stop", "Low oil pressure stop", "Fail to start"}));
        QCOMPARE(Names(lists.generator), (QStringList{"Crank success", "Stop mode"}));
        Decode_Status(Coil_Reply({1, 2, 5, 15, 41}), i18n::Language::English, false, lists);
        QCOMPARE(lists.shutdowns.size(), 3);
        // Dropping coil 1 removes its entry, and setting it again appends it at the end. The list
        // thus follows order of appearance, not coil number: 1, 2, 5 becomes 2, 5, 1.
        Decode_Status(Coil_Reply({2, 5, 15, 41}), i18n::Language::English, false, lists);
        Decode_Status(Coil_Reply({1, 2, 5, 15, 41}), i18n::Language::English, false, lists);
        QCOMPARE(Names(lists.shutdowns), (QStringList{"Low oil pressure stop", "Fail to start", "High temperature stop"}));
    }

    // The same reply taken again gives what it gave, also where the lists or lamps were changed
    // between, and in the language asked for.
    void a_reply_taken_again_gives_the_same()
    {
        Live_State state;
        const QByteArray reply = Coil_Reply({0, 1, 15, 41});
        Take_Status(state, reply, i18n::Language::English);
        const State_Lists lists = state.lists;
        const Indicator_States indicators = state.indicators;
        QVERIFY(!indicators.isEmpty());
        // Copied before the second call, because each reply taken with the alarm on flips the
        // lamp, even when its bytes are unchanged.
        const bool lit = state.alarm_lamp_lit;
        Take_Status(state, reply, i18n::Language::English);
        QCOMPARE(Names(state.lists.shutdowns), Names(lists.shutdowns));
        QCOMPARE(state.indicators, indicators);
        QCOMPARE(state.alarm_lamp_lit, !lit);  // the alarm lamp blinks
        // Emptying the results while the reply stays the same catches a shortcut that skips
        // decoding merely because the bytes match the previous ones.
        state.lists = State_Lists{};
        state.indicators.clear();
        Take_Status(state, reply, i18n::Language::English);
        QCOMPARE(Names(state.lists.shutdowns), QStringList{"High temperature stop"});
        QCOMPARE(Names(state.lists.generator), (QStringList{"Crank success", "Stop mode"}));
        QCOMPARE(state.indicators, indicators);
        Take_Status(state, reply, i18n::Language::Chinese);
        QVERIFY(Names(state.lists.shutdowns).contains(QString::fromUtf8("水/缸温高报警停机")));
    }

    void emergency_stop_from_pc_replaces_the_plain_one()
    {
        State_Lists lists;
        Decode_Status(Coil_Reply({8, 10}), i18n::Language::Chinese, false, lists);
        QCOMPARE(Names(lists.shutdowns), QStringList{"遥控紧急停机"});
        // With coil 10 gone and coil 8 still set, the remote entry must leave the reused list and
        // the plain one take its place.
        Decode_Status(Coil_Reply({8}), i18n::Language::Chinese, false, lists);
        QCOMPARE(Names(lists.shutdowns), QStringList{"紧急停机"});
    }

    void keys_do_not_depend_on_the_language()
    {
        // Every coil of both models: each list holds the same keys in both languages, in the same
        // order, but for coils 9 and 12, whose entries change list with the language.
        for (const bool auto_start : {false, true}) {
            for (int coil = 1; coil < 69; ++coil) {
                // Fresh lists for each coil, so that no order or entry carries over from the coil
                // tested before.
                State_Lists en, zh;
                const QByteArray coils = Coil_Reply({coil, 10, 11, 15, 19});  // with neighbours already listed
                Decode_Status(coils, i18n::Language::English, auto_start, en);
                Decode_Status(coils, i18n::Language::Chinese, auto_start, zh);
                QStringList all_en, all_zh;
                for (auto list : {&State_Lists::mains, &State_Lists::generator, &State_Lists::warnings,
                                  &State_Lists::shutdowns}) {
                    if (coil != 9 && coil != 12) QCOMPARE(Keys(en.*list), Keys(zh.*list));
                    all_en << Keys(en.*list);
                    all_zh << Keys(zh.*list);
                }
                all_en.sort();
                all_zh.sort();
                // Sorted and pooled over the four lists, the keys must match even for coils 9 and
                // 12: an entry may move to another list but not vanish or change its key.
                QCOMPARE(all_en, all_zh);
            }
        }
        State_Lists en;
        Decode_Status(Coil_Reply({10, 11, 63}), i18n::Language::English, false, en);
        QCOMPARE(Keys(en.shutdowns), QStringList{"emergency_stop_from_pc"});
        QCOMPARE(Keys(en.warnings), (QStringList{"low_fuel_level", "breaker_tripped_input"}));
    }

    void language_and_model_differences()
    {
        State_Lists en;
        // Coil 9 is a warning in English and a shutdown in Chinese; coil 12 is the reverse. Over
        // frequency is coil 29 here but coil 24 on the auto-start model, and either way it appears
        // in both the generator and the shutdown list.
        Decode_Status(Coil_Reply({9, 12, 29}), i18n::Language::English, false, en);
        QVERIFY(Names(en.warnings).contains("Charge alternator failure"));
        QVERIFY(Names(en.shutdowns).contains("Inhibit start"));
        QCOMPARE(Names(en.generator), QStringList{"Generator over frequency"});
        QVERIFY(Names(en.shutdowns).contains("Generator over frequency"));
        State_Lists zh;
        Decode_Status(Coil_Reply({9, 12, 24}), i18n::Language::Chinese, true, zh);
        QVERIFY(Names(zh.shutdowns).contains("充电失败报警"));
        QVERIFY(Names(zh.warnings).contains("禁止油机开机"));
        QCOMPARE(Names(zh.generator), QStringList{"发电过频"});
        QVERIFY(Names(zh.shutdowns).contains("发电过频停机"));

        State_Lists lists;
        // The caption depends on one coil per model, 49 for auto-start and 60 otherwise. Set, it
        // offers the cancelling; clear, as in the last case, the plain action.
        QCOMPARE(*Decode_Status(Coil_Reply({49}, 13), i18n::Language::English, true, lists).inhibit_caption,
                 QStringLiteral("Canel Inhibit load"));
        QCOMPARE(*Decode_Status(Coil_Reply({60}), i18n::Language::English, false, lists).inhibit_caption,
                 QStringLiteral("Cancel Inhibit load"));
        QCOMPARE(*Decode_Status(Coil_Reply({}), i18n::Language::Chinese, false, lists).inhibit_caption,
                 QStringLiteral("禁止带载"));
        // Byte 11 of an auto-start reply is a checksum byte and changes nothing.
        State_Lists a, b;
        QByteArray with_noise = Coil_Reply({}, 13);
        // With three leading bytes and eight coils to a byte, coil 64 would fall at 3 + 64 / 8 =
        // 11. Decoding that far on this shorter reply would turn checksum bits into states.
        with_noise[11] = char(0xFF);
        Decode_Status(with_noise, i18n::Language::English, true, a);
        Decode_Status(Coil_Reply({}, 13), i18n::Language::English, true, b);
        QCOMPARE(Names(a.warnings), Names(b.warnings));
        QCOMPARE(Names(a.shutdowns), Names(b.shutdowns));
    }

    void indicators()
    {
        State_Lists lists;
        const Status_View v = Decode_Status(Coil_Reply({0, 18, 38, 44, 42, 50}), i18n::Language::English, false, lists);
        QCOMPARE(v.alarm, true);
        QVERIFY(v.indicators["auto_mode"] && !v.indicators["manual_mode"]);
        QVERIFY(!v.indicators["mimic_mains_breaker"]);  // coil 46 clear overrides coil 38
        // The text still reports the mains as closed while the mimic lamp is dark, so the override
        // touches the lamp alone.
        QVERIFY(Names(lists.mains).contains("Mains closed"));
        QVERIFY(!v.indicators["emergency_stop_input"]);  // coil 44 set: the normally closed input opened
        QVERIFY(v.indicators["input_1"] && !v.indicators["input_2"]);
        QVERIFY(v.indicators["fuel_relay"] && !v.indicators["output_1"]);

    }
};

// Decoding needs no window, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(Tst_Status_Display)
#include "tst_status_display.moc"
