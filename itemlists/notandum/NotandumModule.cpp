/*
 * Puts the memo commands on the edit and print bars and forwards each trigger to the memo view
 * that is active at that moment. The actions keep no view pointer: activeView is asked again on
 * every trigger, so they outlive views and do nothing while another kind of view is in front.
 * Opening passes the stored data interface to the free function of the same name.
 */
#include "NotandumModule.h"

#include "ModuleCommand.h"
#include "TFmNotandum.h"

#include <QAction>

NotandumModule::NotandumModule(IDataInterface &data, QToolBar *editBar, QToolBar *printBar, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    const struct
    {
        QToolBar *bar;
        const char *name;
        const char *caption;
        const char *icon;
        void (TFmNotandum::*run)();
    } kCommands[] = {
        {editBar, "actNotandumNew", "新建", "document", &TFmNotandum::NewMemo},
        {editBar, "actNotandumDelete", "删除", "folder", &TFmNotandum::DeleteSelected},
        {editBar, "actNotandumRefresh", "刷新", "leaf", &TFmNotandum::RefreshData},
        {printBar, "actNotandumPreview", "预览", "document", &TFmNotandum::Preview},
        {printBar, "actNotandumPrint", "打印", "document", &TFmNotandum::Print},
    };
    for (const auto &command : kCommands) {
        QAction *action = addModuleCommand(command.bar, this, command.name, QString::fromUtf8(command.caption),
                                           command.icon);
        // The member pointer is copied into the lambda, because kCommands is a local array that is
        // gone by the time an action fires.
        connect(action, &QAction::triggered, this, [run = command.run] {
            if (TFmNotandum *view = activeView())
                (view->*run)();
        });
    }
}

void NotandumModule::OpenNotandumView()
{
    ::OpenNotandumView(m_data);
}

bool NotandumModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmNotandum *>(view) != nullptr;
}

TFmNotandum *NotandumModule::activeView()
{
    return activeModuleViewOf<TFmNotandum>();
}
