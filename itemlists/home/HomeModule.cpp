/*
 * Puts the home view's commands on the tool bars and connects the rest of the program to that
 * view. The constructor turns a table into actions, and each action looks up the active home view
 * when it is triggered. For new items, newItemRoutes pairs the test owns with a function that acts
 * on a view the test has accepted.
 */
#include "HomeModule.h"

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
        void (*run)(TFmHome &home);
    };
    // Actions are created in table order, each on the bar that barOf gives for its key. A new
    // command needs just a new row, as long as its function captures nothing and so converts to a
    // plain pointer.
    static const Command kCommands[] = {
        {"dxbNotePaperEdit", "actNotePaperNew", "新建", "briefcase", [](TFmHome &h) { h.NewItem(); }},
        {"dxbNotePaperEdit", "actNotePaperNew1", "新建工作篮", "briefcase",
         [](TFmHome &h) {
             // An empty paper for the reference parameter; whatever the call leaves in it is
             // dropped.
             TNotePaper paper;
             h.NewNotePaper(paper);
         }},
        {"dxbNotePaperEdit", "actNotePaperNewAuto", "新建自动工作篮", "clock", [](TFmHome &h) { h.NewAutoNotePaper(); }},
        {"dxbNotePaperEdit", "actNotePaperEdit", "修改", "document", [](TFmHome &h) { h.EditSelected(); }},
        {"dxbNotePaperEdit", "actNotePaperDelete", "删除", "folder", [](TFmHome &h) { h.DeleteSelected(); }},
        {"dxbNotePaperEdit", "actNotePaperRefresh", "刷新", "leaf", [](TFmHome &h) { h.RefreshGrid(); }},
        {"dxbNotePaperPrint", "actNotePaperPrint", "打印", "document", [](TFmHome &h) { h.PrintGrid(); }},
        {"dxbNotePaperPrint", "actNotePaperPreview", "预览", "document", [](TFmHome &h) { h.PreviewGrid(); }},
    };
    for (const Command &command : kCommands) {
        QAction *action = addModuleCommand(barOf(command.bar), this, command.name,
                                           QString::fromUtf8(command.caption), command.icon);
        const auto run = command.run;
        // The view is looked up at each trigger because it may have changed since construction;
        // with no active home view the command does nothing. Passing this as context ends the
        // connection with the module.
        connect(action, &QAction::triggered, this, [run] {
            if (TFmHome *home = activeView())
                run(*home);
        });
    }
}

void HomeModule::OpenHomeView()
{
    ::OpenHomeView(m_data);
}

bool HomeModule::owns(const TFmMDIChildBase *view)
{
    // A null view or one of another class gives false.
    return qobject_cast<const TFmHome *>(view) != nullptr;
}

TFmHome *HomeModule::activeView()
{
    return activeModuleViewOf<TFmHome>();
}

QList<std::pair<NewItemKind, NewItemRoute>> HomeModule::newItemRoutes() const
{
    // The static_cast checks nothing, so these functions may be called only with a view that owns
    // has accepted.
    return {{NewItemKind::NotePaper, {&HomeModule::owns, [](TFmMDIChildBase *view, TNotePaper &paper) {
                                          return static_cast<TFmHome *>(view)->NewNotePaper(paper);
                                      }}},
            {NewItemKind::AutoNotePaper, {&HomeModule::owns, [](TFmMDIChildBase *view, TNotePaper &) {
                                              return static_cast<TFmHome *>(view)->NewAutoNotePaper();
                                          }}}};
}
