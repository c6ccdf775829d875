#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which of the configuration editor's controls shows each configuration word: the core names words
// by number and key, the window by its controls' object names; this table is the one place that
// joins the two.
namespace ui {

// A bar's controls: the bar, its value label, the caption of its row and its two legends (empty
// names where the row has no legends).
struct Bar_Controls {
    int word;
    QString bar, value_label, caption, min_legend, max_legend;
    // Every one of them the row has (a row without legends has three).
    QStringList Names() const;
};

const std::vector<Bar_Controls>& Every_Bar_Controls();
const Bar_Controls* Bar_Controls_Of(int word);

// The control that shows a word: its bar, field, list, the module-type buttons ("Module_Option"),
// the crank-disconnect boxes ("hide_Check"); a group of controls is named without its index. Empty
// for a word the editor shows in no control of its own (reserved words, curve points).
QString Control_Of(int word);
// The word a control shows.
std::optional<int> Word_Of_Control(const QString& control);
// The label or frame whose caption names a word's field; empty where none does.
QString Caption_Of(int word);

}  // namespace ui
