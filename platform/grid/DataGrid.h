#pragma once

#include "GridModel.h"
#include "GridPrinter.h"

#include <QHash>
#include <QItemSelection>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class GridColumnChooser;
class GridGroupByBox;
class GridHeaderView;
class GridItemDelegate;
class GridLayoutStore;
class GridTreeView;
class QMenu;
class QPrinter;
class QTreeView;

// How a data row is drawn; the row style hook may change it.
struct GridRowStyle
{
    QColor textColor;
    bool strikeOut = false;
};

using GridRowStyleHook = std::function<void(const GridRowRef &row, bool selected, GridRowStyle &style)>;
// Runs for each row the grid is about to delete; false keeps the row.
using GridBeforeDeleteHook = std::function<bool(const GridRowRef &row)>;
// Asks the user a yes-or-no question; true to go on.
using GridQuestionHook = std::function<bool(QWidget *owner, const QString &caption, const QString &text)>;

// The list grid of every view of the suite: a tree view over a GridModel with
// typed columns, whole-row multi-selection that remembers the order rows were
// selected in, sorting, grouping with a group-by box, a column chooser, best
// fit, a preview line under each row, a detail level, the header and group-row
// menus, deletion with a question and a per-row veto, its layout in an ini
// file, exports and printing.
//
// The data, columns and grouping live in model(); the grid keeps the view
// state (selection, focus, expanded rows) across every rebuild of the rows.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    GridModel *model() const { return m_model; }
    QTreeView *treeView() const;

    // Appearance.
    void setGroupRowHeight(int height);
    int groupRowHeight() const { return m_groupRowHeight; }
    // The text colour of data rows that are not selected (the row style hook
    // may still change it); invalid: the palette's.
    void setContentTextColor(const QColor &color);
    QColor contentTextColor() const { return m_contentTextColor; }
    // Columns share the whole width of the grid; none below its minimum.
    void setColumnAutoWidth(bool on);
    // The least width the sharing gives a column: a date column's whole
    // text, a few pixels for the others.
    int minimumFitWidth(int column) const;
    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const { return m_groupByBoxVisible; }
    // Whether the header menu offers grouping ("按该字段分组", "分组依据框").
    void setHeaderGroupingItems(bool on) { m_headerGroupingItems = on; }
    // Whether the header menu offers the column items ("删除列", "字段选择器",
    // the best fits); off, it offers sorting (and grouping, when asked) only.
    void setHeaderColumnItems(bool on) { m_headerColumnItems = on; }
    void setRowDragEnabled(bool on);
    // Editable columns (GridColumn::editable) open an editor on a double
    // click, F2 or typing; off by default.
    void setEditable(bool on);
    int dataRowHeight(GridLevel level) const;
    int previewHeight(GridLevel level) const;

    // Selection and focus. Selected rows come in the order they were selected.
    QList<GridRowRef> selectedRows() const;
    QList<int> selectedRecords() const;
    // The selected detail rows under the master row of the focused detail row.
    QList<GridRowRef> selectedDetailRows() const;
    GridRowRef focusedRow() const;
    // -1 unless a master data row has the focus.
    int focusedRecord() const;
    GridLevel focusedLevel() const { return focusedRow().level(); }
    // Focuses and selects the row, opening the groups above it.
    // An empty row clears the focus.
    void setFocusedRow(const GridRowRef &row);
    void setFocusedRecord(int record) { setFocusedRow(GridRowRef::ofRecord(record)); }
    void selectRows(const QList<GridRowRef> &rows);
    void clearSelection();

    // Groups and detail rows.
    void expandAllGroups();
    // Closes every group and every detail level.
    void collapseAll();
    void setExpanded(const GridRowRef &row, bool expanded);
    bool isExpanded(const GridRowRef &row) const;

    // Columns.
    void bestFit(int column, GridLevel level = GridLevel::Master);
    void bestFitAll(GridLevel level = GridLevel::Master);
    void showColumnChooser(GridLevel level = GridLevel::Master);
    GridColumnChooser *columnChooser(GridLevel level = GridLevel::Master) const;
    // The popup menus; the caller owns them.
    QMenu *createHeaderMenu(int column, GridLevel level, QWidget *parent = nullptr);
    QMenu *createGroupRowMenu(QWidget *parent = nullptr);
    // The object names the header and group-row menus carry, by which a view
    // and its tests know them.
    void setMenuNames(const QString &headerMenu, const QString &groupRowMenu);

    // Deletion of the selected rows of the focused level: the question (when
    // asked for at that level), then the before-delete hook for each row in
    // display order; rows the hook refuses stay. The number of rows removed.
    int deleteSelected();
    void setConfirmDelete(bool ask, GridLevel level = GridLevel::Master);
    // Off, the Delete key deletes nothing itself and deleteKeyPressed tells
    // the view, which deletes in its own way.
    void setDeleteKeyEnabled(bool on) { m_deleteKeyEnabled = on; }

    void setRowStyleHook(GridRowStyleHook hook) { m_rowStyleHook = std::move(hook); }
    void setBeforeDeleteHook(GridBeforeDeleteHook hook) { m_beforeDeleteHook = std::move(hook); }
    // This grid's questions. A grid without a hook of its own asks through
    // the default hook, which the program sets for all its grids, and
    // without that in a plain box.
    void setQuestionHook(GridQuestionHook hook) { m_questionHook = std::move(hook); }
    // Returns the hook set before.
    static GridQuestionHook setDefaultQuestionHook(GridQuestionHook hook);
    static const GridQuestionHook &defaultQuestionHook();
    GridRowStyle rowStyle(const GridRowRef &row, bool selected) const;

    // Layout: per column a section prefix + column name with Visible, Width,
    // Index, SortOrder and GroupIndex (detail columns too), and GroupByBox in
    // the section prefix.
    void loadLayout(const GridLayoutStore &store, const QString &prefix);
    void saveLayout(GridLayoutStore &store, const QString &prefix) const;

    // Exports of every row with the groups expanded.
    bool exportToXlsx(const QString &path, QString *error = nullptr) const;
    bool exportToHtml(const QString &path, QString *error = nullptr) const;
    bool exportToText(const QString &path, QString *error = nullptr) const;

    // Printing; the page count, 0 when nothing could be printed.
    int print(QPrinter &printer, const GridPrintSettings &settings) const;
    // With the print dialog; false when cancelled.
    bool printWithDialog(const GridPrintSettings &settings);
    void printPreview(const GridPrintSettings &settings);

