/*
 * Puts the module's commands on their toolbars and sends each one to the home view that is active
 * when it is triggered. The view is looked up on every trigger, so the actions can be created
 * before a home view exists, and they do nothing while another kind of view is in front.
 */
#include "HomeModule.h"

#include "IViewHost.h"
#include "LumaroApplication.h"
#include "ModuleCommand.h"
#include "DataInterface.h"
#include "TFmHome.h"

#include <QAction>

HomeModule::HomeModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    struct Command
    {
        const char *bar;
        const char *name;
        const char *caption;
        const char *icon;
        // Null marks the command whose method takes an argument and so does not fit this pointer
        // type; the handler below calls NewNotePaper for it.
        void (TFmHome::*run)();
    };
    static const Command kCommands[] = {
        {"dxbNotePaperEdit", "actNotePaperNew", "新建", "briefcase", &TFmHome::NewItem},
        {"dxbNotePaperEdit", "actNotePaperNew1", "新建工作篮", "briefcase", nullptr},
        {"dxbNotePaperEdit", "actNotePaperNewAuto", "新建自动工作篮", "clock", &TFmHome::NewAutoNotePaper},
        {"dxbNotePaperEdit", "actNotePaperEdit", "修改", "document", &TFmHome::EditSelected},
        {"dxbNotePaperEdit", "actNotePaperDelete", "删除", "folder", &TFmHome::DeleteSelected},
        {"dxbNotePaperEdit", "actNotePaperRefresh", "刷新", "leaf", &TFmHome::RefreshGrid},
        {"dxbNotePaperPrint", "actNotePaperPrint", "打印", "document", &TFmHome::PrintGrid},
        {"dxbNotePaperPrint", "actNotePaperPreview", "预览", "document", &TFmHome::PreviewGrid},
    };
    for (const Command &command : kCommands) {
        QAction *action = addModuleCommand(barOf(command.bar), this, command.name,
                                           QString::fromUtf8(command.caption), command.icon);
        // Copied into the lambda by value, since the lambda runs long after the loop has ended.
        const auto run = command.run;
        connect(action, &QAction::triggered, this, [run] {
            TFmHome *home = activeView();
            if (!home)
                return;
            if (run) {
                (home->*run)();
            } else {
                TNotePaper paper;
                home->NewNotePaper(paper);
            }
        });
    }
}

// The body needs the leading :: to reach the free function, as the plain name would find this
// method.
void HomeModule::OpenHomeView()
{
    ::OpenHomeView(m_data);
}

bool HomeModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmHome *>(view) != nullptr;
}

TFmHome *HomeModule::activeView()
{
    const IViewHost *host = LumaroApplication::viewHost();
    // Without a host, an active view or a view of the right class the result is null, which
    // callers must test.
    return host ? qobject_cast<TFmHome *>(host->activeView()) : nullptr;
}
