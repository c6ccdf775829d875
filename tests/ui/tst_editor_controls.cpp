// The editor's binding of configuration words to its controls: every word the editor shows has a
// control of the page that exists, each bar its value label, caption and legends, and the labels and
// page names the core gives (in files, `kpl`, the report) are the captions the window shows.
#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "editor/Scroll_Rules.h"
#include "i18n/Chinese_Captions.h"
#include "i18n/Language.h"
#include "ui/Edit_Config_Page.h"
#include "ui/Editor_Controls.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace ui;

namespace {
bool Shown_In_Editor(const config::Word_Layout& row)
{
    return row.kind != config::Word_Kind::Reserved && row.kind != config::Word_Kind::Curve_Signal &&
           row.kind != config::Word_Kind::Curve_Reading;
}

// A control, or the first of a group named without its index.
QWidget* Find(const QWidget& page, const QString& name)
{
    if (QWidget* w = page.findChild<QWidget*>(name)) return w;
    return page.findChild<QWidget*>(name + QStringLiteral("(0)"));
}
}  // namespace

class Tst_Editor_Controls : public QObject {
    Q_OBJECT
private slots:
    void every_word_has_a_control_of_the_page()
    {
        Edit_Config_Page page;
        for (const config::Word_Layout& row : config::Layout()) {
            const QString control = Control_Of(row.word);
            if (!Shown_In_Editor(row)) {
                QVERIFY2(control.isEmpty(), qPrintable(control));
                continue;
            }
            QVERIFY2(Find(page, control), qPrintable(QStringLiteral("word %1: %2").arg(row.word).arg(control)));
            QVERIFY2(Find(page, Caption_Of(row.word)), qPrintable(Caption_Of(row.word)));
            QCOMPARE(Word_Of_Control(control), std::optional<int>(row.word));
        }
        // Each bar rule has its controls, in the same order, and each of them is on the page.
        const std::vector<Bar_Controls>& bars = Every_Bar_Controls();
        QCOMPARE(bars.size(), editor::Bar_Rules().size());
        for (size_t i = 0; i < bars.size(); ++i) {
            const editor::Bar_Rule& rule = editor::Bar_Rules()[i];
            QCOMPARE(bars[i].word, rule.word);
            QCOMPARE(page.Bar(rule.word), page.findChild<QScrollBar*>(bars[i].bar));
            QVERIFY2(page.Bar(rule.word) && page.Value_Label(rule.word), qPrintable(bars[i].bar));
            QCOMPARE(bars[i].min_legend.isEmpty(), rule.min_legend.isEmpty());
            for (const QString& legend : {bars[i].min_legend, bars[i].max_legend})
                if (!legend.isEmpty()) QVERIFY2(page.findChild<QLabel*>(legend), qPrintable(legend));
        }
    }

    // The core's labels are the window's captions: English as the row's caption reads, Chinese as
    // the Chinese window reads it (the numbered inputs and outputs carry their number after it).
    void the_core_labels_are_the_window_captions()
    {
        int compared = 0;
        for (const config::Word_Layout& row : config::Layout()) {
            if (!Shown_In_Editor(row)) continue;
            const QString caption = Caption_Of(row.word);
            const QString zh = i18n::Chinese_Caption(caption).trimmed();
            const QString label = config::Word_Label(row.word, i18n::Language::Chinese);
            const bool numbered = (row.word >= config::Word::Digital_Input_Function_1 &&
                                   row.word < config::Word::Digital_Input_Function_1 + 6) ||
                                  (row.word >= config::Word::Relay_Output_Function_1 &&
                                   row.word < config::Word::Relay_Output_Function_1 + 4);
            QVERIFY2(numbered ? label.startsWith(zh) && label.size() == zh.size() + 1 : label == zh,
                     qPrintable(QStringLiteral("word %1: %2 against the caption %3").arg(row.word).arg(label, zh)));
            ++compared;
        }
        QCOMPARE(compared, 74);  // words 0 to 71, the AC system and the module type
        QCOMPARE(config::Curve_Name(curves::Curve_Input::OilIn, i18n::Language::Chinese),
                 i18n::Chinese_Caption(Caption_Of(config::Word::OilIn_Sender)));
    }

    void the_page_names_are_the_tab_captions()
    {
        for (const i18n::Language language : {i18n::Language::English, i18n::Language::Chinese}) {
            const auto tab = [language](const char* strip, int i) { return i18n::Tab_Caption(QLatin1String(strip), i, language); };
            const auto nested = [&](int outer, const char* strip, int inner) {
                return tab("SSTab2", outer) + QStringLiteral(" › ") + tab(strip, inner);
            };
            const QStringList captions{tab("SSTab2", 0),          tab("SSTab2", 1),          nested(2, "SSTab3", 0),
                                       nested(2, "SSTab3", 1),    nested(2, "SSTab3", 2),    nested(3, "SSTab6", 0),
                                       nested(3, "SSTab6", 1),    nested(4, "SSTab4", 0),    nested(4, "SSTab4", 1)};
            QCOMPARE(config::Editor_Pages(language), captions);
        }
    }
};

QTEST_MAIN(Tst_Editor_Controls)
#include "tst_editor_controls.moc"
