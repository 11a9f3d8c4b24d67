#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class IDataInterface;
class NavigationPane;
class QObject;
class QToolBar;
class QWidget;
class TFmMDIChildBase;
struct TNotePaper;

// The kinds of item the main window's new-item commands make.
enum class NewItemKind { NotePaper, AutoNotePaper, Await, Task, Delegation, Calendar, Linkman };

// A module view that makes new items of a kind: takes tells whether the
// active view is one, create runs its own new-item operation (its result is
// the command's).
struct NewItemRoute
{
    std::function<bool(const TFmMDIChildBase *view)> takes;
    std::function<bool(TFmMDIChildBase *view, TNotePaper &paper)> create;
};

// What the main window hands every module it makes.
struct ModuleContext
{
    IDataInterface &data;
    NavigationPane *navigation;
    // The area of a navigation group, for a frame the module docks there.
    std::function<QWidget *(const char *group)> groupArea;
    // The ribbon's tool bars by name; null for one the ribbon lacks.
    std::function<QToolBar *(const char *name)> barOf;
    QObject *parent;
};

// A module as the main window hosts it: the main window keeps its modules in
// one list, opens a module's view from its navigation group, asks it whether
// the active view is its own, and routes the new-item commands to its views.
// The module's ribbon commands sit on the tool bars it was given.
class IModule
{
public:
    virtual ~IModule() = default;

    // The navigation groups that open its views; most modules have one.
    virtual QStringList groups() const = 0;
    // Makes the group's view on first use and shows it.
    virtual void OpenView(const QString &group) = 0;
    // Whether view is the group's view.
    virtual bool ownsView(const QString &group, const TFmMDIChildBase *view) const = 0;
    // The group was made the active one: a frame in its area fills itself the first time.
    virtual void GroupActivated(const QString &group) {}
    // The new items its views make themselves while one of them is active.
    virtual QList<std::pair<NewItemKind, NewItemRoute>> newItemRoutes() const { return {}; }
    // At the main window's close: what the module keeps for the next start.
    virtual void SaveState() {}
};
