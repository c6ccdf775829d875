#include "config/Config_File.h"
#include "i18n/Language.h"
#include "config/Config_Text.h"
#include "config/Editor_Values.h"
#include "config/Factory_Config.h"

#include "config/Config_Layout.h"

#include <QFile>

#include <algorithm>
#include <QTemporaryDir>
#include <QTest>

using namespace config;
using curves::Curve_Input;

class Tst_Editor_Codec : public QObject {
    Q_OBJECT
private slots:
    void factory_values_encode_to_the_factory_image()
    {
        QString error;
        const auto image = Encode_Editor(Factory_Values(), &error);
        QVERIFY2(image, qPrintable(error));
        QCOMPARE(*image, Factory_Image(false));
    }

    void decode_crafted_image()
    {
        Editor_Values values = Factory_Values();
        ConfigImage image = Factory_Image(true);  // auto-start
        image.Set_Word(Word::Crank_Disconnect_Mask, 0);
        image.Set_Word(Word::Module_Address, 5);
        image.Set_Word(Word::TemIn_Sender, 3);     // user defined resistive: entry 2
        image.Set_Word(111, 125);                  // temperature signal: whole part only
        image.Set_Word(Word::BA1In_Sender, 2);     // sensor 1, entry 1
        image.Set_Word(143 + 1, 125);              // sensor 1 signal keeps its decimal
        image.Set_Word(Word::OilIn_Sender, 1);     // not used: entry 0 becomes all "0"
        image.Set_Word(Word::BA3In_Sender, 2);     // charger: readings in tenths
        image.Set_Word(183 + 7, 357);
        image.Set_Word(10, 20);                    // generator over volts below 30
        image.Set_Word(60, 61);                    // relay output code beyond the list
        const QStringList refused = EditConfig_Value(values, image);
        QCOMPARE(refused.size(), 2);
        QVERIFY(refused[0].startsWith(QStringLiteral("Generator Over Volts: 20")));
        QVERIFY(refused[1].startsWith(QStringLiteral("Relay output 1: 61")));
        QCOMPARE(values.word[10], 264);  // kept
        QCOMPARE(values.word[60], 8);
        QCOMPARE(values.word[Word::Crank_Disconnect_Mask], 5);  // 0 leaves the boxes as they were
        QCOMPARE(values.current_address, 5);
        QCOMPARE(values.word[Word::Module_Address], 5);
        QVERIFY(values.auto_start);
        QCOMPARE(values.curves.Curve(Curve_Input::TemIn, 2).SignalPoints[0], QStringLiteral("12"));
        QCOMPARE(values.curves.Curve(Curve_Input::BA1In, 1).SignalPoints[1], QStringLiteral("12.5"));
        for (const QString& t : values.curves.Curve(Curve_Input::OilIn, 0).SignalPoints) QCOMPARE(t, QStringLiteral("0"));
        QCOMPARE(values.curves.Curve(Curve_Input::BA3In, 1).ReadingPoints[7], QStringLiteral("35"));
        // Other entries keep their curves.
        QCOMPARE(values.curves.Curve(Curve_Input::OilIn, 4).ReadingPoints[0], QStringLiteral("1034"));
    }

    void untouched_fields_keep_the_words_they_came_with()
    {
        // A module image with what the editor cannot show: reserved words, curve signals that are not
        // whole ohms, the curves of an unused input, a model word with a high byte.
        ConfigImage module = Factory_Image(false);
        module.Set_Word(80, 12);
        module.Set_Word(Word::Module_Type, 0x0E02);
        const int tem = Word::First_Curve;  // engine temperature: signals, then readings
        module.Set_Word(tem + 1, 1165);
        module.Set_Word(Word::BA1In_Sender, 1);  // sensor 1 not used, its curve words still there
        const int ba1 = Word::First_Curve + 16 * 2;
        for (int i = 0; i < 16; ++i) module.Set_Word(ba1 + i, 7 * i + 3);
        Editor_Values values = Factory_Values();
        QVERIFY(EditConfig_Value(values, module).isEmpty());
        QCOMPARE(*Encode_Editor(values, nullptr), module);  // read, written back untouched: the same words

        // A field the user changes takes the editor's word; everything else keeps its own.
        Editor_Values changed = values;
        changed.word[10] = 250;
        ConfigImage expected = module;
        expected.Set_Word(10, 250);
        QCOMPARE(*Encode_Editor(changed, nullptr), expected);
        // Another sender for an input changes its curve; the other inputs keep theirs.
        changed.word[Word::TemIn_Sender] = values.word[Word::TemIn_Sender] == 1 ? 2 : 1;
        const ConfigImage resent = *Encode_Editor(changed, nullptr);
        QVERIFY(resent.Word(tem + 1) != 1165);
        QCOMPARE(resent.Word(ba1 + 5), module.Word(ba1 + 5));
        // A curve point edited: that input's curve is the editor's.
        Editor_Values edited = values;
        const int entry = values.word[Word::TemIn_Sender] - 1;
        edited.curves.Curve(curves::Curve_Input::TemIn, entry).ReadingPoints[0] = "99";
        QCOMPARE(Encode_Editor(edited, nullptr)->Word(tem + 1), uint16_t(1160));  // tenths dropped, as shown
        // Another model: the model word is the editor's.
        Editor_Values other = values;
        other.auto_start = true;
        QCOMPARE(Encode_Editor(other, nullptr)->Word(Word::Module_Type), uint16_t(1));
    }

