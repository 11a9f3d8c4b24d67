/*
 * Shows the contacts of the group picked in the type tree as a grid, with a search box, a letter
 * bar and a details frame below. Loads go through loadList, which keeps the query, the letter and
 * the fields read, so that readMissingFields and refreshRows can run the same query again later.
 * Commands take the focused or selected rows, work through the data interface or a dialog hook,
 * and then update the rows they touched. Layout and view state are read in the constructor and
 * FormCreate and written back once, on closing or destruction.
 */
#include "TFmLinkman.h"

#include "Clock.h"
#include "DataGrid.h"
#include "DataTransaction.h"
#include "GridMessageHook.h"
#include "IniLayoutStore.h"
#include "LanguageResource.h"
#include "LastCondition.h"
#include "LinkmanEditHook.h"
#include "LinkmanColumns.h"
#include "LinkmanListRules.h"
#include "LumaroApplication.h"
#include "LinkmanLinks.h"
#include "MessageService.h"
#include "Messages.h"
#include "SuiteEvent.h"
#include "SysSet.h"
#include "TIM.h"
#include "TLinkmanShow.h"
#include "TLinkmanTypeEditor.h"
#include "WaitCursor.h"
#include "items/LineList.h"
#include "wqjTools.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCloseEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// In these texts %1 takes the failure text that the data interface or the transaction helper gave
// back.
const QString kFailedNew = QStringLiteral("新增失败，下列信息供参考:%1");
const QString kFailedEdit = QStringLiteral("保存失败，下列信息供参看:%1");
const QString kFailedDelete = QStringLiteral("删除失败，下列信息供参考:%1");
const QString kFailedChange = QStringLiteral("修改失败，下列信息供参考:%1");
const QString kNoEmail = QStringLiteral("没有设置邮件地址");
// Used twice: as the placeholder of the search box, and in searchTextChanged, which does not take
// this very text for a keyword.
const QString kPrompt = QStringLiteral("搜索 人脉（Ctrl+F）");
const QString kLayoutSection = QStringLiteral("FmLinkman");

// Posts the message to the main window and does nothing when there is none.
void postReloadReminders()
{
    if (QWidget *main = LumaroApplication::mainWindow())
        SuiteEvent::post(main, WM_RELOAD_REMINDERS);
}

} // namespace

