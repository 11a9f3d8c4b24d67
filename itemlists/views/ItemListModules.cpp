/*
 * Fills the ribbon tool bars of the to-do and task lists, opens their views, and decides which
 * group or new-item route a given view belongs to. Both constructors ask barOf for each bar by
 * name and fill it through ListCommands, handing over getters that look up the active view at the
 * moment of use. The modules keep no view pointer; they keep the data interface by reference and
 * pass it on when opening a view, so it must outlive them. One task module serves two groups, and
 * the view's Delegated() tells them apart.
 */
#include "ItemListModules.h"

#include "ListCommands.h"
#include "ModuleCommand.h"
#include "ReviewPeriod.h"
#include "TFmAwait.h"
#include "TFmTask.h"

AwaitModule::AwaitModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    const QString prefix = QStringLiteral("Await");
    // Captures nothing and runs again at each trigger, so a command follows whichever view is
    // active then. A null result makes the command do nothing.
    const ListCommands::ViewGetter view = [] { return activeView(); };
    ListCommands::addEditCommands(barOf("dxbAwaitEdit"), this, prefix, view);
    ListCommands::addExportCommands(barOf("dxbAwaitOut"), this, prefix, QStringLiteral("Word(全部信息)"), view);
    // The kinds offered here lie between 1 and 8, so the -1 given without an active view matches
    // none and leaves the menu with no check mark.
    ListCommands::addChoiceMenu(
        barOf("dxbAwaitView"), this, "bsiAwaitView", QStringLiteral("分组"),
        ListCommands::groupingChoices(prefix, false),
        [] { return activeView() ? activeView()->GroupKind() : -1; },
        [](int kind) {
            if (TFmAwait *await = activeView())
                await->GroupByKind(kind);
        });
    ListCommands::addPrintCommands(barOf("dxbAwaitPrint"), this, prefix, view);
}

void AwaitModule::OpenAwaitView()
{
    ::OpenAwaitView(m_data);
}

bool AwaitModule::owns(const TFmMDIChildBase *view)
{
    return qobject_cast<const TFmAwait *>(view) != nullptr;
}

TFmAwait *AwaitModule::activeView()
{
    return activeModuleViewOf<TFmAwait>();
}

bool AwaitModule::NewItemIn(TFmMDIChildBase *view)
{
    auto *await = qobject_cast<TFmAwait *>(view);
    return await && await->NewItem();
}

TaskModule::TaskModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    const QString prefix = QStringLiteral("Task");
    const ListCommands::ViewGetter view = [] { return activeView(); };
    ListCommands::addEditCommands(barOf("dxbTaskEdit"), this, prefix, view);
    ListCommands::addChoiceMenu(
        barOf("dxbTaskView"), this, "bsiTaskView", QStringLiteral("分组"), ListCommands::groupingChoices(prefix, true),
        [] { return activeView() ? activeView()->GroupKind() : -1; },
        [](int kind) {
            if (TFmTask *task = activeView())
                task->GroupByKind(kind);
        });
    // The entries stand in the order of the ReviewPeriod kinds, and the spellings become the
    // actions' object names, so both order and spelling matter to code that finds an action by
    // name.
    static const char *const kReviewNames[] = {
        "actTaskReviewPendingTask",   "actTaskReviewToday",          "actTaskReViewAfterSevenDay",
        "actTaskReviewWeek",          "actTaskReviewLastWeek",       "actTaskReviewMonth",
        "actTaskReviewLastMonth",     "actTaskReviewFirstQuarter",   "actTaskReviewSecondQuarter",
        "actTaskReviewThirdQuarter",  "actTaskReviewFourthlyQuarter", "actTaskReviewYear",
        "actTaskReviewSpeTime",       "actTaskReviewAll"};
    QList<ListCommands::Choice> reviews;
    // The index kind - 1 relies on kinds numbered from 1 without gaps: kind 3 takes entry 2,
    // actTaskReViewAfterSevenDay. A kind added to ReviewPeriod needs its name at the matching
    // place above, or the loop reads past the 14 entries.
    for (int kind = ReviewPeriod::Pending; kind <= ReviewPeriod::All; ++kind)
        reviews.append({kind, QString::fromLatin1(kReviewNames[kind - 1]), ReviewPeriod::caption(kind)});
    ListCommands::addChoiceMenu(
        barOf("dxbTaskReview"), this, "bsiTaskReview", QStringLiteral("时间范围"), reviews,
        [] { return activeView() ? activeView()->ReviewKind() : -1; },
        [](int kind) {
            if (TFmTask *task = activeView())
                task->ApplyReview(kind);
        });
    ListCommands::addExportCommands(barOf("dxbTaskOut"), this, prefix, QStringLiteral("Word(所有信息)"), view);
    ListCommands::addPrintCommands(barOf("dxbTaskPrint"), this, prefix, view);
}

void TaskModule::OpenTaskView(bool delegated)
{
    ::OpenTaskView(m_data, delegated);
}

bool TaskModule::ownsWork(const TFmMDIChildBase *view)
{
    const auto *task = qobject_cast<const TFmTask *>(view);
    // A null view or one of another class fails the cast and belongs to neither group; a task view
    // belongs to exactly one, as ownsDelegated tests the opposite flag.
    return task && !task->Delegated();
}

bool TaskModule::ownsDelegated(const TFmMDIChildBase *view)
{
    const auto *task = qobject_cast<const TFmTask *>(view);
    return task && task->Delegated();
}

TFmTask *TaskModule::activeView()
{
    return activeModuleViewOf<TFmTask>();
}

bool TaskModule::NewItemIn(TFmMDIChildBase *view)
{
    auto *task = qobject_cast<TFmTask *>(view);
    // False covers both a view that is no task view and an item the view did not make.
    return task && task->NewItem();
}

namespace {

// A new-item route whose item the view makes without a record from the caller.
NewItemRoute madeBy(bool (*owns)(const TFmMDIChildBase *), bool (*make)(TFmMDIChildBase *))
{
    // The lambda takes the record only to fit the route's signature and drops it.
    return {owns, [make](TFmMDIChildBase *view, TNotePaper &) { return make(view); }};
}

const QString kTaskGroup = QStringLiteral("nbpTask");
const QString kDelegationGroup = QStringLiteral("nbpDelegation");

} // namespace

QList<std::pair<NewItemKind, NewItemRoute>> AwaitModule::newItemRoutes() const
{
    return {{NewItemKind::Await, madeBy(&AwaitModule::owns, &AwaitModule::NewItemIn)}};
}

QStringList TaskModule::groups() const
{
    return {kTaskGroup, kDelegationGroup};
}

void TaskModule::OpenView(const QString &group)
{
    // A name other than the delegation group's, even an unknown one, opens the work tasks.
    OpenTaskView(group == kDelegationGroup);
}

bool TaskModule::ownsView(const QString &group, const TFmMDIChildBase *view) const
{
    return group == kDelegationGroup ? ownsDelegated(view) : ownsWork(view);
}

QList<std::pair<NewItemKind, NewItemRoute>> TaskModule::newItemRoutes() const
{
    // Both routes share NewItemIn because the view itself settles which kind of task it makes; the
    // ownership test in front is what keeps the two kinds apart.
    return {{NewItemKind::Task, madeBy(&TaskModule::ownsWork, &TaskModule::NewItemIn)},
            {NewItemKind::Delegation, madeBy(&TaskModule::ownsDelegated, &TaskModule::NewItemIn)}};
}