    void comparison_leaves_out_what_the_model_does_not_use()
    {
        ConfigImage a = Factory_Image(true), b = Factory_Image(true);
        b.Set_Word(0, 300);  // a mains setting: means nothing to the auto-start model
        QVERIFY(Compare_Configs(a, b, i18n::Language::English).empty());
        b.Set_Word(10, 250);
        QCOMPARE(Compare_Configs(a, b, i18n::Language::English).size(), size_t(1));
        // Two models: the model first, then every field either uses.
        ConfigImage amf = Factory_Image(false);
        amf.Set_Word(0, 300);
        const std::vector<Field_Difference> d = Compare_Configs(a, amf, i18n::Language::English);
        QVERIFY(d.size() >= 2);
        QCOMPARE(d.front().word, Word::Module_Type);
        QVERIFY(std::any_of(d.begin(), d.end(), [](const Field_Difference& f) { return f.word == 0; }));
        // The rest in the order of the editor's pages.
        const QStringList pages = Editor_Pages(i18n::Language::English);
        for (size_t i = 1; i + 1 < d.size(); ++i) {
            QVERIFY2(pages.contains(d[i].page), qPrintable(d[i].page));
            QVERIFY2(pages.indexOf(d[i].page) <= pages.indexOf(d[i + 1].page), qPrintable(d[i].page + " / " + d[i + 1].page));
        }
    }

    void curve_that_does_not_fit_is_refused_by_name()
    {
        Editor_Values values = Factory_Values();
        values.curves.Curve(Curve_Input::TemIn, 8).SignalPoints[3] = QStringLiteral("7000");
        QString error;
        QVERIFY(!Encode_Editor(values, &error));
        QVERIFY2(error.contains(QStringLiteral("Engine temperature")) && error.contains(QStringLiteral("point 4")),
                 qPrintable(error));
    }

    void file_round_trip()
    {
        QTemporaryDir dir;
        const ConfigImage factory = Factory_Image(false);
        const QString path = dir.filePath("f.Kpl");
        QVERIFY(Write_Config_File(path, factory, nullptr));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QCOMPARE(content.size(), 967);
        QVERIFY(content.startsWith("KPL3000000"));
        QVERIFY(content.endsWith("\r\n"));
        QCOMPARE(content.mid(10 + 5 * 87, 5), QByteArray("00002"));
        for (int k : {72, 74, 86}) QCOMPARE(content.mid(10 + 5 * k, 5), QByteArray("00000"));
        const Loaded_File loaded = LoadConfigVal1(content);
        QVERIFY(loaded.image);
        QCOMPARE(*loaded.image, factory);
    }

    void file_acceptance()
    {
        QVERIFY(LoadConfigVal1("KPL29999991234").bad_signature);
        QVERIFY(LoadConfigVal1("").bad_signature);
        const Loaded_File any_tail = LoadConfigVal1("KPL300ABCD00042");
        QVERIFY(any_tail.image);
        QCOMPARE(any_tail.image->Word(0), 42);
        QCOMPARE(any_tail.image->Word(1), 0);  // a short file: the missing fields read as 0
        const Loaded_File over = LoadConfigVal1("KPL3000000000010000299999");
        QVERIFY(!over.image);
        QVERIFY(over.error.contains(QStringLiteral("Field 2")));
        QVERIFY(over.error.contains(QStringLiteral("Mains Over Volts")));
        const Loaded_File blanks = LoadConfigVal1("KPL3000000  12 abcd");
        QVERIFY(blanks.image);
        QCOMPARE(blanks.image->Word(0), 12);
        QCOMPARE(blanks.image->Word(1), 0);
    }

    void text_view_of_a_file()
    {
        ConfigImage image = Factory_Image(true);
        image.Set_Word(60, 23);  // "Close mains" is "Not used" on the auto-start model
        const std::vector<Field_Text> fields = Describe_Config(image, i18n::Language::English);
        const auto find = [&](int word) {
            for (const Field_Text& f : fields)
                if (f.word == word) return f;
            return Field_Text{};
        };
        QCOMPARE(find(16).text, QStringLiteral("120%    600.0A"));
        QCOMPARE(find(30).text, QStringLiteral("Generator frequency, Magnetic pickup"));
        QCOMPARE(find(60).text, QStringLiteral("Not used"));
        QCOMPARE(find(87).text, QStringLiteral("Auto Start Module"));
        QCOMPARE(find(41).text, QStringLiteral("98°C/208°F"));
        QCOMPARE(Describe_Config(image, i18n::Language::Chinese).front().label, QStringLiteral("市电正常延时"));
    }
};

QTEST_GUILESS_MAIN(Tst_Editor_Codec)
#include "tst_editor_codec.moc"
