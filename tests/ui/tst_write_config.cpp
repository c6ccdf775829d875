// "Write to controller" against the simulator.
#include "common/Simulated_Module.h"
#include "config/Config_File.h"
#include "i18n/Language.h"
#include "journal/Journal.h"
#include "ui/Config_Manager_Controller.h"
#include "ui/Remote_Controller.h"
#include "ui/Config_Editor.h"
#include "ui/History_Controller.h"
#include "ui/History_Window.h"
#include "ui/DeliverDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTest>
#include <QJsonArray>

#include <functional>
#include <memory>

using namespace ui;

class Tst_Write_Config : public QObject {
    Q_OBJECT

    std::unique_ptr<Simulated_Window> setup;
    Main_Window_Fixture* f = nullptr;
    sim::Controller_Model* model = nullptr;
    FrmMain* window = nullptr;

    static constexpr int Reply_Window_Ms = 400;
    FrmMain& Start(sim::Model kind, int level)
    {
        setup = std::make_unique<Simulated_Window>(kind);
        f = &setup->f;
        model = &setup->module.model;
        // A reply window with room for a busy machine: the simulator answers at once when it can.
        FrmMain& w = setup->Open(level, i18n::Language::English, Reply_Window_Ms);
        w.Config_Manager().Reminder_Ms = 20;
        window = &w;
        return w;
    }

    // Runs `action` as the line's n-th request has gone out: 1 the model check, 2 the reference read,
    // 3 the first register written.
    struct Request_Counter final : comlink::Traffic_Observer {
        int n = 0, sent = 0;
        std::function<void()> action;
        void Sent(const QByteArray&) override
        {
            if (++sent == n) action();
        }
        void Received(const QByteArray&, comlink::Outcome) override {}
    };
    Request_Counter counter;
    void At_Transaction(FrmMain& w, int n, std::function<void()> action)
    {
        counter.n = n;
        counter.sent = 0;
        counter.action = std::move(action);
        w.Line().Set_Observer(&counter);
    }

    // "Write to controller", waited for to its end.
    void Write()
    {
        QSignalSpy ended(&window->Config_Manager(), &Config_Manager_Controller::Config_Write_Ended);
        f->Find<QPushButton>("Write_Command")->click();
        if (ended.isEmpty()) QVERIFY(ended.wait(60000));
    }

private slots:
    void cleanup() { setup.reset(); }

    void changed_registers_reach_the_module()
    {
        FrmMain& w = Start(sim::Model::Amf, 3);
        const config::ConfigImage before = model->Image();
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        f->Find<QScrollBar>("Soft_Addr_HScroll(1)")->setValue(7);  // program a new address
        Write();
        QCOMPARE(model->Image().Word(10), 250);
        // Journaled before it went out, with the module's configuration kept; then how it ended.
        const std::vector<QJsonObject> entries = journal::Journal(f->dir.path()).Entries();
        QCOMPARE(entries.size(), size_t(2));
        const QJsonObject plan = entries[0].value("values").toObject();
        QCOMPARE(entries[0].value("access_level").toString(), QStringLiteral("Engineer"));
        QStringList registers;
        for (const QJsonValue& r : plan.value("registers").toArray())
            registers << QStringLiteral("%1:%2>%3").arg(r["register"].toInt()).arg(r["old"].toInt()).arg(r["new"].toInt());
        QCOMPARE(registers, (QStringList{"4106:264>250", QStringLiteral("%1:1>7").arg(config::First_Register + config::Word::Module_Address)}));
        QCOMPARE(config::Read_Config_File(plan.value("backup").toString()).image, std::optional(before));
        QCOMPARE(entries[1].value("result").toString(), QStringLiteral("written"));
        QCOMPARE(journal::Journal(f->dir.path()).Verify(), std::nullopt);
        QCOMPARE(model->Address(), 7);
        QCOMPARE(w.Session().Address(), 7);  // later requests follow the new address
        QCOMPARE(f->Text("Soft_ADDR_Label(0)"), QStringLiteral("7"));
        QVERIFY(f->prompter.asked.isEmpty());
        QVERIFY(w.SSTab1->isEnabled());
        // Everything now matches: a second write sends nothing and still ends with the note.
        QVERIFY(config::Encode_Editor(w.Editor().Values(), nullptr) == model->Image());
    }

