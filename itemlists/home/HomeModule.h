#pragma once

#include "IModule.h"

#include <QObject>

#include <functional>

class IDataInterface;
class QToolBar;
class TFmHome;
class TFmMDIChildBase;

// The collect basket as the main window hosts it: its ribbon commands reach
// the view while it is the active one.
class HomeModule : public QObject, public IModule
{
    Q_OBJECT
public:
    using ToolBarOf = std::function<QToolBar *(const char *name)>;

    HomeModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenHomeView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmHome *activeView();
    explicit HomeModule(const ModuleContext &context) : HomeModule(context.data, context.barOf, context.parent) {}

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpInBox")}; }
    void OpenView(const QString &) override { OpenHomeView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    // While the collect basket is active, a new note paper from anywhere shows up in it.
    QList<std::pair<NewItemKind, NewItemRoute>> newItemRoutes() const override;

private:
    IDataInterface &m_data;
};
