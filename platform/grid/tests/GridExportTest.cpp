/*
 * Exports a small to-do grid to a workbook, a web page, tab-separated text and a PDF, then reads
 * the written files back and compares them with literal expectations. Workbooks are unpacked with
 * libzip and turned into a map of cells by readSheet(), pages into rows by readHtmlTable(), while
 * text is split into lines or compared whole. The fixture tests share the three records and the
 * project grouping made in SetUp(), so their row numbers follow from that data. The quoting test
 * builds its own ungrouped grid, which therefore has one column more.
 */
#include "DataGrid.h"
#include "GridTestSupport.h"
#include "TestHome.h"

#include <QFile>
#include <QMap>
#include <QPrinter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// A day count with the time of day as its fraction, so adding 1 below gives the same time on 2
// May.
const TDateTime kMay1 = DateTimeUtils::encodeDateTime(2024, 5, 1, 9, 30);

// Gives the unpacked bytes of one archive entry. A missing archive and a missing entry both give
// an empty array, so the XML readers then find no cells and the comparisons fail without a crash.
QByteArray zipEntry(const QString &archive, const char *name)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(zip, name, 0, &stat) == 0) {
        if (zip_file_t *file = zip_fopen(zip, name, 0)) {
            data.resize(qsizetype(stat.size));
            // The buffer is cut to what was really read. zip_fread() answers -1 on failure, which
            // qMax() turns into 0 so that resize() never gets a negative size.
            data.resize(qsizetype(qMax<zip_int64_t>(0, zip_fread(file, data.data(), stat.size))));
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return data;
}

// Cell reference ("B3") to its value, shared strings resolved.
QMap<QString, QString> readSheet(const QString &path)
{
    // Filled in file order, because a cell refers to its text by position. This holds as long as a
    // shared string has a single "t" element; a string split into several runs would shift the
    // numbers after it.
    QStringList strings;
    QXmlStreamReader sst(zipEntry(path, "xl/sharedStrings.xml"));
    while (sst.readNextStartElement() || !sst.atEnd()) {
        if (sst.isStartElement() && sst.name() == QLatin1String("t"))
            strings.append(sst.readElementText());
        else if (!sst.isStartElement())
            sst.readNext();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(zipEntry(path, "xl/worksheets/sheet1.xml"));
    // The reference and type are read at the "c" element and used at the "v" inside it, so they
    // must outlive one pass of the loop. A cell without a "v" adds no entry, which is what the
    // contains() test for D7 relies on.
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // Type "s" marks the number as an index into the shared strings; an index out of range
            // gives an empty string. Other values are kept as written, so numbers and dates stay
            // raw.
            cells.insert(ref, type == QLatin1String("s") ? strings.value(v.toInt()) : v);
        }
    }
    return cells;
}

// One table row. The class attribute tells group and preview rows from the others.
struct HtmlRow
{
    QString cssClass;
    QStringList cells;
};

// Reads the page with an XML parser, so the export has to be well-formed: a bare & or an unclosed
// tag ends the reading with an error. A cell is added to the latest row, so a "tr" must come
// before its "td" or "th".
QList<HtmlRow> readHtmlTable(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader html(&file);
    QList<HtmlRow> rows;
    while (!html.atEnd()) {
        html.readNext();
        if (!html.isStartElement())
            continue;
        if (html.name() == QLatin1String("tr"))
            rows.append({html.attributes().value(QLatin1String("class")).toString(), {}});
        else if (html.name() == QLatin1String("td") || html.name() == QLatin1String("th"))
            rows.last().cells.append(html.readElementText());
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so an error is recorded
    // here and the rows read so far are still returned.
    EXPECT_FALSE(html.hasError()) << html.errorString().toStdString();
    return rows;
}

class GridExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The columns must exist before the records are added. The data holds the awkward cases:
        // double and trailing blanks in a preview text, markup characters in a title and a record
        // without a date.
        setUpTodoModel(*grid.model());
        appendTodos(*grid.model(), {{"a1", "写周报", "工作", 0, 10, kMay1, "张三  李四  "},
                                    {"a2", "买菜 & <水果>", "家庭", 3, 0, DateTimeUtils::kNoDate, ""},
                                    {"a3", "开会", "工作", 1, 50, kMay1 + 1, ""}});
        // Grouping takes the project out of the cell columns, which leaves four, so the begin time
        // lands in column D. The groups come in pinyin order, gong zuo before jia ting.
        grid.model()->setGroupIndex(grid.model()->columnIndex(QStringLiteral("ColProjectName")), 0);
    }
    QString file(const char *name) const { return currentTestHome() + QLatin1Char('/') + QLatin1String(name); }

    DataGrid grid;
};

} // namespace

