// The main window's connection to a module: the simulator on a pseudo-terminal, or a silent port.
#include "common/Simulated_Module.h"
#include "i18n/Language.h"
#include "link/Qt_Serial_Port.h"
#include "monitor/Poll_Cycle.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"
#include "ui/Config_Editor.h"
#include "ui/FrmMain.h"
#include "ui/Indicators.h"
#include "ui/Remote_Controller.h"
#include "ui/Remote_Instrumentation_Page.h"
#include "ui/Up_Down.h"

#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace ui;

namespace {
// The connection tests open the window at engineer level on a given port.
struct Window_Fixture : Main_Window_Fixture {
    FrmMain& Open(comlink::Serial_Port& port, const QStringList& ports, i18n::Language Language = i18n::Language::English,
                  int reply_window_ms = comlink::Conversation::Default_Reply_Window_Ms)
    {
        return Main_Window_Fixture::Open(3, Language, ports, &port, reply_window_ms);
    }
};

}  // namespace

namespace {
// The Remote page, once its connection sequence has run (the replies drive it).
// The Remote page, once its module is identified and the poll at rest (a busy machine may need a
// second try of the identification).
void Show_Remote(FrmMain& w)
{
    w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(w.Live().identified && !w.Session().Busy(), 20000);
}
}  // namespace

class Tst_Connection : public QObject {
    Q_OBJECT
private slots:
    void remote_page_identifies_an_auto_start_module()
    {
        Simulated_Module module(sim::Model::Auto_Start);
        comlink::Qt_Serial_Port port;
        Window_Fixture f;
        FrmMain& w = f.Open(port, {module.Path()});
        QVERIFY(!port.Is_Open());
        QVERIFY(!f.Find<QPushButton>("Remote_Command(0)")->isEnabled());

        Show_Remote(w);
        QVERIFY(port.Is_Open());
        QVERIFY(!w.Live().link_lost);
        QCOMPARE(w.ModuleTypeName(), QStringLiteral("Auto Start Module"));
        QCOMPARE(f.Find<QLabel>("ModInf_Type_Label")->text(), QStringLiteral("Auto Start Module"));
        QCOMPARE(f.Find<QLabel>("ModInf_Ver_Label")->text(), QStringLiteral("V1.35"));
        QCOMPARE(f.Find<QLabel>("ModInf_Date_Label")->text(), QStringLiteral("2008-12-25"));
        QCOMPARE(f.Find<QLabel>("Label55(0)")->text(), QStringLiteral("ASM"));
        QCOMPARE(f.Find<QLabel>("Input_Label(1)")->text(), QStringLiteral("Temperature warning input"));
        QCOMPARE(f.Find<QLabel>("Out_Label(4)")->text(), QStringLiteral("Common alarm"));
        QVERIFY(f.Find<QPushButton>("Remote_Command(8)")->isEnabled());
        QVERIFY(f.Find<QPushButton>("Change_LN_Command(1)")->isEnabled());
        QVERIFY(!f.Shown("MAINS_ULN_Label(0)"));  // no mains on the auto-start model
        QVERIFY(!f.Shown("Mains_Close_led") && !f.Shown("Label57(1)"));  // nor its mains close relay
        QVERIFY(!f.Shown("Test_Lamp(0)"));
        QVERIFY(f.Shown("GENS_ULN_Label(2)"));      // three phases
        QVERIFY(!f.Shown("BA1_Label"));             // sensor 1 not used
        QVERIFY(f.Shown("BA3_Label"));
        QCOMPARE(f.Find<QLabel>("BA3_Unit_Label")->text(), QStringLiteral("V"));
        QCOMPARE(w.Live().display.BA3_Type, 2);
        QVERIFY(w.Remote().Sample_Timer.Is_Active() && w.Remote().PCTime_Timer.isActive() && w.Remote().Alarms_Timer.isActive());
        QVERIFY(f.prompter.asked.isEmpty());

        // The remote buttons record coils for this model: "Test_Run on load" is coil 4.
        f.Find<QPushButton>("Remote_Command(5)")->click();
        QCOMPARE(w.Session().Pending_Command(), 5);

        w.SSTab1->setCurrentIndex(FrmMain::Config_Manager_Tab);
        QVERIFY(!port.Is_Open());
        QVERIFY(!w.Remote().Sample_Timer.Is_Active() && !w.Remote().PCTime_Timer.isActive() && !w.Remote().Alarms_Timer.isActive());
    }

