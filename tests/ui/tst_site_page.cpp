// "Site": every controller on the line in one table, polled in turn through the line's
// conversation; a silenced controller is marked lost; a double click opens it on the live pages.
#include "common/Main_Window_Fixture.h"
#include "link/Qt_Serial_Port.h"
#include "sim/Pty_Transport.h"
#include "i18n/Language.h"
#include "sim/Controller_Model.h"
#include "ui/Site_Controller.h"
#include "ui/Site_Page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <map>
#include <memory>
#include <set>

using namespace ui;

namespace {
// Three controllers on one line (addresses 1, 2 and 5), any of which can be silenced.
struct Three_On_A_Line {
    Main_Window_Fixture f;
    std::map<int, std::unique_ptr<sim::Controller_Model>> models;
    std::set<int> silent;
    Three_On_A_Line()
    {
        models[1] = std::make_unique<sim::Controller_Model>(sim::Model::Amf, 1);
        models[2] = std::make_unique<sim::Controller_Model>(sim::Model::Auto_Start, 2);
        models[5] = std::make_unique<sim::Controller_Model>(sim::Model::Amf, 5);
        f.fake_port.respond = [this](const QByteArray& frame) {
            const int address = static_cast<uint8_t>(frame[0]);
            if (silent.count(address) || !models.count(address)) return;
            if (const std::optional<QByteArray> reply = models[address]->Handle(frame)) f.fake_port.Deliver_Later(*reply, 1);
        };
    }
};

QString Cell(QTableWidget* table, int row, int column) { return table->item(row, column)->text(); }
}  // namespace

class Tst_Site_Page : public QObject {
    Q_OBJECT
private slots:
    void the_line_is_listed_polled_and_opened()
    {
        Three_On_A_Line line;
        FrmMain& w = line.f.Open(3, i18n::Language::English, {"fake"}, nullptr, 100);
        w.show();
        w.SSTab1->setCurrentIndex(FrmMain::Site_Tab);
        Site_Controller& site = w.Site();
        Site_Page& page = w.Site_View();
        site.Scan_Range = {1, 6};
        site.Poll_Interval_Ms = 200;
        QSignalSpy rounds(&site.Line(), &monitor::Site_Line::Tick_Done);
        QSignalSpy progress(&site.Line(), &monitor::Site_Line::Scan_Progress);
        QSignalSpy found(&site.Line(), &monitor::Site_Line::Found);
        page.Site_Scan_Command->click();
        // The page says how far the scan is, and lists a controller as soon as it answers (checked
        // right after the page's own handling of it).
        bool listed_at_once = false;
        connect(&site.Line(), &monitor::Site_Line::Found, this, [&] {
            listed_at_once = site.Line().Scanning() && page.Site_Table->rowCount() == 1 && Cell(page.Site_Table, 0, 0) == QStringLiteral("1") &&
                             page.Site_Status_Label->text().contains(QStringLiteral("1 found so far")) &&
                             page.Site_Scan_Command->text() == QStringLiteral("Cancel the scan");
        }, Qt::SingleShotConnection);
        QVERIFY(progress.wait(5000));
        QVERIFY2(page.Site_Status_Label->text().contains(QStringLiteral("… address ")), qPrintable(page.Site_Status_Label->text()));
        QTableWidget* table = page.Site_Table;
        QTRY_VERIFY(found.size() >= 1);
        QVERIFY(listed_at_once);
        QTRY_COMPARE(page.Site_Scan_Command->text(), QStringLiteral("Scan the line"));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(Cell(table, 0, 0), QStringLiteral("1"));
        QCOMPARE(Cell(table, 1, 0), QStringLiteral("2"));
        QCOMPARE(Cell(table, 2, 0), QStringLiteral("5"));
        QTRY_VERIFY(rounds.size() >= 1);
        QCOMPARE(Cell(table, 0, 1), QStringLiteral("AMF"));
        QCOMPARE(Cell(table, 1, 1), QStringLiteral("ASM"));
        for (int row = 0; row < 3; ++row) QCOMPARE(Cell(table, row, 8), QStringLiteral("ok"));
        QVERIFY2(Cell(table, 0, 6).endsWith("Hz"), qPrintable(Cell(table, 0, 6)));

        // Silenced, address 2 is marked lost within two rounds; the others go on.
        line.silent.insert(2);
        const int before = int(rounds.size());
        QTRY_VERIFY(rounds.size() >= before + 2);
        QCOMPARE(Cell(table, 1, 8), QStringLiteral("lost"));
        QVERIFY(table->item(1, 8)->toolTip().contains("no reply"));
        QCOMPARE(Cell(table, 0, 8), QStringLiteral("ok"));
        QCOMPARE(Cell(table, 2, 8), QStringLiteral("ok"));

        // A double click opens that controller on the live pages.
        const QRect cell = table->visualItemRect(table->item(2, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());  // a double click follows a press
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.SSTab1->currentIndex(), int(FrmMain::Remote_Tab));
        QCOMPARE(line.f.Find<QLineEdit>("Soft_ADDR_TextBox")->text(), QStringLiteral("5"));
        QCOMPARE(w.Session().Address(), 5);
        QVERIFY(!site.Polling());  // the page no longer shows: it polls no more
    }

