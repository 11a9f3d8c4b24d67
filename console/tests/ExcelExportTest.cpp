/*
 * Checks the project workbook and the grid export to .xlsx by writing real files into the test
 * home. The sheet test calls the writer directly and reads the file back cell by cell, while the
 * tests of messages and file names go through the entry procedures. There, scripted prompts answer
 * in place of the file dialog, a scripted message service records what the user would be told, and
 * a stub data source supplies the project list. The open-when-done switch is static state shared
 * between tests, so a test sets it before relying on it.
 */
#include "DataInterfaceStub.h"
#include "ExportTarget.h"
#include "ProjectWorkbook.h"
#include "ScriptedExportPrompts.h"
#include "ScriptedMessageService.h"
#include "TFmExportWord.h"
#include "TestHome.h"
#include "XlsxReadBack.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ProjectsOnly : public DataInterfaceStub
{
public:
    TDynProject projects;
    void GetAllProjects(TDynProject &list) override { list = projects; }
};

QString file(const QString &name)
{
    return currentTestHome() + QLatin1Char('/') + name;
}

// Every other field keeps its TProject default, which the sheet shows as an empty cell, as 0% or
// as the first phase.
TProject project(const QString &name, const QString &code)
{
    TProject p;
    p.ProjectName = name;
    p.LevelIndex = code;
    return p;
}

// A level code has eight digits per level, so a child's code is its parent's code with eight more
// digits. These two are separate top-level projects.
const QString kGoal = QStringLiteral("00000001");
const QString kTop = QStringLiteral("00000002");

} // namespace

TEST(ProjectWorkbookTest, NamesAreIndentedByDepth)
{
    // The indent is two spaces for each level of eight digits beyond the shortest code. Length 24
    // against 8 leaves 16, so two levels and four spaces; 12 against 8 leaves 4, which is rounded
    // up to one level. A code shorter than the shortest gives no indent.
    const struct
    {
        const char *name;
        int length;
        // Length of the shortest level code, which counts as depth zero.
        int shortest;
        const char *expected;
    } table[] = {
        {"top", 8, 8, "项目"},
        {"child", 16, 8, "  项目"},
        {"three levels deep", 24, 8, "    项目"},
        {"a code between two levels counts as the deeper", 12, 8, "  项目"},
        {"no level codes at all", 0, 0, "项目"},
        {"own code empty", 0, 8, "项目"},
    };
    for (const auto &row : table)
        EXPECT_EQ(IndentProjectName(QStringLiteral("项目"), row.length, row.shortest), QString::fromUtf8(row.expected))
            << row.name;
}

TEST(ProjectWorkbookTest, SheetHoldsEveryProjectWithItsFieldsAsTexts)
{
    TProject goal = project(QStringLiteral("年度目标"), kGoal);
    goal.BeginDT = DateTimeUtils::encodeDateTime(2024, 5, 1, 9, 30);
    // A date without a clock time is printed as the date alone, here 2024-6-30. The grandchild's
    // end at 0:00 comes out the same way.
    goal.IntendDT = DateTimeUtils::encodeDate(2024, 6, 30);
    goal.CompletePercent = 40;
    goal.Status = 1;
    goal.Aim = QStringLiteral("明确目标");
    goal.Analyse = QStringLiteral("快乐");
    goal.Standard = QStringLiteral("标准");
    goal.Achieve = QStringLiteral("资源");
    // The line break has to stay inside the one cell.
    goal.Act = QStringLiteral("行动\n第二行");
    TProject child = project(QStringLiteral("子目标"), kGoal + QStringLiteral("00000001"));
    child.Status = -1; // phase never set (stored 255)
    child.BeginDT = DateTimeUtils::kNoDate;
    // The code has 24 characters against a shortest of 8, so the name is indented by four spaces
    // even though the level in between is not in the list.
    TProject grandchild = project(QStringLiteral("孙项目"), kTop + QStringLiteral("0000000100000003"));
    grandchild.EndDT = DateTimeUtils::encodeDateTime(2024, 7, 1, 0, 0);
    grandchild.CompletePercent = 100;
    grandchild.Status = 5;
    const TDynProject projects = {goal, child, project(QStringLiteral("项目甲"), kTop), grandchild};

    QString error;
    ASSERT_TRUE(ExportProjectWorkbook(projects, file(QStringLiteral("项目.xlsx")), error)) << error.toStdString();
    const QList<XlsxReadSheet> sheets = readXlsx(file(QStringLiteral("项目.xlsx")));
    ASSERT_EQ(sheets.size(), 1);
    const XlsxReadSheet &s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("项目管理"));
    // One header row and four projects.
    EXPECT_EQ(s.maxRow, 5);
    EXPECT_TRUE(s.merges.isEmpty());
    const QString columns = QStringLiteral("ABCDEFGHIJK");
    const double widths[] = {40, 10, 10, 10, 10, 10, 40, 40, 40, 40, 40};
    // The widths read back lie 0.71 above the nominal ones, so 40 is expected as 40.71.
    for (int c = 0; c < columns.size(); ++c)
        EXPECT_NEAR(s.widths.value(columns.mid(c, 1)), widths[c] + 0.71, 0.01) << c;

    const QStringList expected[] = {
        {"项目名称", "开始时间", "预期完成时间", "完成时间", "完成率", "状态", "项目目标(明确目标)",
         "实现该目标可以得到什么快乐，或减少什么痛苦(项目分析)", "该项目的量化标准是那些",
         "如何有效的利用各种资源尽快实现该目标", "实现该目标我应该采取那些积极行动"},
        {"年度目标", "2024-5-1 9:30:00", "2024-6-30", "", "40%", "规划阶段", "明确目标", "快乐", "标准", "资源",
         "行动\n第二行"},
        {"  子目标", "", "", "", "0%", "", "", "", "", "", ""},
        {"项目甲", "", "", "", "0%", "启动阶段", "", "", "", "", ""},
        {"    孙项目", "", "", "2024-7-1", "100%", "已完成", "", "", "", "", ""},
    };
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            // Sheet rows count from one, so expected[0] is compared with A1 to K1 and expected[4]
            // with A5 to K5.
            const QString at = columns.mid(c, 1) + QString::number(r + 1);
            SCOPED_TRACE(at.toStdString());
            // Empty fields need a cell too, because border and wrapping are checked on every one
            // of them.
            ASSERT_TRUE(s.cells.contains(at));
            const XlsxCell &cell = s.cells[at];
            EXPECT_EQ(cell.text(), expected[r][c]);
            // Type "s" is a shared string. It shows that dates and percentages are stored as text,
            // not as numbers; an empty cell may have another type.
            if (!expected[r][c].isEmpty()) {
                EXPECT_EQ(cell.type, QStringLiteral("s"));
            }
            EXPECT_TRUE(cell.border);
            EXPECT_TRUE(cell.wrap);
            EXPECT_FALSE(cell.bold);
            EXPECT_EQ(cell.fill, r == 0 ? QStringLiteral("99CCFF") : QString());
        }
    }
    EXPECT_FALSE(s.cells.contains("L1"));
}

