/*
 * Checks how an export settles on its target file and how it reports the finished one, with
 * ScriptedExportPrompts answering in place of the user. Files and folders are created under
 * currentTestHome(), so questions about existing files arise from the real file system. Tests that
 * prompt make a new prompts object for every table row, which keeps answers and records from
 * leaking into the next.
 */
#include "ExportTarget.h"
#include "ScriptedExportPrompts.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString file(const QString &name)
{
    return currentTestHome() + QLatin1Char('/') + name;
}

// A failed ASSERT leaves only this helper; the calling test carries on.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

// An old ending is completed and keeps its letters as typed: .Doc becomes .Docx, .XLS becomes
// .XLSX. An ending of the other format counts as part of the name, so 报告.xls exported to Word
// becomes 报告.xls.docx.
TEST(ExportTargetTest, EndingIsAddedOrCompleted)
{
    const struct
    {
        const char *name;
        ExportFormat format;
        const char *expected;
    } table[] = {
        {"报告", ExportFormat::Excel, "报告.xlsx"},
        {"报告.xls", ExportFormat::Excel, "报告.xlsx"},
        {"报告.XLS", ExportFormat::Excel, "报告.XLSX"},
        {"报告.XLSX", ExportFormat::Excel, "报告.XLSX"},
        {"报告.xlsx", ExportFormat::Excel, "报告.xlsx"},
        {"报告.txt", ExportFormat::Excel, "报告.txt.xlsx"},
        {"报告.doc", ExportFormat::Word, "报告.docx"},
        {"报告.Doc", ExportFormat::Word, "报告.Docx"},
        {"报告.DOCX", ExportFormat::Word, "报告.DOCX"},
        {"报告.txt", ExportFormat::Word, "报告.txt.docx"},
        {"报告", ExportFormat::Word, "报告.docx"},
        {"报告.xls", ExportFormat::Word, "报告.xls.docx"},
    };
    for (const auto &row : table)
        EXPECT_EQ(ExportTarget::withEnding(QString::fromUtf8(row.name), row.format), QString::fromUtf8(row.expected))
            << row.name;
}

// A bare or old-style name that meets an existing workbook only once it has
// its ending is asked about before anything is written.
TEST(ExportTargetTest, ReplacingAnExistingFileIsAskedAfterTheEndingIsAdded)
{
    touch(file(QStringLiteral("周报.xlsx")));
    // names holds one entry per dialog. When a refusal leads to another dialog and the names have
    // run out, that dialog is cancelled, which gives two dialogs and an empty result.
    const struct
    {
        const char *name;
        QStringList names;
        QList<bool> answers;
        QString expected;
        QStringList asked;
        int dialogs;
    } table[] = {
        {"new file, no question", {file("新表")}, {}, file("新表.xlsx"), {}, 1},
        {"bare name of an existing file, replace", {file("周报")}, {true}, file("周报.xlsx"), {file("周报.xlsx")}, 1},
        {"old ending of an existing file, replace", {file("周报.xls")}, {true}, file("周报.xlsx"), {file("周报.xlsx")}, 1},
        {"refused, then another name", {file("周报"), file("月报")}, {false}, file("月报.xlsx"), {file("周报.xlsx")}, 2},
        {"refused, then cancelled", {file("周报")}, {false}, QString(), {file("周报.xlsx")}, 2},
        {"cancelled at once", {}, {}, QString(), {}, 1},
        {"a folder is never a target", {currentTestHome() + QStringLiteral("/.xlsx")}, {true}, QString(), {}, 2},
    };
    // The last row's target is this folder. The dialog must come back without a replace question,
    // although a yes stands ready.
    QDir(currentTestHome()).mkdir(QStringLiteral(".xlsx"));
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        ScriptedExportPrompts prompts;
        prompts.names = row.names;
        prompts.replaceAnswers = row.answers;
        EXPECT_EQ(ExportTarget::choose(prompts, ExportFormat::Excel, QStringLiteral("待办事项")), row.expected);
        EXPECT_EQ(prompts.replaceAsked, row.asked);
        EXPECT_EQ(prompts.proposed.size(), row.dialogs);
        EXPECT_EQ(prompts.proposed.value(0), QStringLiteral("待办事项"));
        // The folder row has a second dialog but no question, hence no refused name to compare.
        if (row.dialogs > 1 && !row.asked.isEmpty()) {
            EXPECT_EQ(prompts.proposed.value(1), row.asked.value(0)); // the dialog comes back on the refused name
        }
    }
}

// A finished export is shown only when the setting says so, and the user is
// always told where the file is, with the reason when it could not be shown.
TEST(ExportTargetTest, FinishedTellsWhereTheFileIsAndOpensItOnlyWhenTheSettingSaysSo)
{
    // The setting outlives the test, so it is put back at the end. The loop uses EXPECT alone, so
    // a failed check does not skip that.
    const bool before = ExportTarget::openWhenDone();
    const QString path = file(QStringLiteral("周报.xlsx"));
    const struct
    {
        const char *name;
        bool open;
        QString openError;
        QString told;
    } rows[] = {
        {"shown", true, {}, QStringLiteral("文件已导出到：\n") + path},
        {"not shown", true, QStringLiteral("无法启动 xdg-open"),
         QStringLiteral("文件已导出到：\n") + path + QStringLiteral("\n无法打开该文件：无法启动 xdg-open")},
        {"showing off", false, {}, QStringLiteral("文件已导出到：\n") + path},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ExportTarget::setOpenWhenDone(row.open);
        ScriptedExportPrompts prompts;
        prompts.openError = row.openError;
        ExportTarget::finished(prompts, path);
        // The failing row counts as opened too, since the prompts record the path before returning
        // the error.
        EXPECT_EQ(prompts.opened, row.open ? QStringList{path} : QStringList());
        EXPECT_EQ(prompts.told, QStringList{row.told});
    }
    ExportTarget::setOpenWhenDone(before);
}
