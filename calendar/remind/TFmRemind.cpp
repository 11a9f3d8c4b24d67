/*
 * Shows the stored reminders in five grids, one per kind, stacked in one widget, and lets the user
 * create, edit and delete them. The data calls and editors of a kind sit in small static classes
 * that withKind picks at run time, so loading, adding, refreshing and deleting are each written
 * once as a generic lambda. ShowKind must make a kind current before the buttons have a grid to
 * work on; m_kind then steers the row actions and the record count. Hidden ID, JovType and JovID
 * cells lead from a row back to its reminder or linked item.
 */
#include "TFmRemind.h"

#include "DataGrid.h"
#include "IniLayoutStore.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "PublicFunc.h"
#include "RemindClickHandlers.h"
#include "RemindSaveProcedures.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The JovType of a reminder that belongs to no other item, as an unsigned byte. The record's value
// has to be cast to quint8 before it is compared: a signed -1 becomes 255 and matches, while -1
// compared directly would not.
constexpr quint8 kPlain = 255;
// The key under which the grid layouts are both loaded and saved; the two must use the same one or
// a saved layout is not found again.
const QString kFormName = QStringLiteral("FmRemind");

// What the list does with one reminder kind.
template <typename R, quint8 K>
struct KindOps
{
    using Record = R;
    static constexpr quint8 kind = K;
};

// The operations are static and the struct holds no data, so withKind can pass an empty object
// merely to carry the type; the lambdas recover it with decltype.
struct TimeOps : KindOps<TTimeRemind, RemindType::kTime>
{
    // Goes into the column names through col, so it must equal what nameOf returns for this kind
    // and the literal used in ownColumns and fillOwn.
    static constexpr const char *name = "Time";
    static void list(IDataInterface &d, TDynTimeRemind &l) { d.GetTimeReminds(l); }
    static void get(IDataInterface &d, Record &r, const QString &id) { d.GetTimeRemind(r, id); }
    static bool remove(IDataInterface &d, const QString &id, QString &e) { return d.DeleteTimeRemind(id, e); }
    static void init(IDataInterface &d, Record &r) { d.InitTimeRemind(r); }
    static bool edit(Record &r, QString &e) { return EditTimeRemind(r, e); }
};

struct DayOps : KindOps<TDayRemind, RemindType::kDay>
{
    static constexpr const char *name = "Day";
    static void list(IDataInterface &d, TDynDayRemind &l) { d.GetDayReminds(l, true); }
    static void get(IDataInterface &d, Record &r, const QString &id) { d.GetDayRemind(r, id); }
    static bool remove(IDataInterface &d, const QString &id, QString &e) { return d.DeleteDayRemind(id, e); }
    static void init(IDataInterface &d, Record &r) { d.InitDayRemind(r); }
    static bool edit(Record &r, QString &e) { return EditDayRemind(r, e); }
};

struct WeekOps : KindOps<TWeekRemind, RemindType::kWeek>
{
    static constexpr const char *name = "Week";
    static void list(IDataInterface &d, TDynWeekRemind &l) { d.GetWeekReminds(l, true); }
    static void get(IDataInterface &d, Record &r, const QString &id) { d.GetWeekRemind(r, id); }
    static bool remove(IDataInterface &d, const QString &id, QString &e) { return d.DeleteWeekRemind(id, e); }
    static void init(IDataInterface &d, Record &r) { d.InitWeekRemind(r); }
    static bool edit(Record &r, QString &e) { return EditWeekRemind(r, e); }
};

struct MonthOps : KindOps<TMonthRemind, RemindType::kMonth>
{
    static constexpr const char *name = "Month";
    // Every stored one, as the other kinds: a reminder that has not begun or
    // has ended can only be opened or deleted from here.
    static void list(IDataInterface &d, TDynMonthRemind &l) { d.GetMonthReminds(l, true); }
    static void get(IDataInterface &d, Record &r, const QString &id) { d.GetMonthRemind(r, id); }
    static bool remove(IDataInterface &d, const QString &id, QString &e) { return d.DeleteMonthRemind(id, e); }
    static void init(IDataInterface &d, Record &r) { d.InitMonthRemind(r); }
    static bool edit(Record &r, QString &e) { return EditMonthRemind(r, e); }
};

struct YearOps : KindOps<TYearRemind, RemindType::kYear>
{
    static constexpr const char *name = "Year";
    static void list(IDataInterface &d, TDynYearRemind &l) { d.GetYearReminds(l, true); }
    static void get(IDataInterface &d, Record &r, const QString &id) { d.GetYearRemind(r, id); }
    static bool remove(IDataInterface &d, const QString &id, QString &e) { return d.DeleteYearRemind(id, e); }
    static void init(IDataInterface &d, Record &r) { d.InitYearRemind(r); }
    static bool edit(Record &r, QString &e) { return EditYearRemind(r, e); }
};

