#pragma once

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
class ProjectModule : public QObject
{
    Q_OBJECT
public:
    using ToolBarOf = std::function<QToolBar *(const char *name)>;

    ProjectModule(IDataInterface &data, TFmProjectView *tree, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenProjectView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmProject *activeView();
    // 修改 is enabled exactly while the active project view is not editing,
    // 保存 exactly while it is.
    void SyncProjectActions();

private:
    IDataInterface &m_data;
    TFmProjectView *m_tree;
    QAction *m_edit = nullptr;
    QAction *m_save = nullptr;
};
