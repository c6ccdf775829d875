/*
 * Checks the main window through the controls a user sees: texts, visible pages, open ports,
 * prompts and stored files. Most tests build their own Fixture, call Open with an access level (1
 * operator, 2 technician, 3 engineer, 4 superuser), a language and sometimes a port list, then
 * look controls up by object name, so Open has to come before Find. The fixture's fake port shows
 * whether the window holds a port, and its prompter records messages as "title|text" in asked and
 * replies from answers. Anything that shapes loading, such as the fake port's open result or the
 * demo settings, is set before Open. Fixtures are local to a test, so no window or password store
 * carries over to the next one.
 */
#include "common/Main_Window_Fixture.h"
#include "i18n/Language.h"
#include "access/Login.h"
#include "journal/Journal.h"
#include "ui/FrmMain.h"
#include "ui/Remote_Controller.h"
#include "config/Config_File.h"
#include "config/Editor_Values.h"
#include "ui/Config_Editor.h"
#include "app/Command_Line.h"
#include "ui/Application.h"
#include "ui/Widgets.h"

#include <QCloseEvent>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ui;

using Fixture = Main_Window_Fixture;

class Tst_Main_Window : public QObject {
    Q_OBJECT
private slots:
    // No message, list or state changes the window's size: a long text takes the room there is
    // (elided, whole in its tooltip) or wraps within it.
    void messages_never_widen_the_window()
    {
        // Both languages are measured because their captions differ in width, and so does the room
        // left for a message. A new fixture per language keeps the long texts of one pass out of
        // the other's baseline.
        for (const i18n::Language language : {i18n::Language::English, i18n::Language::Chinese}) {
            Fixture f;
            FrmMain& w = f.Open(1, language);
            w.show();
            // Taken before any message is set, this is the upper bound for the rest of the pass;
            // its width is what counts, as a wrapped text may add height.
            const QSize start = w.sizeHint();
            const QString very_long_name = QString(180, QLatin1Char('x')) + QStringLiteral(".Kpl");
            // Rows pair a label's object name with a long text for it. Sentences can wrap at their
            // spaces; the unbroken runs, from 60 characters up to 400, have no space to wrap at,
            // so they test that a label gives up text and not width. The file name is 184
            // characters long: 180 times x and ".Kpl".
            const struct {
                const char* label;
                QString text;
            } messages[] = {
                {"Pending_Command_Label", QStringLiteral("Test_Run on load waits for the link (given up after 10 s)")},
                {"Pending_Command_Label",
                 QStringLiteral("Test_Run on load was not sent: the link did not come back within 10 s")},
                {"Link_State_Label", QStringLiteral("no reply from address 247 on tcp://192.168.100.200:40001 (the "
                                                    "identification read: no reply within 1000 ms). Scan finds the "
                                                    "controllers on this line.")},
                {"Link_State_Label", QStringLiteral("link lost: the readings shown are from 23:59:59")},
                {"Link_State_Label", QStringLiteral("scanning address 254 of 254 · 254 found")},
                {"Trend_Record_Label", QStringLiteral("recording to ") + QString(200, QLatin1Char('r')) + QStringLiteral(".csv")},
                {"Site_Status_Label", QString(400, QLatin1Char('w'))},
                {"FileLoad_Label", very_long_name},
                {"ModInf_Ver_Label", QString(60, QLatin1Char('V'))},
                {"ModInf_Date_Label", QString(60, QLatin1Char('D'))},
            };
            // Labels are not cleared between rows, so the texts add up: by the last row the window
            // holds a long text in each label named here. Rows for the same label replace one
            // another.
            for (const auto& m : messages) {
                auto* label = f.Find<QLabel>(QString::fromLatin1(m.label));
                QVERIFY(label);
                label->setText(m.text);
                // A hidden widget takes no room in a layout, so a label still hidden at this point
                // would pass without being measured.
                label->setVisible(true);
                // The cancel button is shown as well, to measure the window with its width
                // included.
                if (auto* cancel = f.Find<QWidget>(QStringLiteral("Cancel_Command_Button"))) cancel->setVisible(true);
                // The layouts take a new text in when their pending requests are handled.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                // The two hints guard different things: sizeHint is the width the window would
                // like, minimumSizeHint the width its layout insists on. Either one above the
                // start width is a failure, and the message gives the larger of the two.
                QVERIFY2(w.sizeHint().width() <= start.width() && w.minimumSizeHint().width() <= start.width(),
                         qPrintable(QStringLiteral("%1 widens the window from %2 to %3")
                                        .arg(QLatin1String(m.label))
                                        .arg(start.width())
                                        .arg(std::max(w.sizeHint().width(), w.minimumSizeHint().width()))));
            }
        }
    }