    // Both scans (the Site page's and the Remote page's) stop on Cancel with what they found so far.
    void a_scan_can_be_cancelled()
    {
        Three_On_A_Line line;
        FrmMain& w = line.f.Open(3, i18n::Language::English, {"fake"}, nullptr, 100);
        w.show();
        w.SSTab1->setCurrentIndex(FrmMain::Site_Tab);
        Site_Controller& site = w.Site();
        Site_Page& page = w.Site_View();
        QSignalSpy found(&site.Line(), &monitor::Site_Line::Found);
        QSignalSpy scanned(&site.Line(), &monitor::Site_Line::Scanned);
        page.Site_Scan_Command->click();
        // "Cancel the scan" as soon as the first controller answers.
        connect(&site.Line(), &monitor::Site_Line::Found, page.Site_Scan_Command, &QPushButton::click, Qt::SingleShotConnection);
        page.Site_Scan_Command->click();
        QVERIFY(scanned.wait(5000));
        QCOMPARE(found.size(), 1);
        QVERIFY2(page.Site_Status_Label->text().startsWith("Scan cancelled. 1 controller(s)"), qPrintable(page.Site_Status_Label->text()));
        QCOMPARE(page.Site_Table->rowCount(), 1);
        QCOMPARE(page.Site_Scan_Command->text(), QStringLiteral("Scan the line"));

        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        auto* scan = line.f.Find<QPushButton>("Scan_Command");
        scan->click();
        // Cancelled while addresses 3 and 4 go unanswered (each waits out the scan's reply window).
        QTRY_VERIFY(line.f.Text("Link_State_Label").contains(QStringLiteral("of 254 · 2 found")));
        QCOMPARE(scan->text(), QStringLiteral("Cancel scan"));
        scan->click();
        QTRY_COMPARE(line.f.prompter.asked.size(), 1);
        QVERIFY2(line.f.prompter.asked[0].startsWith("Controllers on the line|Address 1: AMF Module"), qPrintable(line.f.prompter.asked[0]));
        QVERIFY(!line.f.prompter.asked[0].contains("Address 5"));
        QCOMPARE(scan->text(), QStringLiteral("Scan"));
    }

