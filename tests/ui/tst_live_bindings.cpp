// The window's binding of reading and indicator keys to its controls: every name bound is a control
// of the pages that show live values, the labels say what the decoder of the original window said,
// and the indicators are drawn in their colours.
#include "Reference_Decoder.h"
#include "config/Config_Layout.h"
#include "i18n/Chinese_Captions.h"
#include "i18n/Language.h"
#include "link/FrameCodec.h"
#include "monitor/Live_Report.h"
#include "monitor/Status_Display.h"
#include "ui/Edit_Config_Page.h"
#include "ui/Live_Bindings.h"
#include "ui/Remote_Instrumentation_Page.h"

#include <QRandomGenerator>
#include "common/Coil_Reply.h"

#include <QTest>

using namespace monitor;
using namespace ui;


class Tst_Live_Bindings : public QObject {
    Q_OBJECT
private slots:
    // A name the window does not hold would be passed over without a word when drawing.
    void every_bound_name_is_a_control_of_the_live_pages()
    {
        Remote_Instrumentation_Page remote(i18n::Language::English);
        Edit_Config_Page editor;
        for (const QString& name : Bound_Control_Names())
            QVERIFY2(remote.findChild<QWidget*>(name) || editor.findChild<QWidget*>(name), qPrintable(name));
    }

    void window_labels_match_the_old_decoder()
    {
        // Replies of random registers (with the module's 65535, packed and unpacked digits among them)
        // under every unit, voltage mode and sensor kind: every label text as before, in both models.
        QRandomGenerator random(20261213);
        const int specials[] = {0, 1, 9, 10, 99, 100, 415, 912, 999, 1000, 0x1234, 0x5634, 0x00A1, 0x9999, 65534, 65535};
        int compared = 0;
        for (int round = 0; round < 300; ++round) {
            const bool auto_start = round % 2 == 0;
            const int count = auto_start ? 24 : 28;
            QByteArray body(3 + 2 * count, '\0');
            for (int r = 0; r < count; ++r) {
                const int v = random.bounded(3) == 0 ? specials[random.bounded(int(std::size(specials)))]
                                                     : int(random.bounded(65536));
                body[3 + 2 * r] = char(v >> 8);
                body[4 + 2 * r] = char(v & 0xFF);
            }
            Display_Options o;
            o.temperature_unit = random.bounded(2);
            o.pressure_unit = int(random.bounded(5)) - 1;
            o.mains_line_to_neutral = random.bounded(2);
            o.gens_line_to_neutral = random.bounded(2);
            o.BA1_Type = random.bounded(7);
            o.BA2_Type = random.bounded(7);
            o.BA3_Type = random.bounded(5);
            const Label_Texts typed = Window_Labels(Decode_Readings(body, auto_start, o));
            const Label_Texts old = reference::Labels(body, auto_start, o);
            QCOMPARE(typed, old);
            compared += int(old.size());
        }
        QVERIFY(compared > 300 * 20);  // every reply compared a panel full of labels
    }

    // What `kpl`, the report and MQTT call an indicator is what the window's label beside it reads.
    void indicator_names_are_the_window_captions()
    {
        const std::pair<const char*, const char*> captions[] = {
            {"auto_mode", "Test_Misc_Label(0)"}, {"manual_mode", "Test_Misc_Label(1)"}, {"manual_start", "Test_Misc_Label(3)"},
            {"remote_start", "Test_Misc_Label(4)"}, {"alarm", "Test_Misc_Label(5)"}, {"input_1", "Input_Label(1)"},
            {"input_6", "Input_Label(6)"}, {"emergency_stop_input", "Input_Label(7)"}, {"mains_closed_input", "Input_Label(8)"},
            {"fuel_relay", "Label57(4)"}, {"start_relay", "Label57(5)"}, {"generator_close_relay", "Label57(0)"},
            {"mains_close_relay", "Label57(1)"}};
        for (const i18n::Language language : {i18n::Language::English, i18n::Language::Chinese}) {
            State_Lists lists;
            Live_State state;
            state.identified = true;
            const Status_View v = Decode_Status(Coil_Reply({}), language, false, lists);
            state.indicators = v.indicators;
            state.alarm = v.alarm;
            const Live_Report report = Describe_Live_State(state, language);
            for (const auto& [key, control] : captions) {
                const auto it = std::find_if(report.indicators.begin(), report.indicators.end(),
                                             [&](const Reported_Indicator& i) { return i.key == QLatin1String(key); });
                QVERIFY2(it != report.indicators.end(), key);
                const QString caption = i18n::Is_Chinese(language) ? i18n::Chinese_Caption(QLatin1String(control))
                                                                   : i18n::English_Caption(QLatin1String(control));
                QCOMPARE(it->name, caption.trimmed());
            }
            // So are the crank-disconnect sources' names what their boxes in the editor read.
            for (const config::Crank_Source& source : config::Crank_Sources) {
                const QString box = QStringLiteral("hide_Check(%1)").arg(source.box);
                QCOMPARE(config::Crank_Source_Name(source, language),
                         (i18n::Is_Chinese(language) ? i18n::Chinese_Caption(box) : i18n::English_Caption(box)).trimmed());
            }
        }
    }

    void indicators_are_drawn_in_their_colours()
    {
        State_Lists lists;
        const Status_View v = Decode_Status(Coil_Reply({0, 18, 38, 44, 42, 50}), i18n::Language::English, false, lists);
        // The window draws them: lamps green, LEDs yellow, contacts as strokes, the alarm lamp blinking.
        Indicator_Looks looks = Window_Looks(v.indicators, v.alarm, true);
        QCOMPARE(looks.colours["Test_Misc_Lamp(5)"], Colour::Red);
        QVERIFY(!looks.visible["NORMAL_Label"]);
        QCOMPARE(looks.colours["Test_Misc_Lamp(0)"], Colour::Green);
        QCOMPARE(looks.colours["Test_Misc_Lamp(1)"], Colour::White);
        QCOMPARE(looks.colours["Test_Lamp(1)"], Colour::White);
        QVERIFY(looks.visible["Line3(6)"] && !looks.visible["Line4(6)"]);
        QVERIFY(looks.visible["Line4(0)"] && !looks.visible["Line3(0)"]);
        QCOMPARE(looks.colours["fuel_out_LED"], Colour::Yellow);
        QCOMPARE(looks.colours["OUT1_LED"], Colour::Button_Face);
        QCOMPARE(Window_Looks(v.indicators, v.alarm, false).colours["Test_Misc_Lamp(5)"], Colour::White);
        const Status_View calm = Decode_Status(Coil_Reply({}), i18n::Language::English, false, lists);
        looks = Window_Looks(calm.indicators, calm.alarm, false);
        QCOMPARE(looks.colours["Test_Misc_Lamp(5)"], Colour::White);
        QVERIFY(looks.visible["NORMAL_Label"]);
    }
};

QTEST_MAIN(Tst_Live_Bindings)
#include "tst_live_bindings.moc"
