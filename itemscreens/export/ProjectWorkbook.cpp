/*
 * Turns the list of projects into an Excel sheet and runs the command that asks for its file.
 * ExportProjectsToExcel loads the projects, stops early when there are none, lets the prompts
 * choose a path and passes both to ExportProjectWorkbook, whose error text it shows on failure.
 * The writer scans the list for the shortest level code before it writes any row, because each
 * name's indent is measured against that length.
 */
#include "ProjectWorkbook.h"

#include "CodeTexts.h"
#include "ExportFileDialog.h"
#include "ExportTexts.h"
#include "FileDialogs.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TExportExcel.h"
#include "WaitCursor.h"
#include "XlsxWorkbook.h"

namespace {

struct ProjectColumn
{
    const char *header;
    double width;
};

// The order here is the order of the texts array in ExportProjectWorkbook: a column added, moved
// or removed needs the same change there, or values land under the wrong header.
const ProjectColumn kColumns[] = {
    {"项目名称", 40},
    {"开始时间", 10},
    {"预期完成时间", 10},
    {"完成时间", 10},
    {"完成率", 10},
    {"状态", 10},
    {"项目目标(明确目标)", 40},
    {"实现该目标可以得到什么快乐，或减少什么痛苦(项目分析)", 40},
    {"该项目的量化标准是那些", 40},
    {"如何有效的利用各种资源尽快实现该目标", 40},
    {"实现该目标我应该采取那些积极行动", 40},
};
constexpr int kColumnCount = int(std::size(kColumns));

// A date of zero or below counts as not set and gives an empty cell.
QString dateText(TDateTime value)
{
    return value > 0 ? DateTimeUtils::toDefaultText(value) : QString();
}

} // namespace

QString IndentProjectName(const QString &Name, int CodeLength, int ShortestCodeLength)
{
    if (ShortestCodeLength <= 0)
        return Name;
    // Rounds up: with a shortest code of 3, a code of 7 gives (7 + 2) / 3 = 3, the third level,
    // and so four blanks. A code length of 0 gives level 0, where qMax prevents a negative repeat
    // count.
    const int level = (CodeLength + ShortestCodeLength - 1) / ShortestCodeLength;
    return QStringLiteral("  ").repeated(qMax(0, level - 1)) + Name;
}

bool ExportProjectWorkbook(const TDynProject &Projects, const QString &FileName, QString &error)
{
    if (Projects.isEmpty()) {
        error = ExportTexts::kNoProjects;
        return false;
    }
    // Rows without a level code stay at the top; they must not make every other row look deep.
    int shortest = 0;
    for (const TProject &project : Projects) {
        const int length = int(project.LevelIndex.size());
        if (length > 0 && (shortest == 0 || length < shortest))
            shortest = length;
    }

    XlsxWorkbook book(FileName);
    XlsxSheet &sheet = book.addSheet(QStringLiteral("项目管理"));
    XlsxFormat cell;
    cell.border = true;
    cell.wrap = true;
    XlsxFormat header = cell;
    header.fill = TExportExcel::kHeaderFill;
    for (int column = 0; column < kColumnCount; ++column) {
        sheet.setColumnWidth(column, column, kColumns[column].width);
        sheet.writeText(0, column, QString::fromUtf8(kColumns[column].header), header);
    }
    for (int i = 0; i < Projects.size(); ++i) {
        const TProject &p = Projects[i];
        const QString texts[kColumnCount] = {
            IndentProjectName(p.ProjectName, int(p.LevelIndex.size()), shortest),
            dateText(p.BeginDT),
            dateText(p.IntendDT),
            dateText(p.EndDT),
            QString::number(p.CompletePercent) + QLatin1Char('%'),
            GetProjectStatusText(p.Status),
            p.Aim,
            p.Analyse,
            p.Standard,
            p.Achieve,
            p.Act,
        };
        // Row 0 holds the headers, so project i goes to row i + 1.
        for (int column = 0; column < kColumnCount; ++column)
            sheet.writeText(i + 1, column, texts[column], cell);
    }
    return book.save(&error);
}

void ExportProjectsToExcel(IDataInterface &data, QWidget *owner, ExportPrompts *given)
{
    TDynProject projects;
    data.GetAllProjects(projects);
    if (projects.isEmpty()) {
        LumaroApplication::messages().info(owner, ExportTexts::kNoProjects);
        return;
    }
    ExportFileDialog dialog(owner);
    ExportPrompts &prompts = given ? *given : dialog;
    const QString path = ExportTarget::choose(prompts, ExportFormat::Excel,
                                              FileDialogs::proposedExportPath(owner, ExportTarget::ending(ExportFormat::Excel)));
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        // The block ends the wait cursor before a message or prompt appears.
        WaitCursor wait;
        written = ExportProjectWorkbook(projects, path, error);
    }
    if (!written) {
        LumaroApplication::messages().info(owner, error);
        return;
    }
    ExportTarget::finished(prompts, path);
}
