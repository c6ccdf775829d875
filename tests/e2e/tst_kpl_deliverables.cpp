// What kpl hands over after a visit: the differences between two configurations (files or the
// controller) and the commissioning report.
#include "common/Kpl_Process.h"
#include "i18n/Language.h"
#include "common/Pdf_Text.h"
#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Factory_Config.h"
#include "access/Password_Store.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A simulated AMF controller at address 1 and a folder for its line and the test's files. No
// password is stored here: comparing needs no login, and the one test that logs in sets up its own
// store.
struct Site {
    // First member, so it is destroyed last: the transport and the model are gone before the
    // folder with their line is removed.
    QTemporaryDir dir;
    sim::Controller_Model model{sim::Model::Amf, 1};
    sim::Pty_Transport transport{model};
    Site() { transport.Start(dir.filePath("module")); }
    // Sends nothing on standard input, so a command that logs in has to be given --password-file
    // among the global options, which go ahead of the command.
    Kpl_Result Kpl(const QStringList& args, const QStringList& global = {})
    {
        return Run_Kpl(QStringList{"--port", dir.filePath("module")} + global + args);
    }
    // Pairs are word offsets and raw values, applied to a copy of from. The caller picks the name;
    // using one twice in a test replaces the earlier file.
    QString File(const QString& name, const QList<std::pair<int, int>>& changes, const config::ConfigImage& from)
    {
        config::ConfigImage image = from;
        for (auto [word, value] : changes) image.Set_Word(word, static_cast<uint16_t>(value));
        const QString path = dir.filePath(name);
        config::Write_Config_File(path, image, nullptr);
        return path;
    }
};

// Five fields of five kinds: a threshold, a list, the crank-disconnect sources, a field with an
// up-down and a point of the temperature curve.
const QList<std::pair<int, int>> Five_Changes = {
    {10, 276}, {config::Word::Digital_Input_Function_1 + 2, 1}, {config::Word::Crank_Disconnect_Mask, 2}, {18, 5},
    {config::Word::First_Curve + 8, 120}};
}  // namespace

