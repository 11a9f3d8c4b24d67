/*
 * Shows contact-log entries in a grid, each row holding the contact's cells together with those of
 * the entry. ExecuteConnectListExport runs the dialog: InitReport restores the layout and loads
 * this week, ShowPeriod turns a chosen command into a date range, LoadReport refills the grid, and
 * SaveLayout stores the layout after closing. The Period enum, kPeriods and m_periodActions share
 * one index and must keep the same order. reportColumns and LoadReport must likewise place columns
 * and cells alike.
 */
#include "TFmConnectListExport.h"

#include "Clock.h"
#include "DataGrid.h"
#include "GridPrinter.h"
#include "IniLayoutStore.h"
#include "LinkmanColumns.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "PublicFunc.h"
#include "ReviewPeriod.h"
#include "WaitCursor.h"

#include <QActionGroup>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// InitReport loads and SaveLayout stores the grid layout under this section.
const QString kLayoutSection = QStringLiteral("FmConnectListExport");
const QString kNextConnect = QStringLiteral("ColNextConnectDT");

// The columns visible by default. The others stay in the grid as hidden columns, so the user can
// still bring them up.
const char *const kShown[] = {"ColDisplayName", "ColCompanyName", "ColDepartName",   "ColStar",
                              "ColHeadShip",    "ColPersonEmail", "ColMobilePhone",  "ColBusinessPhone",
                              "ColConnectDT",   "ColConnectType", "ColImportLevel",  "ColConnectContent",
                              "ColNextConnectDT"};

// One entry of the view menu: object name, caption, the ReviewPeriod constant that defines its
// range, and whether a separator follows it.
struct PeriodCommand
{
    const char *name;
    const char *caption;
    int review;
    bool separatorAfter;
};

// Indexed by Period: kPeriods[Week] is the second row, "本周的联系记录". A new row needs an enum value at
// the same position.
const PeriodCommand kPeriods[] = {
    {"btnToday", "今天的联系记录", ReviewPeriod::Today, true},
    {"btnWeek", "本周的联系记录", ReviewPeriod::ThisWeek, false},
    {"btnPriorWeek", "上一周的联系记录", ReviewPeriod::LastWeek, true},
    {"btnMonth", "本月的联系记录", ReviewPeriod::ThisMonth, false},
    {"btnPriorMonth", "上一月的联系记录", ReviewPeriod::LastMonth, true},
    {"btnFirstQuarter", "第一季度的联系记录", ReviewPeriod::FirstQuarter, false},
    {"btnSecondQuarter", "第二季度的联系记录", ReviewPeriod::SecondQuarter, false},
    {"btnThirdQuarter", "第三季度的联系记录", ReviewPeriod::ThirdQuarter, false},
    {"btnFourthlyQuarter", "第四季度的联系记录", ReviewPeriod::FourthQuarter, true},
    {"btnYear", "本年的联系记录", ReviewPeriod::ThisYear, true},
    {"btnTimeSpe", "特定时间的联系记录", ReviewPeriod::Chosen, true},
    {"btnAll", "所有的联系记录", ReviewPeriod::All, false},
};

// The contacts view's columns with the four entry columns before the next
// contact date, which moves to the end.
QList<GridColumn> reportColumns(int &nextConnectSource)
{
    QList<GridColumn> columns = LinkmanColumns::columns();
    // Receives the position the next contact date has in LinkmanColumns::columns(), before
    // anything is moved. LoadReport uses it to take the matching cell out of each record.
    nextConnectSource = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name == kNextConnect)
            nextConnectSource = i;
    }
    // takeAt needs a valid index, so the contact columns have to contain ColNextConnectDT. As an
    // example, with 20 columns and the date at index 5, 19 remain after the removal, the entry
    // columns take 19 to 22 and the date ends at 23.
    const GridColumn next = columns.takeAt(nextConnectSource);
    columns << GridColumn::of(GridColumnKind::DateTime, QStringLiteral("ColConnectDT"), QStringLiteral("联系日期"))
            << GridColumn::text(QStringLiteral("ColConnectType"), QStringLiteral("联系主题"))
            << GridColumn::text(QStringLiteral("ColImportLevel"), QStringLiteral("重要程度"))
            << GridColumn::text(QStringLiteral("ColConnectContent"), QStringLiteral("联系内容")) << next;
    for (GridColumn &column : columns) {
        // The id column keeps the visibility LinkmanColumns gave it.
        if (column.name == QLatin1String("ColLinkmanID"))
            continue;
        column.visible = false;
        for (const char *shown : kShown)
            column.visible = column.visible || column.name == QLatin1String(shown);
        if (column.name == QLatin1String("ColPersonEmail"))
            column.caption = QStringLiteral("个人邮件");
    }
    return columns;
}

} // namespace

