#pragma once

#include "TExportWord.h"

#include <QString>
#include <QStringList>

class IDataInterface;

// The Word exports below their progress window: the file name is chosen,
// the window shows the progress; these write the file.

// Ids given as text, one per line.
QStringList IdList(const QString &text);

struct ExportItemLists
{
    QStringList AwaitIDs;
    QStringList WorkTaskIDs;
    QStringList DelegatedIDs;
    QStringList CalendarIDs;

    int count() const
    {
        return int(AwaitIDs.size() + WorkTaskIDs.size() + DelegatedIDs.size() + CalendarIDs.size());
    }
};

// Which item report: to-do items only, calendar items only, or all four
// lists under their headings.
enum class WordReport { Awaits, Calendars, ItemLists };

// The first reason not to start, empty when there is something to write.
QString CheckItemReport(WordReport report, const ExportItemLists &lists);
QString CheckGridReport(const TExportJovVisual &visual);

// One table per item under the report's headings, the header and footer,
// saved under fileName. False with a text naming the file when it cannot be
// written.
bool WriteItemReport(IDataInterface &data, WordReport report, const ExportItemLists &lists, const QString &fileName,
                     const ExportProgress &progress, QString &error);
bool WriteGridReport(const TExportJovVisual &visual, const QString &fileName, const ExportProgress &progress,
                     QString &error);
