#pragma once

#include "IModule.h"

#include <QObject>

class IDataInterface;
class NavigationPane;
class QToolBar;
class TFmMDIChildBase;
class TFmRecycleBin;

// The recycle bin as the main window hosts it: "还原", "删除", "删除所有" and
// "刷新" on its bar, and the navigation group's link "删除所有", each reaching
// the active recycle bin.
class RecycleBinModule : public QObject, public IModule
{
    Q_OBJECT
public:
    RecycleBinModule(IDataInterface &data, NavigationPane *navigation, QToolBar *bar, QObject *parent = nullptr);

    // A new view on every call.
    void OpenRecycleBinView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmRecycleBin *activeView();
    explicit RecycleBinModule(const ModuleContext &context)
        : RecycleBinModule(context.data, context.navigation, context.barOf("dxbRecycleBinEdit"), context.parent)
    {
    }

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpRecycleBin")}; }
    void OpenView(const QString &) override { OpenRecycleBinView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }

private:
    IDataInterface &m_data;
};
