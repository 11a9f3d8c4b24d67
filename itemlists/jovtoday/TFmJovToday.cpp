/*
 * Shows to-do items, delegated and work tasks and calendar items as rows of one grid, and runs the
 * commands on them. Rows arrive in two ways: LoadItems reads them page by page through
 * startLoading and readPage, while searches read whole lists through replaceRows; both end in the
 * fill methods and writeRow. m_loadedFor, m_review and m_view remember what was asked for, so that
 * reloading and SaveLayout can use it. Either way in begins with stopLoading, so that an older
 * load cannot add its rows to newer ones.
 */
#include "TFmJovToday.h"

#include "Clock.h"
#include "CodeTexts.h"
#include "ColorDropButton.h"
#include "DataGrid.h"
#include "DataInterface.h"
#include "IViewHost.h"
#include "IniFile.h"
#include "IniLayoutStore.h"
#include "ItemDragMime.h"
#include "ItemOperations.h"
#include "JovTodayRules.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "PublicFunc.h"
#include "TFmItemList.h"
#include "TFmJovFind.h"
#include "TFmTimeRound.h"
#include "TIM.h"
#include "WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAction>
#include <QHash>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Serves as the object name, the name of the grid's stored layout and the section for the view and
// review kinds, so changing it would lose what users have stored.
const QString kForm = QStringLiteral("FmJovToday");
// How long typing has to pause before the search runs.
constexpr int kTypingPause = 400;

namespace Col {
const QString ID = QStringLiteral("ColID");
const QString ProjectID = QStringLiteral("ColProjectID");
const QString JovType = QStringLiteral("ColJovType");
const QString DegreeLevel = QStringLiteral("ColDegreeLevel");
const QString Status = QStringLiteral("ColStatus");
const QString TypeString = QStringLiteral("ColTypeString");
const QString DegreeLevelString = QStringLiteral("ColDegreeLevelString");
const QString Title = QStringLiteral("ColTitle");
const QString Content = QStringLiteral("ColContent");
const QString ProjectName = QStringLiteral("ColProjectName");
const QString StatusString = QStringLiteral("ColStatusString");
const QString Environment = QStringLiteral("ColEnvironment");
const QString Energy = QStringLiteral("ColEnergy");
const QString LabelTag = QStringLiteral("ColLabelTag");
const QString CompletePercent = QStringLiteral("ColCompletePercent");
const QString BeginDT = QStringLiteral("ColBeginDT");
const QString IntendDT = QStringLiteral("ColIntendDT");
const QString EndDT = QStringLiteral("ColEndDT");
const QString LinkmanName = QStringLiteral("ColLinkmanName");
const QString DeLine = QStringLiteral("ColDeLine");
} // namespace Col

// Where buildGrid puts each column: a row is written by position, not by
// looking up each name again for each of its cells.
namespace At {
// This order has to agree with the setColumns call in buildGrid and with the emplaceBack calls in
// writeRow. A new column goes into all three at the same place, and if it comes last, the uses of
// At::DeLine as the end have to move to it.
enum : int {
    ID,
    ProjectID,
    JovType,
    DegreeLevel,
    Status,
    TypeString,
    DegreeLevelString,
    Title,
    Content,
    ProjectName,
    StatusString,
    Environment,
    Energy,
    LabelTag,
    CompletePercent,
    BeginDT,
    IntendDT,
    EndDT,
    LinkmanName,
    DeLine,
};
} // namespace At

QVariant dateValue(TDateTime value)
{
    // Zero and negative values mean no date and are stored as the one value kNoDate.
    return value > 0 ? QVariant(value) : QVariant(DateTimeUtils::kNoDate);
}

// Each name of the CRLF list followed by two blanks, on one line. Rows in a
// row mostly name the same contacts: the last text made is given again.
QString linkmanText(const QString &names)
{
    if (names.isEmpty())
        return QString();
    // The cache is shared by all calls and has no lock, so rows have to be filled from one thread.
    static QString lastNames, lastText;
    if (names == lastNames)
        return lastText;
    QString text;
    // Most rows name one contact: no list to split.
    if (!names.contains(QStringLiteral("\r\n"))) {
        text = names + QStringLiteral("  ");
    } else {
        // "Ann\r\nBob\r\n" becomes "Ann  Bob  "; the empty part after the last line break is
        // skipped.
        for (const QString &name : names.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            text += name + QStringLiteral("  ");
    }
    lastNames = names;
    lastText = text;
    return text;
}

// The deadline column's text; an open item's depends only on the day of its
// deadline, so each day's text is made once for a day's fills.
QString deadlineText(TDateTime deadline, int status, TDateTime now)
{
    // These texts hang on the status or on there being no date, not on the day, so they stay out
    // of the cache, whose key is the day alone.
    if (deadline <= 0 || status == 4)
        return JovTodayRules::DeadlineText(deadline, status, now);
    static QHash<qint64, QString> byDay;
    static qint64 madeOn = -1;
    const auto today = qint64(std::floor(now));
    // A text such as 2天 is right for one day only, so the first fill after midnight starts with an
    // empty cache.
    if (today != madeOn) {
        byDay.clear();
        madeOn = today;
    }
    // The whole part of a date is its day: deadlines of 45000.3 and 45000.9 share the entry 45000.
    const auto day = qint64(std::floor(deadline));
    auto found = byDay.constFind(day);
    if (found == byDay.constEnd())
        found = byDay.insert(day, JovTodayRules::DeadlineText(deadline, status, now));
    return *found;
}

// Values shared by the three kinds of row.
struct RowValues
{
    QString id, projectId, projectName, environment, energy, labelTag, title, content, linkmanName;
    int jovType = 0;
    int degreeLevel = 0;
    // -1 marks a row without a status. Only to-do items keep it; the task and calendar fills
    // overwrite it.
    int status = -1;
    int completePercent = 0;
    TDateTime beginDT = 0, intendDT = 0, endDT = 0;
    // Tells writeRow whether intendDT was filled at all; to-do items leave it false and get no
    // date in that column.
    bool hasIntend = false;
};

// Takes what the three record types have under the same names. The id, the kind and, where there
// is one, the status differ by type and are set by the fill methods.
template <class Record>
RowValues commonValues(const Record &r)
{
    RowValues v;
    v.projectId = r.ProjectID;
    v.projectName = r.ProjectName;
    v.environment = r.Environment;
    v.energy = r.Energy;
    v.labelTag = r.LabelTag;
    v.title = r.Title;
    v.content = r.Content;
    v.linkmanName = r.LinkmanName;
    v.degreeLevel = r.DegreeLevel;
    v.beginDT = r.BeginDT;
    v.endDT = r.EndDT;
    return v;
}

// A new row goes into the grid in one step with all its cells; an existing
// row has its cells set one by one.
int writeRow(GridModel *model, const RowValues &v, int row, TDateTime now)
{
    // To-do items have no status; their deadline counts as status 255.
    const int deadlineStatus = v.status < 0 ? 255 : v.status;
    // Checks the first and last column only, and in debug builds only: two columns swapped in
    // between would go unnoticed here.
    Q_ASSERT(model->columnIndex(Col::DeLine) == At::DeLine && model->columnIndex(Col::ID) == At::ID);
    // The cells in column order (At).
    QList<QVariant> cells;
    cells.reserve(At::DeLine + 1);
    cells.emplaceBack(v.id);
    cells.emplaceBack(v.projectId);
    cells.emplaceBack(v.jovType);
    cells.emplaceBack(v.degreeLevel);
    cells.emplaceBack(v.status);
    cells.emplaceBack(TFmItemList::codeText<GetJovTypeText>(v.jovType));
    cells.emplaceBack(TFmItemList::codeText<GetDegreeLevelText>(v.degreeLevel));
    cells.emplaceBack(v.title);
    cells.emplaceBack(v.content);
    cells.emplaceBack(v.projectName);
    // A to-do item gets an empty text rather than a lookup of status -1.
    cells.emplaceBack(v.status < 0 ? QString() : TFmItemList::codeText<GetStatusText>(v.status));
    cells.emplaceBack(v.environment);
    cells.emplaceBack(v.energy);
    cells.emplaceBack(v.labelTag);
    cells.emplaceBack(v.completePercent);
    cells.emplaceBack(dateValue(v.beginDT));
    cells.emplaceBack(v.hasIntend ? dateValue(v.intendDT) : QVariant(DateTimeUtils::kNoDate));
    cells.emplaceBack(dateValue(v.endDT));
    cells.emplaceBack(linkmanText(v.linkmanName));
    cells.emplaceBack(deadlineText(v.endDT, deadlineStatus, now));
    Q_ASSERT(cells.size() == At::DeLine + 1);
    // A negative row means append. The result is then the new record's index, which newItem and
    // replaceFocused use to move the focus; otherwise the row given comes back unchanged.
    if (row < 0)
        return model->appendRecord(std::move(cells));
    for (int c = 0; c < cells.size(); ++c)
        model->setValue(row, c, cells[c]);
    return row;
}

} // namespace

