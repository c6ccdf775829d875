// What kpl hands over after a visit: the differences between two configurations (files or the
// controller) and the commissioning report.
#include "common/Kpl_Process.h"
#include "config/Config_File.h"
#include "config/Config_Layout.h"
#include "config/Factory_Config.h"
#include "sim/Controller_Model.h"
#include "sim/Pty_Transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Site {
    QTemporaryDir dir;
    sim::Controller_Model model{sim::Model::Amf, 1};
    sim::Pty_Transport transport{model};
    Site() { transport.Start(dir.filePath("module")); }
    Kpl_Result Kpl(const QStringList& args, const QStringList& global = {})
    {
        return Run_Kpl(QStringList{"--port", dir.filePath("module")} + global + args);
    }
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

class Tst_Kpl_Deliverables : public QObject {
    Q_OBJECT
private slots:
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
        const QStringList expected = {
            "Threshold › Threshold 1\tGenerator Over Volts\t264V\t276V",
            "Misc\tNumber of start attempts\t3\t5",
            "Misc\tCrank disconnect\tGenerator frequency, Magnetic pickup\tCharge alternator voltage",
            "Inputs and Outputs › Digital inputs\tDigital input 3\tRemote start input\t",
            "Inputs and Outputs › Analogue inputs\tEngine temperature curve reading\t180 130 110 100 80 60 40 20\t",
        };
        for (int i = 0; i < 5; ++i) QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i]));
        QVERIFY(r.err.contains("5 field(s) differ"));

        const Kpl_Result same = site.Kpl({"diff", a, a});
        QCOMPARE(same.status, 0);
        QVERIFY(same.out.isEmpty());

        const Kpl_Result json = site.Kpl({"diff", "--json", a, b}, {"--lang", "zh"});
        QCOMPARE(json.status, 1);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o["equal"].toBool(), false);
        const QJsonArray differences = o["differences"].toArray();
        QCOMPARE(differences.size(), 5);
        QCOMPARE(differences[0].toObject()["register"].toInt(), config::First_Register + 10);
        QCOMPARE(differences[0].toObject()["a"].toString(), QStringLiteral("264V"));
        QCOMPARE(differences[1].toObject()["label"].toString(), QStringLiteral("起动次数"));
    }

    void diff_against_the_controller()
    {
        Site site;
        const QString same = site.File("same.Kpl", {}, site.model.Image());
        const QString changed = site.File("changed.Kpl", {{11, 200}}, site.model.Image());
        const Kpl_Result equal = site.Kpl({"diff", same, "controller"});
        QCOMPARE(equal.status, 0);
        QVERIFY2(equal.err.contains("same configuration"), qPrintable(equal.err));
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
        QVERIFY(!r.err.isEmpty() && !r.err.contains("differ"));
    }
};

QTEST_GUILESS_MAIN(Tst_Kpl_Deliverables)
#include "tst_kpl_deliverables.moc"
