/*
 * Writes small grids with WriteGridWorkbook, reads them back with readXlsx and checks texts,
 * merges, formats and progress steps. The row numbers, merges and step counts in the layout test
 * follow from the contents of twoGroups(), so a row added there shifts them.
 */
#include "TExportExcel.h"
#include "TestHome.h"
#include "XlsxReadBack.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString file(const char *name)
{
    return currentTestHome() + QLatin1Char('/') + QLatin1String(name);
}

// column counts from 0 and row from 1, so ref(1, 3) is B3. One letter is enough only for columns 0
// to 25.
QString ref(int column, int row)
{
    return QString(QChar(u'A' + column)) + QString::number(row);
}

// Two groups holding three rows in all.
TExportJovVisual twoGroups()
{
    TExportJovVisual visual;
    visual.Captions = {QStringLiteral("轻重缓急"), QStringLiteral("标题"), QStringLiteral("开始时间"),
                       QStringLiteral("完成率"), QStringLiteral("项目")};
    // Counts from 1: 2 is column B, the only one expected to have a width of its own.
    visual.WideColumn = 2;
    // One row has no detail line and the last holds only two of five texts; both must still give
    // complete, framed rows.
    visual.Groups = {
        {QStringLiteral("项目 : 工作  记录:2"),
         {{{QStringLiteral("重要且紧急"), QStringLiteral("写周报"), QStringLiteral("2024-5-1 9:30:00"),
            QStringLiteral("10"), QStringLiteral("工作")},
           QStringLiteral("张三  李四  ")},
          {{QStringLiteral("重要不紧急"), QStringLiteral("开会"), QString(), QStringLiteral("0"),
            QStringLiteral("工作")},
           QString()}}},
        {QStringLiteral("项目 : 家庭  记录:1"),
         {{{QStringLiteral("不紧急不重要"), QStringLiteral("买菜 & <水果>")}, QStringLiteral("王五  ")}}},
    };
    return visual;
}

} // namespace

TEST(TExportExcelTest, GroupsRowsAndDetailLinesLandOnFramedRows)
{
    QList<QPair<int, int>> steps;
    QString error;
    ASSERT_TRUE(WriteGridWorkbook(twoGroups(), file("grid.xlsx"),
                                  [&](int step, int total) { steps.append({step, total}); }, error))
        << error.toStdString();

    const QList<XlsxReadSheet> sheets = readXlsx(file("grid.xlsx"));
    ASSERT_EQ(sheets.size(), 1);
    const XlsxReadSheet &s = sheets[0];
    // One header, two groups, three rows and three detail lines, the empty one included.
    EXPECT_EQ(s.maxRow, 9);
    EXPECT_EQ(s.merges, (QStringList{"A2:E2", "A4:E4", "A6:E6", "A7:E7", "A9:E9"}));
    EXPECT_EQ(s.widths.keys(), QStringList{"B"});
    EXPECT_NEAR(s.widths.value("B"), 40.7, 0.1);

    const struct
    {
        int row;
        QStringList texts; // from column A
        bool bold;
    } table[] = {
        {1, {"轻重缓急", "标题", "开始时间", "完成率", "项目"}, false},
        {2, {"项目 : 工作  记录:2"}, true},
        {3, {"重要且紧急", "写周报", "2024-5-1 9:30:00", "10", "工作"}, false},
        {4, {"张三  李四  "}, false},
        {5, {"重要不紧急", "开会", "", "0", "工作"}, false},
        {6, {""}, false},
        {7, {"项目 : 家庭  记录:1"}, true},
        {8, {"不紧急不重要", "买菜 & <水果>", "", "", ""}, false},
        {9, {"王五  "}, false},
    };
    for (const auto &row : table) {
        for (int column = 0; column < 5; ++column) {
            const QString at = ref(column, row.row);
            SCOPED_TRACE(at.toStdString());
            ASSERT_TRUE(s.cells.contains(at));
            const XlsxCell &cell = s.cells[at];
            // value() gives an empty string past the end, which is what short rows and covered
            // cells must read as.
            EXPECT_EQ(cell.text(), row.texts.value(column));
            // Group and detail rows are one merged range each.
            EXPECT_EQ(cell.covered, row.texts.size() == 1 && column > 0);
            if (cell.covered)
                continue;
            // Numbers such as 10 must be stored as strings too. The type of empty cells is left
            // open.
            if (column < row.texts.size() && !row.texts[column].isEmpty()) {
                EXPECT_EQ(cell.type, QStringLiteral("s")); // the view's texts stay texts
            }
            EXPECT_TRUE(cell.border);
            EXPECT_TRUE(cell.wrap);
            EXPECT_EQ(cell.fill, row.row == 1 ? QStringLiteral("99CCFF") : QString());
            if (column == 0) {
                EXPECT_EQ(cell.bold, row.bold);
            }
        }
    }
    // Nothing may be written to the right of the fifth column.
    EXPECT_FALSE(s.cells.contains("F1"));

    // Step of Total: header, then each group, each row and its detail line.
    const QList<QPair<int, int>> expected = {{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}};
    EXPECT_EQ(steps, expected);
}

// Caption and detail line would each span a single cell here, so they are written as plain cells
// in rows 2 and 4. The empty progress callback must be accepted as well.
TEST(TExportExcelTest, OneColumnNeedsNoMerge)
{
    TExportJovVisual visual;
    visual.Captions = {QStringLiteral("标题")};
    visual.WideColumn = 1;
    visual.Groups = {{QStringLiteral("全部"), {{{QStringLiteral("写周报")}, QStringLiteral("张三  ")}}}};
    QString error;
    ASSERT_TRUE(WriteGridWorkbook(visual, file("one.xlsx"), {}, error)) << error.toStdString();
    const QList<XlsxReadSheet> sheets = readXlsx(file("one.xlsx"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets[0].merges.isEmpty());
    EXPECT_EQ(sheets[0].cells["A2"].text(), QStringLiteral("全部"));
    EXPECT_EQ(sheets[0].cells["A4"].text(), QStringLiteral("张三  "));
}

// The folder missing does not exist, so the workbook cannot be created there.
TEST(TExportExcelTest, AFailedSaveNamesTheFile)
{
    QString error;
    EXPECT_FALSE(WriteGridWorkbook(twoGroups(), file("missing/grid.xlsx"), {}, error));
    EXPECT_TRUE(error.contains(QStringLiteral("grid.xlsx"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(file("missing/grid.xlsx")));
}
