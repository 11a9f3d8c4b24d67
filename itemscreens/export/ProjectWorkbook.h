#pragma once

#include "DataInterface.h"

#include <QString>

class ExportPrompts;
class QWidget;

// Every project and goal on the sheet "项目管理", one row each in list order,
// the names indented by tree depth. False with a text naming the file when
// the list is empty or the workbook could not be written.
bool ExportProjectWorkbook(const TDynProject &Projects, const QString &FileName, QString &error);

// Name led by two blanks for each level below the top, the level being the
// code length over the shortest code length, rounded up. A list without level
// codes (ShortestCodeLength 0) indents nothing.
QString IndentProjectName(const QString &Name, int CodeLength, int ShortestCodeLength);

// The project view's export command below the view: says so when there is no
// project, else asks for the file through ExportTarget (without prompts: the
// suite's save dialog and replace question), writes it and shows it.
void ExportProjectsToExcel(IDataInterface &data, QWidget *owner, ExportPrompts *prompts = nullptr);
