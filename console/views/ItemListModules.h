#pragma once

#include <QObject>

#include <functional>

class IDataInterface;
class QToolBar;
class TFmAwait;
class TFmMDIChildBase;
class TFmTask;

// The tool bars of a module by name, as the main window's ribbon holds them.
using ToolBarOf = std::function<QToolBar *(const char *name)>;

// The to-do module as the main window hosts it: its ribbon commands reach
// the active to-do view.
class AwaitModule : public QObject
{
    Q_OBJECT
public:
    AwaitModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenAwaitView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmAwait *activeView();

private:
    IDataInterface &m_data;
};

// The work-task and the delegated-task modules: two views, one set of tool
// bars whose commands reach whichever of them is active.
class TaskModule : public QObject
{
    Q_OBJECT
public:
    TaskModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenTaskView(bool delegated);
    static bool ownsWork(const TFmMDIChildBase *view);
    static bool ownsDelegated(const TFmMDIChildBase *view);
    static TFmTask *activeView();

private:
    IDataInterface &m_data;
};
