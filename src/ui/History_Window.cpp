/*
 * Shows the journal's entries in a table, with a filter above and the chosen entry's details
 * below. The filter rebuilds the table through Fill_Table(), and each change of selection runs
 * Show_Chosen(), which sets the details and the buttons. Rows are tied to entries by the entry's
 * number, stored in the first column, so filtering does not disturb the link. The buttons change
 * nothing themselves: they emit the kept configuration's path for the owner to act on.
 */
#include "ui/History_Window.h"

#include "journal/History.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {
const i18n::Bilingual Title{"History of changes", "更改记录"};
const i18n::Bilingual All_Entries{"All controllers and logins", "所有控制器和登录"};
// The order and number of these must match the cells put together in Fill_Table().
const i18n::Bilingual Headers[] = {{"No.", "序号"},   {"Time", "时间"},       {"User", "用户"},  {"Level", "权限"},
                                   {"Controller", "控制器"}, {"Action", "操作"}, {"Result", "结果"}};
const i18n::Bilingual Load_Text{"Load into editor", "载入编辑器"};
const i18n::Bilingual Compare_Text{"Compare with the controller", "与控制器比较"};
const i18n::Bilingual Restore_Text{"Restore...", "恢复..."};
const i18n::Bilingual Backup_Gone{"The configuration kept before this write is no longer in history/.",
                                  "此次写入前保存的配置已不在 history/ 中。"};
constexpr int Number_Column = 0;

// A missing key, or a value that is not a string, gives an empty text.
QString Text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
}  // namespace

History_Window::History_Window(std::vector<QJsonObject> entries, i18n::Language Language, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)), language_(Language)
{
    setObjectName(QStringLiteral("History_Window"));
    setWindowTitle(Title.Pick(Language));
    Controller_Filter = Named<QComboBox>(this, QStringLiteral("Controller_Filter"));
    // This item carries no data, which Fill_Table() reads as no filter.
    Controller_Filter->addItem(All_Entries.Pick(Language));
    // Reads entries_, not the parameter, which has been moved from. Each item's data is the port
    // and then the address, and Fill_Table() takes them back by these positions.
    for (const journal::Controller_Choice& c : journal::Controllers_Named(entries_, Language))
        Controller_Filter->addItem(c.caption, QVariantList{c.key.port, c.key.address});
    Entry_Table = Named<QTableWidget>(this, QStringLiteral("Entry_Table"));
    Entry_Table->setColumnCount(int(std::size(Headers)));
    QStringList headers;
    for (const i18n::Bilingual& h : Headers) headers << h.Pick(Language);
    Entry_Table->setHorizontalHeaderLabels(headers);
    Entry_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Entry_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Entry_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Entry_Table->verticalHeader()->hide();
    Entry_Table->horizontalHeader()->setStretchLastSection(true);
    Entry_Details = Named<QPlainTextEdit>(this, QStringLiteral("Entry_Details"));
    Entry_Details->setReadOnly(true);
    Entry_Details->setLineWrapMode(QPlainTextEdit::NoWrap);
    Load_Backup_Command = Button(this, QStringLiteral("Load_Backup_Command"), Load_Text.Pick(Language));
    Compare_Backup_Command = Button(this, QStringLiteral("Compare_Backup_Command"), Compare_Text.Pick(Language));
    Restore_Backup_Command = Button(this, QStringLiteral("Restore_Backup_Command"), Restore_Text.Pick(Language));
    connect(Load_Backup_Command, &QPushButton::clicked, this, [this] { emit Load_Requested(Chosen_Backup()); });
    connect(Compare_Backup_Command, &QPushButton::clicked, this, [this] { emit Compare_Requested(Chosen_Backup()); });
    // Dereferencing the entry rests on Show_Chosen(): the button is enabled only when
    // Chosen_Backup() found a file, and that takes a chosen entry.
    connect(Restore_Backup_Command, &QPushButton::clicked, this, [this] { emit Restore_Requested(Chosen_Backup(), *Chosen_Entry()); });
    // Connected only now because adding the first item already changes the current index, and
    // Fill_Table() needs the table, the details and the buttons to exist.
    connect(Controller_Filter, &QComboBox::currentIndexChanged, this, &History_Window::Fill_Table);
    connect(Entry_Table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &History_Window::Show_Chosen);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Entry_Table);
    split->addWidget(Entry_Details);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Load_Backup_Command, Compare_Backup_Command, Restore_Backup_Command}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Controller_Filter);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    resize(900, 560);
    // No signal has filled the table so far, so the first fill is called by hand.
    Fill_Table();
}

