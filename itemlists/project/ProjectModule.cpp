/*
 * Creates the project commands from a table, places each on the tool bar its entry names, and
 * sends a trigger to the project view that is active at that moment. Edit and save are kept as
 * members because their enabled state follows the view's edit mode. SyncProjectActions sets that
 * state and has to run again whenever the edit mode or the active view changes.
 */
#include "ProjectModule.h"

#include "ModuleCommand.h"
#include "TFmProject.h"

#include <QAction>

ProjectModule::ProjectModule(IDataInterface &data, TFmProjectView *tree, const ToolBarOf &barOf, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_tree(tree)
{
    struct Command
    {
        const char *bar;
        const char *name;
        const char *caption;
        const char *icon;
        void (TFmProject::*run)();
    };
    static const Command kCommands[] = {
        {"dxbProjectEdit", "actProjectEdit", "修改", "document", &TFmProject::BeginEdit},
        {"dxbProjectEdit", "actProjectSave", "保存", "check", nullptr},
        {"dxbProjectEdit", "actProjectDelete", "删除", "folder", &TFmProject::DeleteSelectedProject},
        {"dxbProjectOut", "actProjectOutExcel", "导出", "chart", &TFmProject::ExportProjectsToExcel},
    };
    for (const Command &command : kCommands) {
        QAction *action = addModuleCommand(barOf(command.bar), this, command.name,
                                           QString::fromUtf8(command.caption), command.icon);
        const auto run = command.run;
        connect(action, &QAction::triggered, this, [run] {
            TFmProject *view = activeView();
            if (!view)
                return;
            // A null entry stands for saving: SaveProjectProperties returns bool, so its address
            // does not fit the table's void member pointer.
            if (run)
                (view->*run)();
            else
                view->SaveProjectProperties();
        });
        // The names must match the table above, since SyncProjectActions uses both pointers
        // without testing them.
        if (QLatin1String(command.name) == QLatin1String("actProjectEdit"))
            m_edit = action;
        else if (QLatin1String(command.name) == QLatin1String("actProjectSave"))
            m_save = action;
    }
    SyncProjectActions();
}

void ProjectModule::OpenProjectView()
{
    TFmProject *view = ::OpenProjectView(m_data);
    // Handed over on each opening, because the view may have just been created; without a tree its
    // delete command does nothing.
    view->setProjectTree(m_tree);
    SyncProjectActions();
}

bool ProjectModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmProject *>(view) != nullptr;
}

TFmProject *ProjectModule::activeView()
{
    return activeModuleViewOf<TFmProject>();
}

void ProjectModule::SyncProjectActions()
{
    const TFmProject *view = activeView();
    // No active project view counts as not editing: edit is enabled and save is not.
    const bool editing = view && view->IsEditing();
    m_edit->setEnabled(!editing);
    m_save->setEnabled(editing);
}
