/*
 * Writes workbooks with XlsxWorkbook into the running test's home folder and reads them back
 * through readXlsx(), so the writer is checked against a separate reader. Two tests need no file
 * and call the static text and name rules directly. The tests of saving also list the folder
 * afterwards, because a save, a failed save and a workbook that was never saved must all leave no
 * extra files.
 */
#include "TestHome.h"
#include "XlsxReadBack.h"
#include "XlsxWorkbook.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString file(const char *name)
{
    return currentTestHome() + QLatin1Char('/') + QLatin1String(name);
}

// Every name in folder except the given ones: left-over temporary files.
QStringList strayFiles(const QString &folder, const QStringList &expected)
{
    // Hidden files are listed too, so a temporary file whose name starts with a dot is found. The
    // names are returned, not just a count, so that a failing comparison prints them.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

TEST(XlsxWorkbookTest, TypedCellsFormatsMergesAndWidthsReadBack)
{
    XlsxWorkbook book(file("book.xlsx"));
    XlsxSheet &sheet = book.addSheet(QStringLiteral("项目管理"));
    XlsxFormat framed;
    framed.border = true;
    framed.wrap = true;
    XlsxFormat header = framed;
    header.bold = true;
    header.fill = 0x99CCFF;
    XlsxFormat date;
    date.numberFormat = QStringLiteral("yyyy-mm-dd hh:mm");

    // Rows and columns count from 0, and a width applies from the first to the last column given.
    // The second call therefore covers B and C, and D keeps no width of its own.
    sheet.setColumnWidth(0, 0, 40);
    sheet.setColumnWidth(1, 2, 10);
    sheet.writeText(0, 0, QStringLiteral("项目名称"), header);
    sheet.writeNumber(0, 1, 42.5);
    // The whole part of the number counts days and the fraction is the time of day, so .5 is noon.
    sheet.writeDate(0, 2, 45413.5, date); // 2024-05-01 12:00
    sheet.writeBoolean(0, 3, true);
    // Row 1, columns 0 to 3, is read back as A2:D2.
    sheet.mergeRange(1, 0, 1, 3, QStringLiteral("项目 : 工作  记录:2"), framed);
    sheet.writeBlank(2, 1, framed);
    // The first character takes two UTF-16 units and must survive whole. U+0001, U+0007, U+000B
    // and U+FFFE are not allowed in XML 1.0 and are expected to vanish, while the line break
    // stays.
    sheet.writeText(3, 0, QStringLiteral("𠀀字\u0001\u000b表\u0007\ufffe\n换行"));
    // A range of one cell must come back as plain cell A5, with no entry in the list of merges.
    sheet.mergeRange(4, 0, 4, 0, QStringLiteral("一格"), framed);
    QString error;
    ASSERT_TRUE(book.save(&error)) << error.toStdString();

    const QList<XlsxReadSheet> sheets = readXlsx(file("book.xlsx"));
    // An ASSERT, because the reference below needs a first sheet to exist.
    ASSERT_EQ(sheets.size(), 1);
    const XlsxReadSheet &s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("项目管理"));
    // Excel stores a width with the cell padding added.
    EXPECT_NEAR(s.widths.value("A"), 40.7, 0.1);
    EXPECT_NEAR(s.widths.value("B"), 10.7, 0.1);
    EXPECT_FALSE(s.widths.contains("D"));
    EXPECT_EQ(s.merges, QStringList{QStringLiteral("A2:D2")});

    struct Expected
    {
        const char *ref;
        const char *type;
        bool bold;
        const char *fill;
        bool border;
    };
    // B3 was written blank with a format: it still has to be in the file for its border, and the
    // reader gives it type "n" with a null value.
    const Expected table[] = {
        {"A1", "s", true, "99CCFF", true},  {"B1", "n", false, "", false}, {"C1", "d", false, "", false},
        {"D1", "b", false, "", false},      {"A2", "s", false, "", true},
        {"B3", "n", false, "", true},       {"A4", "s", false, "", false}, {"A5", "s", false, "", true},
    };
    for (const Expected &e : table) {
        SCOPED_TRACE(e.ref);
        ASSERT_TRUE(s.cells.contains(e.ref));
        const XlsxCell &c = s.cells[e.ref];
        EXPECT_EQ(c.type, QLatin1String(e.type));
        EXPECT_EQ(c.bold, e.bold);
        EXPECT_EQ(c.fill, QLatin1String(e.fill));
        EXPECT_EQ(c.border, e.border);
        // The formats used here set border and wrap together or not at all, so one column of the
        // table serves for both.
        EXPECT_EQ(c.wrap, e.border);
    }
    EXPECT_EQ(s.cells["A1"].text(), QStringLiteral("项目名称"));
    EXPECT_EQ(s.cells["B1"].value.toDouble(), 42.5);
    EXPECT_EQ(s.cells["C1"].text(), QStringLiteral("2024-05-01T12:00:00"));
    EXPECT_EQ(s.cells["C1"].format, QStringLiteral("yyyy-mm-dd hh:mm"));
    EXPECT_TRUE(s.cells["D1"].value.toBool());
    EXPECT_EQ(s.cells["A2"].text(), QStringLiteral("项目 : 工作  记录:2"));
    // D2 is the last cell of A2:D2, so this shows that the merge reaches its far end.
    EXPECT_TRUE(s.cells["D2"].covered);
    EXPECT_TRUE(s.cells["B3"].value.isNull());
    EXPECT_EQ(s.cells["A4"].text(), QStringLiteral("𠀀字表\n换行"));
    EXPECT_EQ(s.cells["A5"].text(), QStringLiteral("一格"));
    EXPECT_EQ(strayFiles(currentTestHome(), {QStringLiteral("book.xlsx")}), QStringList());
}

