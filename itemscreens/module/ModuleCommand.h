#pragma once

#include <QObject>
#include <QString>

class QAction;
class QObject;
class QToolBar;
class QWidget;
class TFmMDIChildBase;

// A ribbon command of a module: an action owned by owner, named and shown on bar (when there is one).
QAction *addModuleCommand(QToolBar *bar, QObject *owner, const char *name, const QString &caption, const char *icon);
// Puts frame into a navigation group's area, filling it.
void placeInGroupArea(QWidget *groupArea, QWidget *frame);
// The main window's active module view; none before the main window is up.
TFmMDIChildBase *activeModuleView();
// The active module view when it is a T.
template <class T>
T *activeModuleViewOf()
{
    return qobject_cast<T *>(activeModuleView());
}
