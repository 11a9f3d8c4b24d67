#include "LinkmanViewDialogs.h"

#include "FileDialogs.h"
#include "TFmConnectList.h"
#include "TFmLinkmanFind.h"
#include "TFmNewRemind.h"
#include "TFmSelLinkmanType.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

QString chooseSaveFile(QWidget *owner, const QString &filter, const QString &extension)
{
    QFileDialog dialog(owner);
    FileDialogs::prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString path = dialog.selectedFiles().constFirst();
    if (QLatin1Char('.') + QFileInfo(path).suffix().toLower() != extension.toLower())
        path += extension;
    return path;
}

} // namespace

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
    dialogs.saveFile = &chooseSaveFile;
    return dialogs;
}