// Runs kpl and judges what it hands over: the text or JSON of a comparison, and the PDF report,
// read back with the Poppler tools. A comparison ends with 0 for equal, 1 for different and 2 for
// trouble, while a report that cannot reach its controller ends with 1.
class Tst_Kpl_Deliverables : public QObject {
    Q_OBJECT
private slots:
    // Compares two files that differ in five known words and expects five lines, each with the
    // page, the label and both values, separated by tabs.
    void diff_lists_exactly_the_changed_fields()
    {
        Site site;
        const config::ConfigImage factory = config::Factory_Image(false);
        const QString a = site.File("a.Kpl", {}, factory);
        const QString b = site.File("b.Kpl", Five_Changes, factory);
        const Kpl_Result r = site.Kpl({"diff", a, b});
        QCOMPARE(r.status, 1);
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        // Entries that end in a tab leave the new value open, since the lines are matched by their
        // beginning. The order is not that of the registers: word 18 (start attempts, 3 to 5)
        // comes first and word 10 (264V to 276V) last. The mask value 2 selects the charge
        // alternator voltage alone.
        const QStringList expected = {
            "Misc\tNumber of start attempts\t3\t5",
            "Misc\tCrank disconnect\tGenerator frequency, Magnetic pickup\tCharge alternator voltage",
            "Inputs and Outputs › Analogue inputs\tEngine temperature curve reading\t180 130 110 100 80 60 40 20\t",
            "Inputs and Outputs › Digital inputs\tDigital input 3\tRemote start input\t",
            "Threshold › Threshold 1\tGenerator Over Volts\t264V\t276V",
        };  // in the order of the editor's pages
        for (int i = 0; i < 5; ++i) QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i]));
        QVERIFY(r.err.contains("5 field(s) differ"));

        // Equal sources print nothing on standard output, so a script may test the output as well
        // as the status.
        const Kpl_Result same = site.Kpl({"diff", a, a});
        QCOMPARE(same.status, 0);
        QVERIFY(same.out.isEmpty());

        // The language changes the labels but not the JSON keys. Entries come in the same order as
        // the text lines, so number 4 is the voltage at register 4106 and number 0 the start
        // attempts.
        const Kpl_Result json = site.Kpl({"diff", "--json", a, b}, {"--lang", "zh"});
        QCOMPARE(json.status, 1);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o["equal"].toBool(), false);
        const QJsonArray differences = o["differences"].toArray();
        QCOMPARE(differences.size(), 5);
        QCOMPARE(differences[4].toObject()["register"].toInt(), config::First_Register + 10);
        QCOMPARE(differences[4].toObject()["a"].toString(), QStringLiteral("264V"));
        QCOMPARE(differences[0].toObject()["label"].toString(), QStringLiteral("起动次数"));
    }

    // The word "controller" stands for the live configuration on either side of the comparison.
    void diff_against_the_controller()
    {
        Site site;
        const QString same = site.File("same.Kpl", {}, site.model.Image());
        const QString changed = site.File("changed.Kpl", {{11, 200}}, site.model.Image());
        const Kpl_Result equal = site.Kpl({"diff", same, "controller"});
        QCOMPARE(equal.status, 0);
        QVERIFY2(equal.err.contains("same configuration"), qPrintable(equal.err));
        // The order of the arguments decides the columns: the controller's value stands on the
        // left and the file's 200V on the right.
        const Kpl_Result different = site.Kpl({"diff", "controller", changed});
        QCOMPARE(different.status, 1);
        QCOMPARE(different.out.trimmed(), QStringLiteral("Threshold › Threshold 1\tGenerator Under Volts\t%1V\t200V")
                                              .arg(site.model.Image().Word(11)));
    }

    // Trouble is 2, as diff(1) has it: a script must never take a failed read for a difference.
    void diff_trouble_is_not_a_difference_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("missing file") << QStringList{"diff", "missing.Kpl", "controller"};
        QTest::newRow("no controller") << QStringList{"--port", "/dev/null/none", "diff", "controller", "x.Kpl"};
        QTest::newRow("one source") << QStringList{"diff", "x.Kpl"};
    }
    void diff_trouble_is_not_a_difference()
    {
        QFETCH(QStringList, args);
        const Kpl_Result r = Run_Kpl(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        // The message is checked as well: it must say something, but not use the word that reports
        // a difference.
        QVERIFY(!r.err.isEmpty() && !r.err.contains("differ"));
    }

    // QFETCH finds a column by the name of its variable, so the column "Language" has to keep its
    // capital letter. The English header includes "address not read", since a report made from a
    // file has no controller to ask.
    void report_of_a_file_in_both_languages_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<i18n::Language>("Language");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("not_used");
        QTest::addColumn<QString>("header");
        QTest::newRow("English") << "en" << i18n::Language::English << "DejaVuSans"
                                 << QStringList{"Commissioning report", "AMF Module", "site.Kpl", "not logged in",
                                                "Generator Over Volts", "276V", "Digital input 3", "Sender curves",
                                                "Not connected", "CT primary (L1,L2,L3) 500 A", "Magnetic pickup 118 teeth"}
                                 << "Not used: no curve." << "Commissioning report — AMF Module, address not read — ";
        QTest::newRow("Chinese") << "zh" << i18n::Language::Chinese << "WenQuanYiMicroHei"
                                 << QStringList{"调试报告", "带检测市电模块", "site.Kpl", "未登录", "发电过压阈值", "276V",
                                                "传感器曲线", "未连接"}
                                 << "不使用：无曲线。" << "调试报告 — ";
    }
    // Makes a report from a file alone, without port or login, then checks its text, fonts, images
    // and page layout.
    void report_of_a_file_in_both_languages()
    {
        QFETCH(QString, lang);
        QFETCH(i18n::Language, Language);
        QFETCH(QString, font);
        QFETCH(QStringList, texts);
        QFETCH(QString, not_used);
        QFETCH(QString, header);
        // As pdftotext gives it back (full-width punctuation in its compatibility form).
        not_used = not_used.normalized(QString::NormalizationForm_KC);
        header = header.normalized(QString::NormalizationForm_KC).simplified();
        Site site;
        const QString file = site.File("site.Kpl", {{10, 276}}, config::Factory_Image(false));
        const QString pdf = site.dir.filePath("report.pdf");
        const Kpl_Result r = Run_Kpl({"--lang", lang, "report", pdf, "--config", file});
        QCOMPARE(r.status, 0);
        // Only kpl's own lines reach standard error (no word from Qt about a runtime folder).
        for (const QString& line : r.err.split('\n', Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith("kpl: "), qPrintable(line));
        const QString text = Pdf_Text(pdf);
        for (const QString& t : texts) QVERIFY2(text.contains(t), qPrintable(t));
        // Every page of the editor, and the five curves with their scales.
        for (const QString& page : config::Editor_Pages(Language)) QVERIFY2(text.contains(page), qPrintable(page));
        for (curves::Curve_Input input : curves::All_Curve_Inputs)
            QVERIFY2(text.contains(config::Curve_Name(input, Language)), qPrintable(config::Curve_Name(input, Language)));
        QVERIFY(text.contains("180 130 110 100 80 60 40 20"));
        // Every font is embedded, the language's own among them: no glyph is left to the reader's machine.
        const QStringList fonts = Poppler("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        QVERIFY2(std::any_of(fonts.begin(), fonts.end(), [&](const QString& f) { return f.startsWith(font); }),
                 qPrintable(fonts.join('\n')));
        for (const QString& f : fonts) QVERIFY2(f.contains(" yes "), qPrintable(f));
        // The pages render.
        QVERIFY(Poppler("pdftoppm", {"-r", "30", "-png", pdf, site.dir.filePath("page")}).isEmpty());
        const int pages = QDir(site.dir.path()).entryList({"page-*.png"}).size();
        QVERIFY(pages >= 3);

        // The two unused senders of the factory file say so and get no plot: three plots for three curves.
        QCOMPARE(text.count(not_used), 2);
        QCOMPARE(Poppler("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).size() - 2, 3);
        // Every page after the first starts with the running header; no page ends on a heading.
        QStringList headings = config::Editor_Pages(Language);
        for (curves::Curve_Input input : curves::All_Curve_Inputs) headings << config::Curve_Name(input, Language);
        for (int page = 1; page <= pages; ++page) {
            // Extracts one page at a time, with the same number as first and last page, so that
            // first() and last() below mean the top and bottom of that page.
            const QStringList lines =
                Poppler("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
                    .normalized(QString::NormalizationForm_KC)
                    .split('\n', Qt::SkipEmptyParts);
            QStringList content;
            for (const QString& line : lines)
                if (!line.simplified().isEmpty()) content << line.simplified();
            QVERIFY(content.size() > 2);
            // The first page carries the title and not the running header, so the check starts at
            // page 2. The header must show both the page number and the total.
            if (page > 1) {
                QVERIFY2(content.first().startsWith(header), qPrintable(content.first()));
                QVERIFY2(content.first().contains(QString::number(page)) && content.first().contains(QString::number(pages)),
                         qPrintable(content.first()));
            }
            QVERIFY2(!headings.contains(content.last()), qPrintable(QString("page %1 ends on %2").arg(page).arg(content.last())));
        }
    }

    // Reads the controller after a technician's login, so the report can name the level, the
    // address and the live values that a report from a file lacks.
    void report_from_the_controller_has_its_identity_and_live_readings()
    {
        Site site;
        // Written to the same folder that --data-dir names below, so kpl finds the technician's
        // password there.
        security::Password_Store store(site.dir.path(), security::Hash_Cost::Minimal);
        store.Change_Password(security::Store_Line::Technician, "tech", nullptr);
        QFile password(site.dir.filePath("password"));
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("tech\n");
        password.close();
        const QString pdf = site.dir.filePath("controller.pdf");
        const Kpl_Result r = site.Kpl({"report", pdf},
                                      {"--data-dir", site.dir.path(), "--password-file", password.fileName()});
        QCOMPARE(r.status, 0);
        const QString text = Pdf_Text(pdf);
        for (const char* t : {"Technician", "Live readings", "Generator frequency", "Mains state", "Controller clock",
                              "Module address 1", "Digital input 1"})
            QVERIFY2(text.contains(QLatin1String(t)), t);
        // A reading that failed would leave these words in the text; only its first 600 characters
        // are printed when the check fails.
        QVERIFY2(!text.contains("not read"), qPrintable(text.left(600)));

        // A wrong password makes no report.
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("wrong\n");
        password.close();
        const QString refused = site.dir.filePath("refused.pdf");
        QCOMPARE(site.Kpl({"report", refused}, {"--data-dir", site.dir.path(), "--password-file", password.fileName()}).status, 3);
        // The refusal comes before the output is created: no empty or partial PDF is left behind.
        QVERIFY(!QFile::exists(refused));
    }

    // The port path is in a fresh folder and is not created, so the connection fails. The status
    // is 1, no PDF exists afterwards, and the message names the path that was tried.
    void report_without_a_controller_fails_and_writes_nothing()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("none.pdf");
        const Kpl_Result r = Run_Kpl({"--port", dir.filePath("absent"), "report", pdf});
        QCOMPARE(r.status, 1);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(r.err.contains("absent"));
    }
};

// No display is needed here, because kpl draws the PDF in its own process.
QTEST_GUILESS_MAIN(Tst_Kpl_Deliverables)
#include "tst_kpl_deliverables.moc"