    void two_lines_at_once()
    {
        // Line A: three controllers; line B: one. The window talks through A; the page opens B.
        QTemporaryDir dir;
        sim::Controller_Model a1(sim::Model::Amf, 1), a2(sim::Model::Auto_Start, 2), a5(sim::Model::Amf, 5);
        sim::Controller_Model b3(sim::Model::Auto_Start, 3);
        sim::Pty_Transport line_a(a1), line_b(b3);
        line_a.Add_Model(a2);
        line_a.Add_Model(a5);
        QVERIFY(line_a.Start(dir.filePath("line-a")));
        QVERIFY(line_b.Start(dir.filePath("line-b")));
        comlink::Qt_Serial_Port port;
        Main_Window_Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::English, {line_a.Port_Path(), line_b.Port_Path()}, &port, 200);
        w.show();
        w.SSTab1->setCurrentIndex(FrmMain::Site_Tab);
        Site_Controller& site = w.Site();
        Site_Page& page = w.Site_View();
        site.Scan_Range = {1, 6};
        site.Poll_Interval_Ms = 300;
        QCOMPARE(page.Site_Ports_List->count(), 2);
        QCOMPARE(page.Site_Ports_List->item(0)->checkState(), Qt::Checked);  // the window's own port
        page.Site_Ports_List->item(1)->setCheckState(Qt::Checked);
        f.Find<QPushButton>("Comm_Log_Command")->click();  // the log shows every line's traffic
        page.Site_Scan_Command->click();
        QTableWidget* table = page.Site_Table;
        QTRY_COMPARE_WITH_TIMEOUT(page.Site_Scan_Command->text(), QStringLiteral("Scan the line"), 20000);  // the scan has ended
        QCOMPARE(table->rowCount(), 4);
        QStringList rows;
        for (int row = 0; row < 4; ++row) rows << Cell(table, row, 0) + '@' + Cell(table, row, 9);
        const QString a = page.Site_Ports_List->item(0)->text(), b = page.Site_Ports_List->item(1)->text();
        QCOMPARE(rows, (QStringList{"1@" + a, "2@" + a, "5@" + a, "3@" + b}));
        for (int row = 0; row < 4; ++row) QTRY_COMPARE_WITH_TIMEOUT(Cell(table, row, 8), QStringLiteral("ok"), 10000);
        QCOMPARE(Cell(table, 3, 1), QStringLiteral("ASM"));
        // Line B's requests and replies are in the log, each naming B's port; A's are the window's.
        const QStringList logged = f.Find<QPlainTextEdit>("Log_Text")->toPlainText().split('\n');
        const auto on_b = [&](const QString& what) {
            return std::any_of(logged.begin(), logged.end(), [&](const QString& l) {
                return l.contains(' ' + line_b.Port_Path() + ' ' + what + " 03 ");  // address 3
            });
        };
        QVERIFY2(on_b("TX") && on_b("RX"), qPrintable(logged.join('\n')));
        QVERIFY(std::none_of(logged.begin(), logged.end(), [&](const QString& l) { return l.contains(line_a.Port_Path()); }));

        // B's controller goes silent: marked lost; A's go on.
        line_b.Set_Silent(true);
        QTRY_COMPARE_WITH_TIMEOUT(Cell(table, 3, 8), QStringLiteral("lost"), 10000);
        QCOMPARE(Cell(table, 0, 8), QStringLiteral("ok"));
        line_b.Set_Silent(false);
        QTRY_COMPARE_WITH_TIMEOUT(Cell(table, 3, 8), QStringLiteral("ok"), 10000);

        // A double click on B's controller: the window takes port B over and opens it.
        const QRect cell = table->visualItemRect(table->item(3, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.SSTab1->currentIndex(), int(FrmMain::Remote_Tab));
        QCOMPARE(f.Find<QComboBox>("COM_Combo")->currentIndex(), 1);
        QCOMPARE(w.Session().Address(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(w.Live().identified && w.Live().auto_start, 10000);

        // Back on the Site page the site is still there, every controller on its own line, polled:
        // line A is the page's own now, line B the window's.
        w.SSTab1->setCurrentIndex(FrmMain::Site_Tab);
        QCOMPARE(table->rowCount(), 4);
        rows.clear();
        for (int row = 0; row < 4; ++row) rows << Cell(table, row, 0) + '@' + Cell(table, row, 9);
        QCOMPARE(rows.size(), 4);
        QVERIFY2(rows.contains("1@" + a) && rows.contains("2@" + a) && rows.contains("5@" + a) && rows.contains("3@" + b),
                 qPrintable(rows.join(' ')));
        for (int row = 0; row < 4; ++row) QTRY_COMPARE_WITH_TIMEOUT(Cell(table, row, 8), QStringLiteral("ok"), 10000);
    }
};

QTEST_MAIN(Tst_Site_Page)
#include "tst_site_page.moc"
