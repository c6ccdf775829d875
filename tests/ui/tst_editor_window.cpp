// The configuration editor in the main window: labels, fields, model switch, files.
#include "common/Main_Window_Fixture.h"
#include "editor/Scroll_Rules.h"
#include "config/Config_Layout.h"
#include "i18n/Language.h"
#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Factory_Config.h"
#include "ui/Config_Editor.h"
#include "ui/Edit_Config_Page.h"
#include "ui/FrmMain.h"
#include "ui/Up_Down.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCloseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QApplication>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace ui;

namespace {
// Opens the main window on construction, so a test can use its controls from the next line on.
// English is the default; tests of Chinese text pass the other language, because the captions are
// checked as the window first shows them.
struct Editor_Fixture : Main_Window_Fixture {
    explicit Editor_Fixture(i18n::Language Language = i18n::Language::English) { Open(3, Language); }
    // Stands in for typing into a field and tabbing out. QLineEdit::setText does not emit
    // editingFinished, so the signal is emitted by hand; without it the checks made on leaving a
    // field would not run. No keyboard focus or active window is needed.
    void Leave(const QString& field, const QString& text)
    {
        auto* f = Find<QLineEdit>(field);
        f->setText(text);
        emit f->editingFinished();
    }
    // A file that cannot be opened reads as empty, just like an empty file. A comparison of two
    // reads therefore means something only when one of the files is known to have been written, as
    // load_then_save_gives_the_same_file makes sure of first.
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
}  // namespace

// Qt Test runs the private slots in the order they are declared. Each slot builds its own
// Editor_Fixture, so edits, loaded files and recorded prompts do not carry over from one test to
// the next.
class Tst_Editor_Window : public QObject {
    Q_OBJECT
private slots:
    void the_controls_are_bound_to_the_editor_model()
    {
        // Whatever changes a control, the model holds it; whatever the model loads, the controls show.
        Editor_Fixture f;
        config::Editor_Model& model = f.window->Editor_Contents();
        // The spy has to exist before the first control is touched, since it records only signals
        // emitted after its construction.
        QSignalSpy changed(&model, &config::Editor_Model::Word_Changed);
        f.Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        f.Leave("StartNum_Text", "12");  // clamped to 9 attempts when the field is left
        // The list counts from 0 and the stored unit from 1, so index 2 is expected as 3 in the
        // model. The way back is checked further down with the temperature unit: a stored 2
        // selects index 1.
        f.Find<QComboBox>("Press_unit_Combo")->setCurrentIndex(2);
        // This box stands for the bit of value 2 in the crank disconnect mask. The check below
        // tests that bit alone, because other boxes may have set theirs in the same word.
        f.Find<QCheckBox>("hide_Check(2)")->setChecked(true);
        QCOMPARE(model.Values().word[10], 250);
        QCOMPARE(model.Values().word[18], 9);
        QCOMPARE(model.Values().word[config::Word::Pressure_Unit], 3);
        QVERIFY(model.Values().word[config::Word::Crank_Disconnect_Mask] & 2);
        // Four controls were changed, so at least four signals are due. The bound is a minimum
        // because one control may touch more than one word.
        QVERIFY(changed.size() >= 4);

        // A copy is edited and handed over whole with Load, so the controls can learn of the new
        // values only from the model, the opposite direction to the edits above.
        config::Editor_Values values = model.Values();
        values.word[10] = 300;
        values.word[config::Word::Temperature_Unit] = 2;
        values.auto_start = true;
        model.Load(values);
        QCOMPARE(f.Find<QScrollBar>("Gens_OV_HScroll")->value(), 300);
        QCOMPARE(f.Find<QComboBox>("Tem_unit_Combo")->currentIndex(), 1);
        QVERIFY(f.Find<QRadioButton>("Module_Option(0)")->isChecked());
        // Reads through the window's editor instead of the model reference taken at the top, which
        // shows that both lead to the same values.
        QCOMPARE(f.window->Editor().Values().word[10], 300);
    }