// Builds the widgets first and restores stored state last. The model's signals are connected
// before loadLayout runs, so their slots must cope with a view that has no list yet;
// readMissingFields does so by testing m_listQuery.
TFmLinkman::TFmLinkman(IDataInterface &data, TLinkmanTypeEditor *tree, LinkmanViewDialogs dialogs, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_tree(tree)
    , m_dialogs(std::move(dialogs))
    , m_search(new QLineEdit)
    , m_grid(new DataGrid)
    , m_letters(new QWidget)
    , m_splitter(new QSplitter(Qt::Vertical))
    , m_show(new TLinkmanShow(data, m_dialogs))
{
    setObjectName(QStringLiteral("FmLinkman"));
    setWindowTitle(QStringLiteral("人脉"));

    m_search->setObjectName(QStringLiteral("btnSearch"));
    m_search->setPlaceholderText(kPrompt);
    m_search->setMaximumWidth(260);
    m_searchAction = m_search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    m_searchAction->setToolTip(QStringLiteral("搜索"));
    m_clearAction = m_search->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_clearAction->setToolTip(QStringLiteral("清除"));
    // The box starts with the search button showing. Whether the clear button is visible is also
    // the state searchTextChanged tests: hidden means that typing alone searches nothing.
    m_clearAction->setVisible(false);
    m_search->installEventFilter(this);
    connect(m_searchAction, &QAction::triggered, this, [this] {
        if (!IsBlank(m_search->text()))
            QuickSearch(m_search->text());
    });
    connect(m_search, &QLineEdit::returnPressed, m_searchAction, &QAction::trigger);
    // Clearing goes through ReloadView, which resets the box and then loads the selected group, so
    // the list is read once.
    connect(m_clearAction, &QAction::triggered, this, &TFmLinkman::ReloadView);
    connect(m_search, &QLineEdit::textChanged, this, &TFmLinkman::searchTextChanged);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(4, 4, 4, 4);
    searchRow->addStretch();
    searchRow->addWidget(m_search);

    m_grid->setObjectName(QStringLiteral("cgrdLinkman"));
    m_grid->model()->setColumns(LinkmanColumns::columns());
    m_grid->setConfirmDelete(true);
    m_grid->setQuestionHook(&GridMessageHook::ask);
    // Runs for a row about to be deleted from the grid. It answers true only when the contact was
    // recycled in the data; on a failure it shows the reason and answers false. The throw carries
    // the error text out of the lambda, and RunInTransaction hands it back as the failure, which
    // is empty on success.
    m_grid->setBeforeDeleteHook([this](const GridRowRef &row) {
        QString error;
        const QString id = linkmanIdOf(row.record);
        const QString failure = RunInTransaction(m_data, [&] {
            if (!m_data.RecycleLinkman(id, error))
                throw std::runtime_error(error.toStdString());
        });
        if (failure.isEmpty())
            return true;
        LumaroApplication::messages().info(this, kFailedDelete.arg(failure));
        return false;
    });
    connect(m_grid->model(), &GridModel::recordCountChanged, this, &TFmMDIChildBase::SendRecordCount);
    // A column that is shown, grouped or sorted may need a field the list was loaded without; the
    // slot reads such fields on demand.
    connect(m_grid->model(), &GridModel::columnStateChanged, this, &TFmLinkman::readMissingFields);
    connect(m_grid, &DataGrid::rowClicked, this, [this](const GridRowRef &row) {
        if (row.kind == GridRowRef::Record)
            ShowLinkmanDetails(row.record);
    });
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        if (row.kind == GridRowRef::Record)
            EditSelected();
    });
    connect(m_grid, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &row, const QPoint &pos) {
        if (row.isData())
            m_rowMenu->popup(pos);
    });
    buildRowMenu();

    m_letters->setObjectName(QStringLiteral("pnl1"));
    m_letters->setAutoFillBackground(true);
    QPalette white = m_letters->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_letters->setPalette(white);
    auto *letterRow = new QHBoxLayout(m_letters);
    letterRow->setContentsMargins(2, 0, 2, 0);
    letterRow->setSpacing(1);
    // The object name, such as btnA for the letter A, is what letterButton looks up later, so the
    // two must be changed together.
    for (char c = 'A'; c <= 'Z'; ++c) {
        auto *button = new QToolButton;
        button->setObjectName(QString(QStringLiteral("btn") + QLatin1Char(c)));
        button->setText(QString(QLatin1Char(c)));
        button->setFixedSize(23, 23);
        button->setAutoRaise(true);
        letterRow->addWidget(button);
        // The group is asked for at the click, not when the button is made, so a letter applies to
        // the group selected at that moment.
        connect(button, &QToolButton::clicked, this, [this, c] {
            WaitCursor wait;
            LoadLinkmans(selectedTypeId(), QLatin1Char(c));
        });
    }
    auto *all = new QToolButton;
    all->setObjectName(QStringLiteral("btnAll"));
    all->setText(QStringLiteral("全部"));
    all->setFixedHeight(23);
    all->setAutoRaise(true);
    letterRow->addWidget(all);
    letterRow->addStretch();
    // Without a letter the filter is null and loadList lets the whole group through.
    connect(all, &QToolButton::clicked, this, [this] {
        WaitCursor wait;
        LoadLinkmans(selectedTypeId());
    });

    auto *listArea = new QWidget;
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addLayout(searchRow);
    listLayout->addWidget(m_grid, 1);
    listLayout->addWidget(m_letters);
    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(m_show);
    m_splitter->setObjectName(QStringLiteral("cxspltr2"));
    m_splitter->addWidget(listArea);
    m_splitter->addWidget(bottom);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    // The list can't be dragged shut, but the details can: a height of 0 for them counts as closed
    // in the handler below.
    m_splitter->setCollapsible(0, false);
    // A drag changes the stored state only when it crosses between zero and some height. Going
    // from 200 to 150 does nothing here, while going from 150 to 0 closes the details and going
    // from 0 to 150 opens and loads them.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        const bool open = m_splitter->sizes().value(1) > 0;
        if (open != detailsOpen())
            setDetailsOpen(open);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_show->ResetFrame(false);
    // The frame reports a new next-contact date through this callback, so that the grid cell
    // follows without a reload.
    m_show->OnNextConnectDTChanged = [this](TDateTime date) { UpdateFocusedNextConnectDT(date); };
    loadLayout();
    applySettingsCaptions();
    // Comes after loadLayout, so that the grouping is put on top of the restored columns. The
    // number is the one closeEvent wrote; with nothing stored it is 0.
    SetGroupView(lastConditionFile().readInteger(QStringLiteral("TFmLinkman"), QStringLiteral("CardType"), 0));
}

// Covers a view destroyed without a close event; after a close the call finds the layout saved and
// returns at once.
TFmLinkman::~TFmLinkman()
{
    saveLayout();
}