// Calls f with the operations of kind; false for a kind outside 1 to 5.
template <typename F>
bool withKind(quint8 kind, F &&f)
{
    // Each branch passes f a different type, so a generic lambda given here is compiled five times
    // and its body must be valid for all five record types. For an unknown kind f is not called,
    // and whatever the caller set beforehand stays.
    switch (kind) {
    case RemindType::kTime:
        f(TimeOps{});
        return true;
    case RemindType::kDay:
        f(DayOps{});
        return true;
    case RemindType::kWeek:
        f(WeekOps{});
        return true;
    case RemindType::kMonth:
        f(MonthOps{});
        return true;
    case RemindType::kYear:
        f(YearOps{});
        return true;
    default:
        return false;
    }
}

QString col(const char *kind, const char *field)
{
    // For example, "Week" and "Mon" give "ColWeekRemindMon". Columns are defined and cells are
    // read and written through this one function, so the names cannot drift apart in their
    // pattern.
    return QStringLiteral("Col%1Remind%2").arg(QLatin1String(kind), QLatin1String(field));
}

GridColumn check(const QString &name, const QString &caption)
{
    GridColumn column = GridColumn::of(GridColumnKind::Check, name, caption);
    column.alignment = Qt::AlignCenter;
    return column;
}

QList<GridColumn> ownColumns(quint8 kind)
{
    // These short names must match the ones in fillOwn for the week record; they differ from its
    // field names, such as Tues and Thurs. The captions run in the same order, Monday first.
    static const char *const weekDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const weekCaptions[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期七"};
    switch (kind) {
    case RemindType::kTime:
        return {GridColumn::of(GridColumnKind::DateTime, col("Time", "DT"), QStringLiteral("日期")),
                check(col("Time", "IsCnDT"), QStringLiteral("农历"))};
    case RemindType::kDay:
        return {check(col("Day", "StartWithWindow"), QStringLiteral("开机提醒")),
                GridColumn::text(col("Day", "Time"), QStringLiteral("提醒时间"))};
    case RemindType::kWeek: {
        QList<GridColumn> days;
        for (int i = 0; i < 7; ++i)
            days << check(col("Week", weekDays[i]), QString::fromUtf8(weekCaptions[i]));
        return days;
    }
    case RemindType::kMonth:
        return {GridColumn::of(GridColumnKind::Number, col("Month", "Day"), QStringLiteral("日期"))};
    // The year kind has no case of its own. The constructor passes kinds 1 to 5, so nothing else
    // arrives here.
    default:
        return {GridColumn::text(col("Year", "Day"), QStringLiteral("日期"))};
    }
}

QList<GridColumn> columnsOf(const char *name, quint8 kind)
{
    // The reminder's ID travels with the row, hidden; editing, refreshing and deleting read it
    // back from this cell.
    QList<GridColumn> columns{GridColumn::hidden(col(name, "ID"))};
    columns << ownColumns(kind);
    GridColumn title = GridColumn::text(col(name, "Title"), QStringLiteral("标题"));
    title.width = 240;
    GridColumn type = GridColumn::hidden(col(name, "Type"));
    // Rows are grouped by the text of this hidden column, which fillRow sets to one of two values,
    // so a grid has at most two groups: plain and linked reminders.
    type.groupIndex = 0;
    columns << title << check(col(name, "ShowForm"), QStringLiteral("弹出窗体"))
            << check(col(name, "PlayMusic"), QStringLiteral("播放音乐文件"))
            << check(col(name, "SendEmail"), QStringLiteral("发送邮件")) << type
            << GridColumn::hidden(col(name, "JovType"), GridColumnKind::Number) << GridColumn::hidden(col(name, "JovID"));
    return columns;
}

void fillOwn(GridModel *m, int r, const TTimeRemind &remind)
{
    // A date of zero or below means none is set; the invalid QVariant leaves the cell without a
    // value instead of showing the zero date.
    m->setValue(r, col("Time", "DT"), remind.StartDate > 0 ? QVariant(remind.StartDate) : QVariant());
    m->setValue(r, col("Time", "IsCnDT"), remind.IsCnDate);
}

void fillOwn(GridModel *m, int r, const TDayRemind &remind)
{
    m->setValue(r, col("Day", "StartWithWindow"), remind.RemindWithWindow);
    m->setValue(r, col("Day", "Time"), QStringLiteral("%1:%2").arg(remind.StartHour).arg(remind.StartMinute));
}

void fillOwn(GridModel *m, int r, const TWeekRemind &remind)
{
    // Both arrays are walked with one index, so the flags must stand in the same order as the
    // column names below.
    const bool days[] = {remind.Mon, remind.Tues, remind.Wed, remind.Thurs, remind.Friday, remind.Sat, remind.Sun};
    static const char *const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i)
        m->setValue(r, col("Week", names[i]), days[i]);
}