    void factory_configuration_is_shown()
    {
        Editor_Fixture f;
        // The comparison covers the whole encoded configuration, while the label checks below
        // sample how single values are worded. The false asks for the image of the AMF model; true
        // gives the auto start one.
        QCOMPARE(config::Encode_Editor(f.window->Editor().Values(), nullptr), config::Factory_Image(false));
        QCOMPARE(f.Text("Mains_OV_Label"), QStringLiteral("276V"));
        // The two units are the same threshold: 98 °C is 208.4 °F, shown without decimals as 208.
        QCOMPARE(f.Text("High_Water_Label"), QStringLiteral("98°C/208°F"));
        QCOMPARE(f.Text("ADJ_Label(118)"), QStringLiteral("80°C"));
        // The amperes are derived from the percentage and the full-load rating: 120% of 500 A is
        // 600.0 A. A change of either one has to redraw this label.
        QCOMPARE(f.Text("OICurrent_Trip_Label"), QStringLiteral("120%    600.0A"));
        QCOMPARE(f.Text("Start_Timers(2)"), QStringLiteral("1.0s"));
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("Default"));
        QCOMPARE(f.Text("Module_Label"), QStringLiteral("AMF Module"));
        QCOMPARE(f.Text("Test_Lamp_Label(16)"), QStringLiteral("°C"));
        QVERIFY(f.Find<QRadioButton>("Module_Option(1)")->isChecked());
        QCOMPARE(f.Find<QComboBox>("Edit_DIn_Combo(0)")->currentText(), QStringLiteral("High Temperature input"));
        // isHidden asks whether the widget itself was hidden. isVisible would also be false for a
        // widget whose window or page is not on screen, and so could not tell the two cases apart.
        QVERIFY(!f.Find<QWidget>("Gen_FDis")->isHidden());
        QVERIFY(f.Find<QWidget>("BATDis")->isHidden());  // charge alternator source not ticked
        // With no controller connected the session stands at address 1 and the live state counts
        // as lost, so nothing on the window can pass for a live reading.
        QCOMPARE(f.window->Session().Address(), 1);
        QVERIFY(f.window->Live().link_lost);
    }

    void labels_follow_the_bars()
    {
        Editor_Fixture f;
        f.Find<QScrollBar>("Gen_LF_Hscroll")->setValue(750);
        // The bar counts tenths of a hertz, so position 750 reads 75.0Hz.
        QCOMPARE(f.Text("Gen_LF_Label"), QStringLiteral("75.0Hz"));
        auto* timer = f.Find<QScrollBar>("Start_Timers_HScroll(0)");
        // Starting from 0 makes the page step readable as an absolute value: one page on this
        // timer is 60, so the bar must land on exactly 60.
        timer->setValue(0);
        timer->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(timer->value(), 60);
        f.Find<QScrollBar>("OICurrent_Trip")->setValue(50);
        // Half of the 500 A rating is 250.0 A, so both parts of the label follow the bar.
        QCOMPARE(f.Text("OICurrent_Trip_Label"), QStringLiteral("50%    250.0A"));
        f.Find<QCheckBox>("hide_Check(0)")->setChecked(false);
        // The bar, its value label and its caption must go together; one left behind would
        // describe a setting that is no longer shown.
        QVERIFY(f.Find<QWidget>("Gen_FDis")->isHidden() && f.Find<QWidget>("Gen_FDis_Label")->isHidden() &&
                f.Find<QWidget>("Label2(69)")->isHidden());
        f.Find<QCheckBox>("hide_Check(0)")->setChecked(true);
        QVERIFY(!f.Find<QWidget>("Gen_FDis")->isHidden());
    }

