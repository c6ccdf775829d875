/*
 * Turns a Report_Content into a paged document: small functions each return one section as HTML,
 * Report_Html joins them, and Print_Report lays the result out in a QTextDocument and paints it
 * page by page on the device. Save_Report_Pdf runs the same path on a PDF writer backed by memory
 * and then hands the bytes to the file code. The curve plots travel beside the HTML, as image
 * resources tied to it by name. Layout is done in units of 96 an inch and scaled while painting,
 * so headings can be moved between pages before anything is drawn.
 */
#include "report/Commissioning_Report.h"

#include "config/Config_Layout.h"
#include "config/Config_Text.h"
#include "config/Editor_Values.h"
#include "config/Factory_Config.h"
#include "curves/Curve_Editor_Model.h"
#include "editor/Vocabularies.h"
#include "files/Safe_File.h"
#include "i18n/Language.h"
#include "monitor/Live_Report.h"
#include "report/Curve_Plot.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QDir>
#include <QUrl>

#include <cmath>

namespace report {

namespace {
using B = i18n::Bilingual;
// Each text is a pair, English first and Chinese second; Pick takes the one for the report's
// language. Where a text has placeholders, both languages need the same numbers, though they may
// stand in a different order.
const B Title{"Commissioning report", "调试报告"};
const B Identity_Heading{"Controller and tool", "控制器与软件"};
const B Tool_Name{"Tool", "软件"}, Model_Name{"Model", "型号"}, Version_Name{"Module version", "模块版本"},
    Date_Name{"Module date", "模块日期"}, Address_Name{"Module address", "模块地址"},
    Source_Name{"Configuration from", "配置来源"}, Made_Name{"Report made", "报告时间"},
    Level_Name{"Access level", "访问级别"}, Not_Read{"not read", "未读取"}, Not_Logged_In{"not logged in", "未登录"};
const B Configuration_Heading{"Configuration", "配置"};
const B Curves_Heading{"Sender curves", "传感器曲线"};
const B Sender_Name{"Sender", "传感器"}, Signal_Name{"Signal", "信号"}, Reading_Name{"Reading", "读数"};
const B Live_Heading{"Live readings", "实时数据"}, Live_Name_Header{"Reading", "项目"}, Live_Value_Header{"Value", "数值"};
const B Not_Used_Sender{"Not used: no curve.", "不使用：无曲线。"};
// Print_Report fills %1 to %4 in one call and then %5 and %6 one after the other, so the page
// numbers must keep the two highest placeholders.
const B Page_Header{"%1 — %2, address %3 — %4 — page %5 of %6", "%1 — %2，地址 %3 — %4 — 第 %5 页，共 %6 页"};
const B Not_Connected{"Not connected when the report was made: no live readings.", "生成报告时未连接：无实时数据。"};
const B Title_Heading{"Installation", "安装信息"};
const B Site_Name{"Site", "现场"}, Customer_Name{"Customer", "客户"}, Serial_Name{"Generator serial number", "发电机组序列号"},
    Technician_Name{"Technician", "技术员"};
const B Controller_Heading{"Compared with the controller", "与控制器比较"};
const B Equal_Text{"The reported configuration equals the controller's, as read at %1.",
                   "报告中的配置与控制器中的配置相同（读取于 %1）。"};
const B Differ_Text{"%1 field(s) of the reported configuration differ from the controller's, as read at %2:",
                    "报告中的配置有 %1 项与控制器中的配置不同（读取于 %2）："};
const B Field_Header{"Field", "项目"}, Reported_Header{"Reported", "报告"}, Controller_Header{"Controller", "控制器"};
const B Not_Compared_Offline{"Not compared: no controller was connected when the report was made.",
                             "未比较：生成报告时未连接控制器。"};
const B Not_Compared_Because{"Not compared with the controller: %1", "未与控制器比较：%1"};
const B Signature_Heading{"Signatures", "签字"};
const B Name_Header{"Name", "姓名"}, Signature_Header{"Signature", "签字"}, Date_Header{"Date", "日期"};
// The order matters: Signature_Html puts the technician's name on the first entry.
const B Signed_By[] = {{"Technician", "技术员"}, {"Customer", "客户"}};

const QString Time_Format = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// In pixels. Curves_Html shows the picture 450 layout units wide, so 900 pixels give two per unit,
// or 192 an inch on paper.
constexpr QSize Plot_Size{900, 420};
// The name that ties an img tag in Curves_Html to the image Print_Report adds; i is the position
// in All_Curve_Inputs in both places.
QString Plot_Url(int i) { return QStringLiteral("kpl-curve-%1.png").arg(i); }

// Names, values and messages are free text, so a '<' or '&' in them must be escaped before it goes
// into the HTML.
QString Esc(const QString& text) { return text.toHtmlEscaped(); }

// Takes plain text and escapes both cells itself; a caller that passes markup or escaped text
// would see it printed literally. Filling both placeholders in one call keeps a "%2" inside a name
// from being taken for the second one.
QString Row(const QString& name, const QString& value)
{
    return QStringLiteral("<tr><td class=\"name\" width=\"45%\">%1</td><td>%2</td></tr>").arg(Esc(name), Esc(value));
}

// Takes finished rows, so nothing is escaped here. They are joined with + rather than arg(), which
// leaves any percent sign in a cell as it is.
QString Table(const QString& rows) { return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">") + rows + QStringLiteral("</table>"); }

QString Identity_Html(const Report_Content& c)
{
    const i18n::Language L = c.Language;
    // An empty version or date, or an address of 0, is printed as "not read", and an empty access
    // level as "not logged in", so that no cell in these rows looks forgotten.
    QString rows = Row(Tool_Name.Pick(L), c.tool) + Row(Model_Name.Pick(L), c.model) +
                   Row(Version_Name.Pick(L), c.version.isEmpty() ? Not_Read.Pick(L) : c.version) +
                   Row(Date_Name.Pick(L), c.date.isEmpty() ? Not_Read.Pick(L) : c.date) +
                   Row(Address_Name.Pick(L), c.address > 0 ? QString::number(c.address) : Not_Read.Pick(L)) +
                   Row(Source_Name.Pick(L), c.source) +
                   Row(Made_Name.Pick(L), c.made.toString(Time_Format)) +
                   Row(Level_Name.Pick(L), c.access_level.isEmpty() ? Not_Logged_In.Pick(L) : c.access_level);
    return QStringLiteral("<h2>%1</h2>").arg(Esc(Identity_Heading.Pick(L))) + Table(rows);
}

QString Title_Html(const Report_Content& c)
{
    const i18n::Language L = c.Language;
    const QString rows = Row(Site_Name.Pick(L), c.title.site) + Row(Customer_Name.Pick(L), c.title.customer) +
                         Row(Serial_Name.Pick(L), c.title.generator_serial) +
                         Row(Technician_Name.Pick(L), c.title.technician);
    return QStringLiteral("<h2>%1</h2>").arg(Esc(Title_Heading.Pick(L))) + Table(rows);
}

// Has four outcomes: not connected, not compared for a stated reason, equal, or a table of the
// differing fields. The first two are told apart by whether not_compared is empty.
QString Comparison_Html(const Report_Content& c)
{
    const i18n::Language L = c.Language;
    QString html = QStringLiteral("<h2>%1</h2>").arg(Esc(Controller_Heading.Pick(L)));
    if (!c.comparison) {
        // The reason is put into the sentence first and the whole is escaped once below; escaping
        // it here too would show entities in the print.
        const QString why = c.not_compared.isEmpty() ? Not_Compared_Offline.Pick(L) : Not_Compared_Because.Pick(L).arg(c.not_compared);
        return html + QStringLiteral("<p>%1</p>").arg(Esc(why));
    }
    const QString read_at = c.comparison->read_at.toString(Time_Format);
    const std::vector<config::Field_Difference>& differences = c.comparison->differences;
    if (differences.empty()) return html + QStringLiteral("<p>%1</p>").arg(Esc(Equal_Text.Pick(L).arg(read_at)));
    // Chained arg() calls fill the lowest number first, so the count goes to %1 and the time to
    // %2. The count is digits alone and cannot bring in a placeholder of its own.
    html += QStringLiteral("<p>%1</p>").arg(Esc(Differ_Text.Pick(L).arg(differences.size()).arg(read_at)));
    QString rows = QStringLiteral("<thead><tr><th align=\"left\">%1</th><th align=\"left\">%2</th><th align=\"left\">%3</th></tr></thead>")
                       .arg(Esc(Field_Header.Pick(L)), Esc(Reported_Header.Pick(L)), Esc(Controller_Header.Pick(L)));
    for (const config::Field_Difference& d : differences)
        rows += QStringLiteral("<tr><td class=\"name\">%1 · %2</td><td>%3</td><td>%4</td></tr>")
                    .arg(Esc(d.page), Esc(d.label), Esc(d.left), Esc(d.right));
    return html + Table(rows);
}

// Lines to sign on, for whoever commissioned the set and whoever took it over.
QString Signature_Html(const Report_Content& c)
{
    const i18n::Language L = c.Language;
    // The three widths add up to 85%, which leaves 15% for the first column with the signer's
    // role.
    QString rows = QStringLiteral("<tr><th></th><th align=\"left\" width=\"30%\">%1</th><th align=\"left\" width=\"35%\">%2</th>"
                                  "<th align=\"left\" width=\"20%\">%3</th></tr>")
                       .arg(Esc(Name_Header.Pick(L)), Esc(Signature_Header.Pick(L)), Esc(Date_Header.Pick(L)));
    // Must stay a reference: the test below compares addresses, and a copy would not match the
    // array's first entry.
    for (const B& who : Signed_By) {
        // The technician's name is filled in from the title block. The customer's row stays blank
        // even when a customer is given there, since that names whom the report is for and not who
        // signs.
        const QString name = &who == &Signed_By[0] ? c.title.technician : QString();
        rows += QStringLiteral("<tr><td class=\"name\" height=\"44\">%1</td><td>%2</td><td></td><td></td></tr>")
                    .arg(Esc(who.Pick(L)), Esc(name));
    }
    // Writes its own table tag because these cells need a border and more padding than Table
    // gives.
    return QStringLiteral("<h2>%1</h2>").arg(Esc(Signature_Heading.Pick(L))) +
           QStringLiteral("<table cellspacing=\"0\" cellpadding=\"6\" width=\"100%\" border=\"1\" style=\"border-collapse: collapse\">") +
           rows + QStringLiteral("</table>");
}


// A plain number with the unit of its field ("500 A", "118 teeth"); other texts carry theirs already.
QString With_Unit(const config::Field_Text& f, i18n::Language Language)
{
    // The units that get appended, with their spelling in each language. A field whose unit is not
    // listed here keeps its text without one.
    static const std::pair<const char*, B> units[] = {{"A", {"A", "A"}}, {"teeth", {"teeth", "齿"}}, {"poles", {"poles", "极"}},
                                                      {"s", {"s", "s"}}, {"V", {"V", "V"}}, {"%", {"%", "%"}}};
    // A negative word has no layout to look up, so this test must come before Layout_Of. A text
    // that differs from the raw number is already worded or scaled: raw 500 with text "500" may
    // become "500 A", while any other text stays.
    if (f.word < 0 || f.text != QString::number(f.raw)) return f.text;
    const QString unit = config::Layout_Of(f.word).unit;
    for (const auto& [name, text] : units)
        if (unit == QLatin1String(name)) return f.text + QLatin1Char(' ') + text.Pick(Language);
    return f.text;
}

// Every page of the editor with its fields; the mains rows only where the model has them.
QString Configuration_Html(const Report_Content& c)
{
    // Page names are matched as text below, so the fields and the pages must be asked for in the
    // same language.
    const std::vector<config::Field_Text> fields = config::Describe_Config(c.image, c.Language);
    const bool auto_start = c.image.Is_Auto_Start();
    QString html = QStringLiteral("<h2>%1</h2>").arg(Esc(Configuration_Heading.Pick(c.Language)));
    for (const QString& page : config::Editor_Pages(c.Language)) {
        QString rows;
        for (const config::Field_Text& f : fields) {
            // Curve fields are left to Curves_Html, which shows them as plots and tables.
            if (f.page != page || f.curve) continue;
            if (!config::Applies_To(f.word, auto_start)) continue;
            rows += Row(f.label, With_Unit(f, c.Language));
        }
        // A page whose fields were all skipped gets no heading, rather than a heading over
        // nothing.
        if (!rows.isEmpty()) html += QStringLiteral("<h3>%1</h3>").arg(Esc(page)) + Table(rows);
    }
    return html;
}

// The list position of an input's sender: the curve of that entry is the one in use.
int Entry_In_Use(const config::Editor_Values& values, curves::Curve_Input input)
{
    // The stored word counts from 1 and the list position from 0: a word of 3 gives entry 2. Words
    // 0 and 1 both give entry 0, and the max keeps a 0 from becoming -1 and indexing before the
    // list.
    return std::max(0, values.word[config::Sender_Word_Of(input)] - 1);
}

// The values the editor would show for the image, for the curves in use.
config::Editor_Values Values_Of(const config::ConfigImage& image)
{
    // The factory values come first as a base and the image is applied to them; the other way
    // round they would replace what the image holds.
    config::Editor_Values values = config::Factory_Values();
    config::EditConfig_Value(values, image);
    return values;
}
// The values must be the ones Print_Report plotted from, or the table of points would not match
// the picture above it.
QString Curves_Html(const Report_Content& c, const config::Editor_Values& values)
{
    const i18n::Language L = c.Language;
    QString html = QStringLiteral("<h2>%1</h2>").arg(Esc(Curves_Heading.Pick(L)));
    for (size_t i = 0; i < curves::All_Curve_Inputs.size(); ++i) {
        const curves::Curve_Input input = curves::All_Curve_Inputs[i];
        const int sender_word = config::Sender_Word_Of(input);
        const int entry = Entry_In_Use(values, input);
        const curves::SenderCurve& curve = values.curves.Curve(input, entry);
        const curves::Curve_Editor_Setup setup = curves::Setup_Of(input, entry, L);
        QString signal_cells, reading_cells;
        // The cells are collected as finished HTML, each point escaped on its own, so the two
        // strings go into the table below without a second escape.
        for (int k = 0; k < curves::Curve_Points; ++k) {
            signal_cells += QStringLiteral("<td align=\"right\">%1</td>").arg(Esc(curve.SignalPoints[k]));
            reading_cells += QStringLiteral("<td align=\"right\">%1</td>").arg(Esc(curve.ReadingPoints[k]));
        }
        html += QStringLiteral("<h3>%1</h3>").arg(Esc(config::Curve_Name(input, L)));
        // Such a sender gets its name and a note, without plot or points. Print_Report still adds
        // an image for it, which no tag refers to.
        if (entry == 0) {  // the first entry of every sender list is "Not used"
            html += QStringLiteral("<p>%1: %2</p>").arg(Esc(Sender_Name.Pick(L)), Esc(Not_Used_Sender.Pick(L)));
            continue;
        }
        // The vocabulary is looked up by the stored word itself, not by the list position in
        // entry, which is one lower. The pointer is dereferenced unchecked, so the layout of a
        // sender word must have a vocabulary.
        html += QStringLiteral("<p>%1: %2</p>")
                    .arg(Esc(Sender_Name.Pick(L)), Esc(editor::Entry_Of_Code(*config::Layout_Of(sender_word).vocabulary,
                                                                          values.word[sender_word], L)));
        html += QStringLiteral("<p><img src=\"%1\" width=\"450\"></p>").arg(Plot_Url(static_cast<int>(i)));
        html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\"><tr><td class=\"name\">%1 (%2)</td>%3</tr>"
                               "<tr><td class=\"name\">%4 (%5)</td>%6</tr></table>")
                    .arg(Esc(Signal_Name.Pick(L)), Esc(Unit_Spelling(setup.signal_unit)), signal_cells,
                         Esc(Reading_Name.Pick(L)), Esc(Unit_Spelling(setup.unit_text)), reading_cells);
    }
    return html;
}