// Builds the columns and the tool bar but loads no rows; InitReport has to follow before the
// dialog is shown.
TFmConnectListExport::TFmConnectListExport(IDataInterface &data, LinkmanViewDialogs dialogs, QWidget *owner)
    : TFmModal(owner)
    , m_data(data)
    , m_dialogs(std::move(dialogs))
    , m_grid(new DataGrid)
    , m_bar(new QToolBar)
{
    setObjectName(QStringLiteral("FmConnectListExport"));
    setWindowTitle(QStringLiteral("联系记录报告"));
    resize(900, 560);
    m_grid->setObjectName(QStringLiteral("cgrdConnectList"));
    // The index matters only to LoadReport.
    int unused = 0;
    m_grid->model()->setColumns(reportColumns(unused));
    m_grid->setGroupByBoxVisible(false);
    m_grid->setHeaderGroupingItems(false);
    buildToolBar();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_grid, 1);
}

void TFmConnectListExport::buildToolBar()
{
    m_bar->setObjectName(QStringLiteral("dxbConnectListExport"));
    m_bar->setMovable(false);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addMenuButton = [this](const QString &name, const QString &caption) {
        // The dialog owns the menus, because a tool button does not take ownership of the menu it
        // is given.
        auto *menu = new QMenu(this);
        auto *button = new QToolButton;
        button->setObjectName(name);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(menu);
        m_bar->addWidget(button);
        return menu;
    };
    QMenu *view = addMenuButton(QStringLiteral("bsiView"), QStringLiteral("视图"));
    auto *group = new QActionGroup(this);
    // Ticking one period unticks the one before; ShowPeriod relies on this when it puts a tick
    // back.
    group->setExclusive(true);
    for (int i = 0; i < int(std::size(kPeriods)); ++i) {
        QAction *action = view->addAction(QString::fromUtf8(kPeriods[i].caption));
        action->setObjectName(QString::fromLatin1(kPeriods[i].name));
        action->setCheckable(true);
        group->addAction(action);
        // Appended in table order, so m_periodActions[p] is the action of Period p.
        m_periodActions << action;
        // The button goes down only once the period is shown.
        connect(action, &QAction::triggered, this, [this, i] { ShowPeriod(Period(i)); });
        if (kPeriods[i].separatorAfter)
            view->addSeparator();
    }
    QMenu *exports = addMenuButton(QStringLiteral("bsiExport"), QStringLiteral("导出"));
    exports->addAction(QStringLiteral("Excel文件"), this, &TFmConnectListExport::ExportExcel)
        ->setObjectName(QStringLiteral("btnExportExcel"));
    exports->addAction(QStringLiteral("网页文件"), this, &TFmConnectListExport::ExportHtml)
        ->setObjectName(QStringLiteral("btnExportHtml"));
    exports->addAction(QStringLiteral("文本文件"), this, &TFmConnectListExport::ExportText)
        ->setObjectName(QStringLiteral("btnExportText"));
    m_bar->addAction(QStringLiteral("打印"), this, &TFmConnectListExport::PrintReport)->setObjectName(QStringLiteral("btnPrint"));
    m_bar->addAction(QStringLiteral("预览"), this, &TFmConnectListExport::PreviewReport)->setObjectName(QStringLiteral("btnPreview"));
    m_bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject)->setObjectName(QStringLiteral("btnClose"));
}

