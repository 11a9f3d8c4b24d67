#pragma once

#include "GridColumn.h"
#include "GridGrouping.h"
#include "GridRecordStore.h"
#include "GridSnapshot.h"

#include <QAbstractItemModel>

#include <functional>
#include <unordered_map>

class QMimeData;

enum class GridLevel { Master, Detail };

// A row of the grid as the views address it: a group row, a data (master)
// row by record index, or a detail row by its master's record index and its
// own index among that master's detail records.
struct GridRowRef
{
    enum Kind { None, Group, Record, Detail };
    Kind kind = None;
    int record = -1;
    int detail = -1;
    int group = -1; // group node, valid until the grid regroups

    static GridRowRef ofRecord(int record) { return {Record, record, -1, -1}; }
    static GridRowRef ofDetail(int record, int detail) { return {Detail, record, detail, -1}; }
    bool isData() const { return kind == Record || kind == Detail; }
    GridLevel level() const { return kind == Detail ? GridLevel::Detail : GridLevel::Master; }
    bool operator==(const GridRowRef &o) const
    {
        return kind == o.kind && record == o.record && detail == o.detail && group == o.group;
    }
};

using GridCellTextHook = std::function<void(const GridRowRef &row, int column, QString &text)>;
using GridDetailLoader = std::function<void(int record)>;
using GridMimeHook = std::function<QMimeData *(const QList<int> &records)>;

// The rows of one grid: records in a flat store, shown in the order that
// grouping and sorting give, with group rows above them and, when the grid has
// a detail level, detail rows below each master row that are loaded the first
// time the master row expands. Changes made between beginUpdate() and
// endUpdate() reach the views once, at the end.
class GridModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { ValueRole = Qt::UserRole + 1, RowKindRole };
    static constexpr const char *kRecordsMimeType = "application/x-lumaro-grid-records";

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Columns. Setting them drops every record and the preview column.
    void setColumns(const QList<GridColumn> &columns);
    void setDetailColumns(const QList<GridColumn> &columns);
    bool hasDetailLevel() const { return !m_detailColumns.isEmpty(); }
    int levelColumnCount(GridLevel level = GridLevel::Master) const { return int(columns(level).size()); }
    const GridColumn &column(int column, GridLevel level = GridLevel::Master) const;
    int columnIndex(const QString &name, GridLevel level = GridLevel::Master) const;
    const QList<GridColumn> &columns(GridLevel level = GridLevel::Master) const;
    // The detail column shown under a master column's header; -1 for none.
    int detailColumnUnder(int masterColumn) const;

    // Column state; every change reaches columnStateChanged().
    void setColumnVisible(int column, bool visible, GridLevel level = GridLevel::Master);
    void setColumnWidth(int column, int width, GridLevel level = GridLevel::Master);
    void setSortOrder(int column, GridSortOrder order, GridLevel level = GridLevel::Master);
    // Makes the column the only sorted one besides the grouped columns.
    void sortBy(int column, GridSortOrder order, GridLevel level = GridLevel::Master);
    // Master columns only. A level past the last goes last; -1 ungroups; the
    // other grouped columns keep their order.
    void setGroupIndex(int column, int level);
    void ungroupAll();
    QList<int> groupedColumns() const;
    // Column positions, left to right (hidden columns keep theirs).
    QList<int> columnOrder(GridLevel level = GridLevel::Master) const;
    void setColumnOrder(const QList<int> &order, GridLevel level = GridLevel::Master);
    void setPreviewColumn(const QString &name, GridLevel level = GridLevel::Master);
    int previewColumn(GridLevel level = GridLevel::Master) const;
    // Visible, not grouped and not the preview line.
    bool isColumnShown(int column, GridLevel level = GridLevel::Master) const;
    // Shown columns in their order.
    QList<int> shownColumns(GridLevel level = GridLevel::Master) const;

    // Batches: views see the changes once, at the outermost endUpdate().
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // Master records.
    int recordCount() const { return m_records.count(); }
    void reserve(int records) { m_records.reserve(records); }
    int appendRecord();
    // A filled record in one step, for loading many rows: values in column
    // order, as setValue takes them; missing ones leave their cells empty.
    int appendRecord(QList<QVariant> values);
    void deleteRecords(const QList<int> &records);
    void deleteRecord(int record) { deleteRecords({record}); }
    void clear();
    QVariant value(int record, int column) const { return m_records.value(record, column); }
    QVariant value(int record, const QString &column) const { return value(record, columnIndex(column)); }
    void setValue(int record, int column, const QVariant &value);
    void setValue(int record, const QString &column, const QVariant &value) { setValue(record, columnIndex(column), value); }
    quint64 recordId(int record) const { return m_records.isValid(record) ? m_records.id(record) : 0; }
    int recordOfId(quint64 id) const { return m_records.indexOfId(id); }

    // Detail records of one master record.
    int detailCount(int record) const;
    int appendDetail(int record);
    void deleteDetails(int record, const QList<int> &details);
    void clearDetails(int record);
    QVariant detailValue(int record, int detail, int column) const;
    void setDetailValue(int record, int detail, int column, const QVariant &value);
    quint64 detailId(int record, int detail) const;
    int detailOfId(int record, quint64 id) const;
    bool isDetailLoaded(int record) const;
    // False makes the next expansion of the row load its detail rows again.
    void setDetailLoaded(int record, bool loaded);
    void setDetailLoader(GridDetailLoader loader) { m_detailLoader = std::move(loader); }

    // Texts.
    void setCellTextHook(GridCellTextHook hook) { m_cellTextHook = std::move(hook); }
    QString displayText(const GridRowRef &row, int column) const;
    QString previewText(const GridRowRef &row) const;
    QString groupValueText(int group) const;
    // "caption : value"
    QString groupText(int group) const;
    // The group text with the record count: "caption : value  记录:N".
    QString groupRowText(int group) const;
    GridSnapshot snapshot() const;

    // Rows and model indexes.
    const GridGrouping &grouping() const { return m_grouping; }
    bool isGrouped() const { return !groupedColumns().isEmpty(); }
    GridRowRef rowOf(const QModelIndex &index) const;
    QModelIndex indexOf(const GridRowRef &row, int column = 0) const;
    QModelIndex indexOfRecord(int record, int column = 0) const { return indexOf(GridRowRef::ofRecord(record), column); }
    QModelIndex groupIndex(int group, int column = 0) const;
    // Value shown for a data row under a master column's header.
    QVariant cellValue(const GridRowRef &row, int masterColumn) const;

    void setDragEnabled(bool enabled) { m_dragEnabled = enabled; }
    void setMimeHook(GridMimeHook hook) { m_mimeHook = std::move(hook); }
    // Records of the data rows in the mime data of a drag, in the order given.
    static QList<int> recordsOf(const QMimeData *mime);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An in-place edit of an editable master cell; reaches valueEdited().
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

