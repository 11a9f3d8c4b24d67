/*
 * Small helpers for modules: one makes a ribbon action, one docks a frame in a navigation group's
 * area, and one looks up the active view.
 */
#include "ModuleCommand.h"

#include "AppFolders.h"
#include "IViewHost.h"
#include "LumaroApplication.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>
#include <QVBoxLayout>

QAction *addModuleCommand(QToolBar *bar, QObject *owner, const char *name, const QString &caption, const char *icon)
{
    auto *action = new QAction(QIcon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(icon)))),
                               caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    // Without a bar the action still exists under its owner and is returned all the same.
    if (bar)
        bar->addAction(action);
    return action;
}

void placeInGroupArea(QWidget *groupArea, QWidget *frame)
{
    if (!groupArea)
        return;
    if (!groupArea->layout())
        new QVBoxLayout(groupArea);
    QLayout *layout = groupArea->layout();
    // The frame takes the whole area: the spacer kept under a list of links goes.
    for (int i = layout->count() - 1; i >= 0; --i) {
        // Goes backwards because takeAt shifts the items behind the removed one; takeAt also gives
        // up ownership, hence the delete.
        if (layout->itemAt(i)->spacerItem())
            delete layout->takeAt(i);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

TFmMDIChildBase *activeModuleView()
{
    const IViewHost *host = LumaroApplication::viewHost();
    return host ? host->activeView() : nullptr;
}