// Without a live state the section keeps its heading and says why it is empty, so a reader can
// tell this from readings left out.
QString Live_Html(const Report_Content& c)
{
    const i18n::Language L = c.Language;
    QString html = QStringLiteral("<h2>%1</h2>").arg(Esc(Live_Heading.Pick(L)));
    if (!c.live) return html + QStringLiteral("<p>%1</p>").arg(Esc(Not_Connected.Pick(L)));
    static const B none{"none", "无"};
    for (const monitor::Live_Section& section : monitor::Live_Sections(monitor::Describe_Live_State(*c.live, L), c.live->lists, L)) {
        // A header row: a long table repeats it on each page it runs onto.
        QString rows = QStringLiteral("<thead><tr><th align=\"left\">%1</th><th align=\"left\">%2</th></tr></thead>")
                           .arg(Esc(Live_Name_Header.Pick(L)), Esc(Live_Value_Header.Pick(L)));
        for (const auto& [name, value] : section.rows) rows += Row(name, value);
        // The test looks at section.rows because the local rows already holds the header and is
        // not empty.
        html += QStringLiteral("<h3>%1</h3>").arg(Esc(section.title)) +
                (section.rows.empty() ? QStringLiteral("<p>%1</p>").arg(Esc(none.Pick(L))) : Table(rows));
    }
    return html;
}

