#pragma once

#include "ExportTarget.h"

#include <QList>
#include <QStringList>

// Answers the save dialog with the names given, one per call (cancel once they
// run out), and the replace question with the answers given (no once they run
// out); records every question, every file shown and every text told. The
// file is shown unless openError says why not.
class ScriptedExportPrompts : public ExportPrompts
{
public:
    QStringList names;
    QList<bool> replaceAnswers;

    QStringList proposed;
    QStringList replaceAsked;
    QStringList opened;
    QStringList told;
    QString openError;
    int dialogs = 0;

    QString chooseFile(ExportFormat format, const QString &proposedName) override;
    bool confirmReplace(const QString &path) override;
    QString openFile(const QString &path) override;
    void inform(const QString &text) override;
};