Q_SIGNALS:
    void columnStateChanged();
    // After every change of the data, with the number of master records.
    void recordCountChanged(int count);
    // The user changed a cell in place.
    void valueEdited(int record, int column);

private:
    struct DetailBlock
    {
        GridRecordStore store;
        std::vector<int> order; // detail records as shown
        bool loaded = false;
    };

    QList<GridColumn> &columnsRef(GridLevel level) { return level == GridLevel::Master ? m_columns : m_detailColumns; }
    DetailBlock *block(int record);
    const DetailBlock *block(int record) const;
    DetailBlock &ensureBlock(int record);
    std::vector<int> detailOrder(const DetailBlock &block) const;
    void mapDetailColumns();
    bool affectsOrder(int column) const;
    void normaliseGroupIndexes();
    void markStructure();
    void markDetail(int record);
    void markValues();
    void markColumns();
    void flush();
    void rebuild();
    QString text(GridLevel level, const GridRowRef &row, int column, const QVariant &value) const;
    void fillSnapshotGroup(GridSnapshotGroup &out, int group, const GridSnapshot &shot) const;
    GridSnapshotRow snapshotRow(int record, const GridSnapshot &shot) const;
    int rowInParent(int position) const;

    QList<GridColumn> m_columns;
    QList<GridColumn> m_detailColumns;
    QList<int> m_order;
    QList<int> m_detailOrder;
    QHash<QString, int> m_columnByName;
    QHash<QString, int> m_detailColumnByName;
    std::vector<int> m_detailUnder;
    int m_previewColumn = -1;
    int m_detailPreviewColumn = -1;

    GridRecordStore m_records;
    GridGrouping m_grouping;
    std::unordered_map<quint64, DetailBlock> m_details;

    int m_updateDepth = 0;
    bool m_structureDirty = false;
    bool m_detailDirty = false;
    bool m_valuesDirty = false;
    bool m_columnsDirty = false;
    bool m_dataChanged = false;
    quint64 m_fetching = 0;

    GridCellTextHook m_cellTextHook;
    GridDetailLoader m_detailLoader;
    GridMimeHook m_mimeHook;
    bool m_dragEnabled = false;
};