    void single_phase_amf_module_in_chinese()
    {
        Simulated_Module module(sim::Model::Amf);
        config::ConfigImage image = module.model.Image();
        image.Set_Word(config::Word::AC_System, 2);
        image.Set_Word(config::Word::Relay_Output_Function_1, 23);
        module.model.Set_Image(image);
        comlink::Qt_Serial_Port port;
        Window_Fixture f;
        FrmMain& w = f.Open(port, {module.Path()}, i18n::Language::Chinese);
        Show_Remote(w);
        QCOMPARE(f.Find<QLabel>("ModInf_Type_Label")->text(), QStringLiteral("市电检测自起动模块"));
        QCOMPARE(f.Find<QLabel>("Out_Label(1)")->text(), QStringLiteral("未使用"));
        QVERIFY(f.Shown("MAINS_ULN_Label(0)"));
        QVERIFY(f.Shown("Mains_Close_led") && f.Shown("Label57(1)"));
        QVERIFY(!f.Shown("MAINS_ULN_Label(1)"));
        QVERIFY(!f.Shown("GENS_ULN_Label(2)"));
        QVERIFY(!f.Shown("Change_LN_Command(0)") && !f.Shown("Change_LN_Command(1)"));
        f.Find<QPushButton>("Remote_Command(5)")->click();
        QCOMPARE(w.Session().Pending_Command(), 6);
    }

    // A port named on the command line that cannot be opened stays listed and chosen, with the
    // reason said: the tool never talks on a port the user did not choose.
    void a_named_port_that_cannot_be_opened_stays_chosen()
    {
        Simulated_Module module(sim::Model::Amf);
        comlink::Qt_Serial_Port port;
        Window_Fixture f;
        const QString missing = QStringLiteral("/nonexistent/kpl-port");
        f.named_ports = {missing};
        f.Open(port, {missing, module.Path()});
        auto* ports = f.Find<QComboBox>("COM_Combo");
        QCOMPARE(ports->count(), 2);
        QCOMPARE(ports->currentIndex(), 0);
        QVERIFY(ports->currentText().startsWith(missing));
        QCOMPARE(f.prompter.asked.size(), 1);
        QVERIFY2(f.prompter.asked[0].endsWith(missing + " does not exist."), qPrintable(f.prompter.asked[0]));
        QVERIFY(!port.Is_Open());
        QVERIFY(port.Device() == missing);
    }