const QString TFmJovToday::kPlaceholder = QStringLiteral("搜索 下一步行动清单（Ctrl+F）");

// m_rows and m_pages are built from m_grid, so m_grid has to be declared before them in the class:
// members are initialised in the order of their declaration, not in the order written here.
TFmJovToday::TFmJovToday(IDataInterface &data, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_rangeDialog([](TDateTime &begin, TDateTime &end, QWidget *owner) { return ExecuteTimeRound(begin, end, owner); })
    , m_grid(new DataGrid)
    , m_search(new QLineEdit)
    , m_searchTimer(new QTimer(this))
    , m_rows(m_grid, data, this)
    , m_findDialog(ExecuteJovFind)
    , m_pages(new PagedLoad(
          m_grid->model(), [this] { expandAll(); },
          [this] {
              // The grid's own count was held back until every row was in.
              m_loading.reset();
              SendRecordCount(m_grid->model()->recordCount());
          },
          this))
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("下一步行动清单"));
    buildSearch();
    buildGrid();
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("gbSearch"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    barLayout->addStretch(1);
    barLayout->addWidget(m_search);
    // The grid and the search box are created without a parent; the layouts give them one, which
    // then deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
}

TFmJovToday::~TFmJovToday() = default;

// What is still to be read of the items m_loadedFor names: the to-do items
// (unless a period is reviewed), the tasks of both kinds, then the calendar
// items, each a page at a time.
struct TFmJovToday::Loading
{
    // readPage moves on by adding one, so this is the reading order and Done has to stay last.
    enum Stage { Awaits, Tasks, Calendars, Done };
    // Taken once when the load starts, so that all pages count from the same moment even if the
    // load runs past midnight.
    TDateTime now = 0; // what the deadline column counts from
    Stage stage = Awaits;
    ListPage page;
    // The rows are read without their join to the projects: the projects'
    // names by id as stored, and by id with its ASCII letters in lower case,
    // as the database matches them.
    QHash<QString, QString> projectNames, projectNamesNoCase;
    template <class Record>
    void nameProject(Record &record) const
    {
        // A record without a project has nothing to look up, and a name that came with the record
        // is kept.
        if (record.ProjectID.isEmpty() || !record.ProjectName.isEmpty())
            return;
        // The exact id wins. The lower-case table is the second try, and an id known to neither
        // leaves the name empty.
        const auto found = projectNames.constFind(record.ProjectID);
        record.ProjectName = found != projectNames.constEnd() ? *found
                                                              : projectNamesNoCase.value(asciiLower(record.ProjectID));
    }
    static QString asciiLower(QString text)
    {
        // Changes A to Z and nothing else. QString::toLower would also fold letters such as É and
        // so match ids that the database keeps apart.
        for (QChar &c : text) {
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + ('a' - 'A'));
        }
        return text;
    }
    // Kept from page to page, so that each page reuses the room of the last.
    TDynAwait awaits;
    // fillTask tells delegated from work tasks by the record, so one list takes both kinds here,
    // unlike in replaceRows.
    TDynTask tasks;
    TDynCalendar calendars;
};

