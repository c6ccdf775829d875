/*
 * Turns journal entries, held as JSON objects, into the list of controllers they are about and
 * into readable text. Lookups go through Text and Controller_Of, where a missing key becomes an
 * empty string or address 0, so an incomplete entry still gives a result. An entry with no address
 * above 0 is left out of the controller list and gets no controller line in its details.
 */
#include "journal/History.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace journal {

namespace {
// A value that is not a string also comes back empty, so numbers such as the address are read with
// toInt instead.
QString Text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

// Without a "module" object the lookup runs on an empty one and gives an empty model.
QString Model_Of(const QJsonObject& entry) { return Text(entry.value(QStringLiteral("module")).toObject(), "model"); }

// A value the journal keeps, as one line: text as it stands, anything else in compact JSON.
QString Value_Text(const QJsonValue& value)
{
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble());
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull() || value.isUndefined()) return {};
    // QJsonDocument is built from an array or an object, so each needs its own branch.
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}
}  // namespace

Controller_Key Controller_Of(const QJsonObject& entry)
{
    return {Text(entry, "port"), entry.value(QStringLiteral("address")).toInt()};
}

std::vector<Controller_Choice> Controllers_Named(const std::vector<QJsonObject>& entries, i18n::Language Language)
{
    static const i18n::Bilingual caption{"%1 · address %2 · %3", "%1 · 地址 %2 · %3"};
    std::vector<Controller_Choice> choices;
    for (const QJsonObject& e : entries) {
        const Controller_Key key = Controller_Of(e);
        if (!key.Names_One()) continue;
        // A linear search over a vector keeps the controllers in the order first met. Port and
        // address must both match: address 1 on two ports makes two choices.
        auto known = std::find_if(choices.begin(), choices.end(), [&](const Controller_Choice& c) { return c.key == key; });
        // The iterator is taken from insert because growing the vector may invalidate the earlier
        // one.
        if (known == choices.end()) known = choices.insert(choices.end(), Controller_Choice{key, {}});
        const QString model = Model_Of(e);
        // A later entry that names a model replaces the caption; one without a model only fills an
        // empty caption, with "?". Models "", "AMF", "" in turn give "?", then "AMF", which stays.
        if (!model.isEmpty() || known->caption.isEmpty())
            known->caption = caption.Pick(Language).arg(model.isEmpty() ? QStringLiteral("?") : model).arg(key.address).arg(key.port);
    }
    return choices;
}

QString Backup_Of(const QJsonObject& entry) { return Text(entry.value(QStringLiteral("values")).toObject(), "backup"); }

QString Entry_Details(const QJsonObject& entry, i18n::Language Language)
{
    static const i18n::Bilingual time{"Time: %1", "时间：%1"}, user{"User: %1 on %2", "用户：%1（%2）"},
        level{"Access level: %1", "权限：%1"}, where{"Controller: %1 at address %2 on %3", "控制器：%1，地址 %2，端口 %3"},
        module{"Module: %1, version %2, date %3", "模块：%1，版本 %2，日期 %3"}, tool{"Tool: %1", "工具：%1"},
        action{"Action: %1 (%2)", "操作：%1（%2）"}, result{"Result: %1", "结果：%1"},
        source{"From: %1", "来源：%1"}, backup{"Configuration kept before the write: %1", "写入前保存的配置：%1"},
        registers{"Registers sent (old → new):", "写入的寄存器（原值 → 新值）："};
    const QJsonObject module_of = entry.value(QStringLiteral("module")).toObject();
    const QJsonObject values = entry.value(QStringLiteral("values")).toObject();
    // The time, user, tool and action lines are there for every entry, even with empty values; the
    // access level, controller, module and result lines appear only when the entry has them.
    QStringList lines{time.Pick(Language).arg(Text(entry, "time")),
                      user.Pick(Language).arg(Text(entry, "user"), Text(entry, "host"))};
    if (!Text(entry, "access_level").isEmpty()) lines << level.Pick(Language).arg(Text(entry, "access_level"));
    if (Controller_Of(entry).Names_One()) {
        lines << where.Pick(Language).arg(Model_Of(entry)).arg(entry.value(QStringLiteral("address")).toInt()).arg(Text(entry, "port"));
        if (!Text(module_of, "version").isEmpty())
            lines << module.Pick(Language).arg(Text(module_of, "model"), Text(module_of, "version"), Text(module_of, "date"));
    }
    lines << tool.Pick(Language).arg(Text(entry, "tool")) << action.Pick(Language).arg(Text(entry, "action"), Text(entry, "stage"));
    if (!Text(entry, "result").isEmpty()) lines << result.Pick(Language).arg(Text(entry, "result"));
    // QJsonObject runs through its keys in sorted order, not in the order they were written.
    // "registers" is held back so that its table comes last, under its own heading.
    for (auto v = values.begin(); v != values.end(); ++v) {
        if (v.key() == QLatin1String("registers")) continue;
        if (v.key() == QLatin1String("source")) lines << source.Pick(Language).arg(v.value().toString());
        else if (v.key() == QLatin1String("backup")) lines << backup.Pick(Language).arg(v.value().toString());
        else lines << v.key() + QStringLiteral(": ") + Value_Text(v.value());
    }
    const QJsonArray sent = values.value(QStringLiteral("registers")).toArray();
    if (!sent.isEmpty()) lines << registers.Pick(Language);
    for (const QJsonValue& r : sent) {
        const QJsonObject reg = r.toObject();
        // Each arg fills the lowest place markers left: the register takes %1, the three texts %2
        // to %4, and the old and new words %5 and %6. The calls must therefore keep this order.
        // Texts "Off" and "On" with words 0 and 1 end the line as "Off → On  (0 → 1)".
        lines << QStringLiteral("  %1  %2  %3 → %4  (%5 → %6)")
                     .arg(reg.value(QStringLiteral("register")).toInt())
                     .arg(Text(reg, "label"), Text(reg, "old_text"), Text(reg, "new_text"))
                     .arg(reg.value(QStringLiteral("old")).toInt())
                     .arg(reg.value(QStringLiteral("new")).toInt());
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace journal
