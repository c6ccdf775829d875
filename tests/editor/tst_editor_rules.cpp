/*
 * Checks the editor's rules as plain functions, with no window or widget. A Bar_Rule, found by its
 * configuration word, turns a bar's integer into label text, and Typed_Scroll_Value goes the other
 * way from typed text to that integer. The vocabularies map stored codes to words in two
 * languages, and Normalised_Value forces free text into a field's range. The tests share no state
 * and can run in any order.
 */
#include "editor/Scroll_Rules.h"
#include "i18n/Language.h"
#include "editor/Validated_Fields.h"
#include "editor/Vocabularies.h"

#include "config/Config_Layout.h"

#include <QTest>

using namespace editor;

class Tst_Editor_Rules : public QObject {
    Q_OBJECT
private slots:
    // What a user types for a bar: the number in the label's first unit, a unit typed after it,
    // a decimal comma; refused when it is no number, not a step of the bar or out of its range.
    void typed_bar_values()
    {
        // With Tenths the integer counts tenths of the unit, so 555 stands for 55.5 Hz, while
        // Whole takes the number as it is.
        const editor::Bar_Rule whole{2, 10, editor::Label_Rule::Whole, "V", {}, {}};
        const editor::Bar_Rule tenths{4, 10, editor::Label_Rule::Tenths, "Hz", {}, {}};
        // Holds the rule by reference, so the loop can tell by its address which of the two it
        // has.
        const struct {
            const editor::Bar_Rule& rule;
            const char* typed;
            std::optional<int> value;
        } cases[] = {
            {whole, "276", 276},     {whole, " 276 V", 276}, {whole, "27.5", std::nullopt}, {whole, "abc", std::nullopt},
            {whole, "301", std::nullopt}, {whole, "-1", std::nullopt}, {tenths, "55.5Hz", 555}, {tenths, "55,5", 555},
            {tenths, "55", 550},     {tenths, "55.55", std::nullopt}, {tenths, "", std::nullopt},
        };
        for (const auto& c : cases) {
            // The upper ends are 300 and 3000, the latter being 300.0 Hz in tenths. So "301" is
            // one step too far for the first rule, while "55" becomes 550 for the second. "27.5"
            // and "55.55" fall between two steps and are refused, not rounded.
            const editor::Typed_Value got = editor::Typed_Scroll_Value(c.rule, QString::fromUtf8(c.typed), 0, &c.rule == &whole ? 300 : 3000);
            QVERIFY2(got.value == c.value, c.typed);
            // A refusal has to carry a reason that can be shown to the user.
            QVERIFY2(got.value || !got.why.isEmpty(), c.typed);
        }
    }

    void vocabularies()
    {
        QCOMPARE(Entries(Vocabulary::DInFunction, i18n::Language::English).size(), 27);
        QCOMPARE(Entries(Vocabulary::DInFunction, i18n::Language::Chinese).size(), 27);
        const QStringList out = Entries(Vocabulary::OutFunction, i18n::Language::English);
        QCOMPARE(out.size(), 60);
        QCOMPARE(Entries(Vocabulary::OutFunction, i18n::Language::Chinese).size(), 60);
        // Unused positions keep their entry, because dropping one would shift all the entries
        // after it.
        for (int position : {0, 19, 21, 57, 58, 59}) QCOMPARE(out[position], QStringLiteral("Not used"));
        QCOMPARE(Entry_Of_Code(Vocabulary::OutFunction, 33, i18n::Language::English), QStringLiteral("PC emergency stop"));
        QCOMPARE(Entry_Of_Code(Vocabulary::OutFunction, 33, i18n::Language::Chinese), QStringLiteral("遥控紧急停机"));
        QCOMPARE(Entry_Of_Code(Vocabulary::OutFunction, 23, i18n::Language::Chinese), QStringLiteral("市电带载(合闸)"));
        QCOMPARE(Entry_Of_Code(Vocabulary::DInFunction, 14, i18n::Language::English), QStringLiteral("Low oil pressure warning input"));
        // The codes of this vocabulary run from 1 to 27, so 0 and 28 lie just outside and give an
        // empty string, not a neighbouring entry.
        QCOMPARE(Entry_Of_Code(Vocabulary::DInFunction, 0, i18n::Language::English), QString());
        QCOMPARE(Entry_Of_Code(Vocabulary::DInFunction, 28, i18n::Language::English), QString());
        QCOMPARE(Entries(Vocabulary::TempUnit, i18n::Language::Chinese), (QStringList{"°C", "°F"}));
        QCOMPARE(Entries(Vocabulary::PressUnit, i18n::Language::Chinese), (QStringList{"kPa", "Bar", "Psi"}));
        QCOMPARE(Entries(Vocabulary::TemInSender, i18n::Language::English).size(), 11);
        QCOMPARE(Entries(Vocabulary::BA3InSender, i18n::Language::Chinese)[1], QStringLiteral("充电机D+(WL)"));
    }

