/*
 * Takes names and replace answers off the front of their lists, so one object serves one scenario,
 * and logs each request before answering it.
 */
#include "ScriptedExportPrompts.h"

QString ScriptedExportPrompts::chooseFile(ExportFormat, const QString &proposedName)
{
    ++dialogs;
    proposed.append(proposedName);
    return names.isEmpty() ? QString() : names.takeFirst();
}

bool ScriptedExportPrompts::confirmReplace(const QString &path)
{
    replaceAsked.append(path);
    return !replaceAnswers.isEmpty() && replaceAnswers.takeFirst();
}

QString ScriptedExportPrompts::openFile(const QString &path)
{
    opened.append(path);
    return openError;
}

void ScriptedExportPrompts::inform(const QString &text)
{
    told.append(text);
}
