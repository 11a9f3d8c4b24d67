#pragma once

#include "DataInterface.h"

#include <QStringList>

#include <functional>

class DataGrid;
class ExportPrompts;
class QWidget;

// The dialogs the contact list and its details frame open. The defaults are
// the suite's own; tests put answers of their own in their place.
struct LinkmanViewDialogs
{
    std::function<bool(TConnectList &entry, TDateTime &nextConnectDT, QWidget *owner)> connectList;
    std::function<bool(QString &typeIds, QString &typeNames, QWidget *owner)> selectTypes;
    std::function<bool(TLinkmanFind &criteria, QWidget *owner)> find;
    std::function<bool(quint8 kind, quint8 jovType, const QStringList &itemIds, const QString &remindId,
                       const QString &title, const QString &content, QWidget *owner)>
        remindForItems;
    // The file to write, the extension given appended when the chosen name
    // ends otherwise; empty when cancelled.
    std::function<QString(QWidget *owner, const QString &filter, const QString &extension)> saveFile;
    // The file to read; empty when cancelled.
    std::function<QString(QWidget *owner, const QString &filter)> openFile;
    // "时间范围": on OK both hold the chosen period.
    std::function<bool(TDateTime &begin, TDateTime &end, QWidget *owner)> timeRound;
    // The import wizard (true when an import completed) and the contact-log report.
    std::function<bool(IDataInterface &data, const LinkmanViewDialogs &dialogs, QWidget *owner)> importLinkman;
    std::function<void(IDataInterface &data, const LinkmanViewDialogs &dialogs, QWidget *owner)> connectListReport;
    // The file step of the Word and Excel reports; null: the suite's save
    // dialog and replace question.
    ExportPrompts *exportPrompts = nullptr;

    static LinkmanViewDialogs standard();

    // Writes a grid to the file the save dialog names; a failure is shown in
    // the owner's information box. False when cancelled or failed.
    bool exportGrid(QWidget *owner, const DataGrid &grid, const QString &filter, const QString &extension,
                    bool (DataGrid::*write)(const QString &, QString *) const) const;
};