    void label_rules_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("W") << 2 << 276 << "276V";
        QTest::newRow("T 0") << 13 << 0 << "0.0Hz";
        QTest::newRow("T 750") << 13 << 750 << "75.0Hz";
        QTest::newRow("temp 80") << 41 << 80 << "80°C/176°F";
        // 81 °C is 81 × 9 / 5 + 32 = 177.8 °F, and the label cuts it to 177. Rounding would show
        // 178.
        QTest::newRow("temp 81 cut") << 41 << 81 << "81°C/177°F";
        QTest::newRow("temp 140") << 41 << 140 << "140°C/284°F";
        QTest::newRow("oil 0") << 39 << 0 << "0KPa/0.0PSI";
        QTest::newRow("oil 103") << 39 << 103 << "103KPa/14.9PSI";
        QTest::newRow("oil 400") << 39 << 400 << "400KPa/58.0PSI";
        // The same 9999 reads 999.9s for word 6 and 9999s for word 7: the scale belongs to the
        // word and cannot be told from the value.
        QTest::newRow("start timer 2 tenths") << 6 << 9999 << "999.9s";
        QTest::newRow("start timer 3 whole") << 7 << 9999 << "9999s";
        QTest::newRow("breaker pulse") << 9 << 100 << "10.0s";
        QTest::newRow("load timer 8") << 40 << 25 << "2.5s";
        QTest::newRow("load timer 7") << 17 << 1296 << "1296s";
        QTest::newRow("input delay 0") << 57 << 0 << "0.0s";
        QTest::newRow("input delay 200") << 57 << 200 << "20.0s";
        QTest::newRow("F hz") << 35 << 30 << "30 Hz";
        QTest::newRow("F rpm") << 37 << 360 << "360 RPM";
        QTest::newRow("T blank V") << 36 << 0 << "0.0 V";
        QTest::newRow("battery") << 44 << 330 << "33.0V";
    }
    void label_rules()
    {
        QFETCH(int, word);
        QFETCH(int, value);
        QFETCH(QString, text);
        const Bar_Rule* bar_rule = Bar_Rule_Of(word);
        // Bar_Rule_Of returns a pointer, and a failed QVERIFY leaves the test before the next line
        // follows it.
        QVERIFY(bar_rule);
        QCOMPARE(Scroll_Label_Text(*bar_rule, value), text);
    }

    void overcurrent_and_steps()
    {
        const Bar_Rule* trip = Bar_Rule_Of(16);
        // The third argument is the current that 100% stands for: 120% of 500 is 600.0A, and 50%
        // of 5 is 2.5A.
        QCOMPARE(Scroll_Label_Text(*trip, 120, 500), QStringLiteral("120%    600.0A"));
        QCOMPARE(Scroll_Label_Text(*trip, 50, 5), QStringLiteral("50%    2.5A"));
        QCOMPARE(Bar_Rule_Of(0)->large_step, 60);
        QCOMPARE(Bar_Rule_Of(17)->large_step, 1);
        QCOMPARE(Bar_Rule_Of(9)->max_legend, QStringLiteral("10s"));
        int amf_rows = 0;
        // Adds one for each bar whose word does not apply when the flag is true, since a bool
        // counts as 0 or 1.
        for (const Bar_Rule& s : Bar_Rules()) amf_rows += !config::Applies_To(s.word, true);
        QCOMPARE(amf_rows, 7);  // three mains timers, four mains thresholds, by the layout's one rule
    }

    void field_normalising_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        // Without the letters 12 is left, which lies above 9 and becomes 9. Text with no digit at
        // all, as in the next row, gives the minimum.
        QTest::newRow("12abc start attempts") << "12abc" << 1 << 9 << 9;
        QTest::newRow("letters") << "abc" << 1 << 9 << 1;
        QTest::newRow("spaces ignored") << " 4 5" << 1 << 99 << 45;
        QTest::newRow("teeth 400 stays") << "400" << 10 << 500 << 400;
        QTest::newRow("teeth 600") << "600" << 10 << 500 << 500;
        // An odd number of poles stays, as the range is the one thing enforced here.
        QTest::newRow("poles 5") << "5" << 2 << 16 << 5;
        QTest::newRow("poles 20") << "20" << 2 << 16 << 16;
        QTest::newRow("poles 1") << "1" << 2 << 16 << 2;
        QTest::newRow("half rounds up") << "7.5" << 5 << 6000 << 8;
        // Twenty nines exceed even a 64-bit integer, and the result has to be the maximum, not a
        // wrapped number or the minimum.
        QTest::newRow("huge") << "99999999999999999999" << 5 << 6000 << 6000;
    }
    void field_normalising()
    {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QCOMPARE(Normalised_Value(text, min, max), value);
    }
};

QTEST_GUILESS_MAIN(Tst_Editor_Rules)
#include "tst_editor_rules.moc"