// The report as HTML; the curve plots are images Print_Report gives the document.
QString Report_Html(const Report_Content& content, const config::Editor_Values& values)
{
    static const QString style = QStringLiteral(
        "<style>h1 { font-size: 16pt; } h2 { font-size: 13pt; margin-top: 14px; } h3 { font-size: 10.5pt; margin-top: 8px; }"
        "td { border-bottom: 1px solid #ccc; } td.name { color: #333; }</style>");
    // Only the head and title go through arg(). The sections are appended with +, so widths such
    // as "45%" and percent signs in typed text are not searched for placeholders.
    return QStringLiteral("<html><head>%1</head><body><h1>%2 — %3</h1>")
               .arg(style, Esc(Title.Pick(content.Language)), Esc(content.model)) +
           Title_Html(content) + Identity_Html(content) + Comparison_Html(content) + Configuration_Html(content) +
           Curves_Html(content, values) + Live_Html(content) + Signature_Html(content) + QStringLiteral("</body></html>");
}

}  // namespace

// Picks a sentence by the kind of origin, from one list if the configuration is untouched and from
// the other if it was edited since, then fills in file name and time.
QString Describe_Origin(const config::Config_Origin& origin, bool changed_since, i18n::Language Language)
{
    // This list and the next are indexed by the number of origin.kind, so their order must follow
    // that enumeration, and a new kind needs an entry in both at the same place.
    static const B kept[] = {{"the factory values", "出厂配置"},
                             {"the file %1, unchanged", "文件 %1（未修改）"},
                             {"the controller, as read at %2", "控制器（读取于 %2）"},
                             {"the configuration written to the controller at %2", "写入控制器的配置（写入于 %2）"}};
    static const B changed[] = {{"the editor, changed from the factory values", "编辑器（已修改，基于出厂配置）"},
                                {"the editor, changed since the file %1 was loaded or saved at %2",
                                 "编辑器（自 %2 载入或保存文件 %1 后已修改）"},
                                {"the editor, changed since the read from the controller at %2",
                                 "编辑器（自 %2 从控制器读取后已修改）"},
                                {"the editor, changed since the write to the controller at %2",
                                 "编辑器（自 %2 写入控制器后已修改）"}};
    const int index = static_cast<int>(origin.kind);
    QString text = (changed_since ? changed : kept)[index].Pick(Language);
    // Uses replace rather than arg() because some sentences have no placeholder, or just %2; a
    // missing one is simply left alone.
    return text.replace(QLatin1String("%1"), origin.file_name).replace(QLatin1String("%2"), origin.at.toString(Time_Format));
}