void fillOwn(GridModel *m, int r, const TMonthRemind &remind)
{
    m->setValue(r, col("Month", "Day"), remind.StartDay);
}

void fillOwn(GridModel *m, int r, const TYearRemind &remind)
{
    // Month first, without padding: month 3 and day 8 give "3-8".
    m->setValue(r, col("Year", "Day"), QStringLiteral("%1-%2").arg(remind.StartMonth).arg(remind.StartDay));
}

// Writes every column of a row, for a new row as well as a refreshed one, so no old cell survives
// an edit. The overload of fillOwn is chosen by the record type; a new kind needs its own overload
// above this template.
template <typename Ops>
void fillRow(GridModel *m, int r, const typename Ops::Record &remind)
{
    const char *name = Ops::name;
    m->setValue(r, col(name, "ID"), remind.RemindID);
    fillOwn(m, r, remind);
    // A linked reminder shows the label of its item type here, not its stored title.
    m->setValue(r, col(name, "Title"), TFmRemind::titleText(remind.JovType, remind.Title));
    m->setValue(r, col(name, "ShowForm"), remind.IsFrm);
    m->setValue(r, col(name, "PlayMusic"), remind.IsMusic);
    m->setValue(r, col(name, "SendEmail"), remind.IsEmail);
    m->setValue(r, col(name, "Type"),
                quint8(remind.JovType) == kPlain ? QStringLiteral("普通提醒") : QStringLiteral("关联提醒"));
    // Kept as 0 to 255, so a signed -1 is stored as 255 and EditSelected can compare the cell with
    // kPlain directly.
    m->setValue(r, col(name, "JovType"), int(quint8(remind.JovType)));
    m->setValue(r, col(name, "JovID"), remind.JovID);
}

const char *nameOf(quint8 kind)
{
    // Indexed by the RemindType value, so the order must follow the kinds 1 to 5; index 0 and
    // anything above 5 give an empty name.
    static const char *const names[] = {"", "Time", "Day", "Week", "Month", "Year"};
    return kind <= RemindType::kYear ? names[kind] : "";
}

MessageService &messages()
{
    return LumaroApplication::messages();
}

} // namespace

// Builds all five grids at once but loads no reminders; a grid gets its rows when ShowKind first
// selects its kind.
TFmRemind::TFmRemind(IDataInterface &data, RemindClickHandlers &handlers)
    : m_data(data)
    , m_handlers(handlers)
    , m_pnl(new QStackedWidget(this))
    , m_new(new QPushButton(QStringLiteral("新建"), this))
    , m_edit(new QPushButton(QStringLiteral("编辑"), this))
    , m_delete(new QPushButton(QStringLiteral("删除"), this))
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("提醒"));
    m_pnl->setObjectName(QStringLiteral("pnl"));

    const IniLayoutStore layout(SettingsFilePath());
    for (quint8 kind = RemindType::kTime; kind <= RemindType::kYear; ++kind) {
        const QString name = QString::fromLatin1(nameOf(kind));
        auto *grid = new DataGrid(m_pnl);
        grid->setObjectName(QStringLiteral("cgrd%1Remind").arg(name));
        grid->treeView()->setObjectName(QStringLiteral("tv%1Remind").arg(name));
        grid->model()->setColumns(columnsOf(nameOf(kind), kind));
        grid->setColumnAutoWidth(true);
        grid->setGroupByBoxVisible(false);
        grid->setGroupRowHeight(30);
        // Read after the columns and the defaults above are in place, since a stored layout can
        // only apply to columns that exist.
        grid->loadLayout(layout, kFormName);
        // Deletion from storage hangs on this hook: its result says whether the row may go. The
        // kind is captured by value, so each grid deletes from its own kind whatever m_kind holds.
        grid->setBeforeDeleteHook([this, kind](const GridRowRef &row) { return deleteRow(kind, row.record); });
        // Each grid reports its count, but only the current kind's may reach the status bar.
        connect(grid->model(), &GridModel::recordCountChanged, this, [this, kind](int count) {
            if (kind == m_kind)
                SendRecordCount(count);
        });
        connect(grid, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
            // A double click on a group row has no reminder behind it and is ignored.
            if (row.kind == GridRowRef::Record)
                EditSelected();
        });
        m_grids[kind] = grid;
        m_pnl->addWidget(grid);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    for (QPushButton *button : {m_new, m_edit, m_delete})
        buttons->addWidget(button);
    buttons->addStretch(1);
    m_new->setObjectName(QStringLiteral("btnNew"));
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    connect(m_new, &QPushButton::clicked, this, &TFmRemind::NewRemind);
    connect(m_edit, &QPushButton::clicked, this, &TFmRemind::EditSelected);
    connect(m_delete, &QPushButton::clicked, this, &TFmRemind::DeleteSelected);

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->setSpacing(0);
    layoutBox->addLayout(buttons);
    layoutBox->addWidget(m_pnl, 1);
}

