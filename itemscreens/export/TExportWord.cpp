/*
 * Builds Word reports as a sequence of headings and tables and saves them at the end. Records of
 * different kinds are first reduced to ItemFields, then laid out by ItemTable in four columns,
 * while their notes come from an RTF file through richText. The grid export lays out its own table
 * from the groups of a TExportJovVisual. Everything goes into m_document in call order, so
 * StartWord has to come first and FinishWord last.
 */
#include "TExportWord.h"

#include "CodeTexts.h"
#include "DataInterface.h"
#include "DateTimeUtils.h"
#include "DocxTable.h"
#include "RtfFile.h"

#include <QFile>
#include <QTextDocument>

const QString TExportWord::kHeaderText = QStringLiteral("Lumaro时间管理");
const QString TExportWord::kFooterText = QStringLiteral("www.lumaro.cn");

namespace {

const QColor kCaptionShading(210, 227, 250);
// The grid's title column is 250 points wide.
constexpr int kWideColumnTwips = 250 * 20;
// Cell margins left and right of the table style.
constexpr int kCellMargins = 2 * 108;

// The fields the three item tables show, taken from any of the records.
struct ItemFields
{
    QString title;
    double beginDT = 0;
    double endDT = 0;
    double intendDT = 0;
    int status = 0;
    int completePercent = 0;
    QString environment;
    QString energy;
    int degreeLevel = 0;
    QString labelTag;
    QString projectName;
    QString linkmanName;
    QString formatContent;
};

// Copies by member name, so a record type must have these members. Intended end, status and
// percentage are read only for types other than TAwait; if constexpr drops that branch at compile
// time, so TAwait need not have them and those fields keep their zeros.
template<typename Item>
ItemFields fieldsOf(const Item &item)
{
    ItemFields f;
    f.title = item.Title;
    f.beginDT = item.BeginDT;
    f.endDT = item.EndDT;
    f.environment = item.Environment;
    f.energy = item.Energy;
    f.degreeLevel = item.DegreeLevel;
    f.labelTag = item.LabelTag;
    f.projectName = item.ProjectName;
    f.linkmanName = item.LinkmanName;
    f.formatContent = item.FormatContent;
    if constexpr (!std::is_same_v<Item, TAwait>) {
        f.intendDT = item.IntendDT;
        f.status = item.Status;
        f.completePercent = item.CompletePercent;
    }
    return f;
}

// Multi-valued texts end each entry with a line end; the last one would
// leave an empty line in the cell.
QString lines(const QString &text)
{
    // Strips every trailing line end but keeps those between entries: two lines, A and B, each
    // with a line end, become A, line end, B.
    QString out = text;
    while (out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char('\r')))
        out.chop(1);
    return out;
}

// A table of four columns: shaded captions in 0 and 2, values in 1 and 3. The row count is fixed
// at construction, so the caller has to pass as many rows as it fills.
class ItemTable
{
public:
    explicit ItemTable(int rows)
        : m_table(rows, 4)
    {
    }

    void caption(int row, int column, const QString &text)
    {
        DocxCell &cell = m_table.cell(row, column);
        cell.text = text;
        cell.shading = kCaptionShading;
    }
    void pair(int row, const QString &caption1, const QString &value1, const QString &caption2, const QString &value2)
    {
        caption(row, 0, caption1);
        m_table.cell(row, 1).text = value1;
        caption(row, 2, caption2);
        m_table.cell(row, 3).text = value2;
    }
    void wide(int row, const QString &captionText, const QString &value)
    {
        m_table.mergeRow(row, 1, 3);
        caption(row, 0, captionText);
        m_table.cell(row, 1).text = value;
    }
    void content(int row, const QString &blocks)
    {
        m_table.mergeWholeRow(row);
        m_table.cell(row, 0).blocks = blocks;
    }
    const DocxTable &table() const { return m_table; }

private:
    DocxTable m_table;
};

} // namespace

TExportWord::TExportWord(const QString &fileName)
    : m_fileName(fileName)
{
}

QString TExportWord::dateTimeText(double value)
{
    return value > 0 ? DateTimeUtils::toDefaultText(value) : QString();
}

// Replaces the document with an empty one, so headings, tables, orientation and header or footer
// set before this call are lost.
void TExportWord::StartWord()
{
    m_document = DocxDocument();
}

void TExportWord::WriteHeading(const QString &text)
{
    m_document.addHeading(text);
}

QString TExportWord::richText(const QString &rtfFileName)
{
    if (rtfFileName.isEmpty() || !QFile::exists(rtfFileName))
        return QString();
    QTextDocument document;
    QString error;
    // Unreadable notes leave the cell empty; the rest of the report stays.
    if (!RtfFile::load(rtfFileName, document, error))
        return QString();
    return m_document.richText(document, m_document.textWidth() - kCellMargins);
}

void TExportWord::addSeparator()
{
    // Word joins two tables that follow each other without a paragraph between them.
    m_document.addParagraph(QString());
    m_document.addParagraph(QString());
}