Title_Block Remembered_Title_Block(const QString& data_folder)
{
    // With no file or no such key yet, value() gives an empty variant and the field comes back as
    // an empty string.
    const QSettings file(QDir(data_folder).filePath(QStringLiteral("kplconfig.ini")), QSettings::IniFormat);
    return {file.value(QStringLiteral("report/site")).toString(), file.value(QStringLiteral("report/customer")).toString(),
            file.value(QStringLiteral("report/generator_serial")).toString(),
            file.value(QStringLiteral("report/technician")).toString()};
}

void Remember_Title_Block(const QString& data_folder, const Title_Block& title)
{
    // Sets these four keys and leaves others in the file as they are; they must match the ones
    // read above. The settings are written out when the object goes out of scope.
    QSettings file(QDir(data_folder).filePath(QStringLiteral("kplconfig.ini")), QSettings::IniFormat);
    file.setValue(QStringLiteral("report/site"), title.site);
    file.setValue(QStringLiteral("report/customer"), title.customer);
    file.setValue(QStringLiteral("report/generator_serial"), title.generator_serial);
    file.setValue(QStringLiteral("report/technician"), title.technician);
}

namespace {
// The top-level parts of the document in order: a heading's level (0 for anything else) and where
// it lies.
struct Part {
    QTextBlock block;  // invalid for a table
    // 1 is the highest level; a larger number lies deeper, so h3 parts belong to the h2 before
    // them.
    int heading = 0;
    // In document coordinates, which run on through the pages: page n, counted from 0, begins at n
    // times the page height.
    QRectF rect;
};
// Walks just the root frame, so a table counts as one part however many rows it has. The
// rectangles hold for the present layout and are stale once a block's format changes.
std::vector<Part> Parts_Of(QTextDocument& document)
{
    std::vector<Part> parts;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) parts.push_back({{}, 0, layout->frameBoundingRect(frame)});
        else if (it.currentBlock().isValid())
            parts.push_back({it.currentBlock(), it.currentBlock().blockFormat().headingLevel(), layout->blockBoundingRect(it.currentBlock())});
    }
    return parts;
}