// Sheet rows: 1 captions, 2 first group, 3 its first record, 4 that record's preview, 5 the second
// record, 6 the other group, 7 its record. A record with no preview text takes up no extra row,
// which is why "开会" is in row 5.
TEST_F(GridExportTest, XlsxHoldsCaptionsGroupRowsTypedCellsAndPreview)
{
    QString error;
    ASSERT_TRUE(grid.exportToXlsx(file("grid.xlsx"), &error)) << error.toStdString();
    const QMap<QString, QString> cells = readSheet(file("grid.xlsx"));
    EXPECT_EQ(cells.value("A1"), QStringLiteral("轻重缓急"));
    EXPECT_EQ(cells.value("B1"), QStringLiteral("标题"));
    EXPECT_EQ(cells.value("D1"), QStringLiteral("开始时间"));
    EXPECT_EQ(cells.value("A2"), QStringLiteral("项目 : 工作  记录:2"));
    EXPECT_EQ(cells.value("A3"), QStringLiteral("重要且紧急"));
    EXPECT_EQ(cells.value("B3"), QStringLiteral("写周报"));
    EXPECT_EQ(cells.value("C3").toDouble(), 10.0);
    // The date is stored as a number, not as formatted text: 09:30 adds 9.5 / 24, about 0.3958, to
    // the day count. The tolerance of 1e-9 days is less than a tenth of a millisecond.
    EXPECT_NEAR(cells.value("D3").toDouble(), kMay1, 1e-9);
    EXPECT_EQ(cells.value("A4"), QStringLiteral("张三  李四  "));
    EXPECT_EQ(cells.value("B5"), QStringLiteral("开会"));
    EXPECT_EQ(cells.value("A6"), QStringLiteral("项目 : 家庭  记录:1"));
    EXPECT_EQ(cells.value("B7"), QStringLiteral("买菜 & <水果>"));
    EXPECT_FALSE(cells.contains("D7")); // no date: an empty cell
}

