#pragma once

#include "IModule.h"
#include "ItemListModules.h"

#include <QList>
#include <QObject>

class IDataInterface;
class QAction;
class QActionGroup;
class QToolBar;
class TFmJovToday;
class TFmMDIChildBase;

// The next-actions module as the main window hosts it: the view, opened on
// first use, and the ribbon's commands: new items, delete, query and refresh;
// the exports; grouping; review; print and preview.
class JovTodayModule : public QObject, public IModule
{
    Q_OBJECT
public:
    JovTodayModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenTodayView();
    static bool owns(const TFmMDIChildBase *view);
    TFmJovToday *view() const;
    explicit JovTodayModule(const ModuleContext &context) : JovTodayModule(context.data, context.barOf, context.parent) {}

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpJovToday")}; }
    void OpenView(const QString &) override { OpenTodayView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    // The main window's new-item commands make their items in the view while it is active.
    QList<std::pair<NewItemKind, NewItemRoute>> newItemRoutes() const override;

    // The grouping commands by kind 1 to 9, the review commands by kind 1 to 14.
    const QList<QAction *> &groupingCommands() const { return m_grouping; }
    const QList<QAction *> &reviewCommands() const { return m_reviews; }
    QAction *actJovTodayRefreshJov() const { return m_refresh; }

private:
    // Checks the commands of the view's current grouping and review.
    void syncChecks();

    IDataInterface &m_data;
    QList<QAction *> m_grouping;
    QList<QAction *> m_reviews;
    QAction *m_refresh;
};