// Moves headings to the next page where they would be left alone at a page's foot, and keeps a
// section (a heading and what follows up to the next heading) on one page when it fits on one.
void Keep_Sections_Together(QTextDocument& document)
{
    // The page size must be set before this is called, as every decision below depends on this
    // height.
    const qreal page = document.pageSize().height();
    // With a page height of 1000, a y of 2350 lies on page 2, counted from 0.
    const auto page_of = [page](qreal y) { return int(std::floor(y / page)); };
    // Each round moves one heading and measures again, because a move shifts everything after it.
    // The limit ends the loop whatever the layout does.
    for (int round = 0; round < 200; ++round) {
        const std::vector<Part> parts = Parts_Of(document);
        std::optional<QTextBlock> move;
        for (size_t i = 0; i < parts.size() && !move; ++i) {
            // The last part has nothing after it to be kept with, and parts[i + 1] is read below.
            if (parts[i].heading == 0 || i + 1 == parts.size()) continue;
            // This heading already starts a page, so a break before it would gain nothing.
            if (parts[i].block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            // Finds the section's last part; deeper headings stay inside. For h2, table, h3,
            // table, h2 the first section ends at index 3, just before the second h2.
            size_t end = i + 1;
            while (end + 1 < parts.size() && (parts[end + 1].heading == 0 || parts[end + 1].heading > parts[i].heading)) ++end;
            const qreal top = parts[i].rect.top(), bottom = parts[end].rect.bottom();
            // The added unit makes a part that begins within a hair of the page's end count as
            // lying on the next page.
            const bool alone = page_of(top) != page_of(parts[i + 1].rect.top() + 1);
            // The unit taken off lets a section that ends exactly at the page's edge count as
            // fitting. With a page of 1000, a section 850 high that crosses an edge is moved,
            // while one 950 high is left to run over.
            const bool split = page_of(top) != page_of(bottom - 1) && bottom - top < page * 0.9;
            if (!alone && !split) continue;
            // A heading right above this one goes with it.
            size_t first = i;
            while (first > 0 && parts[first - 1].heading != 0 && parts[first - 1].heading < parts[first].heading) --first;
            move = parts[first].block;
        }
        // No heading needs moving any more, so the layout is settled.
        if (!move) return;
        // Starts from the block's own format because setBlockFormat replaces all of it; a fresh
        // one would lose the heading level that the next round reads.
        QTextBlockFormat format = move->blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(*move).setBlockFormat(format);
    }
}
}  // namespace