// Builds the context menu once; the grid pops it up on data rows only. Commands read the selection
// or the focused row when they are triggered, so the menu holds no row of its own.
void TFmLinkman::buildRowMenu()
{
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("rpmLinkman"));
    connect(m_rowMenu->addAction(QStringLiteral("新建")), &QAction::triggered, this, &TFmLinkman::NewLinkman);
    connect(m_rowMenu->addAction(QStringLiteral("编辑")), &QAction::triggered, this, &TFmLinkman::EditSelected);
    connect(m_rowMenu->addAction(QStringLiteral("删除")), &QAction::triggered, this, &TFmLinkman::DeleteSelected);
    m_rowMenu->addSeparator();
    QMenu *stars = m_rowMenu->addMenu(QStringLiteral("星级"));
    static const char *const kStars[] = {"一星级", "二星级", "三星级", "四星级", "五星级"};
    // Stars count from 1 and the captions from 0, hence star - 1: star 3 takes kStars[2]. The
    // number is captured by value, because the loop variable is gone when the action fires.
    for (int star = 1; star <= 5; ++star)
        connect(stars->addAction(QString::fromUtf8(kStars[star - 1])), &QAction::triggered, this, [this, star] { SetStar(star); });
    QMenu *newOther = m_rowMenu->addMenu(QStringLiteral("新建"));
    connect(newOther->addAction(QStringLiteral("联系记录")), &QAction::triggered, this, &TFmLinkman::NewConnectListEntry);
    connect(newOther->addAction(QStringLiteral("待办事项")), &QAction::triggered, this, [this] { NewItemForContact(TLinkmanShow::kAwait); });
    connect(newOther->addAction(QStringLiteral("工作任务")), &QAction::triggered, this, [this] { NewItemForContact(TLinkmanShow::kTask); });
    connect(newOther->addAction(QStringLiteral("委托任务")), &QAction::triggered, this, [this] { NewItemForContact(TLinkmanShow::kDelegation); });
    connect(newOther->addAction(QStringLiteral("日程")), &QAction::triggered, this, [this] { NewItemForContact(TLinkmanShow::kCalendar); });
    m_rowMenu->addSeparator();
    QMenu *mail = m_rowMenu->addMenu(QStringLiteral("发送邮件"));
    connect(mail->addAction(QStringLiteral("群发邮件")), &QAction::triggered, this, &TFmLinkman::SendMailToAll);
    connect(mail->addAction(QStringLiteral("分发邮件")), &QAction::triggered, this, &TFmLinkman::SendMailEach);
    connect(m_rowMenu->addAction(QStringLiteral("设置分组")), &QAction::triggered, this, &TFmLinkman::ChangeCategory);
    connect(m_rowMenu->addAction(QStringLiteral("批量设置提醒")), &QAction::triggered, this, &TFmLinkman::SetRemindForSelected);
}

void TFmLinkman::FormCreate()
{
    // 0 stands for open details and is also the default, so they are open on a first start.
    // saveLayout writes the same coding.
    setDetailsOpen(lastConditionFile().readInteger(QStringLiteral("ContactMain"), QStringLiteral("EditState"), 0) == 0);
}

void TFmLinkman::LoadView()
{
    ReloadView();
}

// The grouping kind is written here only, so it is stored on a close but not by the destructor,
// which saves just the layout.
void TFmLinkman::closeEvent(QCloseEvent *event)
{
    IniFile ini = lastConditionFile();
    ini.writeInteger(QStringLiteral("TFmLinkman"), QStringLiteral("CardType"), m_groupKind);
    saveLayout();
    TFmMDIChildBase::closeEvent(event);
}

void TFmLinkman::loadLayout()
{
    const IniLayoutStore store(SettingsFilePath());
    m_grid->loadLayout(store, kLayoutSection);
}

// Writes at most once in the life of the view: the first call sets m_layoutSaved and later ones
// return. Layout changes made after that call are not stored.
void TFmLinkman::saveLayout() const
{
    if (m_layoutSaved)
        return;
    IniLayoutStore store(SettingsFilePath());
    m_grid->saveLayout(store, kLayoutSection);
    IniFile ini = lastConditionFile();
    ini.writeInteger(QStringLiteral("ContactMain"), QStringLiteral("EditState"), detailsOpen() ? 0 : 1);
    m_layoutSaved = true;
}

void TFmLinkman::applySettingsCaptions()
{
    // The view is empty here: setting the columns again drops no rows.
    LinkmanColumns::applySettingsCaptions(m_grid->model());
}

// Gives an empty id when the view was made without a tree; callers pass it on as it is.
QString TFmLinkman::selectedTypeId() const
{
    return m_tree ? m_tree->selectedTypeId() : QString();
}

// Finds the button by the name the constructor gave it; null when the letter has no button.
QToolButton *TFmLinkman::letterButton(QChar letter) const
{
    return m_letters->findChild<QToolButton *>(QString(QStringLiteral("btn") + letter));
}

// ---- loading ------------------------------------------------------------------

void TFmLinkman::RefreshData()
{
    // New groups may have come with the data (a sync or an import makes
    // some): the tree is read again and stays on the group shown.
    if (m_tree) {
        // The id must be taken before the tree is read again. Signals of the tree stay blocked
        // while it is refilled, so that selecting the node again doesn't start a load of its own;
        // the one load follows below.
        const QString shown = selectedTypeId();
        const QSignalBlocker quiet(m_tree->tvLinkmanType());
        m_tree->LoadTypeTree(shown);
    }
    // Asks the tree again instead of using the id from before, since that group may no longer be
    // there.
    ShowCategory(selectedTypeId());
}

// Resets the search box before loading. With the clear button hidden, emptying the box starts no
// load, so just this one runs.
void TFmLinkman::ShowCategory(const QString &typeId)
{
    TFmMDIChildBase::RefreshData();
    ResetSearchBox();
    LoadLinkmans(typeId);
}

void TFmLinkman::ReloadView()
{
    ShowCategory(selectedTypeId());
}

// Reloads only while a tree node is selected; without a tree or a selection the list stays as it
// is.
void TFmLinkman::RefreshView()
{
    if (m_tree && m_tree->selectedNode())
        ReloadView();
}

// Opens the bracket that endLoad must close: the override cursor and the model's update both have
// to be ended once for each begin. The details are emptied too, as their contact may not be in the
// new list.
void TFmLinkman::beginLoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grid->model()->beginUpdate();
    m_grid->model()->clear();
    m_show->ResetFrame(false);
    m_detailsLoaded = false;
}

