/*
 * Prepares an account with sample items and brings the event loop up to date for the gallery
 * programs. openSampleAccount copies the templates, opens the folder and hands the data interface
 * to the application; callers then pass that interface to the add functions. Each of these lets
 * the interface initialise a record, overwrites chosen fields and saves it. The ids returned for
 * projects and tasks link later items to them.
 */
#include "GallerySupport.h"

#include "AccountFiles.h"
#include "AppFolders.h"
#include "LumaroApplication.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>

namespace GallerySupport {

void settle()
{
    // Handling one event can post others, hence several passes. processEvents() alone does not
    // carry out deleteLater() requests made at this loop level, so DeferredDelete events are sent
    // explicitly.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

IDataInterface *openSampleAccount()
{
    const QString folder = AppFolders::homePath(QStringLiteral("Data/示例")) + QLatin1Char('/');
    QString error;
    if (!AccountFiles::copyTemplates(folder, false, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return nullptr;
    }
    IDataInterface *data = nullptr;
    CreateDM(data);
    if (!data->OpenDataFolder(folder)) {
        std::fprintf(stderr, "%s\n", qPrintable(folder));
        return nullptr;
    }
    // Done only once the folder is open, so a failed start never replaces the application's data
    // interface.
    LumaroApplication::setDataInterface(data);
    return data;
}

QString addProject(IDataInterface &data, const QString &name, int order)
{
    TProject p;
    data.InitProject(0, p);
    data.GetNewProjectLevelIndex(QString(), p.LevelIndex);
    p.ProjectName = name;
    p.OrderIndex = order;
    QString error;
    data.SaveProject(p, error);
    return p.ProjectID;
}

void addAwait(IDataInterface &data, const QString &project, const QString &title, int degree, const QString &env,
              const QString &label, TDateTime begin, TDateTime end, const QString &linkmen)
{
    TAwait a;
    data.InitAwait(a);
    a.ProjectID = project;
    a.Title = title;
    a.DegreeLevel = qint8(degree);
    a.Environment = env;
    a.Energy = QStringLiteral("中");
    a.LabelTag = label;
    a.BeginDT = begin;
    a.EndDT = end;
    a.LinkmanName = linkmen;
    QString error;
    data.SaveAwait(a, error);
}

QString addTask(IDataInterface &data, const QString &project, const QString &title, int status, int percent,
                bool consign, TDateTime begin, TDateTime intend, const QString &parent, TDateTime end)
{
    TTask t;
    // An empty parent makes a top-level task; otherwise the new task is initialised under the task
    // with that id.
    if (parent.isEmpty())
        data.InitTask(consign, t);
    else
        data.InitSubTask(parent, consign, t);
    t.ProjectID = project;
    t.Title = title;
    t.Status = qint8(status);
    t.CompletePercent = quint8(percent);
    t.BeginDT = begin;
    t.IntendDT = intend;
    t.EndDT = end;
    t.Environment = QStringLiteral("办公室");
    t.LabelTag = QStringLiteral("重点");
    // Derives a varied degree from the status, from 0 to 3 for non-negative values: status 5 gives
    // 1.
    t.DegreeLevel = qint8(status % 4);
    QString error;
    data.SaveTask(t, error);
    return t.TaskID;
}

} // namespace GallerySupport
