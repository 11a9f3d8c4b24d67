/*
 * Builds the ribbon commands of the next-actions list and sends each to the one view held in
 * g_view. The constructor makes the actions from tables, puts them on a bar or into a drop-down
 * menu, and connects them to lambdas that ask view() at the moment of the click, so a command does
 * nothing while no view is open. Grouping and review commands are numbered by their place in the
 * tables, and syncChecks takes their check marks from the view whenever a menu opens.
 * newItemRoutes hands the view's create methods to the host together with the test for the view
 * they may run on.
 */
#include "JovTodayModule.h"

#include "AppFolders.h"
#include "ModuleCommand.h"
#include "TFmJovToday.h"

#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

struct Command
{
    const char *name;
    const char *caption;
};

// The order carries meaning: the index plus one is the kind given to SetGrouping, so 项目 is kind 1
// and 截止天数 kind 9. It has to match the column table in TFmJovToday::groupColumnOf, and the kind is
// also stored between sessions.
const Command kGroupings[] = {
    {"actJovTodayViewProject", "项目"},     {"actJovTodayViewType", "分类"},
    {"actJovTodayViewDegreeLevel", "轻重缓急"}, {"actJovTodayViewStatus", "状态"},
    {"actJovTodayViewEnvironment", "环境"}, {"actJovTodayViewLabel", "标签"},
    {"actJovTodayViewBeginDT", "开始时间"}, {"actJovTodayViewEndDT", "完成时间"},
    {"actJovTodayViewDeline", "截止天数"},
};

// Again the index plus one is the kind, here for ShowReview: the four quarters are kinds 8 to 11,
// and 特定时间处理的事务 is kind 13, the one whose range the user is asked for.
const Command kReviews[] = {
    {"actJovTodayReviewPendingTask", "待处理事务"},
    {"actJovTodayReviewToday", "今日处理的事务"},
    {"actJovTodayReviewAfterSevenDay", "随后七天"},
    {"actJovTodayReviewWeek", "本周处理的事务"},
    {"actJovTodayReviewLastWeek", "上一周处理的事务"},
    {"actJovTodayReviewMonth", "本月处理的事务"},
    {"actJovTodayReviewLastMonth", "上一月处理的事务"},
    {"actJovTodayReviewFirstQuarter", "第一季度处理的事务"},
    {"actJovTodayReviewSecondQuarter", "第二季度处理的事务"},
    {"actJovTodayReviewThirdQuarter", "第三季度处理的事务"},
    {"actJovTodayReviewFourthlyQuarter", "第四季度处理的事务"},
    {"actJovTodayReviewYear", "本年处理的事务"},
    {"actJovTodayReviewSpeTime", "特定时间处理的事务"},
    {"actJovTodayReviewAll", "所有处理的事务"},
};

// The commands that act on the view: the bar they sit on, the drop-down
// they are in (none: a button of their own; its caption names what it holds,
// not the bar's own name again), their name, caption and what they run.
struct ViewCommand
{
    const char *bar;
    const char *dropDown;
    const char *name;
    const char *caption;
    // A plain function pointer: the lambdas in the table capture nothing. The bool that the New
    // methods return is dropped here.
    void (*run)(TFmJovToday &view);
};