// Nothing to free by hand: the grids are children of m_pnl, and m_pnl and the buttons are children
// of this window, so Qt deletes them with it.
TFmRemind::~TFmRemind() = default;

// Gives linked reminders a fixed label for their item type. Plain ones, and any type without a
// case here, keep the title passed in.
QString TFmRemind::titleText(qint8 jovType, const QString &title)
{
    switch (jovType) {
    case JovType::kAwait:
        return QStringLiteral("待办事项");
    case JovType::kTask:
        return QStringLiteral("工作任务");
    case JovType::kConsignTask:
        return QStringLiteral("委托任务");
    case JovType::kCalendar:
        return QStringLiteral("日程");
    case JovType::kLinkman:
        return QStringLiteral("人脉");
    case JovType::kNotandum:
        return QStringLiteral("备忘录");
    case JovType::kConnectList:
        return QStringLiteral("联系记录");
    default:
        return title;
    }
}

DataGrid *TFmRemind::grid(quint8 kind) const
{
    // The range test comes before the array access, so kind 0 or 6 yields null. Callers use that
    // null to tell that no valid kind is selected.
    return kind >= RemindType::kTime && kind <= RemindType::kYear ? m_grids[kind] : nullptr;
}

void TFmRemind::ShowKind(quint8 kind)
{
    // Selecting the current kind again does not reload it; going to another kind and back does,
    // because each change of kind runs loadKind.
    if (kind == m_kind || !grid(kind))
        return;
    // Set before loading, because the count handler from the constructor compares its kind with
    // m_kind and would otherwise drop the counts of the list being filled.
    m_kind = kind;
    WaitCursor wait;
    // The rows are filled before the page is switched, so the page comes up with its current
    // content.
    loadKind(kind);
    m_pnl->setCurrentWidget(m_grids[kind]);
}

void TFmRemind::loadKind(quint8 kind)
{
    // Indexes the array without a check; ShowKind has already ruled out an invalid kind.
    DataGrid *target = m_grids[kind];
    GridModel *model = target->model();
    withKind(kind, [&](auto ops) {
        using Ops = decltype(ops);
        // The list is fetched in full before the model is touched, and the old rows are then
        // replaced rather than merged, so reminders removed elsewhere vanish here.
        QList<typename Ops::Record> list;
        Ops::list(m_data, list);
        model->beginUpdate();
        model->clear();
        model->reserve(int(list.size()));
        for (const auto &remind : std::as_const(list))
            fillRow<Ops>(model, model->appendRecord(), remind);
        model->endUpdate();
    });
    // Comes after the rows are in, since the groups are formed from their Type cells.
    target->expandAllGroups();
    // A list that was empty before and after changes nothing, but the count
    // in the status bar belongs to this list now.
    SendRecordCount(model->recordCount());
}

void TFmRemind::NewRemind()
{
    DataGrid *target = grid(m_kind);
    if (!target)
        return;
    withKind(m_kind, [&](auto ops) {
        using Ops = decltype(ops);
        // Starts value-initialised and then receives the defaults of the data interface, before
        // the editor sees it.
        typename Ops::Record remind{};
        Ops::init(m_data, remind);
        QString error;
        // A row is added only when the editor reports success. A false result with an empty error
        // is passed over in silence; with a text, the user sees it.
        if (Ops::edit(remind, error)) {
            GridModel *model = target->model();
            const int record = model->appendRecord();
            // Filled from the record as the editor left it, without reading it back, so the
            // RemindID it carries is what later edits and deletions of this row use.
            fillRow<Ops>(model, record, remind);
            target->expandAllGroups();
            target->setFocusedRecord(record);
        } else if (!error.isEmpty()) {
            messages().info(this, error);
        }
    });
}