void TFmJovToday::buildGrid()
{
    m_grid->setObjectName(QStringLiteral("cgrdTask"));
    const auto text = [](const QString &name, const char *caption, int width, bool groupable = true) {
        GridColumn c = GridColumn::text(name, QString::fromUtf8(caption));
        c.width = width;
        c.groupable = groupable;
        return c;
    };
    // A column the grid may group by but that neither shows nor is offered in the chooser.
    const auto quiet = [&](const QString &name, const char *caption) {
        GridColumn c = text(name, caption, 90);
        c.visible = false;
        c.customizable = false;
        return c;
    };
    const auto date = [](const QString &name, const char *caption) {
        GridColumn c = GridColumn::of(GridColumnKind::DateTime, name, QString::fromUtf8(caption));
        c.width = 130;
        return c;
    };
    GridColumn degree = GridColumn::of(GridColumnKind::Image, Col::DegreeLevel, QStringLiteral("轻重缓急"));
    degree.width = 60;
    degree.groupable = false;
    degree.alignment = Qt::AlignCenter;
    // The column with the level's words. It is never shown itself, but writeRow fills it, and
    // grouping by priority uses it as well.
    degree.exportTextColumn = Col::DegreeLevelString;
    // The levels 0 to 3 serve both as cell value and as image index, so the icons below have to be
    // added in the same order.
    for (int level = 0; level < 4; ++level)
        degree.imageItems << GridImageItem{level, level, GetDegreeLevelText(level)};
    // Without an icon set the column keeps its texts and simply has no images.
    if (const TIM *icons = LumaroApplication::icons()) {
        for (int level = 0; level < 4; ++level)
            degree.images << icons->ilLevel().icon(level);
    }
    GridColumn content = text(Col::Content, "内容", 200);
    content.visible = false;
    GridColumn percent = GridColumn::of(GridColumnKind::Progress, Col::CompletePercent, QStringLiteral("完成率"));
    percent.width = 80;
    // In the order of At, because writeRow fills the cells by position. GridColumn::hidden is used
    // for the ids and codes that commands and drawing read back from the rows.
    m_grid->model()->setColumns({
        GridColumn::hidden(Col::ID),
        GridColumn::hidden(Col::ProjectID),
        GridColumn::hidden(Col::JovType, GridColumnKind::Number),
        degree,
        GridColumn::hidden(Col::Status, GridColumnKind::Number),
        text(Col::TypeString, "分类", 70),
        quiet(Col::DegreeLevelString, "轻重缓急"),
        text(Col::Title, "标题", 260, false),
        content,
        text(Col::ProjectName, "项目", 120),
        text(Col::StatusString, "状态", 70),
        text(Col::Environment, "环境", 70),
        text(Col::Energy, "精力", 70),
        text(Col::LabelTag, "标签", 70),
        percent,
        date(Col::BeginDT, "开始时间"),
        date(Col::IntendDT, "预计完成时间"),
        date(Col::EndDT, "完成时间"),
        text(Col::LinkmanName, "联系人", 120, false),
        quiet(Col::DeLine, "截止天数"),
    });
    m_grid->model()->setPreviewColumn(Col::LinkmanName);
    m_grid->setColumnAutoWidth(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setGroupRowHeight(30);
    m_grid->setMenuNames(QStringLiteral("rpmHeader"), QStringLiteral("rpmGroup"));
    // Rows leave the list by recycling their items, after the grid's own question.
    m_grid->setBeforeDeleteHook([this](const GridRowRef &row) { return RecycleRow(row); });
    m_grid->setContentTextColor(palette().color(QPalette::Inactive, QPalette::WindowText));
    m_grid->treeView()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Rows leave the grid for the project tree as kind and id.
    m_grid->setRowDragEnabled(true);
    // Dragged rows travel as kind and id, not as record numbers, so they can still be found if the
    // rows have changed places; AssignProject turns them back into records.
    m_grid->model()->setMimeHook([this](const QList<int> &records) {
        QList<ItemDragMime::Row> rows;
        const GridModel *model = m_grid->model();
        for (int record : records)
            rows << ItemDragMime::Row{qint8(model->value(record, Col::JovType).toInt()),
                                      model->value(record, Col::ID).toString()};
        return ItemDragMime::mimeData(rows);
    });

    m_grid->setRowStyleHook([this](const GridRowRef &row, bool selected, GridRowStyle &style) {
        // Settings and clock are read each time a row is styled. A row can therefore turn overdue
        // without a reload, and a changed colour needs no more than a repaint.
        const TSysSet *settings = LumaroApplication::settings();
        if (!row.isData() || !settings)
            return;
        const GridModel *model = m_grid->model();
        const JovTodayRules::TextStyle s = JovTodayRules::RowStyle(
            model->value(row.record, Col::Status).toInt(), model->value(row.record, Col::IntendDT).toDouble(),
            model->value(row.record, Col::EndDT).toDouble(), selected, Clock::nowDateTime(),
            JovTodayRules::Colours::fromSettings(*settings));
        // Without a colour of its own the row keeps what the grid put into style, such as the
        // selection colour.
        if (s.ownColour)
            style.textColor = ColorDropButton::toQColor(s.colour);
        style.strikeOut = s.strikeOut;
    });
    // While rows are still being read the count would be short: it is told
    // once they are all in.
    connect(m_grid, &DataGrid::recordCountChanged, this, [this](int count) {
        if (!m_loading)
            SendRecordCount(count);
    });
    // Shown from the column chooser, the content column gets its texts.
    connect(m_grid->model(), &GridModel::columnStateChanged, this, [this] {
        // The reload repeats the last request and, as the column now shows, sets m_contentLeftOut
        // to false, so later column changes do not load again. After a search the flag is false
        // too, and the result is not replaced.
        if (m_contentLeftOut && contentShown())
            LoadItems(m_loadedFor.projectId, m_loadedFor.byPeriod, m_loadedFor.startDate, m_loadedFor.endDate,
                      m_loadedFor.all);
    });
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this](const GridRowRef &row) {
        if (row.isData())
            btnEditClick();
    });
    connect(m_grid, &DataGrid::rowContextMenuRequested, this, [this](const GridRowRef &row, const QPoint &pos) {
        QMenu *menu = createGridMenu(row, this);
        // exec blocks until the menu is closed. The menu is deleted by hand because its parent,
        // the view, would otherwise collect one for every right-click.
        menu->exec(pos);
        delete menu;
    });

    GridPrintSettings print;
    print.orientation = QPageLayout::Landscape;
    m_rows.setPrintSettings(print);
}

void TFmJovToday::buildSearch()
{
    m_search->setObjectName(QStringLiteral("btnSearch"));
    m_search->setPlaceholderText(kPlaceholder);
    m_search->setMinimumWidth(260);
    m_searchButton = m_search->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
    m_searchButton->setToolTip(QStringLiteral("搜索"));
    m_clearButton = m_search->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                        QLineEdit::TrailingPosition);
    m_clearButton->setToolTip(QStringLiteral("清除"));
    // One of the two buttons shows at a time. The visible clear button also serves as the sign
    // that a search result is on show, which searchTextChanged relies on.
    m_clearButton->setVisible(false);
    connect(m_searchButton, &QAction::triggered, this, &TFmJovToday::searchButtonClicked);
    connect(m_search, &QLineEdit::returnPressed, this, &TFmJovToday::searchButtonClicked);
    connect(m_clearButton, &QAction::triggered, this, &TFmJovToday::ResetAndReload);
    connect(m_search, &QLineEdit::textChanged, this, &TFmJovToday::searchTextChanged);
    m_search->installEventFilter(this);
    // Each start() begins the wait again, so a run of key presses leads to one search, 400 ms
    // after the last of them.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kTypingPause);
    connect(m_searchTimer, &QTimer::timeout, this, &TFmJovToday::runTypedSearch);
}

bool TFmJovToday::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            ResetSearch();
            // The key press is used up here and does not reach the line edit. Focus changes below
            // are passed on, since the line edit needs them itself.
            return true;
        }
        if (event->type() == QEvent::FocusOut && m_search->text().trimmed().isEmpty()) {
            m_searchTimer->stop();
            // clear() would otherwise emit textChanged and could start the timer just stopped.
            const QSignalBlocker block(m_search);
            m_search->clear();
            m_searchButton->setVisible(true);
            m_clearButton->setVisible(false);
        }
    }
    return TFmMDIChildBase::eventFilter(watched, event);
}

// ---- filling ----------------------------------------------------------------------------

int TFmJovToday::fillAwait(const TAwait &await, int row, TDateTime now)
{
    // status and hasIntend keep their defaults, which is how writeRow knows a to-do item: empty
    // status, no intended date.
    RowValues v = commonValues(await);
    v.id = await.AwaitID;
    v.jovType = JovType::kAwait;
    return writeRow(m_grid->model(), v, row, now);
}

