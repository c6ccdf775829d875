// What a commissioning visit hands over: the differences between two configurations and the report.
#include "main/Kpl_Commands.h"
#include "main/Kpl_Support.h"

#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Module_Info.h"
#include "monitor/Poll_Cycle.h"
#include "report/Commissioning_Report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kpl {

namespace {

// The word that stands for the controller in place of a file name. It is compared whole and with
// its case, so a file of exactly this name has to be given with a path, as ./controller.
const QString Controller_Source = QStringLiteral("controller");

// The configuration a diff side names: a file, or the controller behind --port. The controller is
// read once however often it is named.
struct Config_Source {
    QString name;  // as the user gave it, for messages and JSON
    std::optional<config::ConfigImage> image;
};

int Read_Controller(const Options& options, std::optional<config::ConfigImage>& image)
{
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    return Read_Configuration(options, session, image);
}

}  // namespace

int Run_Diff(const Options& options, const QStringList& args)
{
    // As diff(1): 0 the same, 1 different, 2 trouble. A failed read must never look like a difference.
    constexpr int Exit_Different = 1, Exit_Trouble = 2;
    const bool json = args.contains(QStringLiteral("--json"));
    // --json may stand anywhere, so it is taken out before the names are counted: "a.Kpl --json
    // controller" leaves two. Anything else that starts with -- is refused rather than opened as a
    // file.
    QStringList names = args;
    names.removeAll(QStringLiteral("--json"));
    if (names.size() != 2 || std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith("--"); }))
        return Usage_Error(QStringLiteral("diff takes two sources, each a FILE.Kpl or \"controller\", and optionally --json"));
    // Lives outside the loop so that "diff controller controller" reads once and compares that
    // image with itself.
    std::optional<config::ConfigImage> controller;
    Config_Source sides[2];
    for (int i = 0; i < 2; ++i) {
        sides[i].name = names[i];
        if (names[i] == Controller_Source) {
            // The status of the read is not passed on: Exit_Failure is 1, which here would mean
            // that the sources differ. A failure of either side becomes 2 instead.
            if (!controller && Read_Controller(options, controller) != Exit_Ok) return Exit_Trouble;
            sides[i].image = controller;
        } else {
            sides[i].image = Read_Config_File(names[i], options.Language);
            if (!sides[i].image) return Exit_Trouble;
        }
    }
    const std::vector<config::Field_Difference> differences =
        config::Compare_Configs(*sides[0].image, *sides[1].image, options.Language);
    if (json) {
        QJsonArray array;
        for (const config::Field_Difference& d : differences) {
            QJsonObject o{{"key", d.key}, {"page", d.page}, {"label", d.label}, {"a", d.left}, {"b", d.right}};
            // A negative word means the difference has no register to name, and both keys are left
            // out. Otherwise the register counts from First_Register, so word 0 is First_Register
            // itself and word 5 is First_Register + 5.
            if (d.word >= 0) {
                o.insert("word", d.word);
                o.insert("register", config::First_Register + d.word);
            }
            array.append(o);
        }
        // Written for equal sources too, with "equal" true and an empty array, so that a script
        // finds the same members either way.
        const QJsonObject result{{"a", sides[0].name}, {"b", sides[1].name}, {"equal", differences.empty()},
                                 {"differences", array}};
        Out() << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented));
        Out().flush();
    } else {
        for (const config::Field_Difference& d : differences)
            Out() << d.page << '\t' << d.label << '\t' << d.left << '\t' << d.right << Qt::endl;
        // The summary goes to Err, which keeps Out to one tab-separated line per difference and
        // empty when there is none.
        if (differences.empty())
            Err() << "kpl: " << sides[0].name << " and " << sides[1].name << " hold the same configuration" << Qt::endl;
        else
            Err() << "kpl: " << differences.size() << " field(s) differ between " << sides[0].name << " and "
                  << sides[1].name << Qt::endl;
    }
    return differences.empty() ? Exit_Ok : Exit_Different;
}

