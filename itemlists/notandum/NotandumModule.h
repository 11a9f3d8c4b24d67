#pragma once

#include "IModule.h"

#include <QObject>

class IDataInterface;
class QToolBar;
class TFmMDIChildBase;
class TFmNotandum;

// The memo module as the main window hosts it: "新建", "删除" and "刷新" on
// its edit bar and "预览", "打印" on its print bar reach the active memo view.
class NotandumModule : public QObject, public IModule
{
    Q_OBJECT
public:
    NotandumModule(IDataInterface &data, QToolBar *editBar, QToolBar *printBar, QObject *parent = nullptr);

    void OpenNotandumView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmNotandum *activeView();
    explicit NotandumModule(const ModuleContext &context)
        : NotandumModule(context.data, context.barOf("dxbNotandumEdit"), context.barOf("dxbNotandumPrint"), context.parent)
    {
    }

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpNotandum")}; }
    void OpenView(const QString &) override { OpenNotandumView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }

private:
    IDataInterface &m_data;
};
