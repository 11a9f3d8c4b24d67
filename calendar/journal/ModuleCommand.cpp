/*
 * Creates a module's ribbon action with its icon from the shared ICON folder, and puts a module's
 * frame into its navigation group; a null bar or group area just skips the placing.
 */
#include "ModuleCommand.h"

#include "AppFolders.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>
#include <QVBoxLayout>

QAction *addModuleCommand(QToolBar *bar, QObject *owner, const char *name, const QString &caption, const char *icon)
{
    auto *action = new QAction(QIcon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(icon)))),
                               caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    if (bar)
        bar->addAction(action);
    return action;
}

void placeInGroupArea(QWidget *groupArea, QWidget *frame)
{
    if (!groupArea)
        return;
    // A layout constructed with the area as parent installs itself there, so layout() is set
    // below.
    if (!groupArea->layout())
        new QVBoxLayout(groupArea);
    groupArea->layout()->setContentsMargins(0, 0, 0, 0);
    groupArea->layout()->addWidget(frame);
}