namespace {
// The configuration, identity and live readings of the controller behind --port.
int Read_Controller_Report(const Options& options, report::Report_Content& content)
{
    Session session;
    if (const int status = Open_Session(options, session)) return status;
    monitor::Poll_Cycle poll(session.line);
    if (const int status = Connect_Module(options, poll)) return status;
    std::optional<config::ConfigImage> image;
    if (const int status = Read_Configuration(options, session, image)) return status;
    // The outcome of this tick is not a status: a link lost here leaves only the live readings
    // out, and the report is still made from the configuration already read.
    Run_Poll_Step(poll, &monitor::Poll_Cycle::Tick);
    const monitor::Live_State& state = poll.State();
    content.image = *image;
    content.version = state.version;
    content.date = state.date;
    content.address = options.address;
    content.source = report::Describe_Origin({config::Config_Origin::Kind::Controller_Read, {}, QDateTime::currentDateTime()},
                                             false, options.Language) +
                     QStringLiteral(" (%1)").arg(Where(options));
    // The empty list says that nothing differs: the image was read from this controller a moment
    // ago.
    content.comparison = report::Controller_Comparison{QDateTime::currentDateTime(), {}};  // it is the controller's
    if (!state.link_lost) content.live = state;
    return Exit_Ok;
}
}  // namespace

// Settles the arguments, then the access, then the content, and writes the PDF last, so that a
// wrong option, a refused password or a failed read returns before the file is touched.
int Run_Report(const Options& options, const QStringList& args)
{
    QString pdf_path, config_path;
    for (int i = 0; i < args.size(); ++i) {
        // --config as the last argument has no value and falls through to the usage error, as does
        // a second PDF name. When --config is repeated the last one counts.
        if (args[i] == QLatin1String("--config") && i + 1 < args.size()) config_path = args[++i];
        else if (pdf_path.isEmpty() && !args[i].startsWith(QLatin1String("--"))) pdf_path = args[i];
        else return Usage_Error(QStringLiteral("report: unexpected %1 (report FILE.pdf [--config FILE.Kpl])").arg(args[i]));
    }
    if (pdf_path.isEmpty()) return Usage_Error(QStringLiteral("report takes the name of the PDF to write"));
    report::Report_Content content;
    content.Language = options.Language;
    content.tool = QStringLiteral("kpl ") + QCoreApplication::applicationVersion();
    content.made = QDateTime::currentDateTime();
    // A password is asked only when one is offered: the report then names the level it reached.
    if (!options.password_file.isEmpty()) {
        app::Access_Level level = app::Access_Level::None;
        if (const int status = Require_Access(options, app::Access_Level::Operator, QStringLiteral("a signed report"), &level))
            return status;
        content.access_level = app::Access_Level_Caption(level, options.Language);
    }
    // With a file the controller is not contacted: version, date, address, comparison and live
    // keep the values they had in a new Report_Content.
    if (!config_path.isEmpty()) {
        const std::optional<config::ConfigImage> image = Read_Config_File(config_path, options.Language);
        if (!image) return Exit_Failure;
        content.image = *image;
        content.source = report::Describe_Origin({config::Config_Origin::Kind::File, QFileInfo(config_path).fileName(), {}},
                                                 false, options.Language);
    } else if (const int status = Read_Controller_Report(options, content)) {
        return status;
    }
    // Set after the branches because it is derived from the image, which either of them may have
    // filled.
    content.model = config::Module_Type_Text(content.image.Is_Auto_Start(), options.Language);
    QString error;
    if (!report::Save_Report_Pdf(content, pdf_path, &error)) return Fail(error);
    Err() << "kpl: " << Say(options, "report written to %1", "报告已写入 %1").arg(pdf_path) << Qt::endl;
    return Exit_Ok;
}

}  // namespace kpl