// Serves delegated and work tasks alike; IsConsign decides the kind stored in the row, and later
// commands go by that kind. A row of -1 appends, any other is overwritten in place.
int TFmJovToday::fillTask(const TTask &task, int row, TDateTime now)
{
    RowValues v = commonValues(task);
    v.id = task.TaskID;
    v.jovType = task.IsConsign ? JovType::kConsignTask : JovType::kTask;
    v.status = task.Status;
    v.completePercent = task.CompletePercent;
    v.intendDT = task.IntendDT;
    v.hasIntend = true;
    return writeRow(m_grid->model(), v, row, now);
}

int TFmJovToday::fillCalendar(const TCalendar &calendar, int row, TDateTime now)
{
    RowValues v = commonValues(calendar);
    v.id = calendar.CalendarID;
    v.jovType = JovType::kCalendar;
    v.status = calendar.Status;
    v.completePercent = calendar.CompletePercent;
    v.intendDT = calendar.IntendDT;
    v.hasIntend = true;
    return writeRow(m_grid->model(), v, row, now);
}

bool TFmJovToday::contentShown() const
{
    const GridModel *model = m_grid->model();
    const GridColumn &content = model->columns().at(model->columnIndex(Col::Content));
    // A hidden content column still needs its texts when the grid groups or sorts by it, so
    // visibility alone does not decide.
    return content.visible || content.groupIndex >= 0 || content.sortOrder != GridSortOrder::None;
}

void TFmJovToday::expandAll()
{
    m_grid->expandAllGroups();
}

// read fills the four lists in full before the grid is cleared, so the old rows stay in place
// while the queries run.
void TFmJovToday::replaceRows(const ItemReader &read)
{
    // Has to come first: a page still waiting would add rows of the old request to the result.
    stopLoading();
    // Keeps the column chooser from starting a reload that would replace the search result with
    // the last review.
    m_contentLeftOut = false;
    TDynAwait awaits;
    TDynTask delegated;
    TDynTask work;
    TDynCalendar calendars;
    read(awaits, delegated, work, calendars);
    GridModel *model = m_grid->model();
    // The clearing and all the appends form one update, so the grid does not have to follow row by
    // row.
    model->beginUpdate();
    model->clear();
    model->reserve(int(awaits.size() + delegated.size() + work.size() + calendars.size()));
    const TDateTime now = Clock::nowDateTime();
    // Each list goes as soon as its rows are in the grid, which shares its texts.
    for (const TAwait &a : std::as_const(awaits))
        fillAwait(a, -1, now);
    awaits = {};
    for (TDynTask *tasks : {&delegated, &work}) {
        for (const TTask &t : std::as_const(*tasks))
            fillTask(t, -1, now);
        *tasks = {};
    }
    for (const TCalendar &c : std::as_const(calendars))
        fillCalendar(c, -1, now);
    calendars = {};
    model->endUpdate();
    expandAll();
}

void TFmJovToday::LoadItems(const QString &projectId, bool byPeriod, TDateTime startDate, TDateTime endDate, bool all)
{
    // m_loadInSlices is true only during LoadView; other loads pass false.
    startLoading(projectId, byPeriod, startDate, endDate, all, m_loadInSlices);
}

void TFmJovToday::startLoading(const QString &projectId, bool byPeriod, TDateTime startDate, TDateTime endDate,
                               bool all, bool inSlices)
{
    // The page callback works on m_loading, which is replaced below, so the old load has to be
    // ended first.
    stopLoading();
    // The right side is built in full before it is assigned, so a reload may pass m_loadedFor's
    // own projectId as the argument.
    m_loadedFor = {projectId, byPeriod, startDate, endDate, all};
    // The rows leave out what no column shows: the contacts' ids, and the
    // content while its column is hidden.
    m_contentLeftOut = !contentShown();
    auto loading = std::make_unique<Loading>();
    loading->now = Clock::nowDateTime();
    // A review of a period starts with the tasks and never reads the to-do items.
    loading->stage = byPeriod ? Loading::Tasks : Loading::Awaits;
    // ProjectName can be left out because nameProject fills it in from the two tables built below.
    loading->page.without = {QStringLiteral("LinkmanID"), QStringLiteral("ProjectName")};
    TDynProject projects;
    m_data.GetAllProjects(projects);
    for (const TProject &p : std::as_const(projects)) {
        loading->projectNames.insert(p.ProjectID, p.ProjectName);
        // Ids that differ only in the case of their letters share one entry here, and the last one
        // stays. The exact table is asked first, so this matters only for ids without an exact
        // match.
        loading->projectNamesNoCase.insert(Loading::asciiLower(p.ProjectID), p.ProjectName);
    }
    if (m_contentLeftOut)
        loading->page.without << QStringLiteral("Content");
    // Set before the grid is cleared: while m_loading exists the count handler keeps silent, so
    // the clearing does not report a count of 0.
    m_loading = std::move(loading);
    GridModel *model = m_grid->model();
    model->beginUpdate();
    model->clear();
    model->endUpdate();
    m_pages->start([this](int pageSize) { return readPage(pageSize); }, inSlices);
}

// Reads one page of the current list and appends its rows; true means there is more to read. The
// stage moves on when a list ends, so one call never mixes two lists.
bool TFmJovToday::readPage(int pageSize)
{
    Loading &l = *m_loading;
    const LoadedFor &what = m_loadedFor;
    GridModel *model = m_grid->model();
    const int before = model->recordCount();
    // last is still negative on a fresh page. It has to be noted before the read, which fills it
    // in.
    const bool firstPage = l.page.last < 0;
    l.page.size = pageSize;
    // After a list's first page the grid makes room, in one step, for as many
    // rows as the list's table may still give.
    const auto fill = [&](auto &list, auto fillRow) {
        // With 500 rows before, 200 in the first page, last 9000 and after 300, room is made for
        // 500 + 200 + 8700 = 9400 rows. The clamp keeps a negative difference at 0 and a huge one
        // at 4194304.
        if (firstPage)
            model->reserve(before + int(list.size())
                           + int(std::clamp<qint64>(l.page.last - l.page.after, 0, 1 << 22)));
        for (auto &record : list) {
            // Has to come before the fill, which copies ProjectName into the cells.
            l.nameProject(record);
            (this->*fillRow)(record, -1, l.now);
        }
    };
    if (l.stage == Loading::Awaits) {
        m_data.GetAwaitsPage(l.awaits, what.projectId, l.page);
        fill(l.awaits, &TFmJovToday::fillAwait);
    } else if (l.stage == Loading::Tasks) {
        // Unlike the to-do query, this one and the calendar query take the period and the all
        // flag.
        m_data.GetTasksPage(l.tasks, what.projectId, what.startDate, what.endDate, what.byPeriod, what.all,
                            l.page);
        fill(l.tasks, &TFmJovToday::fillTask);
    } else {
        m_data.GetCalendarsPage(l.calendars, what.projectId, what.startDate, what.endDate, what.byPeriod,
                                what.all, l.page);
        fill(l.calendars, &TFmJovToday::fillCalendar);
    }
    // A page without rows ends its list, whatever it says.
    if (l.page.done || model->recordCount() == before) {
        // The count before the page is what proves an empty page. Without that test a list that
        // never reports done would be asked for again and again.
        l.stage = Loading::Stage(l.stage + 1);
        // The next list starts from a fresh position; only the fields to leave out carry over.
        l.page = ListPage{.without = l.page.without};
        l.awaits = {};
        // The stage has already moved on, so Calendars means that the tasks are finished and their
        // memory can go. The calendar list goes with m_loading itself.
        if (l.stage == Loading::Calendars)
            l.tasks = {};
    }
    return l.stage != Loading::Done;
}

