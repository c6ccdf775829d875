// What the window hands over after a visit. "Compare...": the editor against a file and against the
// simulated module, the marks on the differing controls, and taking the other side's values.
// "Print / Export PDF...": the report of the editor's configuration, with the live readings when
// connected. "Trend": the readings over time, their recording, and what eight hours cost.
#include "common/Pdf_Text.h"
#include "i18n/Language.h"
#include "common/Simulated_Module.h"
#include "config/Config_File.h"
#include "config/Factory_Config.h"
#include "link/Traffic_Log.h"
#include "monitor/Live_Presentation.h"
#include "ui/Compare_Window.h"
#include "ui/Remote_Controller.h"
#include "ui/Config_Editor.h"
#include "ui/Config_Manager_Page.h"
#include "ui/Report_Details_Dialog.h"
#include "ui/Trend_Page.h"
#include "ui/Trend_Plot.h"


#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

using namespace ui;

namespace {
bool Marked(QWidget* w) { return w->styleSheet().contains("#ffd966"); }

// The newest value the plot of a reading shows; -1 while it shows nothing.
double Last_Plotted(const Trend_Page& trend, const QString& key)
{
    const std::vector<QPointF> points = trend.Plotted(key);
    return points.empty() ? -1 : points.back().y();
}

// The process's resident memory in bytes.
qint64 Resident_Bytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}
}  // namespace

class Tst_Deliverables_Window : public QObject {
    Q_OBJECT
    std::unique_ptr<Simulated_Window> setup;
    Main_Window_Fixture* f = nullptr;

    FrmMain& Start()
    {
        setup = std::make_unique<Simulated_Window>(sim::Model::Amf);
        f = &setup->f;
        return setup->Open(3, i18n::Language::English, 100);
    }
    void Trigger(const char* action) { f->Find<QAction>(QLatin1String(action))->trigger(); }

    // Answers the report's details window with `title` (what it offered is kept in `offered`), and a
    // print dialog by printing to the file `printed`.
    report::Title_Block offered;
    void Answer_Dialogs(FrmMain& w, const report::Title_Block& title, const QString& printed = {})
    {
        w.Run_Dialog = [this, title, printed](QDialog& dialog) {
            if (auto* details = qobject_cast<Report_Details_Dialog*>(&dialog)) {
                offered = details->Title();
                const std::pair<const char*, QString> lines[] = {{"Report_Site_Text", title.site},
                                                                 {"Report_Customer_Text", title.customer},
                                                                 {"Report_Serial_Text", title.generator_serial},
                                                                 {"Report_Technician_Text", title.technician}};
                for (const auto& [name, text] : lines) details->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
                return int(QDialog::Accepted);
            }
            auto& print = dynamic_cast<QPrintDialog&>(dialog);
            print.printer()->setOutputFormat(QPrinter::PdfFormat);
            print.printer()->setOutputFileName(printed);
            return int(QDialog::Accepted);
        };
    }
    // Exports the report to `name`.pdf in the test's folder and gives its text.
    QString Export(const QString& name)
    {
        const QString pdf = setup->module.dir.filePath(name);
        f->prompter.file_name = pdf;
        f->prompter.asked.clear();
        Trigger("Report_Pdf_Action");
        const QString saved = QStringLiteral("Complete|The report was saved as %1.pdf.").arg(name);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(f->prompter.asked.last(), saved, 20000); }();
        return Pdf_Text(pdf + ".pdf");
    }

