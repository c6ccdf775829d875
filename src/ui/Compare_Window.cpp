/*
 * Lists differing fields in a read-only table and tells its owner by signals what the user wants;
 * it changes no configuration itself. The owner fills the table through Show_Differences, and both
 * buttons answer with Take_Requested, carrying row numbers that are positions in the list shown
 * last. The owner must therefore keep that list in step with the table. Activated gives it the
 * chance to compare again.
 */
#include "ui/Compare_Window.h"

#include "i18n/Language.h"
#include "ui/Widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
const i18n::Bilingual Title{"Compare with %1", "与%1比较"};
const i18n::Bilingual Page_Header{"Page", "页面"};
const i18n::Bilingual Field_Header{"Field", "参数"};
const i18n::Bilingual Editor_Header{"Editor", "编辑器"};
const i18n::Bilingual Take_Text{"Take %1's value", "采用%1的值"};
const i18n::Bilingual Take_All_Text{"Take all", "全部采用"};
const i18n::Bilingual Same_Text{"The editor and %1 hold the same configuration.", "编辑器与%1的配置相同。"};
// arg() fills the lowest-numbered marker first, so the name is passed before the count in both
// languages. With "site-a.Kpl" and 3 it reads "3 field(s) differ between the editor and
// site-a.Kpl."
const i18n::Bilingual Count_Text{"%2 field(s) differ between the editor and %1.", "编辑器与%1有 %2 项不同。"};
const i18n::Bilingual Not_Used{"(not in use)", "（未使用）"};
}  // namespace

Compare_Window::Compare_Window(const QString& other_name, i18n::Language Language, QWidget* parent)
    : QDialog(parent), other_name_(other_name), language_(Language)
{
    setObjectName(QStringLiteral("Compare_Window"));
    setWindowTitle(Title.Pick(Language).arg(other_name));
    Compare_Summary = Label(this, QStringLiteral("Compare_Summary"), QStringLiteral(" "));
    Difference_Table = Named<QTableWidget>(this, QStringLiteral("Difference_Table"));
    Difference_Table->setColumnCount(4);
    Difference_Table->setHorizontalHeaderLabels(
        {Page_Header.Pick(Language), Field_Header.Pick(Language), Editor_Header.Pick(Language), other_name});
    Difference_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // selectedRows() returns only rows selected across all columns, so the take button depends on
    // whole-row selection.
    Difference_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Difference_Table->verticalHeader()->hide();
    Difference_Table->horizontalHeader()->setStretchLastSection(true);
    Take_Command = Button(this, QStringLiteral("Take_Command"), Take_Text.Pick(Language).arg(other_name));
    Take_All_Command = Button(this, QStringLiteral("Take_All_Command"), Take_All_Text.Pick(Language));
    connect(Take_Command, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        for (const QModelIndex& index : Difference_Table->selectionModel()->selectedRows()) rows << index.row();
        // The selection model promises no row order, so the rows are sorted to be reported from
        // top to bottom.
        std::sort(rows.begin(), rows.end());
        if (!rows.isEmpty()) emit Take_Requested(rows);
    });
    connect(Take_All_Command, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        for (int r = 0; r < Difference_Table->rowCount(); ++r) rows << r;
        if (!rows.isEmpty()) emit Take_Requested(rows);
    });
    // Taking needs a row to take.
    connect(Difference_Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Take_Command->setEnabled(Difference_Table->selectionModel()->hasSelection()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Take_Command);
    buttons->addWidget(Take_All_Command);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Compare_Summary);
    layout->addWidget(Difference_Table);
    layout->addLayout(buttons);
    resize(900, 480);
}

// Only adds a signal for activation; the event still goes to QDialog, whose own handling is
// needed. A message box opened by a receiver takes the activation away, and closing it can bring
// this signal again.
bool Compare_Window::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) emit Activated();
    return QDialog::event(event);
}

void Compare_Window::Show_Differences(const std::vector<config::Field_Difference>& differences)
{
    Difference_Table->clearContents();
    Difference_Table->setRowCount(static_cast<int>(differences.size()));
    for (int r = 0; r < Difference_Table->rowCount(); ++r) {
        const config::Field_Difference& d = differences[r];
        // An empty value means that this side does not use the field. It is replaced in the cell
        // only, not in the list that was passed in.
        const QString cells[] = {d.page, d.label, d.left.isEmpty() ? Not_Used.Pick(language_) : d.left,
                                 d.right.isEmpty() ? Not_Used.Pick(language_) : d.right};
        for (int c = 0; c < 4; ++c) Difference_Table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    Difference_Table->resizeColumnsToContents();
    Compare_Summary->setText(differences.empty() ? Same_Text.Pick(language_).arg(other_name_)
                                                 : Count_Text.Pick(language_).arg(other_name_).arg(differences.size()));
    // Clearing the contents also removes the selection, possibly without a selectionChanged
    // signal, so the button is set here as well. This also gives it its first state.
    Take_Command->setEnabled(Difference_Table->selectionModel()->hasSelection());
    Take_All_Command->setEnabled(!differences.empty());
}

}  // namespace ui