// Ends the model's update before expanding, so that the groups of the new rows exist by then.
void TFmLinkman::endLoad()
{
    m_grid->model()->endUpdate();
    if (m_grid->model()->isGrouped())
        m_grid->expandAllGroups();
    QApplication::restoreOverrideCursor();
}

// Turns a read that fills a whole list into the streaming form loadList expects: first the count,
// then each contact in turn. The read runs anew at every call, so a stored query gives the data as
// it is at that time.
TFmLinkman::LinkmanQuery TFmLinkman::listQuery(std::function<void(TDynLinkman &)> read)
{
    return [read = std::move(read)](const std::function<void(qsizetype)> &begin,
                                    const std::function<void(const TLinkman &)> &each) {
        TDynLinkman list;
        read(list);
        begin(list.size());
        for (const TLinkman &linkman : std::as_const(list))
            each(linkman);
    };
}

// The one way rows get into the list as a whole. An empty field list stands for a query that is
// not limited to certain fields; readMissingFields then has nothing to add.
void TFmLinkman::loadList(const LinkmanQuery &query, QChar letter, const QStringList &fields)
{
    beginLoad();
    // The cursor comes back and the bracket ends also when the query throws.
    struct End
    {
        TFmLinkman *view;
        ~End() { view->endLoad(); }
    } end{this};
    // Stored before the query runs, because the query of LoadLinkmans takes its field list from
    // m_readFields at the time of the call.
    m_listQuery = query;
    m_listLetter = letter;
    m_readFields = fields;
    GridModel *model = m_grid->model();
    try {
        // The count covers all contacts of the query, also those the letter filter drops, so it
        // serves only to reserve room and not as the number of rows.
        query([model](qsizetype count) { model->reserve(int(count)); },
              [this, letter](const TLinkman &linkman) {
                  if (letter.isNull() || LinkmanListRules::matchesLetter(linkman.Name, linkman.DisplayName, letter))
                      SetLinkmanRow(linkman);
              });
    } catch (...) {
        // A read that fails part way leaves no part of the list.
        model->clear();
        // Thrown on to the caller; the guard above still ends the load on the way out, after the
        // model was emptied.
        throw;
    }
}

// Loads a group, narrowed to one letter when one is given. The lambda reads m_readFields through
// this instead of holding a copy, so that when readMissingFields extends the list and runs the
// query again, the new fields come along.
void TFmLinkman::LoadLinkmans(const QString &typeId, QChar letter)
{
    // The whole list can be long: its contacts come one at a time into the
    // grid, never all at once as records, and with just the fields the grid
    // needs now (a column shown later is read then).
    loadList(
        [this, typeId](const std::function<void(qsizetype)> &begin, const std::function<void(const TLinkman &)> &each) {
            m_data.ForEachLinkman(typeId, 1, true, m_readFields, begin, each);
        },
        letter, neededFields());
}

QStringList TFmLinkman::neededFields() const
{
    // The key, the names the letter bar looks at and the addresses the mail
    // commands take, whether shown or not.
    QStringList fields{QStringLiteral("LinkmanID"),   QStringLiteral("Name"),         QStringLiteral("DisplayName"),
                       QStringLiteral("PersonEmail"), QStringLiteral("CompanyEmail"), QStringLiteral("OtherEmail")};
    const GridModel *model = m_grid->model();
    for (int c = 0; c < model->levelColumnCount(); ++c) {
        const GridColumn &column = model->column(c);
        // Visibility alone is not enough: SetGroupView hides the columns it groups by, and a
        // hidden column may still sort the rows, so both kinds need their values.
        if (column.visible || column.groupIndex >= 0 || column.sortOrder != GridSortOrder::None)
            fields << LinkmanColumns::field(c);
    }
    // The fixed fields above may belong to visible columns as well, such as the name, and would
    // otherwise be asked for twice.
    fields.removeDuplicates();
    return fields;
}

// Fills columns that became needed after the list was loaded, without rebuilding the rows. It
// compares neededFields with m_readFields, runs the list's query again with the longer field list
// and writes just the new columns. Focus, order and row count are not set here.
void TFmLinkman::readMissingFields()
{
    // Nothing to do for a list whose query is not limited to fields, before the first load, or
    // while a fill is already running.
    if (m_readFields.isEmpty() || !m_listQuery || m_fillingColumns)
        return;
    GridModel *model = m_grid->model();
    QStringList fields;
    QList<int> columns;
    for (const QString &field : neededFields()) {
        if (m_readFields.contains(field))
            continue;
        fields << field;
        // Goes through the whole column range without stopping at the first match, so that columns
        // sharing a field are all filled.
        for (int c = 0; c < model->levelColumnCount(); ++c) {
            if (LinkmanColumns::field(c) == field)
                columns << c;
        }
    }
    if (fields.isEmpty())
        return;
    WaitCursor wait;
    // The second read may bring contacts in another order or number than the first, so rows are
    // found by id and not by position.
    QHash<QString, int> rowOfId;
    for (int row = 0; row < model->recordCount(); ++row)
        rowOfId.insert(linkmanIdOf(row), row);
    // Must come before the query runs, since that is where it takes its fields from.
    m_readFields << fields;
    m_fillingColumns = true;
    model->beginUpdate();
    // The flag falls only after endUpdate, so that a column change signalled while the update ends
    // doesn't start another fill. The guard also runs when the read fails.
    const auto done = qScopeGuard([this, model] {
        model->endUpdate();
        m_fillingColumns = false;
        if (model->isGrouped())
            m_grid->expandAllGroups();
    });
    try {
        m_listQuery([](qsizetype) {}, [&](const TLinkman &linkman) {
            // A contact without a row is skipped: it was added since the load or was dropped by
            // the letter filter.
            const int row = rowOfId.value(linkman.LinkmanID, -1);
            if (row < 0)
                return;
            const QList<QVariant> cells = LinkmanColumns::cells(linkman);
            for (const int column : std::as_const(columns))
                model->setValue(row, column, cells[column]);
        });
    } catch (const std::exception &) {
        // The data module has reported the failure; the columns are read
        // again at the next change.
        for (const QString &field : std::as_const(fields))
            m_readFields.removeOne(field);
    }
}