// Readers that keep the default height for wrapped text would show only the
// last line of a cell, so rows are made tall enough for their longest one.
TEST(XlsxWorkbookTest, RowsAreTallEnoughForTheirWrappedText)
{
    const QString path = file("heights.xlsx");
    XlsxFormat wrapped;
    wrapped.wrap = true;
    {
        XlsxWorkbook book(path);
        XlsxSheet &sheet = book.addSheet();
        sheet.writeText(0, 0, QStringLiteral("2024-5-1 9:30:00"), wrapped);      // 16 wide in 10
        sheet.writeText(1, 0, QStringLiteral("不紧急不重要"), wrapped);          // 12 wide in 10
        sheet.writeText(2, 0, QStringLiteral("短"), wrapped);                    // fits
        sheet.writeText(3, 0, QStringLiteral("第一行\n第二行\n第三行"), wrapped); // three lines
        sheet.writeText(4, 0, QString(30, QLatin1Char('x')));                   // not wrapped
        sheet.mergeRange(5, 0, 5, 1, QString(30, QLatin1Char('x')), wrapped);   // 30 wide in 10 + 20
        // The widths are set after the texts, so the right heights come out only if they are
        // worked out from the final widths, not at the moment of writing.
        sheet.setColumnWidth(0, 0, 10);
        sheet.setColumnWidth(1, 1, 20);
        ASSERT_TRUE(book.save());
    }
    const QList<XlsxReadSheet> sheets = readXlsx(path);
    ASSERT_EQ(sheets.size(), 1);
    // Keys are row numbers from 1, and a line counts 15: two lines give 30, three give 45. Rows 3
    // and 5 have no height of their own, as one text fits and the other does not wrap. Row 6 is
    // measured against both merged columns; column A alone would need three lines.
    EXPECT_EQ(sheets[0].heights, (QMap<int, double>{{1, 30}, {2, 30}, {4, 45}, {6, 30}}));
}

TEST(XlsxWorkbookTest, TextIsCutToWhatACellHolds)
{
    const QString longText = QString(40000, QLatin1Char('x'));
    // The limit counts UTF-16 units, as QString::size() does.
    EXPECT_EQ(XlsxWorkbook::cellText(longText).size(), 32767);
    // A pair cut in half at the limit is dropped, not left as half a character.
    const QString pairAtLimit = QString(32766, QLatin1Char('x')) + QStringLiteral("𠀀");
    // The text has 32766 + 2 = 32768 units. A cut at 32767 would keep only the first half of the
    // pair, so the result is one unit shorter than the limit.
    EXPECT_EQ(XlsxWorkbook::cellText(pairAtLimit), QString(32766, QLatin1Char('x')));
}

TEST(XlsxWorkbookTest, SheetNamesLoseWhatExcelRefuses)
{
    // An ordinary name passes unchanged, refused characters are dropped without a substitute,
    // apostrophes at both ends go, and 40 characters are cut to the 31 that Excel accepts.
    const struct
    {
        QString name;
        QString expected;
    } table[] = {
        {QStringLiteral("项目管理"), QStringLiteral("项目管理")},
        {QStringLiteral("a[b]:c*d?e/f\\g"), QStringLiteral("abcdefg")},
        {QStringLiteral("'引号'"), QStringLiteral("引号")},
        {QString(40, QChar(u'表')), QString(31, QChar(u'表'))},
    };
    for (const auto &row : table)
        EXPECT_EQ(XlsxWorkbook::sheetName(row.name), row.expected) << row.name.toStdString();
}

// A failed write names the file and leaves the folder as it was: an existing
// workbook keeps its content and no temporary file stays behind.
TEST(XlsxWorkbookTest, FailuresNameTheFileAndKeepTheOldOne)
{
    const QString path = file("old.xlsx");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    // A sheet has 1048576 rows and 16384 columns, so with counting from 0 these indexes are the
    // first ones outside it. The third case writes a valid cell into a folder that was never made.
    const struct
    {
        const char *name;
        QString path;
        std::function<void(XlsxSheet &)> write;
    } table[] = {
        {"row beyond the sheet", path, [](XlsxSheet &s) { s.writeText(1048576, 0, QStringLiteral("溢出")); }},
        {"column beyond the sheet", path, [](XlsxSheet &s) { s.writeNumber(0, 16384, 1); }},
        {"folder missing", file("missing/new.xlsx"), [](XlsxSheet &s) { s.writeText(0, 0, QStringLiteral("文字")); }},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        XlsxWorkbook book(row.path);
        // The write itself is not checked here; a cell outside the sheet has to make the later
        // save() fail.
        row.write(book.addSheet());
        QString error;
        EXPECT_FALSE(book.save(&error));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(row.path))) << error.toStdString();
    }
    // Read only after the loop, since the first two cases both try to save over this file.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old content"));
    EXPECT_FALSE(QFile::exists(file("missing/new.xlsx")));
    {
        // Going out of scope without save() must create neither the workbook nor a temporary file.
        XlsxWorkbook unsaved(file("unsaved.xlsx"));
        unsaved.addSheet().writeText(0, 0, QStringLiteral("不保存"));
    }
    EXPECT_EQ(strayFiles(currentTestHome(), {QStringLiteral("old.xlsx")}), QStringList());
}