private slots:
    void cleanup() { setup.reset(); }

    void a_file_differs_in_what_was_changed_and_values_can_be_taken()
    {
        FrmMain& w = Start();
        config::ConfigImage image = *config::Encode_Editor(w.Editor().Values(), nullptr);
        image.Set_Word(10, 276);                                       // Generator Over Volts
        image.Set_Word(config::Word::Digital_Input_Function_1 + 1, 1);  // Digital input 2
        const QString path = setup->module.dir.filePath("site.Kpl");
        QVERIFY(config::Write_Config_File(path, image, nullptr));
        f->prompter.file_name = path;
        Trigger("Compare_File_Action");

        Compare_Window* compare = w.Comparison();
        QVERIFY(compare && compare->isVisible());
        QTableWidget* table = compare->Difference_Table;
        QCOMPARE(table->rowCount(), 2);  // in the order of the editor's pages
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Digital input 2"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Generator Over Volts"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("264V"));
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("276V"));
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("site.Kpl"));
        QVERIFY(Marked(f->Find<QWidget>("Gens_OV_Label")));
        QVERIFY(Marked(f->Find<QWidget>("Edit_DIn_Combo(1)")));
        QVERIFY(!Marked(f->Find<QWidget>("Edit_DIn_Combo(0)")));
        // The tabs that hold a difference say so.
        QTabWidget* threshold = f->Find<QTabWidget>("SSTab4");
        QVERIFY(threshold->tabBar()->tabTextColor(0) != threshold->tabBar()->tabTextColor(1));

        QVERIFY(!compare->Take_Command->isEnabled());  // nothing chosen to take
        table->selectRow(1);
        QVERIFY(compare->Take_Command->isEnabled());
        compare->Take_Command->click();
        QCOMPARE(f->Find<QScrollBar>("Gens_OV_HScroll")->value(), 276);
        QCOMPARE(table->rowCount(), 1);
        QVERIFY(!Marked(f->Find<QWidget>("Gens_OV_Label")));
        // An edit made in the editor meanwhile shows when the window comes to the front again.
        f->Find<QScrollBar>("Gens_LV_HScroll")->setValue(190);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(compare, &activate);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Generator Under Volts"));
        compare->Take_All_Command->click();
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(*config::Encode_Editor(w.Editor().Values(), nullptr), image);
        QVERIFY(compare->Compare_Summary->text().contains("same configuration"));

        compare->Take_All_Command->click();  // nothing left to take: no harm
        compare->close();
        QTRY_VERIFY(!w.Comparison());
        QVERIFY2(f->prompter.asked.size() == 1, qPrintable(f->prompter.asked.join(" / ")));  // only the file dialog
    }

    // The marks belong to their comparison: "Clear marks" (shown with them, its tooltip the legend)
    // takes them away, and so does another configuration coming into the editor.
    void marks_go_with_their_comparison()
    {
        FrmMain& w = Start();
        config::ConfigImage image = *config::Encode_Editor(w.Editor().Values(), nullptr);
        image.Set_Word(10, 276);
        const QString path = setup->module.dir.filePath("site.Kpl");
        QVERIFY(config::Write_Config_File(path, image, nullptr));
        f->prompter.file_name = path;
        auto* clear = f->Find<QPushButton>("Clear_Marks_Command");
        QVERIFY(clear->isHidden());
        Trigger("Compare_File_Action");
        QVERIFY(Marked(f->Find<QWidget>("Gens_OV_Label")));
        QVERIFY(!clear->isHidden());
        QVERIFY(clear->toolTip().contains("differ"));
        clear->click();
        QVERIFY(!Marked(f->Find<QWidget>("Gens_OV_Label")));
        QVERIFY(clear->isHidden());

        Trigger("Compare_File_Action");
        QVERIFY(Marked(f->Find<QWidget>("Gens_OV_Label")));
        f->Find<QPushButton>("Load_Command")->click();  // the same file, now the editor's own
        QVERIFY(!Marked(f->Find<QWidget>("Gens_OV_Label")));
        QVERIFY(clear->isHidden());
    }

    void the_controller_and_a_curve()
    {
        FrmMain& w = Start();
        Trigger("Compare_Controller_Action");
        QTRY_VERIFY(w.Comparison());  // once the module's configuration has come
        QCOMPARE(w.Comparison()->Difference_Table->rowCount(), 0);  // the editor starts at the module's factory values

        config::ConfigImage changed = setup->module.model.Image();
        changed.Set_Word(config::Word::First_Curve + 9, 150);
        setup->module.model.Set_Image(changed);
        // Held back while a transaction runs, as Read and Write are; given back after it.
        QTRY_VERIFY(f->Find<QAction>("Compare_Controller_Action")->isEnabled());
        Trigger("Compare_Controller_Action");
        // The new comparison replaces the old once the module's configuration has come.
        QTRY_COMPARE(w.Comparison() ? w.Comparison()->Difference_Table->rowCount() : -1, 1);
        QTableWidget* table = w.Comparison()->Difference_Table;
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Engine temperature curve reading"));
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("the controller"));
        QVERIFY(Marked(f->Find<QWidget>("TemFuelCurve_Command")));
        w.Comparison()->Take_All_Command->click();
        QCOMPARE(table->rowCount(), 0);
        const config::Editor_Values values = w.Editor().Values();
        const int entry = values.word[config::Sender_Word_Of(curves::Curve_Input::TemIn)] - 1;
        QCOMPARE(values.curves.Curve(curves::Curve_Input::TemIn, entry).ReadingPoints[1], QStringLiteral("150"));
    }

    void a_bad_file_is_said_and_nothing_opens()
    {
        FrmMain& w = Start();
        const QString path = setup->module.dir.filePath("bad.Kpl");
        QFile bad(path);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a configuration");
        bad.close();
        f->prompter.file_name = path;
        Trigger("Compare_File_Action");
        QVERIFY(!w.Comparison());
        QCOMPARE(f->prompter.asked.size(), 2);  // the file dialog, then why
    }

    void an_editor_that_cannot_be_encoded_is_said()
    {
        FrmMain& w = Start();
        const int entry = w.Editor().Values().word[config::Sender_Word_Of(curves::Curve_Input::TemIn)] - 1;
        w.Curves().Curve(curves::Curve_Input::TemIn, entry).SignalPoints[3] = "99999";  // beyond a word
        const QString path = setup->module.dir.filePath("site.Kpl");
        QVERIFY(config::Write_Config_File(path, config::Factory_Image(false), nullptr));
        f->prompter.file_name = path;
        Trigger("Compare_File_Action");
        QVERIFY2(f->prompter.asked.last().startsWith("Error|The editor's configuration cannot be compared:"),
                 qPrintable(f->prompter.asked.last()));
        QTRY_VERIFY(!w.Comparison());
        // Said before a file name is asked for.
        f->prompter.asked.clear();
        f->prompter.file_name = path + ".pdf";
        Answer_Dialogs(w, {});
        Trigger("Report_Pdf_Action");
        QCOMPARE(f->prompter.asked.size(), 1);
        QVERIFY(f->prompter.asked.last().startsWith("Error|The editor's configuration cannot be reported:"));
        QVERIFY(!QFile::exists(path + ".pdf"));
    }

    void the_report_as_pdf_and_printed()
    {
        FrmMain& w = Start();
        w.Remote().Sample_Timer.Set_Interval(100);
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(w.Live().identified && monitor::Find_Reading(w.Live().measurements, "mains_frequency"), 5000);
        f->Find<QScrollBar>("Gens_OV_HScroll")->setValue(250);
        const QString printed = setup->module.dir.filePath("printed.pdf");
        Answer_Dialogs(w, {"Harbour pump house", "Port authority", "GS-2291", "L. Chen"}, printed);
        const QString text = Export("visit");
        // The editor's values (not the module's), the module's identity, the level, the live readings
        // in their groups, the title block and the place to sign.
        for (const char* t : {"Generator Over Volts 250V", "Engineer", "Module address 1", "Module version", "Sender curves",
                              "Configurable sensor 3", "Site Harbour pump house", "Customer Port authority",
                              "Generator serial number GS-2291", "Technician L. Chen", "Readings", "Lamps", "Inputs",
                              "Relay outputs", "State lists", "Signatures"})
            QVERIFY2(text.contains(QLatin1String(t)), t);
        QVERIFY(!text.contains("not read"));
        QVERIFY2(text.contains(QRegularExpression("Mains frequency (49|50)\\.\\d Hz")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("Warnings none|Shutdowns none")), qPrintable(text));
        QVERIFY2(!text.contains(QRegularExpression("\\b(Vol|Kpa|Ohms)\\b")), qPrintable(text));  // spelled as units are

        // Print: the details are offered as typed last; the pages go to a file.
        Trigger("Report_Print_Action");
        QCOMPARE(offered.technician, QStringLiteral("L. Chen"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(printed).size() > 0, 20000);
        QVERIFY(Pdf_Text(printed).contains("Generator Over Volts 250V"));
    }

    // The report says where its configuration is from and how it stands against the controller.
    void the_report_states_its_source_and_the_differences_from_the_controller()
    {
        FrmMain& w = Start();
        w.Remote().Sample_Timer.Set_Interval(100);
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(w.Live().identified, 5000);
        w.SSTab1->setCurrentIndex(FrmMain::Config_Manager_Tab);
        Answer_Dialogs(w, {});
        f->Find<QPushButton>("Read_Command")->click();
        QTRY_VERIFY_WITH_TIMEOUT(f->prompter.asked.contains("Complete|Read the config successfully!"), 20000);
        QScrollBar* over_volts = f->Find<QScrollBar>("Gens_OV_HScroll");
        const int as_read = over_volts->value();

        QString text = Export("as-read");
        QVERIFY2(text.contains("Configuration from the controller, as read at"), qPrintable(text));
        QVERIFY2(text.contains("The reported configuration equals the controller's, as read at"), qPrintable(text));

        over_volts->setValue(as_read == 250 ? 251 : 250);
        text = Export("changed");
        QVERIFY2(text.contains("Configuration from the editor, changed since the read from the controller at"), qPrintable(text));
        QVERIFY2(text.contains("1 field(s) of the reported configuration differ from the controller's"), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Generator Over Volts %1V %2V").arg(over_volts->value()).arg(as_read))),
                 qPrintable(text));

        // Saved to a file: the report names it, unchanged.
        f->prompter.file_name = setup->module.dir.filePath("site-a.Kpl");
        f->Find<QPushButton>("Save_Command")->click();
        text = Export("saved");
        QVERIFY2(text.contains("Configuration from the file site-a.Kpl, unchanged"), qPrintable(text));
        QVERIFY(text.contains("1 field(s) of the reported configuration differ"));
    }

    void a_report_that_cannot_be_written_is_said()
    {
        FrmMain& w = Start();
        f->prompter.file_name = setup->module.dir.filePath("no/such/folder/report.pdf");
        Answer_Dialogs(w, {});
        Trigger("Report_Pdf_Action");
        QTRY_VERIFY(!f->prompter.asked.isEmpty());
        QVERIFY2(f->prompter.asked.last().startsWith("Error|The report was not saved."), qPrintable(f->prompter.asked.last()));
        QVERIFY(f->prompter.asked.last().contains("report.pdf"));
    }

    void the_trend_follows_start_and_stop_and_records()
    {
        FrmMain& w = Start();
        w.Remote().Sample_Timer.Set_Interval(100);
        w.show();
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        f->Find<QTabWidget>("SSTab9")->setCurrentIndex(2);
        auto* trend = f->Find<Trend_Page>("Trend_Page");
        const QString voltage = "generator_voltage_1";
        QTRY_COMPARE_WITH_TIMEOUT(Last_Plotted(*trend, voltage), 0.0, 5000);
        QStringList chosen = trend->Chosen_Keys();
        chosen.sort();
        QStringList defaults = Trend_Page::Default_Keys;
        defaults.sort();
        QCOMPARE(chosen, defaults);

        const QString csv = setup->module.dir.filePath("load-test");
        f->prompter.file_name = csv;
        trend->Trend_Record_Command->click();
        QVERIFY(trend->Trend_Record_Command->isChecked());
        QCOMPARE(trend->Trend_Record_Command->text(), QStringLiteral("Stop recording"));
        f->Find<QPushButton>("Remote_Command(0)")->click();  // Start
        QTRY_VERIFY_WITH_TIMEOUT(Last_Plotted(*trend, voltage) > 200, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(Last_Plotted(*trend, "generator_frequency") > 45, 3000);
        f->Find<QPushButton>("Remote_Command(1)")->click();  // Stop, through the cooling run
        QTRY_COMPARE_WITH_TIMEOUT(Last_Plotted(*trend, voltage), 0.0, 10000);

        // Pausing holds the window still while samples go on arriving.
        trend->Trend_Pause_Command->click();
        QCOMPARE(trend->Trend_Pause_Command->text(), QStringLiteral("Resume"));
        const auto held = trend->Shown_Range();
        const int before = trend->Buffer().Sample_Count(voltage);
        QTRY_VERIFY(trend->Buffer().Sample_Count(voltage) > before + 2);
        QVERIFY(trend->Shown_Range() == held);
        trend->Trend_Pause_Command->click();
        QCOMPARE(trend->Trend_Pause_Command->text(), QStringLiteral("Pause"));
        QTRY_VERIFY(trend->Shown_Range().second > held.second);

        trend->Trend_Record_Command->click();  // stop recording
        QVERIFY(trend->Trend_Record_Label->text().startsWith("Recorded"));
        QCOMPARE(trend->Trend_Record_Command->text(), QStringLiteral("Record CSV..."));
        QFile file(csv + ".csv");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        const QStringList header = lines.first().split(',');
        QCOMPARE(header.mid(0, 3), (QStringList{"time", "link", "mains_voltage_1"}));
        QVERIFY(lines.size() > 10);
        QVERIFY(trend->Trend_Record_Label->text().contains(QString::number(lines.size() - 1)));
        const int column = header.indexOf(voltage);
        double highest = 0;
        for (const QString& line : lines.mid(1)) {
            const QStringList fields = line.split(',');
            QCOMPARE(fields.size(), header.size());
            highest = std::max(highest, fields[column].toDouble());
        }
        QVERIFY(highest > 200);
        QCOMPARE(lines.last().split(',')[column], QStringLiteral("0"));
    }

    // The communication log says why it is empty while nothing is exchanged, and fills once a live
    // page polls; its counts speak the window's language.
    void the_communication_log_says_why_it_is_empty()
    {
        FrmMain& w = Start();
        w.show();
        w.SSTab1->setCurrentIndex(FrmMain::Setup_Tab);
        f->Find<QPushButton>("Comm_Log_Command")->click();
        auto* log = f->Find<QDialog>("Communication_Log");
        auto* lines = log->findChild<QPlainTextEdit*>("Log_Text");
        auto* idle = log->findChild<QLabel*>("Log_Idle_Label");
        QVERIFY(lines->toPlainText().isEmpty());
        QVERIFY(!idle->isHidden());
        QVERIFY(idle->text().contains("Setup page"));
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        QTRY_VERIFY(!lines->toPlainText().isEmpty());
        QVERIFY(idle->isHidden());
        QTRY_VERIFY(!log->findChild<QLabel*>("Log_Counts")->text().startsWith("ok 0"));
        QVERIFY(log->findChild<QLabel*>("Log_Counts")->text().startsWith("ok "));

        comlink::Traffic_Log counts;
        QCOMPARE(counts.Counts_Text(i18n::Language::Chinese), QStringLiteral("成功 0，超时 0，校验错误 0，过短 0，过长 0"));
    }

    // However many readings are plotted, they share the page's room: the window does not grow.
    void ten_plotted_readings_leave_the_window_size_alone()
    {
        FrmMain& w = Start();
        w.show();
        const QSize hint = w.sizeHint(), size = w.size();
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        f->Find<QTabWidget>("SSTab9")->setCurrentIndex(2);
        auto* trend = f->Find<Trend_Page>("Trend_Page");
        monitor::Live_Report report;
        const QStringList keys = monitor::Reading_Keys(false).mid(0, 10);
        for (const QString& key : keys) report.readings.push_back({key, key, "1", "V", 1.0, monitor::Validity::Ok, {}, {}});
        trend->Add_Sample(report, QDateTime::currentDateTime());
        for (int i = 0; i < trend->Trend_Readings->count(); ++i)
            trend->Trend_Readings->item(i)->setCheckState(Qt::Checked);
        QCOMPARE(trend->Chosen_Keys().size(), 10);
        const QList<QWidget*> plots = trend->findChildren<QWidget*>(QRegularExpression("^Trend_Chart"));
        QCOMPARE(plots.size(), 10);
        // The plots show once the event loop comes round; then the layouts take them in.
        QTRY_VERIFY(std::all_of(plots.begin(), plots.end(), [](QWidget* p) { return p->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(w.sizeHint(), hint);
        QCOMPARE(w.size(), size);
        QVERIFY(w.minimumSizeHint().height() <= hint.height());
    }

    // Stacked plots of very different values start their time axes at the same pixel; the compact
    // stack fits more than two and a half plots where the normal one fits fewer.
    void stacked_plots_line_up_and_a_compact_stack_fits_more()
    {
        FrmMain& w = Start();
        w.resize(1366, 740);
        w.show();
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        f->Find<QTabWidget>("SSTab9")->setCurrentIndex(2);
        auto* trend = f->Find<Trend_Page>("Trend_Page");
        const std::pair<const char*, double> values[] = {{"power_factor", 0.85}, {"active_energy", 123456.0}, {"generator_frequency", 50.0},
                                                         {"engine_temperature", 80.0}, {"oil_pressure", 350.0}};
        monitor::Live_Report report;
        for (const auto& [key, value] : values)
            report.readings.push_back({key, key, QString::number(value), "", value, monitor::Validity::Ok, {}, {}});
        const QDateTime start = QDateTime::currentDateTime();
        trend->Add_Sample(report, start);
        trend->Add_Sample(report, start.addSecs(1));
        for (int i = 0; i < trend->Trend_Readings->count(); ++i) trend->Trend_Readings->item(i)->setCheckState(Qt::Checked);
        const auto plots = [&] { return trend->findChildren<Trend_Plot*>(QRegularExpression("^Trend_Chart")); };
        const auto all_shown = [&] {
            const QList<Trend_Plot*> shown = plots();
            return !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](QWidget* p) { return p->isVisible(); });
        };
        QTRY_VERIFY(all_shown());
        QCOMPARE(plots().size(), 5);
        QSet<qreal> lefts;
        for (Trend_Plot* plot : plots()) lefts.insert(plot->Plot_Rect().left());
        QCOMPARE(lefts.size(), 1);

        auto* area = f->Find<QWidget>("Trend_Plot_Area");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int normal_height = plots().front()->height();
        const auto fitting = [&] { return double(area->height()) / plots().front()->height(); };
        f->Find<QCheckBox>("Trend_Compact_Check")->setChecked(true);
        QTRY_VERIFY(all_shown());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY2(plots().front()->height() < normal_height && fitting() > 2.5,
                     qPrintable(QStringLiteral("%1 → %2 px, %3 fit").arg(normal_height).arg(plots().front()->height()).arg(fitting())));
        lefts.clear();
        for (Trend_Plot* plot : plots()) lefts.insert(plot->Plot_Rect().left());
        QCOMPARE(lefts.size(), 1);
    }

    // Dragging across a plot zooms every plot in on that stretch; Reset zoom follows again; a click
    // is no zoom.
    void dragging_across_a_plot_zooms_in()
    {
        Trend_Page trend(i18n::Language::English);
        trend.resize(1000, 700);
        trend.show();
        monitor::Live_Report report;
        report.readings.push_back({"generator_voltage_1", "Generator L1-N voltage", "0", "V", 0.0, monitor::Validity::Ok, {}, {}});
        const QDateTime start = QDateTime::currentDateTime();
        for (int s = 0; s < 600; ++s) {
            report.readings[0].number = s;
            trend.Add_Sample(report, start.addSecs(s));
        }
        const auto [from, to] = trend.Shown_Range();
        QCOMPARE(to - from, 300'000);  // five minutes
        auto* plot = trend.findChild<QWidget*>("Trend_Chart(generator_voltage_1)");
        QTRY_VERIFY(plot->isVisible());
        const int y = plot->height() / 2;
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->width() / 2, y));
        QCOMPARE(trend.Shown_Range(), std::make_pair(from, to));
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(plot->width() / 4, y));
        QTest::mouseMove(plot, QPoint(plot->width() * 3 / 4, y));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(plot->width() * 3 / 4, y));
        const auto [zoom_from, zoom_to] = trend.Shown_Range();
        QVERIFY(zoom_from > from && zoom_to < to);
        QVERIFY2(zoom_to - zoom_from > 100'000 && zoom_to - zoom_from < 200'000, qPrintable(QString::number(zoom_to - zoom_from)));
        QVERIFY(trend.Trend_Reset_Zoom_Command->isEnabled());
        // Only the zoomed stretch is drawn, sample for sample.
        const std::vector<QPointF> points = trend.Plotted("generator_voltage_1");
        QVERIFY(!points.empty());
        QVERIFY(points.front().x() >= zoom_from && points.back().x() <= zoom_to);
        trend.Trend_Reset_Zoom_Command->click();
        QCOMPARE(trend.Shown_Range(), std::make_pair(from, to));
    }

    // Eight hours at one sample a second, in simulated time: the history and the plots stay small.
    void eight_hours_of_trend_stay_small()
    {
        Trend_Page trend(i18n::Language::English);
        trend.resize(1000, 700);
        trend.show();
        monitor::Live_Report report;
        for (const QString& key : Trend_Page::Default_Keys + QStringList{"battery_voltage", "engine_speed"})
            report.readings.push_back({key, key, "0", "V", 0.0, monitor::Validity::Ok, {}, {}});
        const qint64 before = Resident_Bytes();
        const QDateTime start = QDateTime::currentDateTime();
        for (int s = 0; s < 8 * 3600; ++s) {
            for (auto& r : report.readings) r.number = 50 + (s % 600) / 10.0;
            trend.Add_Sample(report, start.addSecs(s));
        }
        trend.Trend_Window_Combo->setCurrentIndex(trend.Trend_Window_Combo->count() - 1);  // 8 hours
        for (const QString& key : Trend_Page::Default_Keys) {
            QCOMPARE(trend.Buffer().Sample_Count(key), 8 * 3600);
            QVERIFY2(trend.Plotted(key).size() <= 1000, qPrintable(QString::number(trend.Plotted(key).size())));
            QVERIFY(trend.Plotted(key).size() >= 200);
        }
#ifdef KPL_SANITIZE
        // The sanitizers keep freed memory in quarantine: the resident size says nothing there. The
        // bound is checked by the normal build.
        Q_UNUSED(before);
#else
        const qint64 grown = Resident_Bytes() - before;
        QVERIFY2(grown < 24 * 1024 * 1024, qPrintable(QString::number(grown)));
#endif
    }
};

QTEST_MAIN(Tst_Deliverables_Window)
#include "tst_deliverables_window.moc"
