// What a commissioning visit hands over: the differences between two configurations and the report.
#include "main/Kpl_Commands.h"
#include "main/Kpl_Support.h"

#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Module_Info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kpl {

namespace {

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
    image = config::Read_Config_Block(session.link, options.address);
    if (!image)
        return Link_Failure(options, session.link, "no valid configuration block from the controller at %1",
                            "%1的控制器没有有效的配置块");
    return Exit_Ok;
}

}  // namespace

int Run_Diff(const Options& options, const QStringList& args)
{
    // As diff(1): 0 the same, 1 different, 2 trouble. A failed read must never look like a difference.
    constexpr int Exit_Different = 1, Exit_Trouble = 2;
    const bool json = args.contains(QStringLiteral("--json"));
    QStringList names = args;
    names.removeAll(QStringLiteral("--json"));
    if (names.size() != 2 || std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith("--"); }))
        return Usage_Error(QStringLiteral("diff takes two sources, each a FILE.Kpl or \"controller\", and optionally --json"));
    std::optional<config::ConfigImage> controller;
    Config_Source sides[2];
    for (int i = 0; i < 2; ++i) {
        sides[i].name = names[i];
        if (names[i] == Controller_Source) {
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
            QJsonObject o{{"page", d.page}, {"label", d.label}, {"a", d.left}, {"b", d.right}};
            if (d.word >= 0) {
                o.insert("word", d.word);
                o.insert("register", config::First_Register + d.word);
            }
            array.append(o);
        }
        const QJsonObject result{{"a", sides[0].name}, {"b", sides[1].name}, {"equal", differences.empty()},
                                 {"differences", array}};
        Out() << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Indented));
        Out().flush();
    } else {
        for (const config::Field_Difference& d : differences)
            Out() << d.page << '\t' << d.label << '\t' << d.left << '\t' << d.right << Qt::endl;
        if (differences.empty())
            Err() << "kpl: " << sides[0].name << " and " << sides[1].name << " hold the same configuration" << Qt::endl;
        else
            Err() << "kpl: " << differences.size() << " field(s) differ between " << sides[0].name << " and "
                  << sides[1].name << Qt::endl;
    }
    return differences.empty() ? Exit_Ok : Exit_Different;
}

}  // namespace kpl