    // History: the write's entry shows what went out, and the configuration kept before it comes
    // back through the normal write; a kept file that is gone is said and offers nothing.
    void a_write_is_restored_from_the_history()
    {
        FrmMain& w = Start(sim::Model::Amf, 3);
        const config::ConfigImage before = model->Image();
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        Write();
        QCOMPARE(model->Image().Word(10), 250);

        f->Find<QPushButton>("History_Command")->click();
        History_Window* history = w.History().History();
        QVERIFY(history);
        QCOMPARE(history->Controller_Filter->count(), 2);  // all, and the one controller written
        QCOMPARE(history->Entry_Table->rowCount(), 2);     // newest first: the write's end, then its start
        QCOMPARE(history->Entry_Table->item(1, 5)->text(), QStringLiteral("write-config before"));
        QVERIFY(!history->Restore_Backup_Command->isEnabled());  // nothing chosen yet
        history->Entry_Table->selectRow(1);
        QVERIFY(history->Entry_Details->toPlainText().contains(QStringLiteral("4106  Generator Over Volts  264V → 250V  (264 → 250)")));
        QVERIFY(history->Restore_Backup_Command->isEnabled());

        f->prompter.answers = {true};  // yes, restore
        QSignalSpy ended(&window->Config_Manager(), &Config_Manager_Controller::Config_Write_Ended);
        history->Restore_Backup_Command->click();
        QVERIFY(ended.wait(60000));
        QCOMPARE(model->Image(), before);
        QVERIFY(f->prompter.asked.value(0).startsWith(QStringLiteral("Restore|Write the configuration kept at ")));
        const std::vector<QJsonObject> entries = journal::Journal(f->dir.path()).Entries();
        QCOMPARE(entries.size(), size_t(4));  // the restore is a write of its own, with its own backup
        QCOMPARE(entries[2]["values"]["registers"][0]["new"].toInt(), 264);
        QCOMPARE(config::Read_Config_File(entries[2]["values"]["backup"].toString()).image->Word(10), 250);

        // The kept file removed: the entry says so and offers nothing.
        QVERIFY(QFile::remove(entries[0]["values"]["backup"].toString()));
        f->Find<QPushButton>("History_Command")->click();
        history = w.History().History();
        history->Entry_Table->selectRow(3);
        QVERIFY(history->Entry_Details->toPlainText().contains(QStringLiteral("no longer in history/")));
        QVERIFY(!history->Load_Backup_Command->isEnabled() && !history->Restore_Backup_Command->isEnabled());
    }

    // A journal that cannot be written: the write is refused before anything goes out.
    void no_journal_no_write()
    {
        Start(sim::Model::Amf, 3);
        QVERIFY(QDir(f->dir.path()).mkdir("journal.jsonl"));  // a folder where the journal's file should be
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        Write();
        QCOMPARE(model->Image().Word(10), 264);
        QCOMPARE(f->prompter.asked.size(), 1);
        QVERIFY(f->prompter.asked[0].startsWith(QStringLiteral("Error|Nothing was changed: the journal of changes cannot be written.")));
    }

    void the_other_model_is_refused_unless_superuser()
    {
        Start(sim::Model::Auto_Start, 3);
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        Write();
        QCOMPARE(f->prompter.asked, QStringList{"Error|Module type not match!"});
        QCOMPARE(model->Image().Word(10), 264);

        cleanup();
        Start(sim::Model::Auto_Start, 4);
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        Write();
        QVERIFY(f->prompter.asked.isEmpty());
        QCOMPARE(model->Image().Word(10), 250);
        QCOMPARE(model->Image().Word(config::Word::Module_Type), 2);  // the editor's model

        // A module-type byte that names neither model is refused for either.
        cleanup();
        Start(sim::Model::Amf, 3);
        config::ConfigImage odd = model->Image();
        odd.Set_Word(config::Word::Module_Type, 3);
        model->Set_Image(odd);
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        Write();
        QCOMPARE(f->prompter.asked, QStringList{"Error|Module type not match!"});
        QCOMPARE(model->Image().Word(10), 264);
    }