void TFmJovToday::finishLoading()
{
    m_pages->finish();
}

void TFmJovToday::stopLoading()
{
    // The pages stop before m_loading goes, because readPage uses it without a null test.
    m_pages->stop();
    m_loading.reset();
}

void TFmJovToday::ShowReview(int kind)
{
    IViewHost *host = LumaroApplication::viewHost();
    // Without a host there is no selected project, and an empty id is passed on.
    ShowReview(kind, host ? host->GetSelectedProjectID() : QString());
}

void TFmJovToday::ShowReview(int kind, const QString &projectId)
{
    m_review = kind;
    JovTodayRules::ReviewPeriod period;
    const TDateTime now = Clock::nowDateTime();
    // The range is asked for on every call, also when a refresh repeats the review, since
    // ShowReview does not keep it. Cancelling leaves the rows as they are.
    if (kind == 13) {
        TDateTime begin = now;
        TDateTime end = now;
        if (!m_rangeDialog(begin, end, this))
            return;
        period = {true, false, begin, end};
    } else if (!JovTodayRules::ReviewPeriodOf(kind, now, period)) {
        return;
    }
    // Comes after the range dialog, so that the user does not choose dates under a wait cursor.
    WaitCursor wait;
    LoadItems(projectId, period.byPeriod, period.start, period.end, period.all);
}

QString TFmJovToday::groupColumnOf(int kind) const
{
    // Indexed by kind - 1, in the order of the ribbon's grouping commands. Kind 3 takes the
    // priority's words because the icon column is not groupable. Kinds outside 1 to 9 give an
    // empty name, which SetGrouping ignores.
    static const QString kColumns[] = {Col::ProjectName, Col::TypeString, Col::DegreeLevelString,
                                       Col::StatusString, Col::Environment, Col::LabelTag,
                                       Col::BeginDT,      Col::EndDT,      Col::DeLine};
    return kind >= 1 && kind <= 9 ? kColumns[kind - 1] : QString();
}

void TFmJovToday::SetGrouping(int kind)
{
    const QString column = groupColumnOf(kind);
    if (kind == m_view || column.isEmpty())
        return;
    GridModel *model = m_grid->model();
    model->beginUpdate();
    // The old column has to be freed and shown again before the new one is grouped. Going from
    // kind 1 to 4, the project column returns to the table and the status column leaves it, as its
    // values now head the groups.
    model->ungroupAll();
    // The priority text and the deadline are columns that never show.
    if (const QString old = groupColumnOf(m_view); !old.isEmpty())
        model->setColumnVisible(model->columnIndex(old), m_view != 3 && m_view != 9);
    const int index = model->columnIndex(column);
    model->setGroupIndex(index, 0);
    model->setColumnVisible(index, false);
    // Set only now, because the lines above still need the old kind to find the column to bring
    // back.
    m_view = kind;
    model->endUpdate();
    expandAll();
}

// ---- search -----------------------------------------------------------------------------

void TFmJovToday::SearchItems(const QString &keyword)
{
    WaitCursor wait;
    // Delegated and work tasks are two queries told apart by the flag, which is why replaceRows
    // has two task lists.
    replaceRows([&](TDynAwait &awaits, TDynTask &delegated, TDynTask &work, TDynCalendar &calendars) {
        m_data.FindAwaits(awaits, keyword);
        m_data.FindTasks(delegated, true, keyword);
        m_data.FindTasks(work, false, keyword);
        m_data.FindCalendars(calendars, keyword);
    });
    // Swapped once the result is in. From here on, typing starts the delayed search.
    m_searchButton->setVisible(false);
    m_clearButton->setVisible(true);
}