    void silent_port_disables_commands_without_a_message()
    {
        Fake_Serial_Port port;
        Window_Fixture f;
        FrmMain& w = f.Open(port, {"silent"}, i18n::Language::English, 50);
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        QTRY_VERIFY(w.Live().link_lost && !w.Session().Busy());  // nobody answers: the first try has failed
        QVERIFY(port.Is_Open());
        QVERIFY(w.Live().link_lost);
        QVERIFY(!f.Find<QPushButton>("Remote_Command(0)")->isEnabled());
        QVERIFY(!f.Find<QPushButton>("Change_LN_Command(1)")->isEnabled());
        QVERIFY(w.Remote().Sample_Timer.Is_Active());
        QVERIFY(!w.Remote().Alarms_Timer.isActive());
        QVERIFY(f.prompter.asked.isEmpty());
        // The page says at once where nothing answers, why, and what finds the controllers, in room
        // that does not widen the window.
        QLabel* link = f.Find<QLabel>("Link_State_Label");
        QTRY_COMPARE(link->text(), QStringLiteral("no reply from address 1 on silent (the identification read: no reply "
                                                  "within 50 ms). Scan finds the controllers on this line."));
        QCOMPARE(link->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        // Which port and address the page shows is in its frame's title.
        QCOMPARE(f.Find<QGroupBox>("Hint_Frame")->title(), QStringLiteral("silent · address 1"));
        // Every tick tries again, silently.
        const int before = port.written.size();
        QTRY_VERIFY_WITH_TIMEOUT(port.written.size() > before, 3000);
        QVERIFY(f.prompter.asked.isEmpty());
    }

    void an_operator_lands_on_a_live_panel_and_commands_need_the_module()
    {
        Simulated_Module module(sim::Model::Amf);
        module.transport.Set_Silent(true);
        comlink::Qt_Serial_Port port;
        Main_Window_Fixture f;
        FrmMain& w = f.Open(1, i18n::Language::English, {module.Path()}, &port, 100);
        QSignalSpy written(&w.Session(), &monitor::Poll_Cycle::Command_Written);
        QSignalSpy polled(&w.Session(), &monitor::Poll_Cycle::Polled);
        // Not identified: the panel's commands are off, and a press keeps nothing.
        QCOMPARE(w.SSTab1->currentIndex(), int(FrmMain::Remote_Tab));
        QVERIFY(w.Remote().Sample_Timer.Is_Active());
        QVERIFY(!f.Find<QPushButton>("Remote_Command(0)")->isEnabled());
        f.Find<QPushButton>("Remote_Command(0)")->click();
        QVERIFY(!w.Session().Queue_Command(1));
        QCOMPARE(w.Session().Pending_Command(), 0);
        // The module answers: the page polls by itself, within two seconds, and nothing is sent.
        module.transport.Set_Silent(false);
        // (A tick sent while it was still silent may end lost: the link is up by the next one.)
        QTRY_VERIFY_WITH_TIMEOUT(polled.size() >= 1 && !w.Live().link_lost, 3000);
        QVERIFY(f.Find<QPushButton>("Remote_Command(0)")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(polled.size() >= 2, 2000);
        QVERIFY(written.isEmpty());
    }

    void a_command_waits_for_the_link_then_is_given_up()
    {
        Simulated_Module module(sim::Model::Amf);
        comlink::Qt_Serial_Port port;
        Window_Fixture f;
        FrmMain& w = f.Open(port, {module.Path()}, i18n::Language::English, 100);
        // A tick waits out its replies' line time, some 90 ms, even on this simulator, which answers at once.
        w.Remote().Sample_Timer.Set_Interval(200);
        Show_Remote(w);
        w.Session().Set_Command_Expiry(1500);  // stands for the ten seconds
        QSignalSpy written(&w.Session(), &monitor::Poll_Cycle::Command_Written);
        QSignalSpy lost(&w.Session(), &monitor::Poll_Cycle::Link_Lost_Changed);
        QLabel* pending = f.Find<QLabel>("Pending_Command_Label");

        // A short outage: the old readings stay, greyed; a command is shown as pending with a way to
        // cancel it, and sent after the reconnect.
        QLabel* frequency = f.Find<QLabel>("MAINS_Freq_Label");
        // A poll went through (the identification first: several reads, slow on a busy machine).
        QTRY_VERIFY_WITH_TIMEOUT(frequency->text() != "---", 20000);
        const QString last_frequency = frequency->text();
        QVERIFY(frequency->isEnabled());
        const QString own_style = frequency->styleSheet();
        module.transport.Set_Silent(true);
        QVERIFY(lost.wait(3000));
        QVERIFY(!frequency->isEnabled());
        QCOMPARE(frequency->text(), last_frequency);
        // Greyed by a style of its own, as a label's colours outrank the disabled look; the strip says
        // since when the readings are old.
        QVERIFY2(frequency->styleSheet().endsWith("color: #9a9a9a;"), qPrintable(frequency->styleSheet()));
        QVERIFY(f.Find<QLabel>("Link_State_Label")->text().startsWith("link lost: the readings shown are from "));
        QVERIFY(!f.Find<Lamp>("Test_Misc_Lamp(5)")->isEnabled());  // the alarm lamp: faded, not current
        f.Find<QPushButton>("Remote_Command(0)")->click();
        QVERIFY(f.Shown("Pending_Command_Label") && f.Shown("Cancel_Command_Button"));
        QVERIFY(pending->text().startsWith(f.Find<QPushButton>("Remote_Command(0)")->text() + " waits for the link"));
        module.transport.Set_Silent(false);
        QVERIFY(written.wait(3000));
        QVERIFY(!f.Shown("Pending_Command_Label"));
        QTRY_VERIFY(frequency->isEnabled());
        QCOMPARE(frequency->styleSheet(), own_style);
        QVERIFY(f.Find<Lamp>("Test_Misc_Lamp(5)")->isEnabled());
        QCOMPARE(f.Find<QLabel>("Link_State_Label")->text(), QStringLiteral("link back"));

        // A long one: given up, said beside the link state, and never sent after the link is back.
        module.transport.Set_Silent(true);
        QVERIFY(lost.wait(3000));
        f.Find<QPushButton>("Remote_Command(0)")->click();
        QSignalSpy expired(&w.Session(), &monitor::Poll_Cycle::Command_Expired);
        QVERIFY(expired.wait(4000));
        QVERIFY(pending->text().contains("was not sent: the link did not come back"));
        QVERIFY(!f.Shown("Cancel_Command_Button"));
        written.clear();
        module.transport.Set_Silent(false);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Live().link_lost, 3000);
        QSignalSpy polled(&w.Session(), &monitor::Poll_Cycle::Polled);
        QTRY_VERIFY_WITH_TIMEOUT(polled.size() >= 2, 3000);
        QVERIFY(written.isEmpty());

        // Cancel drops a waiting command.
        module.transport.Set_Silent(true);
        QVERIFY(lost.wait(3000));
        f.Find<QPushButton>("Remote_Command(1)")->click();
        f.Find<QPushButton>("Cancel_Command_Button")->click();
        QCOMPARE(w.Session().Pending_Command(), 0);
        QVERIFY(!f.Shown("Cancel_Command_Button"));
    }

    void read_from_controller_retries_and_cancels()
    {
        Fake_Serial_Port port;
        Window_Fixture f;
        FrmMain& w = f.Open(port, {"silent"}, i18n::Language::English, 50);
        const auto before = config::Encode_Editor(w.Editor().Values(), nullptr);
        f.prompter.answers = {true, false};
        f.Find<QPushButton>("Read_Command")->click();
        // The message says why, as the command line does.
        QTRY_COMPARE(f.prompter.asked, QStringList(2, "Read the config error|Communication failure!\nno reply within 50 ms"));
        QTRY_VERIFY(!port.Is_Open());
        QCOMPARE(config::Encode_Editor(w.Editor().Values(), nullptr), before);
        QCOMPARE(f.Find<QLabel>("FileLoad_Label")->text(), QStringLiteral("Default"));
        QVERIFY(!port.Is_Open());
    }

    void read_from_controller_decodes_into_the_editor()
    {
        Simulated_Module module(sim::Model::Auto_Start);
        config::ConfigImage image = module.model.Image();
        image.Set_Word(10, 250);  // generator over volts
        image.Set_Word(config::Word::Module_Address, 1);
        module.model.Set_Image(image);
        comlink::Qt_Serial_Port port;
        Window_Fixture f;
        FrmMain& w = f.Open(port, {module.Path()}, i18n::Language::Chinese);
        QCOMPARE(w.ModuleTypeName(), QStringLiteral("AMF Module"));
        f.Find<QPushButton>("Read_Command")->click();
        QTRY_COMPARE(f.prompter.asked.size(), 1);
        QCOMPARE(config::Encode_Editor(w.Editor().Values(), nullptr), image);
        QCOMPARE(w.ModuleTypeName(), QStringLiteral("Auto Start Module"));
        QCOMPARE(f.Find<QLabel>("Gens_OV_Label")->text(), QStringLiteral("250V"));
        QCOMPARE(f.prompter.asked, QStringList{QStringLiteral("完成|     读配置完成！     \n")});
        QCOMPARE(f.Find<QLabel>("FileLoad_Label")->text(), QStringLiteral("模块当前配置"));
        QVERIFY(!port.Is_Open());
    }

    void address_field_and_clock()
    {
        Fake_Serial_Port port;
        Window_Fixture f;
        FrmMain& w = f.Open(port, {});
        auto* field = f.Find<QLineEdit>("Soft_ADDR_TextBox");
        const auto leave_with = [&](const QString& text) {
            field->setText(text);
            emit field->editingFinished();
        };
        leave_with("300");
        QCOMPARE(field->text(), QStringLiteral("254"));
        QCOMPARE(w.Session().Address(), 254);
        QCOMPARE(f.Find<Up_Down>("Soft_ADDR_UpDown")->value(), 254);
        leave_with("abc");
        QCOMPARE(field->text(), QStringLiteral("1"));
        leave_with("17x");
        QCOMPARE(w.Session().Address(), 17);
        f.Find<Up_Down>("Soft_ADDR_UpDown")->stepUp();
        QCOMPARE(field->text(), QStringLiteral("18"));
        QCOMPARE(w.Session().Address(), 18);
        // The editor's "Current" (and "Setting" with it) and the status strip always agree.
        QCOMPARE(f.Find<QScrollBar>("Soft_Addr_HScroll(0)")->value(), 18);
        QCOMPARE(f.Find<QLabel>("Soft_ADDR_Label(0)")->text(), QStringLiteral("18"));
        QCOMPARE(f.Find<QScrollBar>("Soft_Addr_HScroll(1)")->value(), 18);
        f.Find<QScrollBar>("Soft_Addr_HScroll(0)")->setValue(42);
        QCOMPARE(w.Session().Address(), 42);
        QCOMPARE(field->text(), QStringLiteral("42"));
        QCOMPARE(f.Find<Up_Down>("Soft_ADDR_UpDown")->value(), 42);

        w.Pc_Clock = [] { return QDateTime(QDate(2009, 6, 5), QTime(8, 3, 4)); };
        w.Remote().PCTime_Timer.setInterval(1);
        w.Remote().PCTime_Timer.start();
        QTRY_COMPARE(f.Find<QLabel>("PCDate_Label")->text(), QStringLiteral("2009-06-05"));
        QCOMPARE(f.Find<QLabel>("PCTime_Label")->text(), QStringLiteral("08:03:04"));
    }

    void voltage_switches_toggle()
    {
        Fake_Serial_Port port;
        Window_Fixture f;
        f.Open(port, {});
        auto* button = f.Find<QPushButton>("Change_LN_Command(1)");
        button->setEnabled(true);
        button->click();
        QCOMPARE(button->text(), QStringLiteral("L-N"));
        QCOMPARE(f.Find<QLabel>("Test_LN_Label(1)")->text(), QStringLiteral("L-L"));
        button->click();
        QCOMPARE(button->text(), QStringLiteral("L-L"));
        QCOMPARE(f.Find<QLabel>("Test_LN_Label(1)")->text(), QStringLiteral("L-N"));
    }

    // The poll does not ask Retry/Cancel: a command the module does not confirm is said once.
    void an_unconfirmed_command_is_said()
    {
        Window_Fixture f;
        sim::Controller_Model model(sim::Model::Amf, 1);
        f.fake_port.respond = [&](const QByteArray& frame) {
            if (static_cast<uint8_t>(frame[1]) == comlink::Function::Write_Single_Coil) return;  // no echo
            if (const std::optional<QByteArray> reply = model.Handle(frame)) f.fake_port.Deliver_Later(*reply, 1);
        };
        FrmMain& w = f.Open(f.fake_port, {"fake"}, i18n::Language::English, 100);
        Show_Remote(w);
        QVERIFY(w.Session().Module_Found());
        f.Find<QPushButton>("Remote_Command(0)")->click();  // Start
        QTRY_COMPARE(f.prompter.asked.size(), 1);
        QVERIFY2(f.prompter.asked[0].startsWith("Write error|The module did not confirm the command"), qPrintable(f.prompter.asked[0]));
    }
};

QTEST_MAIN(Tst_Connection)
#include "tst_connection.moc"