    void validated_fields()
    {
        Editor_Fixture f;
        // The leading digits are read as 12, which is above the upper limit of 9, so the field
        // falls back to 9. Had the text been read as 0, the lower limit would have been shown
        // instead.
        f.Leave("StartNum_Text", "12abc");
        QCOMPARE(f.Find<QLineEdit>("StartNum_Text")->text(), QStringLiteral("9"));
        // Clamping is said, never silent; a value in range says nothing.
        QCOMPARE(f.prompter.asked, QStringList{"Warning|12abc is outside 1–9; it was set to 9"});
        f.Leave("Magnetic_pickup", "400");
        QCOMPARE(f.Find<QLineEdit>("Magnetic_pickup")->text(), QStringLiteral("400"));
        // The count is still 1 from the attempts field, which shows that 400 was accepted without
        // a message.
        QCOMPARE(f.prompter.asked.size(), 1);
        f.Leave("Magnetic_pickup", "600");
        // The upper limit of this field is 500, so 600 is brought down to it. The next field shows
        // the lower side: 1 is raised to its minimum of 2.
        QCOMPARE(f.Find<QLineEdit>("Magnetic_pickup")->text(), QStringLiteral("500"));
        f.Leave("Generator", "1");
        QCOMPARE(f.Find<QLineEdit>("Generator")->text(), QStringLiteral("2"));
        // The CT primary caps the full-load rating, which is held to it on its next focus loss.
        f.Leave("CT_Prinary_Text", "100");
        QCOMPARE(f.Find<Up_Down>("Gen_FullLoad_UpDown")->maximum(), 100);
        // The rating was 500 until now. Lowering the maximum of the up-down takes the shown text
        // down with it, before the rating field itself is left.
        QCOMPARE(f.Find<QLineEdit>("Gen_FullLoad_Text")->text(), QStringLiteral("100"));
        f.Leave("Gen_FullLoad_Text", "500");
        QCOMPARE(f.Find<QLineEdit>("Gen_FullLoad_Text")->text(), QStringLiteral("100"));
        QVERIFY(f.Find<QLabel>("OICurrent_Trip_Label")->styleSheet().contains("red"));
        // The trip percentage stays at 120 while the amperes are worked out again from the new
        // rating: 120% of 100 A is 120.0 A.
        QCOMPARE(f.Text("OICurrent_Trip_Label"), QStringLiteral("120%    120.0A"));
        f.Leave("CT_Prinary_Text", "6000");
        // The rating has a ceiling of its own at 5000, so a primary of 6000 does not raise the
        // maximum any further.
        QCOMPARE(f.Find<Up_Down>("Gen_FullLoad_UpDown")->maximum(), 5000);
        // Leaving the poles field does not move its up-down, which steps from where it was.
        f.Find<Up_Down>("UpDown1")->stepUp();
        QCOMPARE(f.Find<QLineEdit>("Generator")->text(), QStringLiteral("6"));
    }

    // The two models name the relay functions differently but share the stored positions.
    // Switching may therefore change the wording and which controls are shown, yet must leave the
    // position, and with it the configuration, as it was.
    void model_switch_keeps_positions()
    {
        Editor_Fixture f;
        auto* relay = f.Find<QComboBox>("Edit_Out_Combo(0)");
        relay->setCurrentIndex(22);
        QCOMPARE(relay->currentText(), QStringLiteral("Close mains"));
        // Taken after the relay was changed, so that the chosen position is part of what must
        // survive the switch.
        const auto before = config::Encode_Editor(f.window->Editor().Values(), nullptr);
        // click() acts as the user does and emits clicked as well as toggled, so the test does not
        // depend on which of the two the window listens to.
        f.Find<QRadioButton>("Module_Option(0)")->click();
        QCOMPARE(f.window->ModuleTypeName(), QStringLiteral("Auto Start Module"));
        QCOMPARE(f.Text("Label55(0)"), QStringLiteral("ASM"));
        QCOMPARE(f.Text("Module_Label"), QStringLiteral("Auto Start Module"));
        QCOMPARE(relay->currentIndex(), 22);
        // Position 22 has no function in the auto start list and reads "Not used". It is kept all
        // the same, which is why "Close mains" can come back further down.
        QCOMPARE(relay->currentText(), QStringLiteral("Not used"));
        QVERIFY(f.Find<QWidget>("Mains_OV_HScroll")->isHidden());
        QVERIFY(f.Find<QWidget>("Start_Timers_HScroll(2)")->isHidden());
        QVERIFY(f.Find<QWidget>("time_min(1)")->isHidden());
        // Only some of the timers belong to the mains. This one must stay, so hiding the whole
        // group would be wrong.
        QVERIFY(!f.Find<QWidget>("Start_Timers_HScroll(3)")->isHidden());
        f.Find<QRadioButton>("Module_Option(1)")->click();
        QCOMPARE(relay->currentText(), QStringLiteral("Close mains"));
        QVERIFY(!f.Find<QWidget>("Mains_OV_HScroll")->isHidden());
        // Switching changed no stored value.
        QCOMPARE(config::Encode_Editor(f.window->Editor().Values(), nullptr), before);
    }

