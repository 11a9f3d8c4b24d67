#pragma once

#include "IModule.h"

#include <QObject>

#include <functional>

class IDataInterface;
class QAction;
class QToolBar;
class TFmMDIChildBase;
class TFmProject;
class TFmProjectView;

// The project view as the main window hosts it: its ribbon commands reach
// the view while it is active, and 修改 and 保存 follow its edit mode.
class ProjectModule : public QObject, public IModule
{
    Q_OBJECT
public:
    using ToolBarOf = std::function<QToolBar *(const char *name)>;

    ProjectModule(IDataInterface &data, TFmProjectView *tree, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenProjectView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmProject *activeView();
    // The project tree is the main window's, docked in several groups.
    ProjectModule(const ModuleContext &context, TFmProjectView *tree)
        : ProjectModule(context.data, tree, context.barOf, context.parent)
    {
    }

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpProject")}; }
    void OpenView(const QString &) override { OpenProjectView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    // 修改 is enabled exactly while the active project view is not editing,
    // 保存 exactly while it is.
    void SyncProjectActions();

private:
    IDataInterface &m_data;
    TFmProjectView *m_tree;
    QAction *m_edit = nullptr;
    QAction *m_save = nullptr;
};