void TFmRemind::EditSelected()
{
    DataGrid *target = grid(m_kind);
    // No selected kind and no focused row both end as -1 and give the same message.
    const int record = target ? target->focusedRecord() : -1;
    if (record < 0) {
        messages().info(this, QStringLiteral("请选择你要修改的信息"));
        return;
    }
    const GridModel *model = target->model();
    const char *name = nameOf(m_kind);
    const int jovType = model->value(record, col(name, "JovType")).toInt();
    // A plain reminder is opened in the reminder editor; any other belongs to an item, and that
    // item is opened instead.
    if (jovType == kPlain) {
        QString error;
        if (EditStoredRemind(m_kind, model->value(record, col(name, "ID")).toString(), error))
            refreshRow(record);
        else if (!error.trimmed().isEmpty())
            messages().info(this, error);
        return;
    }
    // The cast restores the signed type from the stored 0 to 255, as the handler table and the
    // JovType constants expect; 254, for example, becomes -2 again.
    editLinked(record, qint8(jovType), model->value(record, col(name, "JovID")).toString());
}

void TFmRemind::editLinked(int record, qint8 jovType, const QString &jovId)
{
    // The handlers are looked up by item type. A type with none registered does nothing, not even
    // show a message.
    const RecordEditHandler *open = m_handlers.items.find(jovType);
    if (!open)
        return;
    QString error;
    if ((*open)(jovId, this, error)) {
        // The item may have moved its reminder to another kind, which deletes
        // the row of this one.
        refreshRow(record);
        return;
    }
    // A failure without a text, or with blanks only, ends quietly.
    if (error.trimmed().isEmpty())
        return;
    // Contacts, memos and contact-log entries are saved without a transaction of their own.
    const bool saved = jovType == JovType::kLinkman || jovType == JovType::kNotandum
                       || jovType == JovType::kConnectList;
    messages().info(this, (saved ? QStringLiteral("保存失败，下列信息供参看:%1")
                                 : QStringLiteral("修改失败，下列信息供参考:%1"))
                              .arg(error));
}

void TFmRemind::refreshRow(int record)
{
    // Works on the current kind, so it needs a valid m_kind; EditSelected has made sure of that
    // before either path leads here.
    DataGrid *target = m_grids[m_kind];
    GridModel *model = target->model();
    const QString id = model->value(record, col(nameOf(m_kind), "ID")).toString();
    withKind(m_kind, [&](auto ops) {
        using Ops = decltype(ops);
        typename Ops::Record remind{};
        Ops::get(m_data, remind, id);
        // The record starts empty, so an ID still empty after the read means that the reminder is
        // no longer stored under this kind. The row is then dropped from the model; there is
        // nothing left to delete in storage.
        if (remind.RemindID.isEmpty()) {
            model->deleteRecord(record);
            return;
        }
        fillRow<Ops>(model, record, remind);
    });
    // The refreshed reminder may now stand in the other group, so the groups are opened again to
    // keep it visible.
    target->expandAllGroups();
}

void TFmRemind::DeleteSelected()
{
    // The stored reminder is removed in deleteRow, through the hook set on the grid. With no kind
    // selected nothing happens.
    if (DataGrid *target = grid(m_kind))
        target->deleteSelected();
}

bool TFmRemind::deleteRow(quint8 kind, int record)
{
    // The ID has to be read now, while the row still exists.
    const QString id = m_grids[kind]->model()->value(record, col(nameOf(kind), "ID")).toString();
    // False until a removal succeeds, so a kind that withKind does not know would also keep its
    // row and be reported as failed.
    bool deleted = false;
    QString error;
    withKind(kind, [&](auto ops) { deleted = decltype(ops)::remove(m_data, id, error); });
    // A reminder that could not be deleted keeps its row: it is still stored and still fires.
    if (!deleted)
        messages().info(this, QStringLiteral("删除失败，下列信息供参考:%1").arg(error));
    return deleted;
}

void TFmRemind::saveLayout() const
{
    IniLayoutStore layout(SettingsFilePath());
    layout.beginWrites();
    // All five grids are written, including those never shown, between one beginWrites and
    // endWrites pair.
    for (quint8 kind = RemindType::kTime; kind <= RemindType::kYear; ++kind)
        m_grids[kind]->saveLayout(layout, kFormName);
    layout.endWrites();
}

void TFmRemind::closeEvent(QCloseEvent *event)
{
    // Saved before the base class handles the event, so the layout is written on each close
    // request, whatever the base class then decides.
    saveLayout();
    TFmMDIChildBase::closeEvent(event);
}