    // Samples one text from each kind of place that is translated: list entries, option captions,
    // labels and tool tips. Unit symbols such as °F are the same in both languages.
    void chinese_lists_and_captions()
    {
        Editor_Fixture f(i18n::Language::Chinese);
        QCOMPARE(f.Find<QComboBox>("Edit_Out_Combo(3)")->currentText(), QStringLiteral("公共报警输出"));
        QCOMPARE(f.Find<QComboBox>("Tem_unit_Combo")->itemText(1), QStringLiteral("°F"));
        QCOMPARE(f.Find<QRadioButton>("Module_Option(1)")->text(), QStringLiteral("带检测市电模块"));
        QCOMPARE(f.Text("Module_Label"), QStringLiteral("带检测市电模块"));
        QCOMPARE(f.Text("Hard_Threshold_Label(13)"), QStringLiteral("温度过高阈值"));
        QCOMPARE(f.Find<QWidget>("OPCurve_Command")->toolTip(), QStringLiteral("查看曲线"));
    }

    void load_then_save_gives_the_same_file()
    {
        Editor_Fixture f;
        // The auto start image is used although the window opens on the AMF model, so loading has
        // to switch the model as well as fill in values.
        config::ConfigImage image = config::Factory_Image(true);
        image.Set_Word(10, 250);
        image.Set_Word(config::Word::Module_Address, 9);
        image.Set_Word(config::Word::BA1In_Sender, 2);
        image.Set_Word(143 + 1, 5);
        const QString original = f.dir.filePath("controller.Kpl");
        QVERIFY(config::Write_Config_File(original, image, nullptr));
        // The prompter answers the file dialog with this name, so it must be set before the button
        // is clicked.
        f.prompter.file_name = original;
        f.Find<QPushButton>("Load_Command")->click();
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("controller.Kpl"));
        QCOMPARE(f.window->ModuleTypeName(), QStringLiteral("Auto Start Module"));
        // The module address in the file becomes the address of the session too. If only the label
        // followed, the window would go on talking to address 1 while showing 9.
        QCOMPARE(f.window->Session().Address(), 9);
        QCOMPARE(f.Text("Soft_ADDR_Label(1)"), QStringLiteral("9"));
        QCOMPARE(f.Find<QLineEdit>("Soft_ADDR_TextBox")->text(), QStringLiteral("9"));
        // The name has no extension on purpose: saving has to add ".Kpl", and the file is looked
        // for under that name below.
        const QString copy = f.dir.filePath("copy");
        f.prompter.file_name = copy;
        f.Find<QPushButton>("Save_Command")->click();
        // Byte for byte, so a word that was dropped, reordered or rounded between loading and
        // saving would show up. The original is known to exist, because writing it was verified.
        QCOMPARE(f.Read(copy + ".Kpl"), f.Read(original));
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("copy.Kpl"));
    }

    // An edited configuration is marked (title and "File loaded") and nothing replaces or drops it
    // without a question: Load from disk, Read from controller and Exit ask; Cancel loses nothing.
    void unsaved_changes_are_marked_and_asked_about()
    {
        Editor_Fixture f;
        FrmMain& w = *f.window;
        auto* bar = f.Find<QScrollBar>("Gens_OV_HScroll");
        // The starting position is remembered instead of written as a number, since going back to
        // exactly this value has to clear the mark later.
        const int kept = bar->value();
        QVERIFY(!w.windowTitle().startsWith(QStringLiteral("* ")));
        bar->setValue(kept + 5);
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("* ")));
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("Default (changed)"));

        const QString other = f.dir.filePath("other.Kpl");
        QVERIFY(config::Write_Config_File(other, config::Factory_Image(false), nullptr));
        f.prompter.file_name = other;
        for (const char* command : {"Load_Command", "Read_Command"}) {
            // Cleared in each round so that the count of 1 below means one question for this
            // command and not a total over both.
            f.prompter.asked.clear();
            f.prompter.answers = {false};  // Cancel: keep the edits
            f.Find<QPushButton>(QLatin1String(command))->click();
            QCOMPARE(f.prompter.asked.size(), 1);
            QVERIFY2(f.prompter.asked[0].startsWith(QStringLiteral("Unsaved changes|")), qPrintable(f.prompter.asked[0]));
            QCOMPARE(bar->value(), kept + 5);
        }
        f.prompter.answers = {false};
        QCloseEvent close;
        // sendEvent delivers the event at once and leaves it readable here. A QCloseEvent starts
        // out accepted, so finding it not accepted proves that the window refused to close.
        QApplication::sendEvent(&w, &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(f.prompter.asked.last().startsWith(QStringLiteral("Unsaved changes|")));

        // The same values again are nothing unsaved; a save keeps them under the file's name.
        bar->setValue(kept);
        // The mark comes from comparing the values with those last loaded or saved. A flag set on
        // the first edit would still say "changed" here.
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("Default"));
        bar->setValue(kept + 5);
        f.prompter.file_name = f.dir.filePath("edited.Kpl");
        f.Find<QPushButton>("Save_Command")->click();
        // Saving makes kept + 5 the new unmarked state and gives the configuration the name of the
        // file.
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("edited.Kpl"));
        QVERIFY(!w.windowTitle().startsWith(QStringLiteral("* ")));
        // Agreeing to lose the edits loads the other file.
        bar->setValue(kept);
        // Since the save, kept + 5 is the unmarked value, so going back to kept counts as an edit
        // again and brings up the question. This time it is answered with yes.
        f.prompter.answers = {true};
        f.prompter.file_name = other;
        f.Find<QPushButton>("Load_Command")->click();
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("other.Kpl"));
    }

    // A bar takes the keyboard: arrows move it, a typed number (Enter) sets it in its label's unit
    // and reaches the editor's model; a value outside the bar's range is refused with the range,
    // Escape drops what was typed.
    void a_typed_value_reaches_the_editor()
    {
        Editor_Fixture f;
        FrmMain& w = *f.window;
        // Keyboard focus is given only to a visible widget in the active window, so the window is
        // shown and activated here, which the other tests do without.
        w.show();
        QApplication::setActiveWindow(&w);
        auto* timer = f.Find<QScrollBar>("Start_Timers_HScroll(0)");
        QVERIFY(timer->focusPolicy() & Qt::TabFocus);
        // Gives back false instead of using QVERIFY inside, because QVERIFY leaves the function it
        // stands in: it would end this helper and not the test. The callers wrap the result in
        // QVERIFY.
        const auto type = [&](QScrollBar* bar, const QString& text, Qt::Key end) {
            // The bar's page in front, as the user has it when typing.
            for (QWidget* w = bar; w->parentWidget(); w = w->parentWidget())
                if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
            bar->setFocus();
            // The first character goes to the bar, which opens the entry field in answer to it;
            // the rest goes to that field. For "10" the bar receives the 1 and the field the 0, so
            // the first character must not be lost on the way.
            QTest::keyClick(bar, text.at(0).toLatin1());
            auto* typed = bar->parentWidget()->findChild<QLineEdit*>("Typed_Value");
            if (!typed) return false;
            QTest::keyClicks(typed, text.mid(1));
            QTest::keyClick(typed, end);
            return true;
        };
        QVERIFY(type(timer, "10", Qt::Key_Return));
        QCOMPARE(timer->value(), 10);
        // The expected label text is built from the rule of this bar, so the test follows the
        // rule's own wording and unit.
        const editor::Bar_Rule& rule = *editor::Bar_Rule_Of(0);  // the mains-normal delay, Start_Timers_HScroll(0)
        QCOMPARE(f.Text("Start_Timers(0)"), editor::Scroll_Label_Text(rule, 10));
        QCOMPARE(w.Editor().Values().word[0], 10);
        // The arrow key moves the bar from 10 to 11. That value is also what the refused entry and
        // the Escape below must leave in place.
        QTest::keyClick(timer, Qt::Key_Right);
        QCOMPARE(timer->value(), 11);

        // Earlier prompts are dropped so that the refusal can be counted as exactly one message.
        f.prompter.asked.clear();
        QVERIFY(type(timer, "99999", Qt::Key_Return));
        QCOMPARE(timer->value(), 11);
        QCOMPARE(f.prompter.asked.size(), 1);
        QVERIFY2(f.prompter.asked[0].contains(QStringLiteral("is not a value of %1").arg(timer->minimum())),
                 qPrintable(f.prompter.asked[0]));
        QVERIFY(type(timer, "5", Qt::Key_Escape));
        QCOMPARE(timer->value(), 11);

        // Tenths where the label shows tenths: "52.5" Hz on the frequency bar.
        auto* frequency = f.Find<QScrollBar>("Gen_OF_Hscroll");
        QVERIFY(type(frequency, "57.5", Qt::Key_Return));
        // The number is typed in the unit of the label and stored in tenths: 57.5 becomes 575.
        // Taking it as whole bar steps would lose the fraction.
        QCOMPARE(frequency->value(), 575);
    }

    void file_problems_are_reported_and_lose_nothing()
    {
        Editor_Fixture f;
        // Taken before the failed load, so that a load that stops halfway through would be noticed
        // as a difference.
        const auto before = config::Encode_Editor(f.window->Editor().Values(), nullptr);
        const QString wrong = f.dir.filePath("wrong.Kpl");
        QFile file(wrong);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("NOTAKPLFILE");
        // Closing writes out the buffered bytes; the window opens the same file by its name right
        // afterwards.
        file.close();
        f.prompter.file_name = wrong;
        f.Find<QPushButton>("Load_Command")->click();
        QCOMPARE(f.prompter.asked.last(), QStringLiteral("Error|Load in the mistake doCument!      "));
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("Default"));
        QCOMPARE(config::Encode_Editor(f.window->Editor().Values(), nullptr), before);

        // A stored value the editor cannot hold is named; the rest loads.
        config::ConfigImage image = config::Factory_Image(false);
        // Word 11 gets a value its bar cannot hold and word 12 one that it can, so a single file
        // shows both the report and the loading of the rest.
        image.Set_Word(11, 5);
        image.Set_Word(12, 600);
        const QString odd = f.dir.filePath("odd.Kpl");
        QVERIFY(config::Write_Config_File(odd, image, nullptr));
        f.prompter.file_name = odd;
        f.Find<QPushButton>("Load_Command")->click();
        QVERIFY(f.prompter.asked.last().contains(QStringLiteral("Generator Under Volts: 5")));
        QCOMPARE(f.Find<QScrollBar>("Gen_OF_Hscroll")->value(), 600);
        // The bar for word 11 stands at 196 and not at the 5 from the file: a refused value is not
        // squeezed to the nearest limit without a word.
        QCOMPARE(f.Find<QScrollBar>("Gens_LV_HScroll")->value(), 196);

        // Saving where the file cannot be written says so and keeps the label.
        f.prompter.file_name = f.dir.filePath("no/such/folder/x.Kpl");
        f.Find<QPushButton>("Save_Command")->click();
        QVERIFY(f.prompter.asked.last().startsWith(QStringLiteral("Error|The configuration was not saved.")));
        // The label still names the file loaded just before. Taking on the new name would claim
        // that a file exists which was not written.
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("odd.Kpl"));
    }

    void chinese_messages_are_chinese_to_the_last_line()
    {
        Editor_Fixture f(i18n::Language::Chinese);
        f.prompter.file_name = f.dir.filePath("no/such/folder/x.Kpl");
        f.Find<QPushButton>("Save_Command")->click();
        QVERIFY2(f.prompter.asked.last().contains(QString::fromUtf8("无法写入")), qPrintable(f.prompter.asked.last()));
        // A field too large for a word, named with the editor's Chinese label.
        QByteArray text = config::SaveConfigVal1(config::Factory_Image(false));
        // Overwrites five characters with five others, starting at offset 10 + 5 * 10 = 60, so the
        // length of the text and the place of the fields after it stay the same. 99999 is above
        // 65535, the largest value of a 16-bit word, so the range message is reached and not the
        // one for a malformed file.
        text.replace(10 + 5 * 10, 5, "99999");
        const QString big = f.dir.filePath("big.Kpl");
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        f.prompter.file_name = big;
        f.Find<QPushButton>("Load_Command")->click();
        QVERIFY2(f.prompter.asked.last().contains(QString::fromUtf8("超出配置字范围")), qPrintable(f.prompter.asked.last()));
        QCOMPARE(f.Find<QPushButton>("TemFuelCurve_Command")->text(), QString::fromUtf8("曲线..."));
    }
};

// Supplies main with a QApplication, which widgets need before they are created. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(Tst_Editor_Window)
#include "tst_editor_window.moc"
