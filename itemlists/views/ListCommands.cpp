/*
 * Builds the shared list commands as named actions and connects them to whichever list the
 * caller's getter returns. The edit, export and print builders go through addCommand, which asks
 * the getter when the action is triggered, not when it is built. Choice menus work with plain kind
 * numbers instead: current() supplies the number to check as the menu opens, and choose() receives
 * the number picked. The owner passed in is the context of the connections, so they end when it is
 * destroyed.
 */
#include "ListCommands.h"

#include "ModuleCommand.h"
#include "TFmItemList.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace ListCommands {

namespace {

// Captures copies of view and run, since the caller's arguments are gone by the time the action is
// triggered. A getter that returns null turns the trigger into a no-op.
void addCommand(QToolBar *bar, QObject *owner, const QString &name, const QString &caption, const char *icon,
                const ViewGetter &view, const std::function<void(TFmItemList *)> &run)
{
    // The Latin-1 bytes are a temporary that lives until this statement ends, so the name pointer
    // is good for the duration of the call only.
    QAction *action = addModuleCommand(bar, owner, name.toLatin1().constData(), caption, icon);
    QObject::connect(action, &QAction::triggered, owner, [view, run] {
        if (TFmItemList *list = view())
            run(list);
    });
}

} // namespace

void addEditCommands(QToolBar *bar, QObject *owner, const QString &prefix, const ViewGetter &view)
{
    // The prefix completes the object name: "Await" gives actAwaitNew and "Task" gives actTaskNew.
    // The bool NewItem returns is discarded here, as run returns void.
    addCommand(bar, owner, QStringLiteral("act%1New").arg(prefix), QStringLiteral("新建"), "document", view,
               &TFmItemList::NewItem);
    addCommand(bar, owner, QStringLiteral("act%1Delete").arg(prefix), QStringLiteral("删除"), "folder", view,
               &TFmItemList::DeleteSelected);
    addCommand(bar, owner, QStringLiteral("act%1Find").arg(prefix), QStringLiteral("查询"), "target", view,
               &TFmItemList::RunFind);
    addCommand(bar, owner, QStringLiteral("act%1Refresh").arg(prefix), QStringLiteral("刷新"), "leaf", view,
               &TFmItemList::RefreshData);
}

void addExportCommands(QToolBar *bar, QObject *owner, const QString &prefix, const QString &wordAllCaption,
                       const ViewGetter &view)
{
    const struct
    {
        const char *name;
        QString caption;
        void (TFmItemList::*run)();
    } kExports[] = {
        {"OutWordAll", wordAllCaption, &TFmItemList::ExportAllToWord},
        {"OutWordVisual", QStringLiteral("Word(所见即所得)"), &TFmItemList::ExportVisualToWord},
        {"OutExcelVisual", QStringLiteral("Excel(所见即所得)"), &TFmItemList::ExportVisualToExcel},
        {"ExportExcel", QStringLiteral("Excel文件"), &TFmItemList::ExportToExcel},
        {"ExportHtml", QStringLiteral("网页文件"), &TFmItemList::ExportToHtml},
        {"ExportText", QStringLiteral("文本文件"), &TFmItemList::ExportToText}};
    for (const auto &entry : kExports) {
        // The two-argument arg fills both places in one pass: "Task" and "OutWordAll" give
        // actTaskOutWordAll.
        addCommand(bar, owner, QStringLiteral("act%1%2").arg(prefix, QLatin1String(entry.name)), entry.caption,
                   "document", view, entry.run);
    }
}

void addPrintCommands(QToolBar *bar, QObject *owner, const QString &prefix, const ViewGetter &view)
{
    addCommand(bar, owner, QStringLiteral("act%1Print").arg(prefix), QStringLiteral("打印"), "document", view,
               &TFmItemList::Print);
    addCommand(bar, owner, QStringLiteral("act%1Preview").arg(prefix), QStringLiteral("预览"), "document", view,
               &TFmItemList::Preview);
}

QAction *addChoiceMenu(QToolBar *bar, QObject *owner, const char *menuName, const QString &caption,
                       const QList<Choice> &choices, const std::function<int()> &current,
                       const std::function<void(int)> &choose)
{
    // Created without a bar, because the action goes onto the bar further down, once its menu is
    // attached.
    QAction *menuAction = addModuleCommand(nullptr, owner, menuName, caption, "chart");
    auto *menu = new QMenu;
    menu->setObjectName(QString::fromLatin1(menuName));
    // The owner is a plain QObject and cannot be a widget's parent, so the menu is tied to its
    // lifetime by this connection. The action group is the menu's child and goes with it.
    QObject::connect(owner, &QObject::destroyed, menu, &QObject::deleteLater);
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const Choice &choice : choices) {
        // Owned by the module like its other commands, so that it is found by name.
        auto *action = new QAction(choice.caption, owner);
        action->setObjectName(choice.name);
        action->setCheckable(true);
        action->setData(choice.kind);
        menu->addAction(action);
        group->addAction(action);
        const int kind = choice.kind;
        // Connected to triggered, not toggled: setting the check marks in code below then does not
        // run choose, while picking the choice already checked runs it again.
        QObject::connect(action, &QAction::triggered, owner, [choose, kind] { choose(kind); });
    }
    // The marks are refreshed on opening because the kind belongs to the active view, which may
    // have changed since the last time. A current() that matches no choice clears them all.
    QObject::connect(menu, &QMenu::aboutToShow, owner, [group, current] {
        const int kind = current();
        for (QAction *action : group->actions())
            action->setChecked(action->data().toInt() == kind);
    });
    menuAction->setMenu(menu);
    if (bar) {
        bar->addAction(menuAction);
        // The bar creates the button when the action is added, so it can be looked up only after
        // addAction. InstantPopup opens the menu on a plain click.
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(menuAction)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    return menuAction;
}

QList<Choice> groupingChoices(const QString &prefix, bool withTypeAndStatus)
{
    // The kind numbers are what the view's GroupByKind receives and GroupKind is compared with, so
    // they must agree with the view. The captions are UTF-8 bytes and need fromUtf8 below.
    const struct
    {
        int kind;
        const char *name;
        const char *caption;
    } kKinds[] = {{1, "Project", "项目"},     {2, "Type", "分类"},     {3, "DegreeLevel", "轻重缓急"},
                  {4, "Status", "状态"},      {5, "Environment", "环境"}, {6, "Label", "标签"},
                  {7, "BeginDT", "开始时间"}, {8, "EndDT", "完成时间"}};
    QList<Choice> choices;
    for (const auto &entry : kKinds) {
        // Skipping leaves the other numbers as they are: the to-do list gets 1, 3, 5, 6, 7 and 8,
        // not a renumbered 1 to 6.
        if (!withTypeAndStatus && (entry.kind == 2 || entry.kind == 4))
            continue;
        choices.append({entry.kind, QStringLiteral("act%1View%2").arg(prefix, QLatin1String(entry.name)),
                        QString::fromUtf8(entry.caption)});
    }
    return choices;
}

} // namespace ListCommands