// Searches by keyword across the data, not within the selected group. It then swaps the buttons,
// and from there on each change of the text searches again through searchTextChanged.
void TFmLinkman::QuickSearch(const QString &keyword)
{
    loadList(listQuery([this, keyword](TDynLinkman &list) { m_data.FindLinkmans(list, keyword); }));
    m_searchAction->setVisible(false);
    m_clearAction->setVisible(true);
    m_grid->expandAllGroups();
}

// Ends without touching the list when there is no dialog or it was cancelled. The criteria are
// copied into the query, so refreshRows later applies the same search.
void TFmLinkman::FindLinkman()
{
    TLinkmanFind criteria;
    if (!m_dialogs.find || !m_dialogs.find(criteria, this))
        return;
    loadList(listQuery([this, criteria](TDynLinkman &list) { m_data.SearchLinkmans(list, criteria); }));
}

void TFmLinkman::FilterByLastConnect(int kind)
{
    // The range is worked out once and kept by value. When refreshRows repeats the query, it uses
    // the dates of the moment the filter was chosen, even if the day has changed since.
    const auto range = LinkmanListRules::lastConnectFilter(kind, DateTimeUtils::fromDate(Clock::today()));
    loadList(listQuery([this, range](TDynLinkman &list) {
        m_data.GetLinkmansByLastConnect(list, range.flag, range.fromDate, range.toDate);
    }));
}

void TFmLinkman::FilterByOpenItems(int kind)
{
    const auto range = LinkmanListRules::openItemsFilter(kind, DateTimeUtils::fromDate(Clock::today()));
    loadList(listQuery([this, range](TDynLinkman &list) {
        m_data.GetLinkmansOfItems(list, range.flag, range.fromDate, range.toDate);
    }));
}

// Groups the list by the columns of the given kind. A number outside 0 to kGroupKinds - 1, as a
// settings file may hold, changes nothing, and neither does the kind already in use.
void TFmLinkman::SetGroupView(int kind)
{
    if (kind == m_groupKind || kind < 0 || kind >= LinkmanListRules::kGroupKinds)
        return;
    GridModel *model = m_grid->model();
    model->beginUpdate();
    model->ungroupAll();
    // Shows the columns the old kind had hidden. This must run while m_groupKind still names the
    // old kind, or they would stay hidden.
    for (const QString &name : LinkmanListRules::groupColumns(m_groupKind))
        model->setColumnVisible(model->columnIndex(name), true);
    m_groupKind = kind;
    int level = 0;
    for (const QString &name : LinkmanListRules::groupColumns(kind)) {
        // Group levels follow the order of the names: the first column gets index 0 and is the
        // outermost level, the next gets 1. Each is hidden, as its value heads the groups.
        const int column = model->columnIndex(name);
        model->setGroupIndex(column, level++);
        model->setColumnVisible(column, false);
    }
    model->endUpdate();
    m_grid->expandAllGroups();
}

bool TFmLinkman::FocusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void TFmLinkman::ResetSearchBox()
{
    // Button 1 hidden first: clearing the text then reloads nothing.
    m_clearAction->setVisible(false);
    m_searchAction->setVisible(true);
    m_search->clear();
    m_grid->setFocus();
}

// Acts only while a search is shown, that is, while the clear button is visible. Emptied text
// brings back the selected group; other text is searched at each change.
void TFmLinkman::searchTextChanged(const QString &text)
{
    if (!m_clearAction->isVisible())
        return;
    if (IsBlank(text))
        LoadLinkmans(selectedTypeId());
    else if (text.compare(kPrompt, Qt::CaseInsensitive) != 0)
        QuickSearch(text);
}

bool TFmLinkman::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Escape resets the box and moves the focus to the grid but loads nothing, so the
            // contacts found stay listed.
            ResetSearchBox();
            return true;
        }
        // Leaving an empty box puts the search button back. The clear button is hidden before the
        // text is cleared, so a text of blanks doesn't cause a reload.
        if (event->type() == QEvent::FocusOut && IsBlank(m_search->text())) {
            m_clearAction->setVisible(false);
            m_searchAction->setVisible(true);
            m_search->clear();
        }
    }
    return TFmMDIChildBase::eventFilter(watched, event);
}

