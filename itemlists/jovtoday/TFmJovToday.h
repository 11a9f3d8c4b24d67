#pragma once

#include "TFmMDIChildBase.h"

#include "Clock.h"
#include "DateTimeUtils.h"
#include "GridModel.h"
#include "PagedLoad.h"
#include "RowCommands.h"

#include <QPointer>

#include <functional>
#include <memory>

class DataGrid;
class IDataInterface;
class QAction;
class QLineEdit;
class QMenu;
class QTimer;
struct TAwait;
struct TCalendar;
struct TJovFind;
struct TTask;

// 下一步行动清单: the to-do items, tasks and calendar items of the project
// selected in the project tree (or of every project) in one grid, as the open
// items or a review of a period, grouped by one property, coloured by status
// and overdue state, and searched by keyword.
class TFmJovToday : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TFmJovToday(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmJovToday() override;

    // The range dialog of review 13; true with the chosen range on OK.
    using RangeDialog = std::function<bool(TDateTime &begin, TDateTime &end, QWidget *owner)>;
    void setRangeDialog(RangeDialog dialog) { m_rangeDialog = std::move(dialog); }

    // The review of kind for the project selected in the tree.
    void ShowReview(int kind);
    // The review of kind for projectId's subtree (empty: every project).
    void ShowReview(int kind, const QString &projectId);
    int review() const { return m_review; }
    void SetGrouping(int kind);
    int grouping() const { return m_view; }
    void LoadItems(const QString &projectId, bool byPeriod, TDateTime startDate, TDateTime endDate, bool all);
    // At start-up the rows are read a page at a time: the first screen shows
    // at once and the rest follow while the window stays free; the record
    // count is told once every row is in. finishLoading reads the rest at
    // once (commands that act on the rows call it first).
    bool isLoading() const { return m_loading != nullptr; }
    void finishLoading();
    void SearchItems(const QString &keyword);
    void ResetSearch();
    void ResetAndReload();
    bool FocusSearch() override;
    void LoadLayout();
    void SaveLayout();

    void RefreshData() override;
    void ApplySettings() override;
    void SelectedProjectChanged(const QString &projectId) override;
    // Rows dropped on a project of the tree: those of this grid move into it.
    bool AssignProject(const QMimeData *rows, const QString &projectId, const QString &projectName) override;

    // ---- commands on the rows ----
    // The focused row's item in its editor (also a double click on a row).
    void btnEditClick();
    // A new item in the selected project, appended whatever the review; true
    // when it was stored.
    bool NewAwait();
    bool NewDelegation();
    bool NewTask();
    bool NewCalendar();
    // The conversions of the focused row's item, named as their buttons are.
    enum class Conversion {
        AwaitToDelegation,
        AwaitToTask,
        AwaitToCalendar,
        DelegationToTask,
        DelegationToCalendar,
        TaskToDelegation,
        TaskToCalendar,
        CalendarToTask,
        CalendarToDelegation,
    };
    void ConvertFocused(Conversion conversion);
    // Batch changes of the selected data rows; a row is rewritten only when
    // its item was stored, and the failures are told in one box.
    void SetSelectedStatus(int status);
    void SetSelectedDegreeLevel(int level);
    void SetSelectedEnvironment(const QString &text);
    void SetSelectedEnergy(const QString &text);
    void SetSelectedLabelTag(const QString &text);
    void AssignProject(const QString &projectId, const QString &projectName);
    // Recycles the selected rows after the grid's question; a row whose item
    // could not be recycled stays.
    void DeleteSelected();
    bool RecycleRow(const GridRowRef &row);
    // The query dialog; on OK the grid shows what the criteria find.
    void FindItems();
    void ExportExcel();
    void ExportHtml();
    void ExportText();
    void ExportExcelVisual();
    void ExportWordVisual();
    void ExportWordAll();
    void Preview();
    void Print();
    // The row popup (rpmGrid) for a click on row; entries enabled by its kind.
    QMenu *createGridMenu(const GridRowRef &row, QWidget *parent);
    RowCommands &rowCommands() { return m_rows; }

    // Seam: the query dialog.
    using FindDialog = std::function<bool(TJovFind &find, QWidget *owner)>;
    void setFindDialog(FindDialog dialog) { m_findDialog = std::move(dialog); }

    // Row filling: the record's values into row (a new row when -1); the row.
    // now: the time the deadline column counts from (one for a whole fill).
    int fillAwait(const TAwait &await, int row, TDateTime now = Clock::nowDateTime());
    int fillTask(const TTask &task, int row, TDateTime now = Clock::nowDateTime());
    int fillCalendar(const TCalendar &calendar, int row, TDateTime now = Clock::nowDateTime());

    DataGrid *cgrdTask() const { return m_grid; }
    QLineEdit *btnSearch() const { return m_search; }
    QAction *searchButton() const { return m_searchButton; }
    QAction *clearButton() const { return m_clearButton; }
    // Runs the search once typing pauses.
    QTimer *searchTimer() const { return m_searchTimer; }

    static const QString kPlaceholder;

protected:
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGrid();
    void buildSearch();
    void searchTextChanged(const QString &text);
    void runTypedSearch();
    void searchButtonClicked();
    void expandAll();
    QString groupColumnOf(int kind) const;
    // Every row replaced by the items read: to-do items, delegated tasks,
    // work tasks and calendar items, in that order; then the groups open.
    using ItemReader = std::function<void(QList<TAwait> &awaits, QList<TTask> &delegated, QList<TTask> &work,
                                          QList<TCalendar> &calendars)>;
    void replaceRows(const ItemReader &read);
    struct Loading;
    // Clears the grid and reads the first page; unless inSlices, every page.
    void startLoading(const QString &projectId, bool byPeriod, TDateTime startDate, TDateTime endDate, bool all,
                      bool inSlices);
    // The next page of what m_loading reads (see PagedLoad::ReadPage).
    bool readPage(int pageSize);
    void stopLoading();
    // Whether the content column shows, groups or sorts the rows.
    bool contentShown() const;
    int fillRecord(const TAwait &await, int row) { return fillAwait(await, row); }
    int fillRecord(const TTask &task, int row) { return fillTask(task, row); }
    int fillRecord(const TCalendar &calendar, int row) { return fillCalendar(calendar, row); }
    template <class Record>
    void replaceFocused(int record, const Record &converted);
    // The item of record in its editor; the row rewritten once it is stored.
    template <class Record>
    void editRow(int record, Record item, bool (*edit)(Record &, QString &, QWidget *));
    // A new item through create; on success its row is appended and focused.
    template <class Record>
    bool newItem(const std::function<bool(Record &record, QString &error)> &create);
    QString idOf(const GridRowRef &row) const;
    int kindOf(const GridRowRef &row) const;
    QList<GridRowRef> selectedDataRows() const;
    void setSelectedText(bool (IDataInterface::*setter)(const QString &, const QString &, qint8, QString &),
                         const QString &column, const QString &text);
    void assignRows(const QList<GridRowRef> &rows, const QString &projectId, const QString &projectName);

    IDataInterface &m_data;
    RangeDialog m_rangeDialog;
    DataGrid *m_grid;
    QLineEdit *m_search;
    QAction *m_searchButton;
    QAction *m_clearButton;
    QTimer *m_searchTimer;
    RowCommands m_rows;
    FindDialog m_findDialog;
    int m_view = 0;
    int m_review = 1;
    bool m_settingText = false;
    std::unique_ptr<Loading> m_loading;
    PagedLoad *m_pages;
    // LoadView reads in slices; other loads read every page at once.
    bool m_loadInSlices = false;
    // What the rows were last loaded for; whether the hidden content column
    // was left out of that read (it is read again once the column shows).
    struct LoadedFor
    {
        QString projectId;
        bool byPeriod = false;
        TDateTime startDate = 0, endDate = 0;
        bool all = false;
    } m_loadedFor;
    bool m_contentLeftOut = false;
};
