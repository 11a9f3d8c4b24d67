#pragma once

#include "ExportTarget.h"

#include <QList>
#include <QStringList>

// Answers the save dialog with the names given, one per call (cancel once they
// run out), and the replace question with the answers given (no once they run
// out); records every question and every file shown.
class ScriptedExportPrompts : public ExportPrompts
{
public:
    QStringList names;
    QList<bool> replaceAnswers;

    QStringList proposed;
    QStringList replaceAsked;
    QStringList opened;
    int dialogs = 0;

    QString chooseFile(ExportFormat format, const QString &proposedName) override;
    bool confirmReplace(const QString &path) override;
    void openFile(const QString &path) override;
};
