// The poll against the simulator: live values, remote commands, alarms and counter settings.
#include "common/Simulated_Module.h"
#include "i18n/Language.h"
#include "journal/Journal.h"
#include "ui/Remote_Controller.h"
#include "ui/Indicators.h"
#include "ui/Remote_Instrumentation_Page.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace ui;

namespace {
// Copies the texts out so that a test can use contains; inside a QTRY macro the list is read
// afresh at each attempt, as polling may have refilled it.
QStringList Items(QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}
}  // namespace

// Each test calls Start for a window joined to a simulated controller, clicks as a user would, and
// waits with the QTRY macros until polling has brought the change back to the screen. Those macros
// run the event loop; a plain QCOMPARE does not wait and suits values that are already settled.
class Tst_Poll : public QObject {
    Q_OBJECT

    std::unique_ptr<Simulated_Window> setup;
    // This pointer and model look into setup, which owns both objects. They are valid from Start
    // until cleanup resets setup, so a test must not use them before calling Start.
    Main_Window_Fixture* f = nullptr;
    sim::Controller_Model* model = nullptr;

    FrmMain& Start(sim::Model kind, i18n::Language Language = i18n::Language::English)
    {
        setup = std::make_unique<Simulated_Window>(kind);
        f = &setup->f;
        model = &setup->module.model;
        // A short reply window keeps the one-second wait of every write short.
        FrmMain& w = setup->Open(3, Language, 150);
        // Short intervals let several polls fit into the waits of the tests. They are set before
        // the Remote page is selected, since showing that page starts the polling.
        w.Remote().Sample_Timer.Set_Interval(100);
        w.Remote().Alarms_Timer.setInterval(50);
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        return w;
    }

    // The journal's entries of an action: "stage value result", value being the command or the new counter.
    QStringList Journaled(const QString& action) const
    {
        // The journal is opened anew from the fixture's folder on each call, so a waiting macro
        // can call this repeatedly and see entries as they are added.
        QStringList found;
        for (const QJsonObject& e : journal::Journal(f->dir.path()).Entries()) {
            if (e["action"].toString() != action) continue;
            const QJsonObject values = e["values"].toObject();
            // A command entry carries "command", a counter or clock entry "new", so one helper
            // serves both. An entry written beforehand has no result, which leaves a trailing
            // blank: "before start ".
            found << e["stage"].toString() + ' ' + (values.contains("command") ? values["command"] : values["new"]).toString() +
                         ' ' + e["result"].toString();
        }
        return found;
    }

private slots:
    // Qt Test calls this after each test function, a failed one included, so no window or
    // simulator keeps running into the next test.
    void cleanup() { setup.reset(); }

    void live_values_and_commands_on_an_amf_module()
    {
        FrmMain& w = Start(sim::Model::Amf);
        // Two characters are compared, so a reading such as 50.1 passes too. Once the mains
        // frequency is shown, the first readings have arrived and the next lines need no wait.
        QTRY_COMPARE_WITH_TIMEOUT(f->Text("MAINS_Freq_Label").left(2), QStringLiteral("50"), 3000);
        QCOMPARE(f->Text("GENS_Freq_Label"), QStringLiteral("0.0"));
        QVERIFY(f->Text("Label17").startsWith(QStringLiteral("20")));
        QVERIFY(f->Shown("NORMAL_Label"));
        QTRY_VERIFY(Items(f->Find<QListWidget>("MAINS_State_List")).contains("Mains closed"));

        f->Find<QPushButton>("Remote_Command(0)")->click();  // Start
        // The engine has to be cranked and run up before the frequency appears, hence a longer
        // wait than for the mains.
        QTRY_COMPARE_WITH_TIMEOUT(f->Text("GENS_Freq_Label").left(2), QStringLiteral("50"), 6000);
        QTRY_VERIFY(Items(f->Find<QListWidget>("GENS_State_List")).contains("Crank success"));
        QCOMPARE(f->Find<Lamp>("Test_Lamp(2)")->Colour(), Colours::Green);

        // One button serves both directions. Its caption, the simulator's coil 60 and the warning
        // list must agree before it is clicked again, so that the second click is the release and
        // not a repeat.
        f->Find<QPushButton>("Remote_Command(6)")->click();  // Inhibit load
        QTRY_COMPARE(f->Find<QPushButton>("Remote_Command(6)")->text(), QStringLiteral("Cancel Inhibit load"));
        // Read from the simulator itself, which proves that the command arrived and was not merely
        // displayed.
        QTRY_VERIFY(model->Coil(60));
        QTRY_VERIFY(Items(f->Find<QListWidget>("WARN_List")).contains("Inhibit load"));
        QTRY_VERIFY(f->Shown("WARN_Label(1)"));
        f->Find<QPushButton>("Remote_Command(6)")->click();  // and release it
        QTRY_VERIFY(!model->Coil(60));
        QTRY_COMPARE(f->Find<QPushButton>("Remote_Command(6)")->text(), QStringLiteral("Inhibit load"));

        f->Find<QPushButton>("Remote_Command(2)")->click();  // Emergency stop
        QTRY_VERIFY(Items(f->Find<QListWidget>("SHUTDOWN_List")).contains("Emergency stop from PC"));
        QTRY_VERIFY(!f->Shown("NORMAL_Label"));
        QTRY_VERIFY(f->Shown("SHUTDOWN_Label(1)"));
        // A label has no click() as a button has, so a real mouse event is sent; the lit shutdown
        // label acts as a link to tab 1.
        QTest::mouseClick(f->Find<QLabel>("SHUTDOWN_Label(1)"), Qt::LeftButton);
        QCOMPARE(f->Find<QTabWidget>("SSTab9")->currentIndex(), 1);
        QVERIFY(f->prompter.asked.isEmpty());
        // Each command was journaled before it was queued, and how it ended once it went out.
        QTRY_COMPARE(Journaled("command").size(), 8);
        // Four commands with two entries each make the eight awaited above. Waiting for the count
        // first matters because the last "after" entry is written once the command has gone out.
        QCOMPARE(Journaled("command"), (QStringList{"before start ", "after start sent", "before inhibit-load ",
                                                     "after inhibit-load sent", "before cancel-inhibit-load ",
                                                     "after cancel-inhibit-load sent", "before emergency-stop ",
                                                     "after emergency-stop sent"}));
        QCOMPARE(journal::Journal(f->dir.path()).Entries().front()["access_level"].toString(), QStringLiteral("Engineer"));
        Q_UNUSED(w);
    }