// Writes a contact into the grid and returns its row: a negative row appends a new record, any
// other is overwritten cell by cell.
int TFmLinkman::SetLinkmanRow(const TLinkman &linkman, int row)
{
    GridModel *model = m_grid->model();
    QList<QVariant> cells = LinkmanColumns::cells(linkman);
    if (row < 0)
        return model->appendRecord(std::move(cells));
    // A date that is not set leaves its cell as it stands; an empty text
    // empties its cell.
    for (int column = 0; column < cells.size(); ++column) {
        if (cells[column].isValid() || !model->column(column).isDateKind())
            model->setValue(row, column, cells[column]);
    }
    return row;
}

// ---- details --------------------------------------------------------------------

bool TFmLinkman::detailsOpen() const
{
    return m_splitter->property("detailsOpen").toBool();
}

// Sets the state first, then the sizes, then loads what is missing. Opening splits the height 3 to
// 2: a total of 1000 gives 600 and 400, and the minimum of 500 gives 300 and 200. Details that
// already have some height keep it.
void TFmLinkman::setDetailsOpen(bool open)
{
    m_splitter->setProperty("detailsOpen", open);
    const QList<int> sizes = m_splitter->sizes();
    // Before the first layout the splitter has no sizes: proportions then.
    const int total = std::max(500, sizes.value(0) + sizes.value(1));
    if (open && sizes.value(1) == 0)
        m_splitter->setSizes({total * 3 / 5, total * 2 / 5});
    else if (!open && sizes.value(1) > 0)
        m_splitter->setSizes({total, 0});
    if (open && !m_detailsLoaded && m_grid->focusedRecord() >= 0)
        ShowLinkmanDetails(m_grid->focusedRecord());
}

// Loads the contact of a row into the details frame, unless it is there already. While the details
// are closed nothing is read; the cleared flag makes setDetailsOpen load the focused contact on
// opening.
void TFmLinkman::ShowLinkmanDetails(int row)
{
    const QString id = linkmanIdOf(row);
    if (id.isEmpty() || (m_detailsLoaded && id == m_show->linkman().LinkmanID))
        return;
    if (!detailsOpen()) {
        m_detailsLoaded = false;
        return;
    }
    WaitCursor wait;
    m_show->ResetFrame(true);
    TLinkman linkman;
    m_data.GetLinkman(linkman, id);
    m_show->SetLinkman(linkman);
    m_detailsLoaded = true;
}

void TFmLinkman::UpdateFocusedNextConnectDT(TDateTime date)
{
    const int row = m_grid->focusedRecord();
    if (row >= 0)
        m_grid->model()->setValue(row, QStringLiteral("ColNextConnectDT"), date);
}

// ---- commands ------------------------------------------------------------------

QString TFmLinkman::linkmanIdOf(int row) const
{
    // Column 0 holds the contact's key, so it must stay the first column. A negative row, meaning
    // none, gives an empty id.
    return row < 0 ? QString() : m_grid->model()->value(row, 0).toString();
}

QStringList TFmLinkman::selectedIds() const
{
    QStringList ids;
    for (const int row : m_grid->selectedRecords())
        ids << linkmanIdOf(row);
    return ids;
}

// Runs reading, editing and saving as one transaction. Returns true only when the contact was
// saved; cancelling the editor returns false without a message, while a failure shows failText
// with its reason. On success linkman holds the saved values for the caller to use.
bool TFmLinkman::editInTransaction(TLinkman &linkman, const std::function<void()> &read, const QString &failText)
{
    QString failure;
    const bool saved = RunEditInTransaction(m_data, [&] {
        read();
        if (!ExecuteLinkmanEdit(linkman, this))
            return false;
        QString error;
        if (!m_data.SaveLinkman(linkman, error))
            throw std::runtime_error(error.toStdString());
        return true;
    }, failure);
    if (!failure.isEmpty())
        LumaroApplication::messages().info(this, failText.arg(failure));
    if (saved)
        QApplication::processEvents();
    return saved;
}

void TFmLinkman::NewLinkman()
{
    TLinkman linkman;
    const bool saved = editInTransaction(linkman, [&] {
        m_data.InitLinkman(linkman);
        QTreeWidgetItem *node = m_tree ? m_tree->selectedNode() : nullptr;
        // Only a node below the top level gives its group to the new contact; a top node has no
        // parent and leaves the type as InitLinkman set it.
        if (node && node->parent()) {
            linkman.TypeID = LineList::join({m_tree->selectedTypeId()});
            linkman.TypeName = LineList::join({node->text(0)});
        }
    }, kFailedNew);
    if (!saved)
        return;
    m_grid->model()->beginUpdate();
    // The new contact is appended without asking the list's query, so it shows up even when a
    // search or a letter is in effect.
    const int row = SetLinkmanRow(linkman);
    m_grid->model()->endUpdate();
    m_grid->setFocusedRecord(row);
}

