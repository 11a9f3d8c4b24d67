#pragma once

#include "TFmMDIChildBase.h"

#include "DateTimeUtils.h"

#include <QPointer>

#include <functional>

class DataGrid;
class IDataInterface;
class QAction;
class QLineEdit;
class QTimer;
struct TAwait;
struct TCalendar;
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

    void ShowReview(int kind);
    int review() const { return m_review; }
    void SetGrouping(int kind);
    int grouping() const { return m_view; }
    void LoadItems(const QString &projectId, bool byPeriod, TDateTime startDate, TDateTime endDate, bool all);
    void SearchItems(const QString &keyword);
    void ResetSearch();
    void ResetAndReload();
    void FocusSearch();
    void LoadLayout();
    void SaveLayout();

    void RefreshData() override;
    void ApplySettings() override;
    void SelectedProjectChanged(const QString &projectId) override;
    bool AssignProject(const QMimeData *rows, const QString &projectId, const QString &projectName) override;

    // Row filling: the record's values into row (a new row when -1); the row.
    int fillAwait(const TAwait &await, int row);
    int fillTask(const TTask &task, int row);
    int fillCalendar(const TCalendar &calendar, int row);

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

    IDataInterface &m_data;
    RangeDialog m_rangeDialog;
    DataGrid *m_grid;
    QLineEdit *m_search;
    QAction *m_searchButton;
    QAction *m_clearButton;
    QTimer *m_searchTimer;
    int m_view = 0;
    int m_review = 1;
    bool m_settingText = false;
};