    void access_levels_data()
    {
        // The column names and types must match the QFETCH calls in access_levels, which look them
        // up by name at run time.
        QTest::addColumn<int>("level");
        QTest::addColumn<i18n::Language>("language");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<bool>>("tabs_visible");
        QTest::addColumn<bool>("change_password_visible");
        QTest::addColumn<bool>("module_password_visible");
        QTest::addColumn<QString>("access_label");
        const QList<bool> all{true, true, true, true};
        // Entry i belongs to tab i. With tabs 0 and 1 hidden, an operator starts on tab 2, the
        // Remote page; the other levels start on tab 0.
        const QList<bool> operator_tabs{false, false, true, true};
        // Rights grow with the level: a technician gains the hidden pages and the module password
        // box, an engineer the password change box as well, and a superuser sees the same as an
        // engineer here.
        QTest::newRow("operator") << 1 << i18n::Language::English << 2 << operator_tabs << false << false << "operator";
        QTest::newRow("technician") << 2 << i18n::Language::English << 0 << all << false << true << "Technician";
        QTest::newRow("engineer") << 3 << i18n::Language::English << 0 << all << true << true << "Engineer";
        QTest::newRow("superuser") << 4 << i18n::Language::English << 0 << all << true << true << "Superuser";
        // The Chinese rows repeat the expectations of the English ones except for the label, so
        // the language must not alter what a level may see.
        QTest::newRow("operator zh") << 1 << i18n::Language::Chinese << 2 << operator_tabs << false << false << "操作员";
        QTest::newRow("technician zh") << 2 << i18n::Language::Chinese << 0 << all << false << true << "技术员";
        QTest::newRow("engineer zh") << 3 << i18n::Language::Chinese << 0 << all << true << true << "工程师";
        QTest::newRow("superuser zh") << 4 << i18n::Language::Chinese << 0 << all << true << true << "超级用户";
    }
    void access_levels()
    {
        QFETCH(int, level);
        QFETCH(i18n::Language, language);
        QFETCH(int, selected);
        QFETCH(QList<bool>, tabs_visible);
        QFETCH(bool, change_password_visible);
        QFETCH(bool, module_password_visible);
        QFETCH(QString, access_label);
        Fixture f;
        FrmMain& w = f.Open(level, language);
        QCOMPARE(w.SSTab1->currentIndex(), selected);
        // The loop covers the four pages that the tabs_visible lists describe.
        for (int i = 0; i < 4; ++i) QCOMPARE(w.SSTab1->isTabVisible(i), tabs_visible[i]);
        // isHidden is asked because the window is never shown in this test: isVisible would be
        // false for any child, while isHidden reports whether the box itself was hidden.
        QCOMPARE(!f.Find<QGroupBox>("Frame2(83)")->isHidden(), change_password_visible);
        QCOMPARE(!f.Find<QGroupBox>("Frame2(84)")->isHidden(), module_password_visible);
        QVERIFY(!f.Find<QGroupBox>("Frame2(82)")->isHidden());
        QCOMPARE(f.Find<QLabel>("Access_Label")->text(), access_label);
        // Each arg call fills both places of its number, so the same version is expected before
        // and after the dash.
        QCOMPARE(w.windowTitle(), QStringLiteral("Test Ver %1.%2 — kplconfig %1.%2").arg(KPL_VERSION_MAJOR).arg(KPL_VERSION_MINOR));
        QCOMPARE(w.Remote().Sample_Timer.Is_Active(), selected == FrmMain::Remote_Tab);  // an operator's page polls at once
        QVERIFY(!f.fake_port.Is_Open());  // no port present: nothing was opened
        QVERIFY(f.prompter.asked.isEmpty());
    }