// The layout is loaded after the constructor has set the columns it applies to. The captions from
// the settings come after the layout and so have the last word.
void TFmConnectListExport::InitReport()
{
    const IniLayoutStore store(SettingsFilePath());
    m_grid->loadLayout(store, kLayoutSection);
    LinkmanColumns::applySettingsCaptions(m_grid->model());
    ShowPeriod(Week);
}

void TFmConnectListExport::LoadReport(bool all, TDateTime fromDate, TDateTime toDate)
{
    WaitCursor wait;
    GridModel *model = m_grid->model();
    model->beginUpdate();
    // The guard ends the update however the function is left, also when the data call throws;
    // otherwise the model would stay in its update state.
    auto done = qScopeGuard([model] { model->endUpdate(); });
    model->clear();
    TDynConnectListExport rows;
    m_data.GetConnectListExports(rows, all, fromDate, toDate);
    int nextConnectSource = 0;
    // Called only for the index of the next contact date; the columns it returns are dropped.
    reportColumns(nextConnectSource);
    for (const TConnectListExport &row : rows) {
        QList<QVariant> cells = LinkmanColumns::cells(row.Linkman);
        // Repeats on the cells what reportColumns did to the columns: the date is taken out, the
        // four entry values are appended and the date goes last. Continuing the example, the cell
        // at index 5 moves to 23. Changing the order in one place requires the same change in the
        // other.
        const QVariant next = cells.takeAt(nextConnectSource);
        cells << row.ConnectDT << row.ConnectType << row.ImportLevel << row.ConnectContent << next;
        model->appendRecord(std::move(cells));
    }
}

void TFmConnectListExport::ShowPeriod(Period period)
{
    const int review = kPeriods[period].review;
    ReviewRange range;
    if (review == ReviewPeriod::Chosen) {
        // Both ends of the period offered start as today.
        TDateTime from = DateTimeUtils::fromDate(Clock::today());
        TDateTime to = from;
        if (!m_dialogs.timeRound || !m_dialogs.timeRound(from, to, this)) {
            // The click has already ticked the chosen-period entry. m_period still holds the
            // period on display, so ticking its action unticks the other one, and the rows stay as
            // they are.
            m_periodActions[m_period]->setChecked(true);
            return;
        }
        range = ReviewPeriod::chosen(from, to);
    } else {
        range = ReviewPeriod::rangeOf(review, Clock::now());
    }
    // Set only after the question was answered, so that a cancelled dialog finds the former period
    // here.
    m_period = period;
    m_periodActions[period]->setChecked(true);
    LoadReport(range.all, range.start, range.end);
}

// The three exports differ only in the file filter, the ending and the DataGrid method. Each
// returns true only when the file was written; cancelling gives false.
bool TFmConnectListExport::ExportExcel()
{
    return m_dialogs.exportGrid(this, *m_grid, QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral(".xlsx"),
                                &DataGrid::exportToXlsx);
}

bool TFmConnectListExport::ExportHtml()
{
    return m_dialogs.exportGrid(this, *m_grid, QStringLiteral("HTML文件(*.html)"), QStringLiteral(".html"),
                                &DataGrid::exportToHtml);
}

bool TFmConnectListExport::ExportText()
{
    return m_dialogs.exportGrid(this, *m_grid, QStringLiteral("Text文件(*.txt)"), QStringLiteral(".txt"),
                                &DataGrid::exportToText);
}

void TFmConnectListExport::PreviewReport()
{
    m_grid->printPreview(GridPrintSettings());
}

void TFmConnectListExport::PrintReport()
{
    m_grid->printWithDialog(GridPrintSettings());
}

// Writes the layout to the section InitReport reads, so the columns come back as they were left.
void TFmConnectListExport::SaveLayout() const
{
    IniLayoutStore store(SettingsFilePath());
    m_grid->saveLayout(store, kLayoutSection);
}

// InitReport runs before exec so that the dialog opens with rows. The layout is saved however the
// dialog was closed.
void ExecuteConnectListExport(IDataInterface &data, const LinkmanViewDialogs &dialogs, QWidget *owner)
{
    TFmConnectListExport dialog(data, dialogs, owner);
    dialog.InitReport();
    dialog.exec();
    dialog.SaveLayout();
}
