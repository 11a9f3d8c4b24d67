/*
 * Builds a throwaway home folder, the application in it and a sample account, and turns widgets or
 * parts of the screen into PNG files. A Gallery has to exist before openSampleAccount runs,
 * because the account's folder is derived from the home set in its constructor.
 * openMainWindowAccount adds the icons and settings; addProject, addAwait and addTask then fill
 * the account, the ID returned by addProject being what the other two take as project. The snap
 * calls all run settle before they grab and end in save.
 */
#include "GallerySupport.h"

#include "AccountFiles.h"
#include "AppFolders.h"
#include "ComponentTexts.h"
#include "SysSet.h"
#include "TIM.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>
#include <QWidget>

#include <cstdio>

namespace GallerySupport {

namespace {

// Before the application is made, so that every folder it finds is in the new home.
bool useHome(const QTemporaryDir &home)
{
    // The order of the members in the class matters: m_home, m_homeSet, m_app. Initialising
    // m_homeSet calls this function, so the variable is set before the application's constructor
    // runs; with m_homeSet declared after m_app the application would start with the old
    // environment.
    qputenv("LUMARO_HOME", home.path().toLocal8Bit());
    return home.isValid();
}

} // namespace

Gallery::Gallery(int &argc, char **argv)
    : m_homeSet(useHome(m_home))
    , m_app(argc, argv)
    , m_folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath())
{
    if (!m_homeSet)
        std::fprintf(stderr, "no home folder: %s\n", qPrintable(m_home.errorString()));
    ComponentTexts::install(&m_app);
}

Gallery::~Gallery()
{
    // Runs before the members are destroyed, so LumaroApplication is not left with a pointer to a
    // freed object. The comparison keeps an icon list or settings object that something else has
    // set in the meantime.
    if (m_icons && LumaroApplication::icons() == m_icons.get())
        LumaroApplication::setIcons(nullptr);
    if (m_settings && LumaroApplication::settings() == m_settings.get())
        LumaroApplication::setSettings(nullptr);
}

void Gallery::provideIcons()
{
    m_icons = std::make_unique<TIM>();
    LumaroApplication::setIcons(m_icons.get());
}

void Gallery::provideSettings()
{
    m_settings = std::make_unique<TSysSet>();
    LumaroApplication::setSettings(m_settings.get());
}

IDataInterface *Gallery::openMainWindowAccount()
{
    // If the account cannot be opened, neither icons nor settings are made, and those already set
    // stay in place.
    IDataInterface *data = openSampleAccount();
    if (!data)
        return nullptr;
    provideIcons();
    provideSettings();
    return data;
}

void Gallery::save(const QPixmap &picture, const QString &name) const
{
    // mkpath also succeeds for a folder that is already there, so it can run for every picture.
    QDir().mkpath(m_folder);
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    picture.save(path);
    std::printf("%s\n", qPrintable(path));
}

void Gallery::snap(QWidget *w, const QString &name) const
{
    w->show();
    w->raise();
    w->activateWindow();
    settle();
    // grab renders the widget itself, not the screen, so windows lying over it are missing from
    // the picture; snapScreen is there for those.
    save(w->grab(), name);
}

void Gallery::snapScreen(const QRect &rect, const QString &name) const
{
    settle();
    // Window 0 stands for the whole screen, so rect is in coordinates of the primary screen, not
    // of a widget.
    save(QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()), name);
}

void Gallery::snapScreen(const QString &name) const
{
    settle();
    save(QGuiApplication::primaryScreen()->grabWindow(0), name);
}

void settle()
{
    // Handling one event can post others, for instance a layout change that asks for a repaint,
    // hence several rounds. Deferred deletions are sent explicitly because processEvents alone
    // does not deliver them when no event loop is running; without that, views closed with
    // deleteLater would still be there.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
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
    // The interface is handed to the application only after its folder has opened, so a failed
    // open leaves the application's previous one in place.
    if (!data->OpenDataFolder(folder)) {
        std::fprintf(stderr, "%s\n", qPrintable(folder));
        return nullptr;
    }
    LumaroApplication::setDataInterface(data);
    return data;
}

QTreeWidgetItem *selectItem(QTreeWidget *tree, const QString &text)
{
    // Only the first column is searched, the default of findItems, and the whole text has to
    // match.
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return nullptr;
    tree->setCurrentItem(found.first());
    return found.first();
}

QString addProject(IDataInterface &data, const QString &name, int order)
{
    TProject p;
    // InitProject fills the record first, so the values set below replace its defaults; the other
    // way round they could be lost. ProjectID is not assigned here: it comes from the data
    // interface.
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
    // A subtask is initialised from its parent's ID, a task without parent on its own. Either way
    // this comes before the assignments below, which override what it filled in, the project
    // included.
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
    // The degree follows from the status and stays within 0 to 3 for statuses from 0 up: status 2
    // gives 2, status 5 gives 1.
    t.DegreeLevel = qint8(status % 4);
    QString error;
    data.SaveTask(t, error);
    return t.TaskID;
}

} // namespace GallerySupport