    void chinese_captions_come_from_the_table()
    {
        Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::Chinese);
        // The blanks are part of the caption and compared exactly; the next caption even ends in a
        // full-width space, which an editor may show like a normal one.
        QCOMPARE(w.SSTab1->tabText(0), QStringLiteral("    配置管理    "));
        QCOMPARE(f.Find<QTabWidget>("SSTab2")->tabText(2), QStringLiteral("  输入/输出　"));
        QCOMPARE(f.Find<QLabel>("Label2(23)")->text(), QStringLiteral("模块类型"));
        QCOMPARE(f.Find<QPushButton>("Read_Command")->text(), QStringLiteral("读取配置"));
        // No file has been loaded yet, so the label holds the translated word for the default
        // configuration and not a file name.
        QCOMPARE(f.Find<QLabel>("FileLoad_Label")->text(), QStringLiteral("默认"));
        QCOMPARE(f.Find<QGroupBox>("Frame2(81)")->title(), QStringLiteral("通信设置"));
        QCOMPARE(f.Find<QTabWidget>("SSTab9")->tabText(1), QStringLiteral(" 状态显示 "));

        // The Chinese window is still alive while this one opens, so the test also shows that the
        // language of one window does not spill over into another.
        Fixture english;
        FrmMain& e = english.Open(3, i18n::Language::English);
        QCOMPARE(e.SSTab1->tabText(2), QStringLiteral(" Remote instrumentation "));
        QCOMPARE(english.Find<QTabWidget>("SSTab2")->tabText(5), QStringLiteral("Engine  Run"));
        QCOMPARE(english.Find<QLabel>("FileLoad_Label")->text(), QStringLiteral("Default"));
        QCOMPARE(english.Find<QPushButton>("Exit_Command")->text(), QStringLiteral("Exit program"));
    }

    void every_caption_row_names_one_control()
    {
        Fixture f;
        f.Open(4, i18n::Language::English);
        // The window is opened in English and the table applied afterwards; the call returns the
        // rows for which it found no control, so a renamed or removed control shows up here by
        // name.
        const QStringList missing = Apply_Chinese_Captions(f.window.get());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // Zero matches pass here because the list above already answers for absent controls. This
        // loop looks for the opposite case, two widgets sharing a name, where a caption could
        // reach just one of them.
        for (const i18n::Caption_Row& row : i18n::Main_Window_Captions())
            QVERIFY2(f.window->findChildren<QWidget*>(QLatin1String(row.control)).size() <= 1, row.control);
    }

    // The core speaks keys and words; only the window knows its controls' names. A name with an
    // underscore, a digit or an index (the window's own style; plain words like "Generator" are
    // labels too) appears as a string in no core library.
    void no_core_library_names_a_control()
    {
#ifdef Q_OS_WIN
        // QSKIP leaves the function at once, so on Windows nothing below it runs.
        QSKIP("the source tree is checked by the Linux build");
#endif
        Fixture f;
        f.Open(4, i18n::Language::English);
        QSet<QString> names;
        // One underscore, digit or opening bracket anywhere is enough: "SSTab1" and "Frame2(83)"
        // are taken, "Generator" is not.
        static const QRegularExpression own_style(QStringLiteral("[_0-9(]"));
        for (const QObject* o : f.window->findChildren<QObject*>()) {
            const QString name = o->objectName();
            if (!name.contains(own_style)) continue;
            names << name;
            // "Start_Timers_HScroll(0)" adds itself and "Start_Timers_HScroll". A name without a
            // bracket comes back whole, and the set absorbs the repeat.
            names << name.section(QLatin1Char('('), 0, 0);  // the group of an indexed control
        }
        // Guards against an empty pass: if no names had been collected, no string could match and
        // the search below would succeed without testing anything.
        QVERIFY(names.contains(QStringLiteral("Start_Timers_HScroll(0)")));
        // Matches a quoted string and captures what is between the quotes. A backslash is taken
        // together with the character after it, so an escaped quote does not end the string.
        static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
        QStringList found;
        int scanned = 0;
        for (const char* library : {"link", "config", "monitor", "curves", "editor", "publish"}) {
            // Files are taken from the library's own folder; without the Subdirectories flag the
            // iterator does not go deeper.
            QDirIterator files(QStringLiteral(KPL_SOURCE_DIR "/%1").arg(QLatin1String(library)), QDir::Files);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++scanned;
                const QString text = QString::fromUtf8(file.readAll());
                for (auto it = literal.globalMatch(text); it.hasNext();) {
                    const QString quoted = it.next().captured(1);
                    // The whole string has to equal a name; one that merely contains it is not
                    // counted. Hits are gathered, so a failing run lists them together.
                    if (names.contains(quoted)) found << QStringLiteral("%1: %2").arg(file.fileName(), quoted);
                }
            }
        }
        QVERIFY(scanned > 50);  // the libraries' sources were read
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void start_options_and_port_order()
    {
        Start_Options options;
        QString error;
        // Both spellings are accepted, with an equals sign and as two arguments. A repeated --port
        // adds to the list in the order given and does not replace the earlier one.
        QVERIFY(Parse_Start_Options(app::Split_Option_Values({"--port=/tmp/a", "--data-dir", "/tmp/d", "--port", "/tmp/b"}),
                                    options, &error));
        QCOMPARE(options.ports, (QStringList{"/tmp/a", "/tmp/b"}));
        QCOMPARE(options.data_dir, QStringLiteral("/tmp/d"));
        // An unknown option fails the parse, and the error names it so that the user can see which
        // argument was refused.
        QVERIFY(!Parse_Start_Options({"--colour"}, options, &error));
        QVERIFY(error.contains("--colour"));
        Start_Options with_file;
        // --demo takes no value, so the argument after it is still read as the file to open.
        QVERIFY(Parse_Start_Options({"--demo", "site.Kpl"}, with_file, &error));
        QCOMPARE(with_file.open_file, QStringLiteral("site.Kpl"));
        Start_Options two_files;
        // One file is the limit; the error names the second, the one that could not be taken.
        QVERIFY(!Parse_Start_Options({"a.Kpl", "b.Kpl"}, two_files, &error));
        QVERIFY(error.contains("b.Kpl"));
        // Named ports come before the system's, so the first of them is opened first.
        QCOMPARE(Port_Candidates({}, {"/dev/ttyUSB0"}, {"/dev/ttyS0", "/dev/ttyUSB0"}),
                 (QStringList{"/dev/ttyUSB0", "/dev/ttyS0"}));
        // Ports of the first list go ahead even of the named ones. In the call above, /dev/ttyUSB0
        // is both named and reported by the system; it is kept once, at its named place, which
        // moves it ahead of /dev/ttyS0.
        QCOMPARE(Port_Candidates({"/tmp/demo"}, {"/tmp/a"}, {"/dev/ttyS0"}), (QStringList{"/tmp/demo", "/tmp/a", "/dev/ttyS0"}));
    }

    // A file named on the command line opens in the editor for a level that loads files; an operator
    // is told it was not opened; a damaged file is said and leaves the editor as it was.
    void a_file_from_the_command_line_opens_in_the_editor()
    {
        Fixture f;
        FrmMain& w = f.Open(2, i18n::Language::English);
        // Starting from the editor's own values gives a complete, valid image in which word 10
        // alone is then changed, so finding 276 there later shows that the file was loaded.
        config::ConfigImage image = *config::Encode_Editor(w.Editor().Values(), nullptr);
        image.Set_Word(10, 276);  // Generator Over Volts
        const QString path = f.dir.filePath("site.Kpl");
        QVERIFY(config::Write_Config_File(path, image, nullptr));
        w.Open_Config_Path(path);
        QCOMPARE(w.SSTab1->currentIndex(), int(FrmMain::Edit_Config_Tab));
        // The editor's values are encoded again to read the word back, which covers decoding into
        // the editor as well as reading the file.
        QCOMPARE(config::Encode_Editor(w.Editor().Values(), nullptr)->Word(10), 276);
        QCOMPARE(f.Text("FileLoad_Label"), QStringLiteral("site.Kpl"));
        QVERIFY(f.prompter.asked.isEmpty());

        QFile damaged(f.dir.filePath("damaged.Kpl"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a configuration");
        damaged.close();
        w.Open_Config_Path(damaged.fileName());
        // The list was empty after the good file, so this single prompt belongs to the damaged
        // one.
        QCOMPARE(f.prompter.asked.size(), 1);
        // Word 10 still holds the 276 of the first file: a failed load neither clears the editor
        // nor returns it to the defaults.
        QCOMPARE(config::Encode_Editor(w.Editor().Values(), nullptr)->Word(10), 276);

        // The operator gets a separate window but the same valid file, which still exists because
        // f is in scope. The refusal therefore comes from the access level and not from the file.
        Fixture op;
        FrmMain& operator_window = op.Open(1, i18n::Language::English);
        operator_window.Open_Config_Path(path);
        QCOMPARE(op.prompter.asked,
                 QStringList{"Error|site.Kpl was not opened: this access level does not load configuration files."});
    }

    // --demo --model asm: the built-in simulator is listed by name and its model shows from the start.
    void the_demo_names_its_port_and_shows_its_model()
    {
        Fixture f;
        // The demo settings are filled in before Open, which builds the port list and the first
        // display from them.
        f.demo_port = f.dir.filePath("kplsim");
        f.demo_auto_start = true;
        FrmMain& w = f.Open(3, i18n::Language::English, {f.demo_port, "/dev/ttyS0"});
        auto* ports = f.Find<QComboBox>("COM_Combo");
        QCOMPARE(ports->itemText(0), QStringLiteral("Built-in simulated controller"));
        // The friendly name belongs to the demo port alone; the ordinary port beside it is listed
        // differently.
        QVERIFY(ports->itemText(1) != ports->itemText(0));
        QCOMPARE(w.ModuleTypeName(), QStringLiteral("Auto Start Module"));
        QCOMPARE(f.Text("Module_Label"), QStringLiteral("Auto Start Module"));
    }

    void exit_confirmation()
    {
        Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::Chinese);
        w.show();
        // On the Remote page the sample timer runs, which gives the refused exit something it must
        // leave running.
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        QVERIFY(w.Remote().Sample_Timer.Is_Active());
        // The answer is laid ready first because sendEvent is synchronous: the question is asked
        // and answered before the call returns.
        f.prompter.answers = {false};
        // A QCloseEvent starts out accepted, so the window has to ignore it actively for a refusal
        // to show.
        QCloseEvent refused;
        QApplication::sendEvent(&w, &refused);
        QVERIFY(!refused.isAccepted());
        QCOMPARE(f.prompter.asked.last(), QStringLiteral("警  告|你确信退出吗？"));
        QVERIFY(w.isVisible());
        QVERIFY(w.Remote().Sample_Timer.Is_Active());
        f.prompter.answers = {true};
        QCloseEvent confirmed;
        QApplication::sendEvent(&w, &confirmed);
        // Sending the event does not hide the window as close() would, so the accepted flag is
        // what shows that the exit was agreed to.
        QVERIFY(confirmed.isAccepted());
    }

    void port_follows_the_page()
    {
        Fixture f;
        FrmMain& w = f.Open(3, i18n::Language::English, {"fake-port"});
        QCOMPARE(f.Find<QComboBox>("COM_Combo")->count(), 1);
        QVERIFY(!f.fake_port.Is_Open());  // the load ends on Config Manager, port closed
        // The page change is handled within setCurrentIndex, so the port is expected open on the
        // next line without waiting. The Setup page needs the port but does not poll, hence the
        // idle sample timer.
        w.SSTab1->setCurrentIndex(FrmMain::Setup_Tab);
        QVERIFY(f.fake_port.Is_Open());
        QVERIFY(!w.Remote().Sample_Timer.Is_Active());
        w.SSTab1->setCurrentIndex(FrmMain::Remote_Tab);
        QVERIFY(f.fake_port.Is_Open());
        QVERIFY(w.Remote().Sample_Timer.Is_Active() && w.Remote().PCTime_Timer.isActive());
        // Taken up once the connection under way (a silent port: one reply window) has ended.
        w.SSTab1->setCurrentIndex(FrmMain::Config_Manager_Tab);
        // Closing is waited for, unlike opening, since it may have to let a running exchange
        // finish first. The timers are checked after that, when nothing is left to restart them.
        QTRY_VERIFY(!f.fake_port.Is_Open());
        QVERIFY(!w.Remote().Sample_Timer.Is_Active() && !w.Remote().PCTime_Timer.isActive() && !w.Remote().Alarms_Timer.isActive());
    }

    void a_held_port_is_reported_when_chosen()
    {
        Fixture f;
        // Set before Open because loading already tries the port: the warning is expected as soon
        // as Open returns, with no click in between.
        f.fake_port.open_result = comlink::Serial_Port::Open_Result::Already_Open;
        f.Open(3, i18n::Language::English, {"held-port"});
        QCOMPARE(f.Find<QComboBox>("COM_Combo")->count(), 1);  // held ports are listed
        QCOMPARE(f.prompter.asked.size(), 1);
        QVERIFY(f.prompter.asked.first().startsWith("Warning|The Com1 can't open! Please select other one!"));
    }

    void password_change_from_the_setup_page()
    {
        Fixture f;
        f.Open(3, i18n::Language::English);
        // A second password is put in place so that the end of the test can show it survives a
        // change to the operator's. It is set directly on the store and leaves no journal entry,
        // as the two entries expected below confirm.
        QVERIFY(f.store.Change_Password(security::Store_Line::Engineer, "eng", nullptr));
        QFile file(f.store.Store_Path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // The file is closed before the click, so that this test does not hold it open while the
        // page works with the store.
        file.close();
        f.next_password.reset();  // Cancel
        f.Find<QPushButton>("OperatorPass_Command")->click();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are compared, not the parsed lines, so even a rewrite with a different layout
        // would be noticed.
        QCOMPARE(file.readAll(), before);
        file.close();
        QVERIFY(f.prompter.asked.isEmpty());  // a cancel changes nothing and says nothing

        f.next_password = QStringLiteral("op");
        f.Find<QPushButton>("OperatorPass_Command")->click();
        QCOMPARE(f.prompter.asked, QStringList{"Password|The operator password was changed."});
        security::Store_Lines lines;
        QVERIFY(f.store.Prepare_And_Read(lines, nullptr));
        // Logging in with the stored lines tests the result as a user meets it: "op" now gives
        // level 1, and "eng" still gives level 3.
        QCOMPARE(security::Login_Level(lines, security::Builtin_Passwords::Factory(), "op"), 1);
        QCOMPARE(security::Login_Level(lines, security::Builtin_Passwords::Factory(), "eng"), 3);
        // Journaled before and after, naming the level, never the password.
        QStringList journaled;
        // Entries become "action stage level result". The one written beforehand has no result
        // yet, and the missing key reads as an empty string, hence the trailing blank in "passwd
        // before operator ".
        for (const QJsonObject& e : journal::Journal(f.dir.path()).Entries())
            journaled << e["action"].toString() + ' ' + e["stage"].toString() + ' ' + e["values"]["password"].toString() + ' ' +
                             e["result"].toString();
        // Two entries in total also show that the cancelled attempt was not journaled.
        QCOMPARE(journaled, (QStringList{"passwd before operator ", "passwd after operator changed"}));
        QFile journal_file(journal::Journal(f.dir.path()).Path());
        QVERIFY(journal_file.open(QIODevice::ReadOnly));
        // The password is searched for with its quotes because the bare letters op also occur in
        // "operator", which the journal is meant to contain.
        QVERIFY(!journal_file.readAll().contains("\"op\""));
    }
};

QTEST_MAIN(Tst_Main_Window)
#include "tst_main_window.moc"