TEST_F(GridExportTest, HtmlAndTextHoldTheSameRows)
{
    ASSERT_TRUE(grid.exportToHtml(file("grid.html")));
    const QList<HtmlRow> rows = readHtmlTable(file("grid.html"));
    // Fatal on purpose, since the checks below index up to rows[6].
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].cells, (QStringList{"轻重缓急", "标题", "完成率", "开始时间"}));
    EXPECT_EQ(rows[1].cssClass, QStringLiteral("group"));
    EXPECT_EQ(rows[1].cells, QStringList{QStringLiteral("项目 : 工作  记录:2")});
    // Unlike in the workbook, the date is written here as the grid displays it.
    EXPECT_EQ(rows[2].cells, (QStringList{"重要且紧急", "写周报", "10", "2024-05-01 09:30"}));
    EXPECT_EQ(rows[3].cssClass, QStringLiteral("preview"));
    EXPECT_EQ(rows[3].cells, QStringList{QStringLiteral("张三  李四  ")});
    EXPECT_EQ(rows[6].cells, (QStringList{"不紧急不重要", "买菜 & <水果>", "0", ""}));

    ASSERT_TRUE(grid.exportToText(file("grid.txt")));
    QFile text(file("grid.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Splitting at line breaks works since no cell of this data contains one. The empty piece
    // after the final line break is skipped, otherwise there would be eight parts.
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')), rows[0].cells);
    EXPECT_EQ(lines[1], QStringLiteral("项目 : 工作  记录:2"));
    EXPECT_EQ(lines[2].split(QLatin1Char('\t')), rows[2].cells);
    // The preview line is indented and its text ends in blanks, so both ends are trimmed; the
    // double blank between the names has to survive.
    EXPECT_EQ(lines[3].trimmed(), QStringLiteral("张三  李四"));
    EXPECT_EQ(lines[6].split(QLatin1Char('\t')), rows[6].cells);
}

// Two separate rules meet here. A tab, line break or quote puts the cell in quotes and doubles the
// quotes inside. A text that starts with =, @, + or -, even after leading tabs or carriage
// returns, gets an apostrophe in front, unless the whole text is a plain number such as -5.
TEST(GridTextExport, CellsThatWouldMoveColumnsOrRunAsFormulasAreQuoted)
{
    DataGrid grid;
    setUpTodoModel(*grid.model());
    // Nothing is sorted or grouped, so the lines keep this order. The record with a preview stands
    // last, which makes its preview the last line of the file.
    appendTodos(*grid.model(), {{"b1", "a\tb", "工作", 0, 10},
                                {"b2", "第一行\n第二行", "工作", 0, 0},
                                {"b3", "=HYPERLINK(\"http://x\",\"点我\")", "工作", 0, 0},
                                {"b4", "@SUM(A1:A2)", "工作", 0, 0},
                                {"b5", "-2+3", "工作", 0, 0},
                                {"b6", "+86 139", "工作", 0, 0},
                                {"b7", "-5", "工作", 0, 0},
                                {"b9", "\t=1+2", "工作", 0, 0},
                                {"b10", "\r\t@SUM(A1)", "工作", 0, 0},
                                {"b11", "\t-5", "工作", 0, 0},
                                {"b8", "说\"好\"", "工作", 0, 0, DateTimeUtils::kNoDate, "张三\t=李四"}});
    const QString path = currentTestHome() + QStringLiteral("/grid.txt");
    ASSERT_TRUE(grid.exportToText(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as one string, because quoted cells may hold line breaks and cannot be split by
    // line. "\t-5" does get the apostrophe although "-5" does not, and the quotes go around the
    // apostrophe. The preview's = is not at its start, so the tab there causes quotes alone. Lines
    // of undated records end in a tab, the empty date cell.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("轻重缓急\t标题\t项目\t完成率\t开始时间\n"
                                                             "重要且紧急\t\"a\tb\"\t工作\t10\t\n"
                                                             "重要且紧急\t\"第一行\n第二行\"\t工作\t0\t\n"
                                                             "重要且紧急\t\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\"\t工作\t0\t\n"
                                                             "重要且紧急\t'@SUM(A1:A2)\t工作\t0\t\n"
                                                             "重要且紧急\t'-2+3\t工作\t0\t\n"
                                                             "重要且紧急\t'+86 139\t工作\t0\t\n"
                                                             "重要且紧急\t-5\t工作\t0\t\n"
                                                             "重要且紧急\t\"'\t=1+2\"\t工作\t0\t\n"
                                                             "重要且紧急\t\"'\r\t@SUM(A1)\"\t工作\t0\t\n"
                                                             "重要且紧急\t\"'\t-5\"\t工作\t0\t\n"
                                                             "重要且紧急\t\"说\"\"好\"\"\"\t工作\t0\t\n"
                                                             "\"    张三\t=李四\"\n"));
}

TEST_F(GridExportTest, FailedExportReportsAndLeavesNoFile)
{
    // The folder "missing" is not created, so the target cannot be opened for writing.
    const QString path = file("missing/grid.xlsx");
    // The list compiles only while the three exporters have the same signature. The error text is
    // new in each round, so a message from an earlier exporter cannot make a later one pass.
    for (const auto &exporter : {&DataGrid::exportToXlsx, &DataGrid::exportToHtml, &DataGrid::exportToText}) {
        QString error;
        EXPECT_FALSE((grid.*exporter)(path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(GridExportTest, PrintToPdfMakesPages)
{
    // Added to the three fixture records so that the printout needs more than one page.
    appendGeneratedTodos(*grid.model(), 300);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("grid.pdf"));
    GridPrintSettings settings;
    settings.caption = QStringLiteral("待办事项");
    const int pages = grid.print(printer, settings);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    QFile pdf(file("grid.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray data = pdf.readAll();
    EXPECT_TRUE(data.startsWith("%PDF"));
    // "/Type /Page" is also the start of "/Type /Pages", the page tree node, so the character
    // after it is part of the search. The sum must match the number that print() returned.
    EXPECT_EQ(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page "),
              qsizetype(pages));
}