    void clock_and_counters_are_set_from_the_engine_run_page()
    {
        FrmMain& w = Start(sim::Model::Auto_Start, i18n::Language::Chinese);
        // A fixed clock makes the journaled time predictable to the second. It is replaced before
        // the click that reads it.
        w.Pc_Clock = [] { return QDateTime(QDate(2009, 6, 15), QTime(8, 30, 45)); };
        QTRY_VERIFY(!w.Live().link_lost);
        f->Find<QPushButton>("Command2")->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->Text("Label17"), QStringLiteral("2009-06-15"), 5000);
        f->Find<QLineEdit>("RunText(0)")->setText("1234");
        f->Find<QLineEdit>("RunText(1)")->setText("75");
        // Minutes above 59 are cut back as soon as the text is set, so 75 becomes 59 and the run
        // time sent is 1234:59. The page shows it with six hour digits as 001234:59, while the
        // journal keeps 1234:59.
        QCOMPARE(f->Find<QLineEdit>("RunText(1)")->text(), QStringLiteral("59"));
        f->Find<QPushButton>("RuntimeSet_Command")->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->Text("Run_Label(0)"), QStringLiteral("001234:59"), 5000);
        f->Find<QLineEdit>("RunText(3)")->setText("12345678");
        f->Find<QPushButton>("RunEnergySet_Command")->click();
        QTRY_COMPARE_WITH_TIMEOUT(f->Text("Label25"), QStringLiteral("12345678"), 5000);
        QVERIFY(f->Find<QPushButton>("RunEnergySet_Command")->isEnabled());
        // Each set is confirmed once the module shows it.
        QTRY_COMPARE(f->prompter.asked.size(), 3);
        QCOMPARE(f->prompter.asked[0], QStringLiteral("已设置|时钟已设置：模块确认了每个寄存器，现在显示的是新值。"));
        QVERIFY(f->prompter.asked[1].startsWith(QStringLiteral("已设置|运行时间已设置")));
        QVERIFY(f->prompter.asked[2].startsWith(QStringLiteral("已设置|累计电能已设置")));
        // Journaled before each was queued, and what the module then showed.
        QCOMPARE(Journaled("set-clock"), (QStringList{"before 2009-06-15 08:30:45 ", "after 2009-06-15 08:30:45 taken"}));
        QCOMPARE(Journaled("set-run-time"), (QStringList{"before 1234:59 ", "after 1234:59 taken"}));
        QCOMPARE(Journaled("set-energy"), (QStringList{"before 12345678 ", "after 12345678 taken"}));
        // Energy was set last, so the final entry is its "after" record: "shown" is the counter
        // then on display, "old" the one before the set.
        const QJsonObject energy = journal::Journal(f->dir.path()).Entries().back()["values"].toObject();
        QCOMPARE(energy["shown"].toString(), QStringLiteral("12345678"));
        QVERIFY(!energy["old"].toString().isEmpty() && energy["old"] != energy["shown"]);
        // Typing stops at the counter's digits: hours up to 999999, energy up to 99999999 kWh.
        for (const auto& [field, digits] : {std::pair{"RunText(0)", 6}, std::pair{"RunText(3)", 8}}) {
            // Three keys more than fit are typed: nine nines leave 999999 in the hours field,
            // eleven leave 99999999 in the energy field. The field is cleared first because it
            // still holds the value set above.
            QLineEdit* typed = f->Find<QLineEdit>(field);
            typed->clear();
            QTest::keyClicks(typed, QString(digits + 3, QLatin1Char('9')));
            QCOMPARE(typed->text(), QString(digits, QLatin1Char('9')));
        }
    }
};

QTEST_MAIN(Tst_Poll)
#include "tst_poll.moc"