// Entries with the same drop-down caption share one menu. The first of them creates the button, so
// the order here is also the order of the buttons and of the menu entries.
const ViewCommand kViewCommands[] = {
    {"dxbJovTodayEdit", "新建", "actJovTodayNewAwait", "待办事项", [](TFmJovToday &v) { v.NewAwait(); }},
    {"dxbJovTodayEdit", "新建", "actJovTodayNewDelegation", "委托任务", [](TFmJovToday &v) { v.NewDelegation(); }},
    {"dxbJovTodayEdit", "新建", "actJovTodayNewTask", "工作任务", [](TFmJovToday &v) { v.NewTask(); }},
    {"dxbJovTodayEdit", "新建", "actJovTodayNewCalendar", "日程", [](TFmJovToday &v) { v.NewCalendar(); }},
    {"dxbJovTodayEdit", nullptr, "actJovTodayDeleteJov", "删除", [](TFmJovToday &v) { v.DeleteSelected(); }},
    {"dxbJovTodayEdit", nullptr, "actJovTodayFindJov", "查询", [](TFmJovToday &v) { v.FindItems(); }},
    {"dxbJovTodayOut", "文件格式", "actJovTodayOutWordAll", "Word(全部信息)", [](TFmJovToday &v) { v.ExportWordAll(); }},
    {"dxbJovTodayOut", "文件格式", "actJovTodayOutWordVisual", "Word(所见即所得)",
     [](TFmJovToday &v) { v.ExportWordVisual(); }},
    {"dxbJovTodayOut", "文件格式", "actJovTodayOutExcelVisual", "Excel(所见即所得)",
     [](TFmJovToday &v) { v.ExportExcelVisual(); }},
    {"dxbJovTodayOut", "文件格式", "actJovTodayExportExcel", "Excel文件", [](TFmJovToday &v) { v.ExportExcel(); }},
    {"dxbJovTodayOut", "文件格式", "actJovTodayExportHTML", "网页文件", [](TFmJovToday &v) { v.ExportHtml(); }},
    {"dxbJovTodayOut", "文件格式", "actJovTodayExportText", "文本文件", [](TFmJovToday &v) { v.ExportText(); }},
    {"dxbJovTodayPrint", nullptr, "actJovTodayPrint", "打印", [](TFmJovToday &v) { v.Print(); }},
    {"dxbJovTodayPrint", nullptr, "actJovTodayPreview", "预览", [](TFmJovToday &v) { v.Preview(); }},
};

// A QPointer turns null when the view is destroyed, so commands used after the view has closed
// find no view instead of a dangling pointer.
QPointer<TFmJovToday> g_view;

// A drop-down button captioned caption on bar (when there is one); its menu.
QMenu *addMenuButton(QToolBar *bar, QObject *owner, const QString &caption, const char *icon)
{
    // Made without a parent, and a tool button does not take ownership of its menu: the
    // connections to destroyed below are what ends its life.
    auto *menu = new QMenu;
    if (bar) {
        auto *button = new QToolButton(bar);
        button->setText(caption);
        button->setIcon(QIcon(AppFolders::sharePath(QStringLiteral("ICON/%1.png").arg(QLatin1String(icon)))));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        // As the bar's own buttons, so that the ribbon sizes it with them.
        button->setIconSize(bar->iconSize());
        button->setToolButtonStyle(bar->toolButtonStyle());
        QObject::connect(bar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
        QObject::connect(bar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
        bar->addWidget(button);
        QObject::connect(bar, &QObject::destroyed, menu, &QObject::deleteLater);
    } else {
        // With no bar there is no button, but the menu is still made, so that callers can fill it
        // without a test. It then lives as long as owner.
        QObject::connect(owner, &QObject::destroyed, menu, &QObject::deleteLater);
    }
    return menu;
}

// A drop-down button on bar whose menu holds the commands of one check group.
QList<QAction *> addDropDown(QToolBar *bar, QObject *owner, const QString &caption, const char *icon,
                             const Command *commands, int count)
{
    QMenu *menu = addMenuButton(bar, owner, caption, icon);
    auto *group = new QActionGroup(owner);
    group->setExclusive(true);
    QList<QAction *> actions;
    for (int i = 0; i < count; ++i) {
        QAction *action =
            addModuleCommand(nullptr, owner, commands[i].name, QString::fromUtf8(commands[i].caption), icon);
        action->setCheckable(true);
        group->addAction(action);
        menu->addAction(action);
        actions << action;
    }
    return actions;
}

} // namespace

JovTodayModule::JovTodayModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    QToolBar *editBar = barOf("dxbJovTodayEdit");
    QToolBar *viewBar = barOf("dxbJovTodayView");
    QToolBar *reviewBar = barOf("dxbJovTodayReview");
    // Keyed by caption alone, not by bar: a caption used on two bars would put both sets of
    // commands into the first bar's menu.
    QHash<QString, QMenu *> dropDowns;
    for (const ViewCommand &command : kViewCommands) {
        QToolBar *bar = barOf(command.bar);
        QMenu *menu = nullptr;
        if (command.dropDown) {
            const QString caption = QString::fromUtf8(command.dropDown);
            menu = dropDowns.value(caption);
            if (!menu)
                dropDowns.insert(caption, menu = addMenuButton(bar, this, caption,
                                                               qstrcmp(command.bar, "dxbJovTodayOut") == 0 ? "folder" : "document"));
        }
        // A command that belongs to a menu is made with a null bar, otherwise it would get a
        // button of its own as well.
        QAction *action =
            addModuleCommand(menu ? nullptr : bar, this, command.name, QString::fromUtf8(command.caption), "document");
        if (menu)
            menu->addAction(action);
        // run is copied out of the table entry. With this as context, the connection ends when the
        // module is destroyed.
        connect(action, &QAction::triggered, this, [this, run = command.run] {
            if (TFmJovToday *v = view()) {
                // Exports and prints take every row.
                v->finishLoading();
                run(*v);
            }
        });
    }
    m_grouping = addDropDown(viewBar, this, QStringLiteral("分组"), "chart", kGroupings, int(std::size(kGroupings)));
    m_reviews = addDropDown(reviewBar, this, QStringLiteral("时间范围"), "clock", kReviews, int(std::size(kReviews)));
    m_refresh = addModuleCommand(editBar, this, "actJovTodayRefreshJov", QStringLiteral("刷新"), "leaf");
    for (int i = 0; i < m_grouping.size(); ++i) {
        // Grouping, review and refresh do not call finishLoading as the table commands do:
        // grouping works on the rows already there, and the other two ask for the rows anew.
        connect(m_grouping[i], &QAction::triggered, this, [this, i] {
            if (TFmJovToday *v = view())
                v->SetGrouping(i + 1);
        });
    }
    for (int i = 0; i < m_reviews.size(); ++i) {
        connect(m_reviews[i], &QAction::triggered, this, [this, i] {
            if (TFmJovToday *v = view())
                v->ShowReview(i + 1);
        });
    }
    connect(m_refresh, &QAction::triggered, this, [this] {
        if (TFmJovToday *v = view())
            v->RefreshData();
    });
    for (QAction *action : m_grouping + m_reviews) {
        if (QMenu *menu = qobject_cast<QMenu *>(action->parent()))
            connect(menu, &QMenu::aboutToShow, this, &JovTodayModule::syncChecks);
    }
    // The menus were not kept by addDropDown, so they are reached again through the buttons on the
    // two bars. A missing bar has no menu to open.
    for (QToolBar *bar : {viewBar, reviewBar}) {
        if (!bar)
            continue;
        for (QToolButton *button : bar->findChildren<QToolButton *>()) {
            if (button->menu())
                connect(button->menu(), &QMenu::aboutToShow, this, &JovTodayModule::syncChecks);
        }
    }
}