Q_SIGNALS:
    void recordCountChanged(int count);
    void focusedRowChanged(const GridRowRef &row);
    void selectionChanged();
    void rowClicked(const GridRowRef &row);
    void rowDoubleClicked(const GridRowRef &row);
    void rowContextMenuRequested(const GridRowRef &row, const QPoint &globalPos);
    void deleteKeyPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct StableRef
    {
        GridRowRef::Kind kind = GridRowRef::None;
        quint64 record = 0;
        quint64 detail = 0;
        QString group;
        bool operator==(const StableRef &other) const = default;
    };
    friend size_t qHash(const StableRef &ref, size_t seed);

    StableRef stableOf(const GridRowRef &row) const;
    GridRowRef resolve(const StableRef &ref) const;
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onCurrentChanged(const QModelIndex &current);
    void onExpanded(const QModelIndex &index, bool expanded);
    void restoreViewState();
    void applySelection(const QList<QModelIndex> &indexes, bool clear);
    void syncHeader();
    void fitColumnsToWidth();
    // What the deepest rows are indented by in the first shown column.
    int treeIndentation() const;
    void onHeaderContextMenu(const QPoint &pos);
    void onViewContextMenu(const QPoint &pos);
    void onSectionClicked(int logical);
    void groupByColumn(int column);
    void openParents(const QModelIndex &index);
    bool ask(const QString &text);
    void loadLevel(const GridLayoutStore &store, const QString &prefix, GridLevel level);
    void saveLevel(GridLayoutStore &store, const QString &prefix, GridLevel level) const;

    GridModel *m_model = nullptr;
    GridTreeView *m_tree = nullptr;
    GridHeaderView *m_header = nullptr;
    GridItemDelegate *m_delegate = nullptr;
    GridGroupByBox *m_groupBox = nullptr;
    QPointer<GridColumnChooser> m_choosers[2];

    int m_groupRowHeight = 30;
    QColor m_contentTextColor;
    bool m_autoWidth = false;
    bool m_groupByBoxVisible = false;
    bool m_headerGroupingItems = true;
    bool m_headerColumnItems = true;
    bool m_confirmDelete[2] = {true, true};
    bool m_deleteKeyEnabled = true;
    bool m_syncing = false;
    bool m_restoring = false;
    bool m_fitting = false;
    QString m_headerMenuName;
    QString m_groupRowMenuName;

    QHash<StableRef, quint64> m_selected; // value: when it was selected
    quint64 m_selectionSerial = 0;
    StableRef m_current;
    int m_currentPosition = -1;
    QSet<QString> m_expandedGroups;
    QSet<quint64> m_expandedRecords;

    GridRowStyleHook m_rowStyleHook;
    GridBeforeDeleteHook m_beforeDeleteHook;
    GridQuestionHook m_questionHook;
};
