/*
 * Writes a grid to a workbook, either under a given name or under one the user picks first. Both
 * routes go through writeGrid, which reports an empty grid or a failure itself, so only a written
 * file reaches ExportTarget::finished.
 */
#include "ExportGridToExcel.h"

#include "ExportFileDialog.h"
#include "ExportTexts.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "TExportExcel.h"
#include "WaitCursor.h"

namespace {

bool writeGrid(const TExportJovVisual &visual, const QString &fileName, QWidget *owner)
{
    if (visual.isEmpty()) {
        LumaroApplication::messages().info(owner, ExportTexts::kNothingToExport);
        return false;
    }
    QString error;
    bool written = false;
    {
        // The wait cursor ends with this block, before a failure message appears.
        WaitCursor wait;
        written = WriteGridWorkbook(visual, fileName, {}, error);
    }
    if (!written)
        LumaroApplication::messages().info(owner, ExportTexts::kOfficeFailed.arg(error));
    return written;
}

} // namespace

void ExportGridToExcel(const TExportJovVisual &Visual, const QString &FileName, QWidget *Owner)
{
    ExportFileDialog prompts(Owner);
    if (writeGrid(Visual, FileName, Owner))
        ExportTarget::finished(prompts, FileName);
}

void ExportVisualToExcel(const TExportJovVisual &visual, QWidget *owner, ExportPrompts &prompts)
{
    // Tested before the prompt, so that nobody picks a file for an empty grid.
    if (visual.isEmpty()) {
        LumaroApplication::messages().info(owner, ExportTexts::kNothingToExport);
        return;
    }
    const QString path = ExportTarget::choose(prompts, ExportFormat::Excel);
    if (!path.isEmpty() && writeGrid(visual, path, owner))
        ExportTarget::finished(prompts, path);
}