void TFmLinkman::EditSelected()
{
    const int row = m_grid->focusedRecord();
    if (row < 0)
        return;
    TLinkman linkman;
    if (!editInTransaction(linkman, [&] { m_data.GetLinkman(linkman, linkmanIdOf(row)); }, kFailedEdit))
        return;
    // The editor may have filed the contact elsewhere: it leaves a list that
    // no longer holds it, as after 设置分组.
    refreshRows({linkman.LinkmanID});
    postReloadReminders();
}

void TFmLinkman::DeleteSelected()
{
    m_grid->deleteSelected();
}

// Sets the groups of the selected contacts. A single contact opens the dialog with its present
// groups; several start from an empty choice, and the result replaces the groups of each.
void TFmLinkman::ChangeCategory()
{
    const QStringList ids = selectedIds();
    if (ids.isEmpty() || !m_dialogs.selectTypes)
        return;
    QString typeIds;
    QString typeNames;
    if (ids.size() == 1) {
        TLinkman linkman;
        m_data.GetLinkman(linkman, ids.constFirst());
        typeIds = linkman.TypeID;
        typeNames = linkman.TypeName;
        if (!m_dialogs.selectTypes(typeIds, typeNames, this))
            return;
        QString error;
        if (!m_data.ChangeLinkmanType(ids.constFirst(), typeIds, typeNames, error))
            LumaroApplication::messages().info(this, kFailedChange.arg(error));
        else
            refreshRows(ids);
        return;
    }
    if (!m_dialogs.selectTypes(typeIds, typeNames, this))
        return;
    WaitCursor wait;
    // All contacts change in one transaction: the first failure throws, which ends the loop, and
    // no row is refreshed then.
    const QString failure = RunInTransaction(m_data, [&] {
        for (const QString &id : ids) {
            QString error;
            if (!m_data.ChangeLinkmanType(id, typeIds, typeNames, error))
                throw std::runtime_error(error.toStdString());
        }
    });
    if (!failure.isEmpty())
        LumaroApplication::messages().info(this, kFailedChange.arg(failure));
    else
        refreshRows(ids);
}

// Brings the rows of the given contacts up to date by running the list's query once more, instead
// of reloading the grid. Contacts the query still returns are rewritten in place; the others lose
// their row.
void TFmLinkman::refreshRows(const QStringList &ids)
{
    if (!m_listQuery)
        return;
    // The list's own query tells which of the contacts it still holds: one
    // moved out of the category shown (or out of a search's reach) goes.
    QSet<QString> wanted;
    for (const QString &id : ids)
        wanted.insert(id.toLower());
    QHash<QString, TLinkman> listed;
    m_listQuery([](qsizetype) {}, [&](const TLinkman &linkman) {
        const QString id = linkman.LinkmanID.toLower();
        // The query knows nothing of the letter bar, so its filter is applied again here. With B
        // chosen, a contact renamed to start with C no longer matches and its row goes.
        if (wanted.contains(id)
            && (m_listLetter.isNull()
                || LinkmanListRules::matchesLetter(linkman.Name, linkman.DisplayName, m_listLetter)))
            listed.insert(id, linkman);
    });
    const QSet<QString> changed(ids.cbegin(), ids.cend());
    GridModel *model = m_grid->model();
    QList<int> gone;
    model->beginUpdate();
    for (int row = 0; row < model->recordCount(); ++row) {
        const QString id = linkmanIdOf(row);
        if (!changed.contains(id))
            continue;
        const auto found = listed.constFind(id.toLower());
        // Rows to remove are only noted here and deleted after the loop. Deleting row 2 at once
        // would move row 5 to 4 and upset the rows still to be visited.
        if (found == listed.constEnd())
            gone << row;
        else
            SetLinkmanRow(*found, row);
    }
    if (!gone.isEmpty())
        model->deleteRecords(gone);
    model->endUpdate();
    if (gone.isEmpty())
        return;
    // The frame is emptied, so the flag has to fall as well; otherwise ShowLinkmanDetails could
    // take the contact as already shown.
    m_detailsLoaded = false;
    m_show->ResetFrame(false);
    if (m_grid->focusedRecord() >= 0)
        ShowLinkmanDetails(m_grid->focusedRecord());
}

// Saves contact by contact without a common transaction. At the first failure it reports and
// stops; contacts done before keep the new star, in the data and in the grid.
void TFmLinkman::SetStar(int star)
{
    WaitCursor wait;
    for (const int row : m_grid->selectedRecords()) {
        QString error;
        if (!m_data.SetLinkmanStar(quint8(star), linkmanIdOf(row), error)) {
            LumaroApplication::messages().info(this, kFailedChange.arg(error));
            return;
        }
        m_grid->model()->setValue(row, QStringLiteral("ColStar"), star);
    }
}

// Takes the first address that is filled in, in the order personal, company, other. These columns
// may be hidden, which is why neededFields always asks for them.
QString TFmLinkman::emailOf(int row) const
{
    for (const char *column : {"ColPersonEmail", "ColCompanyEmail", "ColOtherEmail"}) {
        const QString address = m_grid->model()->value(row, QString::fromLatin1(column)).toString();
        if (!address.isEmpty())
            return address;
    }
    return QString();
}