void History_Window::Fill_Table()
{
    const QVariantList chosen = Controller_Filter->currentData().toList();
    const journal::Controller_Key key = chosen.isEmpty() ? journal::Controller_Key{}
                                                         : journal::Controller_Key{chosen[0].toString(), chosen[1].toInt()};
    Entry_Table->setRowCount(0);
    // Newest first; the number is the entry's place in the journal, as `kpl journal` and `kpl restore` give it.
    for (int n = int(entries_.size()); n >= 1; --n) {
        // With three entries n runs 3, 2, 1, so the top row is entries_[2] with number 3. A filter
        // leaves gaps in the numbers rather than counting anew.
        const QJsonObject& e = entries_[size_t(n - 1)];
        if (key.Names_One() && !(journal::Controller_Of(e) == key)) continue;
        const journal::Controller_Key of = journal::Controller_Of(e);
        const QString controller = of.Names_One() ? QStringLiteral("%1 · %2").arg(of.port).arg(of.address) : QString();
        const QString cells[] = {QString::number(n), Text(e, "time"), Text(e, "user"), Text(e, "access_level"), controller,
                                 Text(e, "action") + QLatin1Char(' ') + Text(e, "stage"), Text(e, "result")};
        const int row = Entry_Table->rowCount();
        Entry_Table->insertRow(row);
        for (int c = 0; c < int(std::size(cells)); ++c) Entry_Table->setItem(row, c, new QTableWidgetItem(cells[c]));
        // Kept as an integer beside the shown text, so Chosen_Entry() finds the entry whatever row
        // it landed in.
        Entry_Table->item(row, Number_Column)->setData(Qt::UserRole, n);
    }
    Entry_Table->resizeColumnsToContents();
    // Called directly, since a fill with nothing selected before, such as the first, brings no
    // change of selection.
    Show_Chosen();
}

const QJsonObject* History_Window::Chosen_Entry() const
{
    const QList<QModelIndex> rows = Entry_Table->selectionModel()->selectedRows(Number_Column);
    if (rows.isEmpty()) return nullptr;
    const int n = rows.first().data(Qt::UserRole).toInt();
    // The pointer leads into entries_, which is not changed after construction, so it holds as
    // long as the window does. A number outside 1 to size gives null.
    return n >= 1 && n <= int(entries_.size()) ? &entries_[size_t(n - 1)] : nullptr;
}

QString History_Window::Chosen_Backup() const
{
    const QJsonObject* entry = Chosen_Entry();
    const QString backup = entry ? journal::Backup_Of(*entry) : QString();
    // The disk is asked at each call, so a file removed while the window is open counts as gone
    // the next time. No entry, or one without a backup, gives an empty path as well.
    return QFileInfo::exists(backup) ? backup : QString();
}

void History_Window::Show_Chosen()
{
    const QJsonObject* entry = Chosen_Entry();
    QString details = entry ? journal::Entry_Details(*entry, language_) : QString();
    // Tells two empty results apart: an entry that never kept a configuration gets no extra line,
    // one whose file has vanished does.
    if (entry && !journal::Backup_Of(*entry).isEmpty() && Chosen_Backup().isEmpty())
        details += QLatin1Char('\n') + Backup_Gone.Pick(language_);
    Entry_Details->setPlainText(details);
    const bool kept = !Chosen_Backup().isEmpty();
    for (QPushButton* b : {Load_Backup_Command, Compare_Backup_Command, Restore_Backup_Command}) b->setEnabled(kept);
}

}  // namespace ui
