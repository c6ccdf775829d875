// The editor's contents without a window: changes, whole configurations in, and what is written.
#include "config/Config_Layout.h"
#include "config/Editor_Model.h"
#include "config/Factory_Config.h"

#include <QSignalSpy>
#include <QTest>

using namespace config;

class Tst_Editor_Model : public QObject {
    Q_OBJECT
private slots:
    void changes_loads_and_what_is_written()
    {
        Editor_Model model;
        QSignalSpy changed(&model, &Editor_Model::Word_Changed);
        QSignalSpy loaded(&model, &Editor_Model::Loaded);
        model.Load(Factory_Values());
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(*model.Encode(nullptr, i18n::Language::English), Factory_Image(false));
        model.Set_Word(10, 250);
        model.Set_Word(10, 250);  // the same value again: no change to tell
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toInt(), 10);

        // A decoded configuration with a word the editor cannot show: untouched, it is written as it came.
        ConfigImage module = Factory_Image(true);
        module.Set_Word(80, 7);
        QVERIFY(model.Decode(module, i18n::Language::English).isEmpty());
        QCOMPARE(loaded.size(), 2);
        model.Mark_Untouched();
        QCOMPARE(*model.Encode(nullptr, i18n::Language::English), module);
        model.Set_Word(7, 25);
        ConfigImage expected = module;
        expected.Set_Word(7, 25);
        QCOMPARE(*model.Encode(nullptr, i18n::Language::English), expected);
    }
};

QTEST_GUILESS_MAIN(Tst_Editor_Model)
#include "tst_editor_model.moc"