// Puts all addresses into one message. Contacts without an address are left out silently; the
// notice appears when openMail returns false.
void TFmLinkman::SendMailToAll()
{
    QStringList addresses;
    for (const int row : m_grid->selectedRecords()) {
        const QString address = emailOf(row);
        if (!address.isEmpty())
            addresses << address;
    }
    if (!LinkmanLinks::openMail(addresses))
        LumaroApplication::messages().info(this, kNoEmail);
}

// Calls openMail once per selected contact, each time with a single address, so that recipients
// don't share a message.
void TFmLinkman::SendMailEach()
{
    for (const int row : m_grid->selectedRecords())
        LinkmanLinks::openMail({emailOf(row)});
}

void TFmLinkman::NewConnectListEntry()
{
    const int row = m_grid->focusedRecord();
    if (row < 0 || !m_dialogs.connectList)
        return;
    const QString id = linkmanIdOf(row);
    TConnectList entry;
    m_data.InitConnectList(id, entry);
    // The dialog gets the present next-contact date by name and may change it along with the
    // entry.
    TDateTime nextDate = m_data.GetNextConnectDT(id);
    if (!m_dialogs.connectList(entry, nextDate, this))
        return;
    QString error;
    if (!m_data.SaveConnectList(entry, error)) {
        LumaroApplication::messages().info(this, QStringLiteral("保存失败，下列信息供参考:%1").arg(error));
        return;
    }
    // Stored only after the entry itself was saved, so a failed save leaves the old date. A date
    // of 0 means none and leaves the grid cell as it stands.
    m_data.SetNextConnectDT(id, nextDate);
    if (nextDate > 0)
        m_grid->model()->setValue(row, QStringLiteral("ColNextConnectDT"), nextDate);
    // The frame may hold another contact than the focused one; the entry is added only to the
    // contact it belongs to.
    if (m_show->linkman().LinkmanID == id)
        m_show->AddConnectListRow(entry);
}

void TFmLinkman::NewItemForContact(int kind)
{
    const int row = m_grid->focusedRecord();
    if (row < 0)
        return;
    // The frame creates the item for the contact it holds.
    if (m_show->linkman().LinkmanID != linkmanIdOf(row)) {
        const bool open = detailsOpen();
        // ShowLinkmanDetails loads nothing while the details count as closed. The property is set
        // directly, not through setDetailsOpen, so the frame gets its contact without the splitter
        // opening; the former state is put back afterwards.
        m_splitter->setProperty("detailsOpen", true);
        m_detailsLoaded = false;
        ShowLinkmanDetails(row);
        m_splitter->setProperty("detailsOpen", open);
    }
    m_show->NewItem(TLinkmanShow::JovType(kind));
}

// The first selected contact serves as the pattern: its reminder type, title and content are
// handed to the dialog, which gets the ids of all selected contacts.
void TFmLinkman::SetRemindForSelected()
{
    const QStringList ids = selectedIds();
    if (ids.isEmpty() || !m_dialogs.remindForItems)
        return;
    TLinkman first;
    m_data.GetLinkman(first, ids.constFirst());
    QString title;
    QString content;
    // The five reminder records have different types but share Title and Content, so one generic
    // lambda serves them all: the caller passes an empty record and the matching getter. Other
    // type numbers leave both texts empty.
    auto take = [&](auto remind, auto get) {
        (m_data.*get)(remind, first.RemindID);
        title = remind.Title;
        content = remind.Content;
    };
    switch (first.RemindType) {
    case 1: take(TTimeRemind(), &IDataInterface::GetTimeRemind); break;
    case 2: take(TDayRemind(), &IDataInterface::GetDayRemind); break;
    case 3: take(TWeekRemind(), &IDataInterface::GetWeekRemind); break;
    case 4: take(TMonthRemind(), &IDataInterface::GetMonthRemind); break;
    case 5: take(TYearRemind(), &IDataInterface::GetYearRemind); break;
    default: break;
    }
    m_dialogs.remindForItems(first.RemindType, JovType::kLinkman, ids, first.RemindID, title, content, this);
}

bool TFmLinkman::ExportToExcel()
{
    return m_dialogs.exportGrid(this, *m_grid, QStringLiteral("Excel(*.xlsx)"), QStringLiteral(".xlsx"),
                                &DataGrid::exportToXlsx);
}

bool TFmLinkman::ExportToText()
{
    return m_dialogs.exportGrid(this, *m_grid, QStringLiteral("Txt(*.txt)"), QStringLiteral(".txt"),
                                &DataGrid::exportToText);
}

void TFmLinkman::PreviewList()
{
    GridPrintSettings settings;
    settings.caption = QStringLiteral("人脉");
    m_grid->printPreview(settings);
}

void TFmLinkman::PrintList()
{
    GridPrintSettings settings;
    settings.caption = QStringLiteral("人脉");
    m_grid->printWithDialog(settings);
}

// Reads the list again only when the import dialog reports success, and returns that result to the
// caller.
bool TFmLinkman::ImportLinkman()
{
    if (!m_dialogs.importLinkman || !m_dialogs.importLinkman(m_data, m_dialogs, this))
        return false;
    RefreshView();
    return true;
}

void TFmLinkman::ShowConnectListReport()
{
    if (m_dialogs.connectListReport)
        m_dialogs.connectListReport(m_data, m_dialogs, this);
}
