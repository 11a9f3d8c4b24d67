/*
 * Fills the dialog hooks with the suite's own functions, and exports a grid through the saveFile
 * hook. Callers can replace single hooks after standard() has returned, since each is an
 * independent std::function. exportPrompts keeps its null default.
 */
#include "LinkmanViewDialogs.h"

#include "DataGrid.h"
#include "FileDialogs.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "OfficeTexts.h"
#include "TFmConnectList.h"
#include "TFmConnectListExport.h"
#include "TFmImportLinkman.h"
#include "TFmLinkmanFind.h"
#include "TFmNewRemind.h"
#include "TFmSelLinkmanType.h"
#include "TFmTimeRound.h"
#include "WaitCursor.h"

#include <QDir>

LinkmanViewDialogs LinkmanViewDialogs::standard()
{
    LinkmanViewDialogs dialogs;
    dialogs.connectList = [](TConnectList &entry, TDateTime &next, QWidget *owner) {
        return ExecuteConnectList(entry, next, owner);
    };
    dialogs.selectTypes = [](QString &ids, QString &names, QWidget *owner) {
        return ExecuteSelLinkmanType(ids, names, owner);
    };
    dialogs.find = [](TLinkmanFind &criteria, QWidget *owner) { return ExecuteLinkmanFind(criteria, owner); };
    dialogs.remindForItems = &ExecuteRemindForItems;
    dialogs.saveFile = &FileDialogs::saveFileEndingWith;
    // The hook has no title parameter, so the title is fixed here.
    dialogs.openFile = [](QWidget *owner, const QString &filter) {
        return FileDialogs::openFile(owner, QStringLiteral("打开"), filter);
    };
    dialogs.timeRound = &ExecuteTimeRound;
    dialogs.importLinkman = &ExecuteImportLinkman;
    dialogs.connectListReport = &ExecuteConnectListExport;
    return dialogs;
}

// write selects the format, for example &DataGrid::exportToXlsx, so the file question and the
// closing message are shared by all formats.
bool LinkmanViewDialogs::exportGrid(QWidget *owner, const DataGrid &grid, const QString &filter,
                                    const QString &extension,
                                    bool (DataGrid::*write)(const QString &, QString *) const) const
{
    // An unset hook counts as a cancelled dialog: the path stays empty and no message is shown.
    const QString path = saveFile ? saveFile(owner, filter, extension) : QString();
    if (path.isEmpty())
        return false;
    QString error;
    bool written = false;
    {
        // The inner block ends the wait cursor before the message box opens.
        WaitCursor wait;
        written = (grid.*write)(path, &error);
    }
    LumaroApplication::messages().info(owner, written ? OfficeTexts::kWritten.arg(QDir::toNativeSeparators(path))
                                                      : QStringLiteral("导出失败，下列信息供参考:%1").arg(error));
    return written;
}
