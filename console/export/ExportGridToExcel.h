#pragma once

#include "TExportJovVisual.h"

#include <QString>

class ExportPrompts;
class QWidget;

// Writes the grid as shown into FileName; a failure is shown with the file's
// name, a finished workbook is shown in the desktop's default application.
void ExportGridToExcel(const TExportJovVisual &Visual, const QString &FileName, QWidget *Owner);

// The views' "Excel(所见即所得)" command below the view: says so when the grid
// shows nothing, else asks for the file and exports to it.
void ExportVisualToExcel(const TExportJovVisual &visual, QWidget *owner, ExportPrompts &prompts);
