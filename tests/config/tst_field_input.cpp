// Fields by key: every value `get` prints (Field_Text_Of) is taken back by `set` (Set_Field) for
// the same key, in both languages and for both models, leaving the configuration as it was; a
// value that does not read as the field shows it is refused.
#include "config/Config_Text.h"
#include "config/Editor_Values.h"
#include "config/Factory_Config.h"
#include "config/Field_Input.h"

#include <QTest>

using namespace config;

namespace {
// Lays an image over the factory values, as the editor does when it loads one. Factory values come
// first because an image carries one curve per input, while the editor also holds curves for the
// other senders. The list of refused fields is dropped, which suits the factory images passed
// here.
Editor_Values Values_Of(const ConfigImage& image)
{
    Editor_Values values = Factory_Values();
    EditConfig_Value(values, image);
    return values;
}
}  // namespace

class Tst_Field_Input : public QObject {
    Q_OBJECT
private slots:
    void every_value_get_prints_is_taken_back_unchanged()
    {
        for (const bool auto_start : {false, true}) {
            const ConfigImage image = Factory_Image(auto_start);
            for (const i18n::Language Language : {i18n::Language::English, i18n::Language::Chinese}) {
                // Each field starts from fresh values, so a wrong result can only come from the
                // one key just set. Set_Field is not told the language and has to recognise the
                // text in either.
                for (const Field_Text& field : Describe_Config(image, Language)) {
                    const std::optional<QString> shown = Field_Text_Of(image, field.key, Language, nullptr);
                    QVERIFY2(shown, qPrintable(field.key));
                    Editor_Values values = Values_Of(image);
                    QString error;
                    QVERIFY2(Set_Field(values, field.key, *shown, &error), qPrintable(field.key + " = " + *shown + ": " + error));
                    const std::optional<ConfigImage> again = Encode_Editor(values, &error);
                    QVERIFY2(again, qPrintable(error));
                    // The whole image is compared, not just the field, so a `set` that disturbs
                    // another word, or loses digits the text does not show, fails too.
                    QVERIFY2(*again == image, qPrintable(field.key + " = " + *shown));
                }
            }
        }
    }

    void values_as_shown_change_the_field_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");  // empty: refused
        QTest::newRow("overcurrent with its amps") << "percentage_overcurrent" << "110%    550.0A" << "110%    550.0A";
        // The amps must agree with the percentage: 110% goes with 550.0A in the row above, which
        // puts 100% at 500 A, so 600.0A contradicts it and the value is refused.
        QTest::newRow("amps that do not match") << "percentage_overcurrent" << "110%    600.0A" << "";
        QTest::newRow("pressure with psi") << "low_oil_pressure" << "150KPa/21.8PSI" << "150KPa/21.8PSI";
        // The input is Chinese but the expected text is English, because the result is read back
        // in English whatever language it was given in.
        QTest::newRow("model by Chinese name") << "module_type" << "自起动模块" << "Auto Start Module";
        QTest::newRow("crank sources in Chinese") << "crank_disconnect" << "磁电传感器" << "Magnetic pickup";
        // The row ends 1000 900, so readings need not rise from point to point.
        QTest::newRow("a curve's reading row") << "oil_pressure_curve_reading" << "0 0 200 400 600 800 1000 900"
                                               << "0 0 200 400 600 800 1000 900";
        // A curve row needs all eight points; a shorter one is refused rather than filled up.
        QTest::newRow("a row of seven") << "oil_pressure_curve_reading" << "0 0 200 400 600 800 1000" << "";
        // Sensor 1 is not used in the factory configuration, so its curve cannot be set even with
        // eight well-formed numbers.
        QTest::newRow("a curve of an input not used") << "configurable_sensor_1_curve_signal" << "0 0 0 0 0 0 0 1" << "";
    }
    void values_as_shown_change_the_field()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        const ConfigImage image = Factory_Image(false);
        Editor_Values values = Values_Of(image);
        QString error;
        const bool taken = Set_Field(values, key, value, &error);
        QCOMPARE(taken, !shown.isEmpty());
        if (!taken) {
            // A refusal names its field by starting with the key and an equals sign. The test ends
            // here, as there is no change to encode.
            QVERIFY2(error.startsWith(key + '='), qPrintable(error));
            return;
        }
        const std::optional<ConfigImage> changed = Encode_Editor(values, &error);
        QVERIFY2(changed, qPrintable(error));
        // A missing text becomes an empty string, which cannot equal `shown`, since rows with an
        // empty `shown` have already returned.
        QCOMPARE(Field_Text_Of(*changed, key, i18n::Language::English, nullptr).value_or(QString()), shown);
    }
};

QTEST_GUILESS_MAIN(Tst_Field_Input)
#include "tst_field_input.moc"
