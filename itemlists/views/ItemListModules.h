#pragma once

#include "IModule.h"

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
class AwaitModule : public QObject, public IModule
{
    Q_OBJECT
public:
    AwaitModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenAwaitView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmAwait *activeView();
    // The main window's new to-do item while a to-do view is active: the
    // view makes it, so that its row shows there once stored.
    static bool NewItemIn(TFmMDIChildBase *view);
    explicit AwaitModule(const ModuleContext &context) : AwaitModule(context.data, context.barOf, context.parent) {}

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpAwait")}; }
    void OpenView(const QString &) override { OpenAwaitView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    QList<std::pair<NewItemKind, NewItemRoute>> newItemRoutes() const override;

private:
    IDataInterface &m_data;
};

// The work-task and the delegated-task modules: two views, one set of tool
// bars whose commands reach whichever of them is active.
class TaskModule : public QObject, public IModule
{
    Q_OBJECT
public:
    TaskModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenTaskView(bool delegated);
    static bool ownsWork(const TFmMDIChildBase *view);
    static bool ownsDelegated(const TFmMDIChildBase *view);
    static TFmTask *activeView();
    // The main window's new task of the active task view's kind, made by the view.
    static bool NewItemIn(TFmMDIChildBase *view);
    explicit TaskModule(const ModuleContext &context) : TaskModule(context.data, context.barOf, context.parent) {}

    // IModule: the work tasks' group and the delegated tasks' group.
    QStringList groups() const override;
    void OpenView(const QString &group) override;
    bool ownsView(const QString &group, const TFmMDIChildBase *view) const override;
    QList<std::pair<NewItemKind, NewItemRoute>> newItemRoutes() const override;

private:
    IDataInterface &m_data;
};