void JovTodayModule::OpenTodayView()
{
    TFmMDIChildBase::Open(g_view, m_data);
}

bool JovTodayModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmJovToday *>(view) != nullptr;
}

TFmJovToday *JovTodayModule::view() const
{
    return g_view;
}

void JovTodayModule::syncChecks()
{
    // Kinds count from 1, so 0, used when there is no view, matches no command and clears every
    // check; grouping 4 checks index 3. setChecked does not emit triggered, so setting the marks
    // does not run the commands.
    const TFmJovToday *v = view();
    const auto check = [](const QList<QAction *> &actions, int kind) {
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(i + 1 == kind);
    };
    check(m_grouping, v ? v->grouping() : 0);
    check(m_reviews, v ? v->review() : 0);
}

QList<std::pair<NewItemKind, NewItemRoute>> JovTodayModule::newItemRoutes() const
{
    const struct
    {
        NewItemKind kind;
        bool (TFmJovToday::*create)();
    } kNew[] = {{NewItemKind::Await, &TFmJovToday::NewAwait},
                {NewItemKind::Task, &TFmJovToday::NewTask},
                {NewItemKind::Delegation, &TFmJovToday::NewDelegation},
                {NewItemKind::Calendar, &TFmJovToday::NewCalendar}};
    QList<std::pair<NewItemKind, NewItemRoute>> routes;
    for (const auto &entry : kNew) {
        // The member pointer is copied because kNew is gone by the time a route is used. The
        // static_cast does no checking, so owns, stored beside it in the route, has to accept the
        // view first.
        const auto create = [run = entry.create](TFmMDIChildBase *view, TNotePaper &) {
            return (static_cast<TFmJovToday *>(view)->*run)();
        };
        routes.append({entry.kind, {&JovTodayModule::owns, create}});
    }
    return routes;
}