void TExportWord::WriteAwaitTable(const TAwait &await)
{
    const ItemFields f = fieldsOf(await);
    ItemTable t(7);
    t.wide(0, QStringLiteral("主题"), f.title);
    t.pair(1, QStringLiteral("开始时间"), dateTimeText(f.beginDT), QStringLiteral("完成时间"), dateTimeText(f.endDT));
    t.pair(2, QStringLiteral("环境"), f.environment, QStringLiteral("精力"), f.energy);
    t.pair(3, QStringLiteral("轻重缓急"), GetDegreeLevelText(f.degreeLevel), QStringLiteral("标签"), f.labelTag);
    t.wide(4, QStringLiteral("项目"), f.projectName);
    t.wide(5, QStringLiteral("联系人"), lines(f.linkmanName));
    t.content(6, richText(f.formatContent));
    m_document.addTable(t.table());
    addSeparator();
}

namespace {

// Shared by tasks and calendars and written for exactly eight rows, 0 to 7. The notes arrive as
// finished blocks because richText is a private member of TExportWord.
void fillTaskTable(ItemTable &t, const ItemFields &f, const QString &content)
{
    t.wide(0, QStringLiteral("主题"), f.title);
    t.pair(1, QStringLiteral("开始时间"), TExportWord::dateTimeText(f.beginDT), QStringLiteral("完成时间"),
           TExportWord::dateTimeText(f.endDT));
    t.pair(2, QStringLiteral("状态"), GetStatusText(f.status), QStringLiteral("完成率"),
           QString::number(f.completePercent) + QLatin1Char('%'));
    t.pair(3, QStringLiteral("环境"), f.environment, QStringLiteral("精力"), f.energy);
    t.pair(4, QStringLiteral("轻重缓急"), GetDegreeLevelText(f.degreeLevel), QStringLiteral("标签"), f.labelTag);
    t.pair(5, QStringLiteral("项目"), f.projectName, QStringLiteral("预计完成时间"), TExportWord::dateTimeText(f.intendDT));
    t.wide(6, QStringLiteral("联系人"), lines(f.linkmanName));
    t.content(7, content);
}

} // namespace

void TExportWord::WriteTaskTable(const TTask &task)
{
    ItemTable t(8);
    fillTaskTable(t, fieldsOf(task), richText(task.FormatContent));
    m_document.addTable(t.table());
    addSeparator();
}

void TExportWord::WriteCalendarTable(const TCalendar &calendar)
{
    ItemTable t(8);
    fillTaskTable(t, fieldsOf(calendar), richText(calendar.FormatContent));
    m_document.addTable(t.table());
    addSeparator();
}

void TExportWord::WriteGridToWord(const TExportJovVisual &visual, const ExportProgress &progress)
{
    // Has to come before the textWidth call below, so that the wide column is fitted to the turned
    // page.
    m_document.setLandscape(true);
    // At least one column, so a visual without captions still has a cell 0 for the group and
    // detail rows.
    const int columns = qMax(1, int(visual.Captions.size()));
    // One caption row, one row per group and two per record: 2 groups with 3 records in all give 1
    // + 2 + 6 = 9. The loop below relies on rowCount matching the records in Groups.
    const int rows = 1 + int(visual.Groups.size()) + 2 * visual.rowCount();
    DocxTable table(rows, columns);
    progress(1, rows);

    for (int i = 0; i < visual.Captions.size(); ++i) {
        table.cell(0, i).text = visual.Captions.at(i);
        table.cell(0, i).shading = kCaptionShading;
    }
    // WideColumn counts from 1, the table's columns from 0.
    table.setWideColumn(visual.WideColumn - 1, kWideColumnTwips, m_document.textWidth());

    // Rows from 0 here: the group row, then per record its cells and its detail line.
    int d = 1;
    // At the top of each pass d is the row of the group itself. A first group with 2 records takes
    // row 1, its records rows 2 and 3, then 4 and 5, and the next group starts at 6.
    for (const TExportJovGroup &group : visual.Groups) {
        progress(d + 1, rows);
        table.mergeWholeRow(d);
        table.cell(d, 0).text = group.Caption;
        table.cell(d, 0).bold = true;
        for (const TExportJov &row : group.Rows) {
            progress(d + 2, rows);
            // A record with fewer cells than captions leaves the rest empty; surplus cells are
            // dropped.
            for (int k = 0; k < columns && k < row.Cells.size(); ++k)
                table.cell(d + 1, k).text = row.Cells.at(k);
            d += 2;
            progress(d + 1, rows);
            table.mergeWholeRow(d);
            table.cell(d, 0).text = lines(row.Detail);
        }
        d += 1;
    }
    m_document.addTable(table);
}

void TExportWord::WriteHeaderFooter()
{
    m_document.setHeaderText(kHeaderText);
    m_document.setFooterText(kFooterText);
}

bool TExportWord::FinishWord(QString &error)
{
    return m_document.save(m_fileName, error);
}