// The order of steps matters: font and resolution, images, HTML, page size, moved headings, and
// then the page count, which is right only once the breaks are in.
void Print_Report(const Report_Content& content, QPagedPaintDevice& device)
{
    QTextDocument document;
    QFont font;
    // Latin text in a plain sans face; Chinese from the CJK face the install step brings.
    font.setFamilies(i18n::Is_Chinese(content.Language)
                         ? QStringList{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")}
                         : QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    // Laid out at 96 dots an inch whatever the device, then scaled to it, as on screen.
    QImage layout_dpi(1, 1, QImage::Format_RGB32);
    // 96 / 0.0254 is about 3779.5, rounded to 3780 dots a metre.
    layout_dpi.setDotsPerMeterX(qRound(96 / 0.0254));
    layout_dpi.setDotsPerMeterY(qRound(96 / 0.0254));
    // The layout keeps this pointer, so layout_dpi must live until the last page is drawn.
    document.documentLayout()->setPaintDevice(&layout_dpi);
    // Worked out once and used for both the plots and the tables of points.
    const config::Editor_Values values = Values_Of(content.image);
    for (size_t i = 0; i < curves::All_Curve_Inputs.size(); ++i) {
        const curves::Curve_Input input = curves::All_Curve_Inputs[i];
        const int entry = Entry_In_Use(values, input);
        // The URL must equal the one Curves_Html writes into its img tag, or the document finds no
        // picture.
        document.addResource(QTextDocument::ImageResource, QUrl(Plot_Url(static_cast<int>(i))),
                             Plot_Curve(values.curves.Curve(input, entry), curves::Setup_Of(input, entry, content.Language),
                                        Plot_Size));
    }
    document.setHtml(Report_Html(content, values));

    // Every page after the first has a running header: what the report is of, and the page.
    const qreal scale = device.logicalDpiY() / 96.0;
    QFont header_font = font;
    header_font.setPixelSize(10);  // in layout units (96 an inch): 7.5 pt
    // Measured against layout_dpi so that the height is in layout units. The text and its line
    // take 0.6 of it; the rest is the gap above the page's content.
    const qreal header_height = QFontMetricsF(header_font, &layout_dpi).height() * 2.2;
    // A QTextDocument has one size for all its pages, so the header's height is taken off the
    // first page as well. A4 with 15 mm margins is about 680 by 1009 units before that.
    document.setPageSize(QSizeF(device.width() / scale, device.height() / scale - header_height));
    Keep_Sections_Together(document);
    const int pages = document.pageCount();
    const qreal page_height = document.pageSize().height();
    const QString address = content.address > 0 ? QString::number(content.address) : Not_Read.Pick(content.Language);

    QPainter painter(&device);
    painter.scale(scale, scale);
    for (int page = 0; page < pages; ++page) {
        // The device begins on its first page; a call before page 0 would print a blank sheet.
        if (page > 0) device.newPage();
        // Undoes the shift and clip of this page; otherwise the next page's would be added to
        // them.
        painter.save();
        if (page > 0) {
            painter.setFont(header_font);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            const QRectF line(0, 0, document.pageSize().width(), header_height * 0.6);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                             Page_Header.Pick(content.Language)
                                 .arg(Title.Pick(content.Language), content.model, address,
                                      content.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                                 .arg(page + 1)
                                 .arg(pages));
            painter.drawLine(line.bottomLeft(), line.bottomRight());
        }
        // The first page has no header: its title is at the top.
        const qreal top = page > 0 ? header_height : 0;
        // Slides the document up so that this page's slice lands below the header: with pages of
        // 980 and a header of 29, page 2 is shifted by 29 - 1960.
        painter.translate(0, top - page * page_height);
        QAbstractTextDocumentLayout::PaintContext context;
        // In document coordinates, so it is set after the shift. The context tells the layout what
        // to draw, and the painter's clip cuts off anything reaching into the header or a
        // neighbouring page.
        context.clip = QRectF(0, page * page_height, document.pageSize().width(), page_height);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

bool Save_Report_Pdf(const Report_Content& content, const QString& path, QString* error)
{
    // Declared outside the inner block because the writer uses it until it is destroyed, and its
    // bytes are read after that.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // Must be set before Print_Report, which takes its scale and page size from the writer.
        writer.setResolution(300);
        writer.setTitle(Title.Pick(content.Language) + QStringLiteral(" — ") + content.model);
        writer.setCreator(content.tool);
        Print_Report(content, writer);
    }
    // The target file is first touched here, with the whole PDF at hand; the result and the error
    // text are those of this write.
    return files::Save_Atomically(path, pdf.data(), error, files::Visibility::Normal, content.Language);
}

}  // namespace report