void TFmJovToday::ResetSearch()
{
    m_searchTimer->stop();
    {
        // Without the block, clear() would reach searchTextChanged while the clear button is still
        // visible and start the timer again. The rows are not touched here; callers that want the
        // review back load it themselves.
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    m_searchButton->setVisible(true);
    m_clearButton->setVisible(false);
    m_grid->treeView()->setFocus();
}

void TFmJovToday::ResetAndReload()
{
    ResetSearch();
    ShowReview(m_review);
}

bool TFmJovToday::FocusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void TFmJovToday::searchButtonClicked()
{
    // The search runs now, so a delayed one for the same text would only repeat it.
    m_searchTimer->stop();
    const QString text = m_search->text();
    if (!text.trimmed().isEmpty())
        SearchItems(text);
}

void TFmJovToday::searchTextChanged(const QString &)
{
    // Only while a search result shows; the query waits for a pause in typing.
    if (m_clearButton->isVisible())
        m_searchTimer->start();
}

void TFmJovToday::runTypedSearch()
{
    const QString text = m_search->text();
    if (text.trimmed().isEmpty()) {
        // Emptying the box while a result shows brings the current review back.
        ShowReview(m_review);
        return;
    }
    // Text equal to the placeholder, in whatever case, is not taken as a keyword.
    if (text.compare(kPlaceholder, Qt::CaseInsensitive) != 0)
        SearchItems(text);
}

// ---- hooks, layout and life -------------------------------------------------------------

void TFmJovToday::RefreshData()
{
    TFmMDIChildBase::RefreshData();
    ResetAndReload();
}

void TFmJovToday::ApplySettings()
{
    // The colours are worked out while rows are drawn, so repainting is enough and nothing is read
    // again.
    m_grid->treeView()->viewport()->update();
}

void TFmJovToday::SelectedProjectChanged(const QString &projectId)
{
    ResetSearch();
    // Uses the id it was given instead of asking the host for the selection, so it does not depend
    // on the host having updated that already.
    ShowReview(m_review, projectId);
}

bool TFmJovToday::AssignProject(const QMimeData *rows, const QString &projectId, const QString &projectName)
{
    QList<ItemDragMime::Row> items;
    // Data that is not a row drag gives false and changes nothing. Once decoded the result is
    // true, even if none of the rows is found here.
    if (!ItemDragMime::decode(rows, items))
        return false;
    // The drag names the rows by id; only rows of this grid are moved, with the kind the grid holds.
    const GridModel *model = m_grid->model();
    QHash<QString, int> recordOf;
    // Ids are compared in lower case on both sides, here and in the lookup below.
    for (int record = 0; record < model->recordCount(); ++record)
        recordOf.insert(model->value(record, Col::ID).toString().toLower(), record);
    QList<GridRowRef> dropped;
    for (const ItemDragMime::Row &item : std::as_const(items)) {
        const int record = recordOf.value(item.id.toLower(), -1);
        if (record >= 0)
            dropped << GridRowRef::ofRecord(record);
    }
    // Stored rows are walked from the last to the first: reversed, the drag's order holds.
    std::reverse(dropped.begin(), dropped.end());
    assignRows(dropped, projectId, projectName);
    return true;
}

void TFmJovToday::LoadLayout()
{
    const IniLayoutStore store(SettingsFilePath());
    m_grid->loadLayout(store, kForm);
    const IniFile ini = lastConditionFile();
    // If nothing is stored, the list is grouped by kind 2, the type column, and shows review 1,
    // the pending items.
    const int view = ini.readInteger(kForm, QStringLiteral("View"), 2);
    m_review = ini.readInteger(kForm, QStringLiteral("Review"), 1);
    // A stored layout that already groups is left as it is, and only the kind is noted. Calling
    // SetGrouping would undo the groups just restored.
    if (!m_grid->model()->groupedColumns().isEmpty())
        m_view = view;
    else
        SetGrouping(view);
}

void TFmJovToday::SaveLayout()
{
    IniLayoutStore store(SettingsFilePath());
    m_grid->saveLayout(store, kForm);
    // The view and review kinds go to the last-condition file, apart from the grid layout in the
    // settings file. LoadLayout reads them back from the same two places.
    IniFile ini = lastConditionFile();
    ini.writeInteger(kForm, QStringLiteral("View"), m_view);
    ini.writeInteger(kForm, QStringLiteral("Review"), m_review);
}

void TFmJovToday::LoadView()
{
    GridModel *model = m_grid->model();
    model->beginUpdate();
    // Comes before the reload, which needs both results: the review kind to load, and the restored
    // columns for contentShown to decide on the content.
    LoadLayout();
    model->endUpdate();
    // Only this first load is spread over slices. The flag can be cleared straight after, because
    // startLoading has already handed the choice to m_pages.
    m_loadInSlices = true;
    ResetAndReload();
    m_loadInSlices = false;
}

void TFmJovToday::closeEvent(QCloseEvent *event)
{
    TFmMDIChildBase::closeEvent(event);
    // The base class may refuse the close; the layout is saved only when the view really goes.
    if (event->isAccepted())
        SaveLayout();
}

// ---- commands on the rows ---------------------------------------------------------------

QString TFmJovToday::idOf(const GridRowRef &row) const
{
    return row.kind == GridRowRef::Record ? m_grid->model()->value(row.record, Col::ID).toString() : QString();
}

int TFmJovToday::kindOf(const GridRowRef &row) const
{
    // 0 stands for a row that is no record, such as a group header; the switches over kinds then
    // end in their default branch.
    return row.kind == GridRowRef::Record ? m_grid->model()->value(row.record, Col::JovType).toInt() : 0;
}

QList<GridRowRef> TFmJovToday::selectedDataRows() const
{
    // Group headers in the selection are dropped, so commands get rows with an id and a kind.
    QList<GridRowRef> rows;
    for (const GridRowRef &row : m_grid->selectedRows()) {
        if (row.kind == GridRowRef::Record)
            rows << row;
    }
    // Nothing selected but a focused row: that row.
    if (rows.isEmpty() && m_grid->focusedRecord() >= 0)
        rows << GridRowRef::ofRecord(m_grid->focusedRecord());
    return rows;
}

// item comes in with nothing but its id and is filled through the reference given to edit. All
// cells of the row are then written from it, so edit has to leave a complete record behind. If the
// edit fails or is cancelled, the row stays as it is.
template <class Record>
void TFmJovToday::editRow(int record, Record item, bool (*edit)(Record &, QString &, QWidget *))
{
    QString error;
    if (!m_rows.operationDone(edit(item, error, this), error, RowCommands::kEditFailed))
        return;
    GridModel *model = m_grid->model();
    model->beginUpdate();
    fillRecord(item, record);
    model->endUpdate();
}

void TFmJovToday::btnEditClick()
{
    // Works on the focused row alone, however many are selected. The kind stored in the row picks
    // the record type and the editor.
    const int record = m_grid->focusedRecord();
    if (record < 0)
        return;
    const GridRowRef row = GridRowRef::ofRecord(record);
    switch (kindOf(row)) {
    case JovType::kAwait: {
        TAwait await;
        await.AwaitID = idOf(row);
        editRow(record, await, &EditAwaitItem);
        break;
    }
    case JovType::kTask:
    case JovType::kConsignTask: {
        TTask task;
        task.TaskID = idOf(row);
        editRow(record, task, &EditTaskItem);
        break;
    }
    case JovType::kCalendar: {
        TCalendar calendar;
        calendar.CalendarID = idOf(row);
        editRow(record, calendar, &EditCalendarItem);
        break;
    }
    default:
        break;
    }
}

// create has to store the item and fill record. Only then is a row added and focused, and the
// result tells the caller whether an item was made.
template <class Record>
bool TFmJovToday::newItem(const std::function<bool(Record &record, QString &error)> &create)
{
    Record record;
    QString error;
    if (!m_rows.operationDone(create(record, error), error, RowCommands::kAddFailed))
        return false;
    GridModel *model = m_grid->model();
    model->beginUpdate();
    // The new row is added whatever review is showing, even if its dates lie outside the period;
    // the next reload sorts that out.
    const int row = fillRecord(record, -1);
    model->endUpdate();
    m_grid->setFocusedRecord(row);
    return true;
}

bool TFmJovToday::NewAwait()
{
    return newItem<TAwait>([this](TAwait &await, QString &error) {
        return NewAwaitItem(await, error, this, RowCommands::selectedProjectID(), 0, 0);
    });
}

bool TFmJovToday::NewDelegation()
{
    // The flag true makes a delegated task; NewTask passes false to the same function.
    return newItem<TTask>([this](TTask &task, QString &error) {
        return NewTaskItem(task, error, this, true, RowCommands::selectedProjectID(), 0, 0);
    });
}

bool TFmJovToday::NewTask()
{
    return newItem<TTask>([this](TTask &task, QString &error) {
        return NewTaskItem(task, error, this, false, RowCommands::selectedProjectID(), 0, 0);
    });
}

bool TFmJovToday::NewCalendar()
{
    return newItem<TCalendar>([this](TCalendar &calendar, QString &error) {
        return NewCalendarItem(calendar, error, this, RowCommands::selectedProjectID(), 0, 0);
    });
}

template <class Record>
void TFmJovToday::replaceFocused(int record, const Record &converted)
{
    GridModel *model = m_grid->model();
    model->beginUpdate();
    // Deleted first, so the index that fillRecord returns already counts without the old row and
    // is right for the focus. record is no longer valid from here on.
    model->deleteRecord(record);
    const int row = fillRecord(converted, -1);
    model->endUpdate();
    m_grid->setFocusedRecord(row);
}

// Looks up the conversion, checks that the focused row is of the kind it starts from, converts the
// stored item and puts the result in the row's place. The row is left alone unless operationDone
// reports success.
void TFmJovToday::ConvertFocused(Conversion conversion)
{
    const int record = m_grid->focusedRecord();
    if (record < 0)
        return;
    const GridRowRef row = GridRowRef::ofRecord(record);
    const QString id = idOf(row);
    const int kind = kindOf(row);
    // Each conversion is offered only on its own kind of row.
    static const struct
    {
        Conversion conversion;
        int from;
        bool toCalendar;
        bool delegated;
    } kConversions[] = {
        {Conversion::AwaitToDelegation, JovType::kAwait, false, true},
        {Conversion::AwaitToTask, JovType::kAwait, false, false},
        {Conversion::AwaitToCalendar, JovType::kAwait, true, false},
        {Conversion::DelegationToTask, JovType::kConsignTask, false, false},
        {Conversion::DelegationToCalendar, JovType::kConsignTask, true, false},
        {Conversion::TaskToDelegation, JovType::kTask, false, true},
        {Conversion::TaskToCalendar, JovType::kTask, true, false},
        {Conversion::CalendarToTask, JovType::kCalendar, false, false},
        {Conversion::CalendarToDelegation, JovType::kCalendar, false, true},
    };
    const auto entry = std::find_if(std::begin(kConversions), std::end(kConversions),
                                    [conversion](const auto &e) { return e.conversion == conversion; });
    // The kind is checked again here because the method can be called without the menu, and the
    // switch below relies on kind being entry->from.
    if (entry == std::end(kConversions) || entry->from != kind)
        return;
    QString error;
    if (entry->toCalendar) {
        TCalendar calendar;
        // One function turns both kinds of task into a calendar item, so only to-do items need a
        // case of their own.
        const bool done = kind == JovType::kAwait ? ConvertAwaitItemToCalendar(id, calendar, error, this)
                                                  : ConvertTaskItemToCalendar(id, calendar, error, this);
        if (m_rows.operationDone(done, error, RowCommands::kAddFailed))
            replaceFocused(record, calendar);
        return;
    }
    TTask task;
    bool done = false;
    switch (kind) {
    case JovType::kAwait:
        // A to-do item can become either kind of task, so the table's flag is passed on. The two
        // task cases below have one possible target each and need none.
        done = ConvertAwaitItemToTask(id, task, entry->delegated, error, this);
        break;
    case JovType::kConsignTask:
        done = ConvertDelegationItemToTask(id, task, error, this);
        break;
    case JovType::kTask:
        done = ConvertTaskItemToDelegation(id, task, error, this);
        break;
    // Only calendar items are left: the test against entry->from has ruled out any other kind.
    default:
        done = ConvertCalendarItemToTask(id, task, entry->delegated, error, this);
        break;
    }
    if (m_rows.operationDone(done, error, RowCommands::kAddFailed))
        replaceFocused(record, task);
}

void TFmJovToday::SetSelectedStatus(int status)
{
    QList<GridRowRef> rows;
    for (const GridRowRef &row : selectedDataRows()) {
        // To-do items have no status and are passed over, even when selected with others. The test
        // needs the kinds that have one to lie together between kTask and kCalendar.
        if (kindOf(row) >= JovType::kTask && kindOf(row) <= JovType::kCalendar)
            rows << row;
    }
    // The first function stores the change for a row, the second brings the row's cells up to
    // date. The other bulk commands use the same pair.
    m_rows.changeRows(
        rows,
        [this, status](const GridRowRef &row, QString &error) {
            return m_data.SetItemStatus(idOf(row), qint8(status), qint8(kindOf(row)), error);
        },
        // The status may have moved the percentage and the dates: the row is read again.
        [this](const GridRowRef &row) {
            const QString id = idOf(row);
            if (kindOf(row) == JovType::kCalendar) {
                TCalendar calendar;
                m_data.GetCalendar(calendar, id);
                // If the item cannot be read back its id stays empty, and the row keeps its cells
                // instead of being blanked.
                if (!calendar.CalendarID.isEmpty())
                    fillCalendar(calendar, row.record);
                return;
            }
            TTask task;
            m_data.GetTask(task, id);
            if (!task.TaskID.isEmpty())
                fillTask(task, row.record);
        });
}

void TFmJovToday::SetSelectedDegreeLevel(int level)
{
    GridModel *model = m_grid->model();
    m_rows.changeRows(
        selectedDataRows(),
        [this, level](const GridRowRef &row, QString &error) {
            return m_data.SetItemDegreeLevel(idOf(row), qint8(level), qint8(kindOf(row)), error);
        },
        [model, level](const GridRowRef &row) {
            // The level is in two cells, the number behind the icon and the words used for
            // grouping and export. Changing one alone would leave the row in the wrong group.
            model->setValue(row.record, Col::DegreeLevel, level);
            model->setValue(row.record, Col::DegreeLevelString, GetDegreeLevelText(level));
        });
}

void TFmJovToday::setSelectedText(bool (IDataInterface::*setter)(const QString &, const QString &, qint8, QString &),
                                  const QString &column, const QString &text)
{
    GridModel *model = m_grid->model();
    // text and column are captured by reference, so changeRows has to be done with both functions
    // before it returns.
    m_rows.changeRows(
        selectedDataRows(),
        [this, setter, &text](const GridRowRef &row, QString &error) {
            return (m_data.*setter)(idOf(row), text, qint8(kindOf(row)), error);
        },
        [model, &column, &text](const GridRowRef &row) { model->setValue(row.record, column, text); });
}

void TFmJovToday::SetSelectedEnvironment(const QString &text)
{
    setSelectedText(&IDataInterface::SetItemEnvironment, Col::Environment, text);
}

void TFmJovToday::SetSelectedEnergy(const QString &text)
{
    setSelectedText(&IDataInterface::SetItemEnergy, Col::Energy, text);
}

void TFmJovToday::SetSelectedLabelTag(const QString &text)
{
    setSelectedText(&IDataInterface::SetItemLabelTag, Col::LabelTag, text);
}

void TFmJovToday::AssignProject(const QString &projectId, const QString &projectName)
{
    assignRows(selectedDataRows(), projectId, projectName);
}

void TFmJovToday::assignRows(const QList<GridRowRef> &rows, const QString &projectId, const QString &projectName)
{
    GridModel *model = m_grid->model();
    m_rows.changeRows(
        rows,
        [this, &projectId](const GridRowRef &row, QString &error) {
            return m_data.SetItemProject(idOf(row), projectId, qint8(kindOf(row)), error);
        },
        [model, &projectId, &projectName](const GridRowRef &row) {
            // Id and name have to change together: the name is what shows and groups, the id is
            // what the row keeps of its project.
            model->setValue(row.record, Col::ProjectID, projectId);
            model->setValue(row.record, Col::ProjectName, projectName);
        });
}

void TFmJovToday::DeleteSelected()
{
    // The rows go through the hook set in buildGrid, so each is recycled by RecycleRow before it
    // leaves the grid.
    m_grid->deleteSelected();
}

bool TFmJovToday::RecycleRow(const GridRowRef &row)
{
    const QString id = idOf(row);
    switch (kindOf(row)) {
    case JovType::kAwait:
        // RecycleAwait and RecycleCalendar give no error text, so the parameter stays unnamed;
        // RecycleTask fills it.
        return m_rows.recycleInTransaction([this, &id](QString &) { return m_data.RecycleAwait(id); });
    case JovType::kTask:
    case JovType::kConsignTask:
        return m_rows.recycleInTransaction([this, &id](QString &error) { return m_data.RecycleTask(id, error); });
    case JovType::kCalendar:
        return m_rows.recycleInTransaction([this, &id](QString &) { return m_data.RecycleCalendar(id); });
    default:
        return false;
    }
}

void TFmJovToday::FindItems()
{
    TJovFind find;
    // A cancelled dialog leaves the rows and a running load untouched, because replaceRows is what
    // stops it.
    if (!m_findDialog || !m_findDialog(find, this))
        return;
    WaitCursor wait;
    replaceRows([&](TDynAwait &awaits, TDynTask &delegated, TDynTask &work, TDynCalendar &calendars) {
        m_data.SearchAwaits(awaits, find);
        m_data.SearchTasks(delegated, true, find);
        m_data.SearchTasks(work, false, find);
        m_data.SearchCalendars(calendars, find);
    });
}

void TFmJovToday::ExportExcel()
{
    m_rows.exportToExcel();
}

void TFmJovToday::ExportHtml()
{
    m_rows.exportToHtml();
}

void TFmJovToday::ExportText()
{
    m_rows.exportToText();
}

void TFmJovToday::ExportExcelVisual()
{
    m_rows.exportVisualToExcel();
}

void TFmJovToday::ExportWordVisual()
{
    m_rows.exportVisualToWord();
}

void TFmJovToday::ExportWordAll()
{
    // Passes the columns with the id and the kind, the pair that names an item in the database.
    m_rows.exportItemsToWord(Col::ID, Col::JovType);
}

void TFmJovToday::Preview()
{
    m_rows.preview();
}

void TFmJovToday::Print()
{
    m_rows.print();
}

QMenu *TFmJovToday::createGridMenu(const GridRowRef &row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rpmGrid"));
    // Right-clicking empty space leaves only what needs no row.
    const bool focused = row.kind == GridRowRef::Record && m_grid->focusedRecord() == row.record;
    // 0 matches no kind, so without a focused row the status and conversion menus are disabled by
    // the same tests that choose between the kinds.
    const int kind = focused ? kindOf(row) : 0;

    QStringList levels;
    // The position in the list is the level handed to SetSelectedDegreeLevel, so the texts have to
    // be added in code order. The same holds for the six statuses below.
    for (int level = 0; level < 4; ++level)
        levels << GetDegreeLevelText(level);
    RowCommands::addCodeMenu(menu, QStringLiteral("轻重缓急"), QStringLiteral("pmiDegreeLevel"), levels, true,
                             focused, [this](int level) { SetSelectedDegreeLevel(level); });
    QStringList statuses;
    for (int status = 0; status < 6; ++status)
        statuses << GetStatusText(status);
    RowCommands::addCodeMenu(menu, QStringLiteral("状态"), QStringLiteral("pmiStatus"), statuses, false,
                             kind >= JovType::kTask && kind <= JovType::kCalendar,
                             [this](int status) { SetSelectedStatus(status); });
    menu->addSeparator();
    m_rows.addTextFieldItems(
        menu, [this](const QString &value) { SetSelectedEnvironment(value); },
        [this](const QString &value) { SetSelectedEnergy(value); },
        [this](const QString &value) { SetSelectedLabelTag(value); });
    menu->addSeparator();

    QMenu *newItems = menu->addMenu(QStringLiteral("新建"));
    newItems->menuAction()->setObjectName(QStringLiteral("bsiNew"));
    const struct
    {
        const char *name;
        const char *caption;
        bool (TFmJovToday::*run)();
    } kNew[] = {{"btnNewAwait", "待办事项", &TFmJovToday::NewAwait},
                {"btnNewDelegation", "委托任务", &TFmJovToday::NewDelegation},
                {"btnNewTask", "工作任务", &TFmJovToday::NewTask},
                {"btnNewCalendar", "日程", &TFmJovToday::NewCalendar}};
    // run is copied into the lambda because kNew is gone when the menu is used. These entries are
    // not tied to a row and stay enabled on empty space.
    for (const auto &entry : kNew)
        newItems->addAction(QString::fromUtf8(entry.caption), this, [this, run = entry.run] { (this->*run)(); })
            ->setObjectName(QString::fromLatin1(entry.name));
    QAction *edit = menu->addAction(QStringLiteral("编辑"), this, &TFmJovToday::btnEditClick);
    edit->setObjectName(QStringLiteral("btnEdit"));
    edit->setEnabled(focused);
    QAction *remove = menu->addAction(QStringLiteral("删除"), this, &TFmJovToday::DeleteSelected);
    remove->setObjectName(QStringLiteral("btnDelete"));
    remove->setEnabled(focused);

    const struct
    {
        const char *menu;
        const char *caption;
        int kind;
        QList<std::tuple<const char *, const char *, Conversion>> entries;
    } kConvert[] = {
        {"bsiAwaitTo",
         "待办事项转为",
         JovType::kAwait,
         {{"btnAwaitToDelegation", "委托任务", Conversion::AwaitToDelegation},
          {"btnAwaitToTask", "工作任务", Conversion::AwaitToTask},
          {"btnAwaitToCalendar", "日程", Conversion::AwaitToCalendar}}},
        {"bsiDelegationTo",
         "委托任务转为",
         JovType::kConsignTask,
         {{"btnDelegationToTask", "工作任务", Conversion::DelegationToTask},
          {"btnDelegationToCalendar", "日程", Conversion::DelegationToCalendar}}},
        {"bsiTaskTo",
         "工作任务转为",
         JovType::kTask,
         {{"btnTaskToDelegation", "委托任务", Conversion::TaskToDelegation},
          {"btnTaskToCalendar", "日程", Conversion::TaskToCalendar}}},
        {"bsiCalendarTo",
         "日程转为",
         JovType::kCalendar,
         {{"btnCalendarToTask", "工作任务", Conversion::CalendarToTask},
          {"btnCalendarToDelegation", "委托任务", Conversion::CalendarToDelegation}}},
    };
    for (const auto &group : kConvert) {
        // The to-do conversions stand apart from the three others.
        if (group.kind == JovType::kAwait || group.kind == JovType::kConsignTask)
            menu->addSeparator();
        QMenu *sub = menu->addMenu(QString::fromUtf8(group.caption));
        sub->menuAction()->setObjectName(QString::fromLatin1(group.menu));
        // At most one of the four submenus is enabled, the one for the focused row's kind. On a
        // work task, for example, only 工作任务转为 can be opened.
        const bool enabled = kind == group.kind;
        sub->menuAction()->setEnabled(enabled);
        for (const auto &[name, caption, conversion] : group.entries) {
            QAction *action =
                sub->addAction(QString::fromUtf8(caption), this, [this, c = conversion] { ConvertFocused(c); });
            action->setObjectName(QString::fromLatin1(name));
            action->setEnabled(enabled);
        }
    }
    return menu;
}