// Nothing to export, a file that cannot be written: the user is told, with the
// file's name, instead of nothing happening.
TEST(ProjectWorkbookTest, EmptyListsAndWriteErrorsAreReported)
{
    ScriptedMessageService messages;
    // The written case expects its path in the opened list, which needs this switch on. It is
    // turned off at the end because the setting outlives the test.
    ExportTarget::setOpenWhenDone(true);
    const struct
    {
        const char *name;
        TDynProject projects;
        // Answers for the file dialog; an empty list acts as a cancelled dialog.
        QStringList names;
        QString expectedMessage;
        // Stays zero when there is no project, since that is reported before a file is asked for.
        int dialogs;
        bool written;
    } table[] = {
        {"no project", {}, {file("a")}, QStringLiteral("没有可以导出的项目"), 0, false},
        {"folder missing", {project("项目", kTop)}, {file("missing/b")},
         QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(file("missing/b.xlsx"))), 1, false},
        {"written and shown", {project("项目", kTop)}, {file("c.xls")}, QString(), 1, true},
        {"cancelled", {project("项目", kTop)}, {}, QString(), 1, false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        messages.clear();
        ProjectsOnly data;
        data.projects = row.projects;
        ScriptedExportPrompts prompts;
        prompts.names = row.names;
        ExportProjectsToExcel(data, nullptr, &prompts);
        EXPECT_EQ(prompts.dialogs, row.dialogs);
        if (row.expectedMessage.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(messages.texts().size(), 1);
            // Only the beginning is compared, so further text may follow the file name.
            EXPECT_TRUE(messages.texts()[0].startsWith(row.expectedMessage)) << messages.texts()[0].toStdString();
        }
        EXPECT_EQ(prompts.opened, row.written ? QStringList{file("c.xlsx")} : QStringList());
    }
    // The typed ending .xls is replaced, not kept or extended by a second one, so c.xls must not
    // exist.
    EXPECT_TRUE(QFile::exists(file("c.xlsx")));
    EXPECT_FALSE(QFile::exists(file("c.xls")));
    ExportTarget::setOpenWhenDone(false);
}

TEST(GridExcelExportTest, EmptyGridsAreReportedBeforeAnyFileIsAsked)
{
    ScriptedMessageService messages;
    // Besides the default visual there are two ways to be empty: rows without captions, and
    // captions with a group that has no rows.
    TExportJovVisual noColumns;
    noColumns.Groups = {{QStringLiteral("组"), {{{QStringLiteral("a")}, QString()}}}};
    TExportJovVisual noRows;
    noRows.Captions = {QStringLiteral("标题")};
    noRows.Groups = {{QStringLiteral("组"), {}}};
    for (const TExportJovVisual &visual : {TExportJovVisual(), noColumns, noRows}) {
        messages.clear();
        ScriptedExportPrompts prompts;
        // A name is ready, so an export that went on by mistake would leave a file for the last
        // check to find.
        prompts.names = {file("grid")};
        ExportGridToExcel(visual, nullptr, &prompts);
        EXPECT_EQ(prompts.dialogs, 0);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有可以导出的信息")});
        EXPECT_FALSE(QFile::exists(file("grid.xlsx")));
    }
}

TEST(GridExcelExportTest, WriteErrorsReachTheUserWithTheFileName)
{
    ScriptedMessageService messages;
    TExportJovVisual visual;
    visual.Captions = {QStringLiteral("标题")};
    visual.Groups = {{QStringLiteral("组"), {{{QStringLiteral("写周报")}, QString()}}}};
    ExportTarget::setOpenWhenDone(false);
    ScriptedExportPrompts missing;
    // The folder does not exist, so the export fails at writing, after the name has been chosen.
    missing.names = {file("missing/grid.xlsx")};
    ExportGridToExcel(visual, nullptr, &missing);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("导出到Office失败，下列信息供参考:无法写入文件 ")));
    EXPECT_TRUE(messages.texts()[0].contains(QDir::toNativeSeparators(file("missing/grid.xlsx"))));

    messages.clear();
    ScriptedExportPrompts prompts;
    // The old ending is recognised in upper case as well, and the new one follows that case: .XLS
    // becomes .XLSX.
    prompts.names = {file("周报.XLS")};
    ExportGridToExcel(visual, nullptr, &prompts);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(QFile::exists(file("周报.XLSX")));
}
