#pragma once

#include "DataInterface.h"
#include "LumaroApplication.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QPixmap;
class QRect;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TIM;
class TSysSet;

// What the galleries share: the application in a home folder of its own, the
// sample account, a few items in it, letting the event loop catch up before a
// picture is taken, and saving the pictures.
namespace GallerySupport {

// The application of a gallery: a new home folder (nothing of the user's is
// read or written), the suite's Chinese texts for Qt's own widgets, and the
// folder the pictures go to: the one the first argument names, else the
// current folder, made when the first picture is saved.
class Gallery
{
public:
    Gallery(int &argc, char **argv);
    ~Gallery();
    Gallery(const Gallery &) = delete;
    Gallery &operator=(const Gallery &) = delete;

    LumaroApplication &app() { return m_app; }
    QString homePath() const { return m_home.path(); }
    QString folder() const { return m_folder; }

    // The icon lists and the settings object of the run, as the main program has them.
    void provideIcons();
    void provideSettings();
    // The sample account (openSampleAccount) with the icons and the settings
    // of the main program: what a gallery of the main window starts from.
    IDataInterface *openMainWindowAccount();

    // name + ".png" in the picture folder; the path is printed.
    void save(const QPixmap &picture, const QString &name) const;
    // Shows and raises w, lets it settle and saves what it draws.
    void snap(QWidget *w, const QString &name) const;
    // What the screen shows over rect: for windows of their own, like pop-ups and frames.
    void snapScreen(const QRect &rect, const QString &name) const;
    // The whole screen: a pop-up menu over the window that opened it.
    void snapScreen(const QString &name) const;

private:
    QTemporaryDir m_home;
    bool m_homeSet;
    LumaroApplication m_app;
    QString m_folder;
    std::unique_ptr<TIM> m_icons;
    std::unique_ptr<TSysSet> m_settings;
};

// Lets closed views go as they would in the event loop, before the next click.
void settle();
// A new account "示例" from the template databases in the home folder, open
// and made the application's data interface; nullptr (and the reason on
// stderr) when it could not be made.
IDataInterface *openSampleAccount();

// Makes the first item of tree captioned text, at any depth, the current one;
// nullptr when there is none.
QTreeWidgetItem *selectItem(QTreeWidget *tree, const QString &text);

QString addProject(IDataInterface &data, const QString &name, int order);
void addAwait(IDataInterface &data, const QString &project, const QString &title, int degree, const QString &env,
              const QString &label, TDateTime begin, TDateTime end, const QString &linkmen = QString());
QString addTask(IDataInterface &data, const QString &project, const QString &title, int status, int percent,
                bool consign, TDateTime begin, TDateTime intend, const QString &parent = QString(),
                TDateTime end = 0);

} // namespace GallerySupport
