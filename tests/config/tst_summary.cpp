/*
 * Checks how a configuration image becomes the captions, units and visibility shown in a summary.
 * The first test asks the caption lookups directly by code and language. The second fills single
 * words of an image, decodes it, then changes the same image and decodes again, so that differing
 * results come from the changed words or the language.
 */
#include "config/Summary.h"
#include "i18n/Language.h"

#include <QTest>

using namespace config;

class Tst_Summary : public QObject {
    Q_OBJECT
private slots:
    void captions_by_code()
    {
        QCOMPARE(Display_InputConfig(1, i18n::Language::English), QStringLiteral("Not used"));
        QCOMPARE(Display_InputConfig(27, i18n::Language::English), QStringLiteral("Auxiliary Manual stop"));
        // Codes 0 and 28 lie just outside the input list, which runs from 1 to 27; they give an
        // empty caption instead of an error.
        QCOMPARE(Display_InputConfig(0, i18n::Language::English), QString());
        QCOMPARE(Display_InputConfig(28, i18n::Language::Chinese), QString());
        // The stray spaces and the differing English and Chinese meanings of code 23 are part of
        // the expected texts, so tidying a caption breaks this test.
        QCOMPARE(outConfig(23, i18n::Language::English), QStringLiteral("Close mains "));
        QCOMPARE(outConfig(23, i18n::Language::Chinese), QStringLiteral("未使用"));
        QCOMPARE(outConfig(60, i18n::Language::English), QStringLiteral(" Not used"));
        QCOMPARE(outConfig(61, i18n::Language::English), QString());
        QCOMPARE(outConfig(33, i18n::Language::English), QStringLiteral("Emergency stop form PC"));
    }

    void view_follows_the_image()
    {
        ConfigImage image;
        image.Set_Word(48, 0x0E02);  // only the low byte counts: code 2
        image.Set_Word(61, 42);
        // Words 67, 68 and 69 drive sensors 0, 1 and 2: code 1 hides a sensor, code 5 shows it
        // with its unit.
        image.Set_Word(67, 1);
        image.Set_Word(68, 5);
        image.Set_Word(69, 0);
        image.Set_Word(73, 2);
        const Summary_View v = Decode_Summary(image, i18n::Language::English);
        QCOMPARE(v.input_captions[0], QStringLiteral("over speed input"));
        QCOMPARE(v.input_captions[1], QString());
        QCOMPARE(v.output_captions[1], QStringLiteral("over current"));
        QCOMPARE(v.sensors[0].show, Show::Hidden);
        QCOMPARE(v.sensors[1].show, Show::Shown);
        QCOMPARE(v.sensors[1].unit, QStringLiteral("°C"));
        QCOMPARE(v.sensors[2].show, Show::Unchanged);  // code 0: nothing changes
        QCOMPARE(v.sensors[2].type, 0);
        QCOMPARE(v.ACsys_Type, 2);
        QCOMPARE(v.three_phase, Show::Hidden);
        image.Set_Word(73, 1);
        image.Set_Word(69, 3);
        const Summary_View three = Decode_Summary(image, i18n::Language::Chinese);
        QCOMPARE(three.three_phase, Show::Shown);
        QCOMPARE(three.sensors[2].unit, QStringLiteral("kPa"));
        QCOMPARE(three.input_captions[0], QStringLiteral("超速输入"));
        // Functions by key, the same in both languages; none for a code outside the list.
        QCOMPARE(v.input_functions[0], QStringLiteral("over_speed_input"));
        QCOMPARE(three.input_functions[0], QStringLiteral("over_speed_input"));
        QCOMPARE(v.input_functions[1], QString());
        QCOMPARE(v.output_functions[1], QStringLiteral("over_current"));
        // Word 73 has three outcomes: 1 shows the three-phase part, 2 hides it, and an unknown
        // code such as 7 leaves it as it was.
        image.Set_Word(73, 7);
        QCOMPARE(Decode_Summary(image, i18n::Language::English).three_phase, Show::Unchanged);
    }
};

QTEST_GUILESS_MAIN(Tst_Summary)
#include "tst_summary.moc"