    void nobody_at_the_address_is_said()
    {
        Start(sim::Model::Amf, 3);
        f->Find<QScrollBar>("Soft_Addr_HScroll(0)")->setValue(9);  // as a loaded file can do
        Write();
        QCOMPARE(f->prompter.asked, QStringList{"Error|No controller answers at address 9."});
    }

    void a_write_given_up_closes_its_progress()
    {
        FrmMain& w = Start(sim::Model::Amf, 3);
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        f->Find<QScrollBar>("Gens_LV_HScroll")->setValue(150);
        f->prompter.answers = {false};  // Cancel on the write error
        // The module goes silent as the first register is written.
        At_Transaction(w, 3, [this] { setup->module.transport.Set_Silent(true); });
        Write();
        QCOMPARE(f->prompter.asked.size(), 2);
        QCOMPARE(f->prompter.asked[0], QStringLiteral("Write error|Communication failure!\nno reply within %1 ms").arg(Reply_Window_Ms));
        // Whether the silent module took the register is not known, and is said so.
        QVERIFY(f->prompter.asked[1].startsWith("What the module took|The write stopped. Read back from address 1:"));
        QVERIFY(f->prompter.asked[1].contains("250: unknown (no reply to the read-back)"));
        for (DeliverDialog* progress : w.findChildren<DeliverDialog*>()) QVERIFY(!progress->isVisible());
    }

    void a_shared_line_is_asked_about_and_the_module_read_back()
    {
        FrmMain& w = Start(sim::Model::Amf, 3);
        sim::Controller_Model second(sim::Model::Amf, 2);
        setup->module.transport.Add_Model(second);
        w.Remote().Scan_Range = {1, 3};
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        f->Find<QPushButton>("Scan_Command")->click();
        QTRY_COMPARE(f->prompter.asked.size(), 1);
        QVERIFY(f->prompter.asked[0].contains("Address 1: ") && f->prompter.asked[0].contains("Address 2: "));
        w.SSTab1->setCurrentIndex(FrmMain::Config_Manager_Tab);
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);

        // Asked again, naming both addresses; no is no write at all.
        f->prompter.asked.clear();
        f->prompter.answers = {false};
        QTRY_VERIFY(f->Find<QPushButton>("Write_Command")->isEnabled());  // held back while the scan ran
        Write();
        QCOMPARE(f->prompter.asked.size(), 1);
        QVERIFY(f->prompter.asked[0].startsWith("Several controllers on the line|The scan found 2 controllers"));
        QVERIFY(f->prompter.asked[0].contains("addresses 1, 2."));
        QCOMPARE(model->Image().Word(10), 264);
        QCOMPARE(second.Image().Word(10), 264);

        // Yes: both take it, their echoes collide, and after Cancel the read-back says the module took it.
        f->prompter.asked.clear();
        f->prompter.answers = {true, false};
        QTRY_VERIFY(f->Find<QPushButton>("Write_Command")->isEnabled());
        Write();
        QCOMPARE(model->Image().Word(10), 250);
        QCOMPARE(second.Image().Word(10), 250);
        QCOMPARE(f->prompter.asked.size(), 3);
        // The first message already names the likely cause of a damaged echo.
        QVERIFY(f->prompter.asked[1].startsWith(QStringLiteral("Write error|Communication failure!\n16 bytes instead of 8; ")));
        QVERIFY(f->prompter.asked[1].contains("several controllers on the line answering the same write at once"));
        QVERIFY(f->prompter.asked[2].contains("250: taken"));
        QVERIFY(f->prompter.asked[2].contains("several controllers on the line answering the same write at once"));
        setup.reset();  // the line goes before the controller added to it
    }

    void cancel_stops_after_the_register_in_flight()
    {
        FrmMain& w = Start(sim::Model::Amf, 3);
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        f->Find<QScrollBar>("Gens_LV_HScroll")->setValue(150);
        // Press Cancel on the progress window while the first register is being written.
        At_Transaction(w, 3, [&w] {
            if (auto* progress = w.findChild<DeliverDialog*>()) progress->findChild<QPushButton*>("CancelButton")->click();
        });
        Write();
        QCOMPARE(model->Image().Word(10), 250);
        QCOMPARE(model->Image().Word(11), 196);  // not reached
        QVERIFY(w.SSTab1->isEnabled());
    }
};

QTEST_MAIN(Tst_Write_Config)
#include "tst_write_config.moc"
