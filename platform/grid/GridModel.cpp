/*
 * Presents master records, their groups and their detail rows as one item tree. Setters raise
 * dirty flags, and flush() turns these into a model reset, a repaint or a column signal, at once
 * or when the outermost update ends. A rebuild takes the display order from m_grouping and
 * recomputes the order of the detail blocks; index(), parent() and rowCount() read those orders.
 * Indexes carry display positions, not record numbers, so they hold until the next rebuild,
 * whereas detail blocks are keyed by record id. Detail rows can be loaded on demand through
 * fetchMore().
 */
#include "GridModel.h"

#include "GridTexts.h"

#include <QFont>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

// internalId: two bits of row kind, then the kind's own number. A detail row
// carries the display position of its master row and its own row.
constexpr int kKindShift = 62;
// Kinds start at 1, so an id of 0 matches no kind and rowOf() leaves its reference at the default.
constexpr quintptr kGroupKind = 1;
constexpr quintptr kRecordKind = 2;
constexpr quintptr kDetailKind = 3;
// Position and detail row take 31 bits each, which fills the 62 bits below the kind; this needs a
// 64-bit quintptr. Detail row 2 of the master at position 5 is stored as (5 << 31) | 2 =
// 10737418242.
constexpr int kDetailRowBits = 31;
constexpr quintptr kDetailRowMask = (quintptr(1) << kDetailRowBits) - 1;
constexpr quintptr kValueMask = (quintptr(1) << kKindShift) - 1;

// The value must fit in 62 bits. A negative int cast to quintptr would overwrite the kind bits, so
// callers rule out negative positions first.
quintptr makeId(quintptr kind, quintptr value)
{
    return (kind << kKindShift) | value;
}

quintptr kindOf(const QModelIndex &index)
{
    return index.internalId() >> kKindShift;
}

quintptr valueOf(const QModelIndex &index)
{
    return index.internalId() & kValueMask;
}

const QList<GridColumn> kNoColumns;
// column() returns a reference, so an out-of-range number needs an object that outlives the call.
const GridColumn kNoColumn;

} // namespace

GridModel::GridModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

GridModel::~GridModel() = default;

// ---- columns ---------------------------------------------------------------

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_columnByName.clear();
    // If two columns have the same name, the later one is found by name.
    for (int c = 0; c < m_columns.size(); ++c)
        m_columnByName.insert(m_columns[c].name, c);
    m_order.resize(m_columns.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_previewColumn = -1;
    m_records.setColumnCount(int(m_columns.size()));
    // Blocks were sized for the previous layout and are dropped, so details have to be loaded
    // again after a column change.
    m_details.clear();
    m_grouping.invalidate();
    // Needs the fresh m_order, because it breaks ties by display position, and must run before
    // build(), which groups by the resulting levels.
    normaliseGroupIndexes();
    mapDetailColumns();
    m_grouping.build(m_records, m_columns, {});
    endResetModel();
    Q_EMIT columnStateChanged();
}

void GridModel::setDetailColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_detailColumns = columns;
    mapDetailColumns();
    m_details.clear();
    endResetModel();
    Q_EMIT columnStateChanged();
}

// Runs when either column list changes, since both sides of the mapping are column numbers. It
// also resets the detail order and the detail preview column, so setting the master columns
// discards these as well.
void GridModel::mapDetailColumns()
{
    m_detailColumnByName.clear();
    for (int c = 0; c < m_detailColumns.size(); ++c) {
        // Grouping exists at the master level alone. Without this, a detail column that arrives
        // with a group index would be left out by isColumnShown() and skipped by sortBy().
        m_detailColumns[c].groupIndex = -1;
        m_detailColumnByName.insert(m_detailColumns[c].name, c);
    }
    m_detailOrder.resize(m_detailColumns.size());
    std::iota(m_detailOrder.begin(), m_detailOrder.end(), 0);
    m_detailPreviewColumn = -1;
    // A detail column shows under the master column it names, else under its
    // master twin ("ColTitleSub" under "ColTitle").
    m_detailUnder.assign(size_t(m_columns.size()), -1);
    for (int d = 0; d < m_detailColumns.size(); ++d) {
        QString master = m_detailColumns[d].masterColumn;
        if (master.isEmpty() && m_detailColumns[d].name.endsWith(QLatin1String("Sub")))
            master = m_detailColumns[d].name.chopped(3);
        // An explicit master name that does not exist gives -1 and the detail column stays
        // unmapped. When two detail columns claim the same master column, the first one in the
        // list keeps it.
        const int m = m_columnByName.value(master, -1);
        if (m >= 0 && m_detailUnder[size_t(m)] < 0)
            m_detailUnder[size_t(m)] = d;
    }
}

const QList<GridColumn> &GridModel::columns(GridLevel level) const
{
    return level == GridLevel::Master ? m_columns : m_detailColumns;
}

const GridColumn &GridModel::column(int column, GridLevel level) const
{
    const QList<GridColumn> &list = columns(level);
    return column >= 0 && column < list.size() ? list[column] : kNoColumn;
}

int GridModel::columnIndex(const QString &name, GridLevel level) const
{
    return (level == GridLevel::Master ? m_columnByName : m_detailColumnByName).value(name, -1);
}

int GridModel::detailColumnUnder(int masterColumn) const
{
    if (masterColumn < 0 || size_t(masterColumn) >= m_detailUnder.size())
        return -1;
    return m_detailUnder[size_t(masterColumn)];
}

void GridModel::setColumnVisible(int column, bool visible, GridLevel level)
{
    QList<GridColumn> &list = columnsRef(level);
    if (column < 0 || column >= list.size() || list[column].visible == visible)
        return;
    list[column].visible = visible;
    // Set before markValues(), whose flush then reports both the repaint and the column change.
    // Hiding a column leaves the rows in place, so no rebuild is needed.
    m_columnsDirty = true;
    markValues();
}

void GridModel::setColumnWidth(int column, int width, GridLevel level)
{
    QList<GridColumn> &list = columnsRef(level);
    if (column < 0 || column >= list.size() || width <= 0 || list[column].width == width)
        return;
    list[column].width = width;
    markColumns();
}

void GridModel::setSortOrder(int column, GridSortOrder order, GridLevel level)
{
    QList<GridColumn> &list = columnsRef(level);
    if (column < 0 || column >= list.size() || list[column].sortOrder == order)
        return;
    list[column].sortOrder = order;
    m_columnsDirty = true;
    // A master sort changes the display order itself, while a detail sort just reorders rows
    // inside the blocks. The -1 stands for no particular record, so the exception for a record
    // being loaded does not apply.
    if (level == GridLevel::Master)
        markStructure();
    else
        markDetail(-1);
}

// Makes the column the sole sorted one among the ungrouped columns; grouped columns keep their own
// sort order. The update bracket folds the separate setSortOrder() calls into one rebuild.
void GridModel::sortBy(int column, GridSortOrder order, GridLevel level)
{
    beginUpdate();
    const QList<GridColumn> &list = columns(level);
    for (int c = 0; c < list.size(); ++c) {
        if (c != column && list[c].groupIndex < 0)
            setSortOrder(c, GridSortOrder::None, level);
    }
    setSortOrder(column, order, level);
    endUpdate();
}

// Takes the column out of the list of grouped columns, puts it back at the wanted level and
// renumbers. The level counts without the column itself: with A, B, C grouped, moving C to level 0
// gives C, A, B. A negative level ungroups, and one past the end is clamped to the innermost
// place.
void GridModel::setGroupIndex(int column, int level)
{
    if (column < 0 || column >= m_columns.size())
        return;
    QList<int> grouped = groupedColumns();
    const int before = int(grouped.indexOf(column));
    grouped.removeAll(column);
    if (level >= 0)
        grouped.insert(qMin<qsizetype>(level, grouped.size()), column);
    // Nothing moved, for instance when the innermost column is sent to a level past the end, so
    // the rebuild is spared.
    if (before == grouped.indexOf(column) && (level < 0) == (before < 0))
        return;
    // Renumbering from scratch keeps the levels at 0 to n-1 without gaps after a column has left
    // the middle.
    for (GridColumn &c : m_columns)
        c.groupIndex = -1;
    for (int i = 0; i < grouped.size(); ++i)
        m_columns[grouped[i]].groupIndex = i;
    m_columnsDirty = true;
    markStructure();
}

void GridModel::ungroupAll()
{
    beginUpdate();
    // Taken as a copy first, because setGroupIndex() renumbers the remaining columns on each pass.
    const QList<int> grouped = groupedColumns();
    for (int c : grouped)
        setGroupIndex(c, -1);
    endUpdate();
}

QList<int> GridModel::groupedColumns() const
{
    QList<int> grouped;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].groupIndex >= 0)
            grouped.append(c);
    }
    std::stable_sort(grouped.begin(), grouped.end(),
                     [this](int a, int b) { return m_columns[a].groupIndex < m_columns[b].groupIndex; });
    return grouped;
}

// Turns whatever indexes the columns came with into levels 0 to n-1. Equal indexes are ranked by
// display position, since the list is filled in m_order and the sort is stable: 0, 2, 2 becomes 0,
// 1, 2.
void GridModel::normaliseGroupIndexes()
{
    QList<int> grouped;
    for (int c : std::as_const(m_order)) {
        if (m_columns[c].groupIndex >= 0)
            grouped.append(c);
    }
    std::stable_sort(grouped.begin(), grouped.end(),
                     [this](int a, int b) { return m_columns[a].groupIndex < m_columns[b].groupIndex; });
    for (int i = 0; i < grouped.size(); ++i)
        m_columns[grouped[i]].groupIndex = i;
}

QList<int> GridModel::columnOrder(GridLevel level) const
{
    return level == GridLevel::Master ? m_order : m_detailOrder;
}

void GridModel::setColumnOrder(const QList<int> &order, GridLevel level)
{
    QList<int> &target = level == GridLevel::Master ? m_order : m_detailOrder;
    // Accepts nothing but a permutation of the column numbers, since the order is used unchecked
    // as indexes elsewhere. With three columns, {2, 0, 1} passes, while {0, 0, 2} and {0, 1} are
    // ignored.
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    QList<int> all(target.size());
    std::iota(all.begin(), all.end(), 0);
    if (sorted != all || order == target)
        return;
    target = order;
    if (level == GridLevel::Master)
        normaliseGroupIndexes();
    markColumns();
}

// An unknown name resolves to -1, which turns the preview off. The chosen column then disappears
// from the cells, because isColumnShown() leaves it out.
void GridModel::setPreviewColumn(const QString &name, GridLevel level)
{
    (level == GridLevel::Master ? m_previewColumn : m_detailPreviewColumn) = columnIndex(name, level);
    m_columnsDirty = true;
    markValues();
}

int GridModel::previewColumn(GridLevel level) const
{
    return level == GridLevel::Master ? m_previewColumn : m_detailPreviewColumn;
}

bool GridModel::isColumnShown(int column, GridLevel level) const
{
    const QList<GridColumn> &list = columns(level);
    if (column < 0 || column >= list.size())
        return false;
    // A grouped column's value is in the group row and the preview column's text in the preview,
    // so neither is repeated as a cell.
    return list[column].visible && list[column].groupIndex < 0 && column != previewColumn(level);
}

QList<int> GridModel::shownColumns(GridLevel level) const
{
    QList<int> shown;
    for (int c : columnOrder(level)) {
        if (isColumnShown(c, level))
            shown.append(c);
    }
    return shown;
}

// ---- batching --------------------------------------------------------------

void GridModel::beginUpdate()
{
    // Updates nest. Until the outermost endUpdate(), records and columns change at once but the
    // display order lags behind, so a newly added record has no row yet.
    ++m_updateDepth;
}

void GridModel::endUpdate()
{
    // The depth check makes an unmatched endUpdate() harmless instead of driving the counter below
    // zero and blocking the matching of later pairs.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        flush();
}

void GridModel::markStructure()
{
    m_structureDirty = true;
    flush();
}

void GridModel::markDetail(int record)
{
    // A reset here would invalidate the parent index that fetchMore() is working on. The check
    // compares ids, as record numbers may shift during a load, and 0 means that no load is
    // running.
    if (record >= 0 && m_fetching != 0 && recordId(record) == m_fetching)
        return; // rows of a detail being loaded arrive in one insertion
    m_detailDirty = true;
    flush();
}

void GridModel::markValues()
{
    m_valuesDirty = true;
    flush();
}

void GridModel::markColumns()
{
    m_columnsDirty = true;
    flush();
}

void GridModel::flush()
{
    if (m_updateDepth > 0)
        return;
    const bool rebuildRows = m_structureDirty || m_detailDirty;
    // A reset makes views read everything again, so a separate repaint would be wasted.
    const bool repaint = m_valuesDirty && !rebuildRows;
    const bool columnsChanged = m_columnsDirty;
    const bool dataChangedNow = m_dataChanged;
    // Cleared before the signals go out, so that a slot which changes the model raises fresh flags
    // and they are not wiped afterwards. The two rebuild flags are cleared in rebuild() for the
    // same reason.
    m_valuesDirty = m_columnsDirty = m_dataChanged = false;
    if (rebuildRows)
        rebuild();
    else if (repaint && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnsChanged)
        Q_EMIT columnStateChanged();
    // Follows changed values as well as added or removed records, so the count passed may be the
    // same as before.
    if (dataChangedNow)
        Q_EMIT recordCountChanged(recordCount());
}

// Walks m_order to collect the sorted columns, so the column placed first is the most significant.
// With just details dirty, the master order is kept and only the blocks are reordered.
void GridModel::rebuild()
{
    QList<int> sortColumns;
    for (int c : std::as_const(m_order)) {
        if (m_columns[c].sortOrder != GridSortOrder::None && m_columns[c].groupIndex < 0)
            sortColumns.append(c);
    }
    beginResetModel();
    if (m_structureDirty)
        m_grouping.build(m_records, m_columns, sortColumns);
    for (auto &entry : m_details)
        entry.second.order = detailOrder(entry.second);
    // Cleared before the reset ends, because a view may fetch details in response and fetchMore()
    // gives up its insertion while either flag is set.
    m_structureDirty = m_detailDirty = false;
    endResetModel();
}

// ---- master records --------------------------------------------------------

int GridModel::appendRecord()
{
    const int record = m_records.append();
    // A new record brings a value to every column, so no column's cached ranks can be kept.
    m_grouping.invalidate();
    m_dataChanged = true;
    markStructure();
    return record;
}

int GridModel::appendRecord(QList<QVariant> values)
{
    const int record = m_records.append(std::move(values));
    m_grouping.invalidate();
    m_dataChanged = true;
    markStructure();
    return record;
}

void GridModel::deleteRecords(const QList<int> &records)
{
    bool any = false;
    for (int r : records) {
        if (!m_records.isValid(r))
            continue;
        // Ids can be looked up only while the records still exist, so the detail blocks go before
        // remove(). A record listed twice does no harm, as erasing a missing key does nothing.
        m_details.erase(m_records.id(r));
        any = true;
    }
    if (!any)
        return;
    m_records.remove(records);
    m_grouping.invalidate();
    m_dataChanged = true;
    markStructure();
}

void GridModel::clear()
{
    m_records.clear();
    m_details.clear();
    m_grouping.invalidate();
    m_dataChanged = true;
    markStructure();
}

void GridModel::setValue(int record, int column, const QVariant &value)
{
    if (!m_records.isValid(record) || column < 0 || column >= m_columns.size())
        return;
    m_records.setValue(record, column, value);
    // Ranks are cached by column, so those of the other columns remain usable.
    m_grouping.invalidate(column);
    m_dataChanged = true;
    const GridColumn &col = std::as_const(m_columns)[column];
    // Row order depends on grouped and sorted columns alone; a change in another column costs a
    // repaint instead of a full rebuild.
    if (col.groupIndex >= 0 || col.sortOrder != GridSortOrder::None)
        markStructure();
    else
        markValues();
}

// ---- detail records --------------------------------------------------------

GridModel::DetailBlock *GridModel::block(int record)
{
    // Null covers both an invalid record and one whose block has not been created yet; readers
    // treat the two alike, as having no details. The lookup goes by id, so a block stays with its
    // record when record numbers shift.
    if (!m_records.isValid(record))
        return nullptr;
    auto it = m_details.find(m_records.id(record));
    return it == m_details.end() ? nullptr : &it->second;
}

const GridModel::DetailBlock *GridModel::block(int record) const
{
    if (!m_records.isValid(record))
        return nullptr;
    auto it = m_details.find(m_records.id(record));
    return it == m_details.end() ? nullptr : &it->second;
}

// The record must be valid, because its id becomes the key; callers check this first. A new store
// gets its column count here, before rows are added.
GridModel::DetailBlock &GridModel::ensureBlock(int record)
{
    auto [it, inserted] = m_details.try_emplace(m_records.id(record));
    if (inserted)
        it->second.store.setColumnCount(int(m_detailColumns.size()));
    return it->second;
}

// Returns store row numbers in display order. It starts from 0 to n-1 and sorts stably, so rows
// that tie on the sorted columns, or all rows when nothing is sorted, keep their store order.
std::vector<int> GridModel::detailOrder(const DetailBlock &b) const
{
    std::vector<int> order(size_t(b.store.count()));
    std::iota(order.begin(), order.end(), 0);
    QList<int> sortColumns;
    for (int c : std::as_const(m_detailOrder)) {
        if (m_detailColumns[c].sortOrder != GridSortOrder::None)
            sortColumns.append(c);
    }
    if (!sortColumns.isEmpty()) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b2) {
            for (int c : std::as_const(sortColumns)) {
                const GridColumn &col = m_detailColumns[c];
                const QVariant &va = b.store.value(a, c);
                const QVariant &vb = b.store.value(b2, c);
                const bool ea = col.isEmptyValue(va);
                const bool eb = col.isEmptyValue(vb);
                int cmp = 0;
                // Empty values count as smallest: with a empty and b filled, cmp is 0 - 1 = -1,
                // which puts a first when ascending and last when descending. Two empty values
                // give 0 and leave the decision to the next column.
                if (ea || eb)
                    cmp = int(eb) - int(ea);
                else if (col.kind == GridColumnKind::Text)
                    cmp = m_grouping.compareText(va.toString(), vb.toString());
                else {
                    const double x = GridColumn::numberOf(va);
                    const double y = GridColumn::numberOf(vb);
                    cmp = x < y ? -1 : (x > y ? 1 : 0);
                }
                // Descending tests the opposite sign rather than negating the result, so equal
                // rows still compare as false both ways, as std::stable_sort requires.
                if (cmp != 0)
                    return col.sortOrder == GridSortOrder::Descending ? cmp > 0 : cmp < 0;
            }
            return false;
        });
    }
    return order;
}

int GridModel::detailCount(int record) const
{
    const DetailBlock *b = block(record);
    return b ? b->store.count() : 0;
}

int GridModel::appendDetail(int record)
{
    if (!m_records.isValid(record) || !hasDetailLevel())
        return -1;
    // The loaded flag is left as it is, so adding a row to a record that has not been loaded does
    // not stop a later fetchMore() from running the loader.
    const int detail = ensureBlock(record).store.append();
    markDetail(record);
    return detail;
}

void GridModel::deleteDetails(int record, const QList<int> &details)
{
    DetailBlock *b = block(record);
    if (!b)
        return;
    b->store.remove(details);
    markDetail(record);
}

void GridModel::clearDetails(int record)
{
    DetailBlock *b = block(record);
    // An already empty block needs no rebuild. Clearing leaves the loaded flag set, so the record
    // is not fetched again; setDetailLoaded() with false is the way to ask for that.
    if (!b || b->store.count() == 0)
        return;
    b->store.clear();
    markDetail(record);
}

QVariant GridModel::detailValue(int record, int detail, int column) const
{
    const DetailBlock *b = block(record);
    return b ? b->store.value(detail, column) : QVariant();
}

void GridModel::setDetailValue(int record, int detail, int column, const QVariant &value)
{
    DetailBlock *b = block(record);
    if (!b || !b->store.isValid(detail))
        return;
    b->store.setValue(detail, column, value);
    // Only a sorted column can move the row; an unsorted one is just repainted.
    if (column >= 0 && column < m_detailColumns.size() && m_detailColumns[column].sortOrder != GridSortOrder::None)
        markDetail(record);
    else
        markValues();
}

quint64 GridModel::detailId(int record, int detail) const
{
    const DetailBlock *b = block(record);
    // 0 serves as the id of no row, for a missing block as well as for an invalid detail number.
    return b && b->store.isValid(detail) ? b->store.id(detail) : 0;
}

int GridModel::detailOfId(int record, quint64 id) const
{
    const DetailBlock *b = block(record);
    return b ? b->store.indexOfId(id) : -1;
}

bool GridModel::isDetailLoaded(int record) const
{
    const DetailBlock *b = block(record);
    return b && b->loaded;
}

void GridModel::setDetailLoaded(int record, bool loaded)
{
    if (!m_records.isValid(record) || !hasDetailLevel())
        return;
    DetailBlock &b = ensureBlock(record);
    if (b.loaded == loaded)
        return;
    b.loaded = loaded;
    // Rows are dropped along with the flag, so that the next load fills an empty store instead of
    // appending to the old rows.
    if (!loaded)
        b.store.clear();
    markDetail(record);
}

// ---- texts -----------------------------------------------------------------

QString GridModel::text(GridLevel level, const GridRowRef &row, int column, const QVariant &value) const
{
    const GridColumn &col = this->column(column, level);
    QString result = col.textOf(value);
    // The hook sees the formatted text and may replace it. Previews, group values taken from a
    // record and snapshots come through here too, so they show the same text as the cell.
    if (m_cellTextHook)
        m_cellTextHook(row, column, result);
    return result;
}

// The column is numbered within the row's own level, so a detail row needs a detail column number
// here. Group rows and stale record or detail numbers give an empty text.
QString GridModel::displayText(const GridRowRef &row, int column) const
{
    if (row.kind == GridRowRef::Record) {
        if (!m_records.isValid(row.record) || column < 0 || column >= m_columns.size())
            return QString();
        return text(GridLevel::Master, row, column, m_records.value(row.record, column));
    }
    if (row.kind == GridRowRef::Detail) {
        const DetailBlock *b = block(row.record);
        if (!b || !b->store.isValid(row.detail) || column < 0 || column >= m_detailColumns.size())
            return QString();
        return text(GridLevel::Detail, row, column, b->store.value(row.detail, column));
    }
    return QString();
}

QString GridModel::previewText(const GridRowRef &row) const
{
    const int column = previewColumn(row.level());
    return column < 0 ? QString() : displayText(row, column);
}

QString GridModel::groupValueText(int group) const
{
    const auto &groups = m_grouping.groups();
    if (group < 0 || size_t(group) >= groups.size())
        return QString();
    const GridGroupNode &node = groups[size_t(group)];
    if (node.begin >= node.end)
        return QString();
    // The records of a group share the grouped value, so the first one can stand for the group.
    const int first = m_grouping.recordAt(node.begin);
    const GridColumn &col = column(node.column);
    // Records at 09:00 and 17:00 of one day may share a group, so the full text of the first would
    // misname it. This branch does not pass through the cell text hook.
    if (col.kind == GridColumnKind::DateTime && col.groupByDay)
        return col.groupTextOf(m_records.value(first, node.column));
    return displayText(GridRowRef::ofRecord(first), node.column);
}

QString GridModel::groupText(int group) const
{
    const auto &groups = m_grouping.groups();
    if (group < 0 || size_t(group) >= groups.size())
        return QString();
    // A column without a caption (a hidden key grouped by the view) shows its value alone.
    const QString caption = column(groups[size_t(group)].column).caption;
    return caption.isEmpty() ? groupValueText(group) : caption + QStringLiteral(" : ") + groupValueText(group);
}

QString GridModel::groupRowText(int group) const
{
    const auto &groups = m_grouping.groups();
    if (group < 0 || size_t(group) >= groups.size())
        return QString();
    return groupText(group) + QStringLiteral("  ") + GridTexts::kRecordCount +
           QString::number(groups[size_t(group)].recordCount());
}

GridSnapshotRow GridModel::snapshotRow(int record, const GridSnapshot &shot) const
{
    GridSnapshotRow row;
    row.record = record;
    const GridRowRef ref = GridRowRef::ofRecord(record);
    row.cells.reserve(shot.columns.size());
    for (int c : shot.columns) {
        const QString &twin = m_columns[c].exportTextColumn;
        // A column may name another whose text is exported in its place. A name that matches no
        // column gives -1, and the column's own text is used.
        const int source = twin.isEmpty() ? c : columnIndex(twin);
        row.cells.append(displayText(ref, source >= 0 ? source : c));
    }
    row.preview = previewText(ref);
    return row;
}

// Recurses down to the innermost groups, which alone receive rows; outer groups hold inner groups,
// so no record appears twice. The group number must be valid, and shot is read for its columns.
void GridModel::fillSnapshotGroup(GridSnapshotGroup &out, int group, const GridSnapshot &shot) const
{
    const GridGroupNode &node = m_grouping.groups()[size_t(group)];
    out.columnName = m_columns[node.column].name;
    out.value = groupValueText(group);
    out.text = groupText(group);
    out.rowText = groupRowText(group);
    out.recordCount = node.recordCount();
    if (!node.children.isEmpty()) {
        for (int child : node.children) {
            GridSnapshotGroup inner;
            fillSnapshotGroup(inner, child, shot);
            out.groups.append(std::move(inner));
        }
        return;
    }
    out.rows.reserve(node.recordCount());
    for (int pos = node.begin; pos < node.end; ++pos)
        out.rows.append(snapshotRow(m_grouping.recordAt(pos), shot));
}

GridSnapshot GridModel::snapshot() const
{
    GridSnapshot shot;
    // Filled before the rows, because snapshotRow() takes its cells from this list. Grouped
    // columns are absent from it and appear through their groups instead.
    shot.columns = shownColumns();
    for (int c : std::as_const(shot.columns)) {
        shot.columnNames.append(m_columns[c].name);
        shot.captions.append(m_columns[c].caption);
    }
    if (m_previewColumn >= 0)
        shot.previewColumn = m_columns[m_previewColumn].name;
    if (m_grouping.isGrouped()) {
        for (int g : m_grouping.topGroups()) {
            GridSnapshotGroup group;
            fillSnapshotGroup(group, g, shot);
            shot.groups.append(std::move(group));
        }
    } else {
        shot.rows.reserve(qsizetype(m_grouping.order().size()));
        for (int record : m_grouping.order())
            shot.rows.append(snapshotRow(record, shot));
    }
    return shot;
}

// ---- indexes ---------------------------------------------------------------

int GridModel::rowInParent(int position) const
{
    // Converts a display position into a row under its parent: position 12 in an innermost group
    // covering [10, 15) is row 2. Without grouping, the position is the row.
    const int leaf = m_grouping.leafGroupAt(position);
    return leaf < 0 ? position : position - m_grouping.groups()[size_t(leaf)].begin;
}

GridRowRef GridModel::rowOf(const QModelIndex &index) const
{
    GridRowRef ref;
    // An id from a different model, such as a proxy, would be decoded into a meaningless position.
    if (!index.isValid() || index.model() != this)
        return ref;
    const quintptr value = valueOf(index);
    switch (kindOf(index)) {
    case kGroupKind:
        ref.kind = GridRowRef::Group;
        ref.group = int(value);
        break;
    case kRecordKind:
        // An index kept from before a rebuild may point past a shortened order; it then yields the
        // default reference instead of reading out of bounds.
        if (value < m_grouping.order().size()) {
            ref.kind = GridRowRef::Record;
            ref.record = m_grouping.recordAt(int(value));
        }
        break;
    case kDetailKind: {
        const quintptr position = value >> kDetailRowBits;
        const quintptr row = value & kDetailRowMask;
        if (position < m_grouping.order().size()) {
            const int record = m_grouping.recordAt(int(position));
            const DetailBlock *b = block(record);
            if (b && row < b->order.size()) {
                ref.kind = GridRowRef::Detail;
                ref.record = record;
                // The id holds the row as displayed; order translates it into the store's row
                // number, which is what callers work with.
                ref.detail = b->order[row];
            }
        }
        break;
    }
    default:
        break;
    }
    return ref;
}

// The invalid index for a group of -1 is relied on by parent(): it makes top-level groups, and
// records without grouping, children of the root.
QModelIndex GridModel::groupIndex(int group, int column) const
{
    const auto &groups = m_grouping.groups();
    if (group < 0 || size_t(group) >= groups.size())
        return QModelIndex();
    return createIndex(groups[size_t(group)].row, column, makeId(kGroupKind, quintptr(group)));
}

QModelIndex GridModel::indexOf(const GridRowRef &row, int column) const
{
    switch (row.kind) {
    case GridRowRef::Group:
        return groupIndex(row.group, column);
    case GridRowRef::Record: {
        const int position = m_grouping.positionOf(row.record);
        if (position < 0)
            return QModelIndex();
        return createIndex(rowInParent(position), column, makeId(kRecordKind, quintptr(position)));
    }
    case GridRowRef::Detail: {
        const int position = m_grouping.positionOf(row.record);
        const DetailBlock *b = block(row.record);
        if (position < 0 || !b)
            return QModelIndex();
        // Searches for the display row because the reference holds the store's number. A detail
        // row not yet placed in the order, for example during an update, has no index.
        const auto it = std::find(b->order.begin(), b->order.end(), row.detail);
        if (it == b->order.end())
            return QModelIndex();
        const quintptr detailRow = quintptr(it - b->order.begin());
        return createIndex(int(detailRow), column,
                           makeId(kDetailKind, (quintptr(position) << kDetailRowBits) | detailRow));
    }
    default:
        return QModelIndex();
    }
}

// Takes a master column for both kinds of row and maps it for details, so views can pass the
// index's column directly.
QVariant GridModel::cellValue(const GridRowRef &row, int masterColumn) const
{
    if (row.kind == GridRowRef::Record)
        return m_records.value(row.record, masterColumn);
    if (row.kind == GridRowRef::Detail) {
        const int d = detailColumnUnder(masterColumn);
        return d < 0 ? QVariant() : detailValue(row.record, row.detail, d);
    }
    return QVariant();
}

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const
{
    // The row test against rowCount(parent) also covers stale parents and parents outside column
    // 0, so the lookups below need no bounds checks of their own.
    if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent))
        return QModelIndex();
    if (!parent.isValid()) {
        if (m_grouping.isGrouped())
            return createIndex(row, column, makeId(kGroupKind, quintptr(m_grouping.topGroups()[row])));
        return createIndex(row, column, makeId(kRecordKind, quintptr(row)));
    }
    const quintptr value = valueOf(parent);
    switch (kindOf(parent)) {
    case kGroupKind: {
        const GridGroupNode &node = m_grouping.groups()[value];
        if (!node.children.isEmpty())
            return createIndex(row, column, makeId(kGroupKind, quintptr(node.children[row])));
        return createIndex(row, column, makeId(kRecordKind, quintptr(node.begin + row)));
    }
    case kRecordKind:
        // The parent's value is its display position; it moves into the upper 31 bits to make room
        // for the detail row.
        return createIndex(row, column, makeId(kDetailKind, (value << kDetailRowBits) | quintptr(row)));
    default:
        return QModelIndex();
    }
}

QModelIndex GridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    const quintptr value = valueOf(child);
    switch (kindOf(child)) {
    case kGroupKind: {
        if (value >= m_grouping.groups().size())
            return QModelIndex();
        return groupIndex(m_grouping.groups()[value].parent);
    }
    case kRecordKind:
        return groupIndex(m_grouping.leafGroupAt(int(value)));
    case kDetailKind: {
        const quintptr position = value >> kDetailRowBits;
        // Must produce the same row, column and id as index() did for the master, or the two
        // indexes would not compare equal. Column 0 is used because rowCount() gives children to
        // that column alone.
        return createIndex(rowInParent(int(position)), 0, makeId(kRecordKind, position));
    }
    default:
        return QModelIndex();
    }
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_grouping.isGrouped() ? int(m_grouping.topGroups().size()) : int(m_grouping.order().size());
    if (parent.column() > 0)
        return 0;
    const quintptr value = valueOf(parent);
    switch (kindOf(parent)) {
    case kGroupKind: {
        if (value >= m_grouping.groups().size())
            return 0;
        const GridGroupNode &node = m_grouping.groups()[value];
        return node.children.isEmpty() ? node.recordCount() : int(node.children.size());
    }
    case kRecordKind: {
        if (!hasDetailLevel() || value >= m_grouping.order().size())
            return 0;
        // Counts the displayed order, not the store. Rows that a loader has already stored stay
        // uncounted until fetchMore() announces them.
        const DetailBlock *b = block(m_grouping.recordAt(int(value)));
        return b ? int(b->order.size()) : 0;
    }
    default:
        return 0;
    }
}

int GridModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

bool GridModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rowCount(parent) > 0;
    if (parent.column() > 0)
        return false;
    switch (kindOf(parent)) {
    case kGroupKind:
        return true;
    case kRecordKind: {
        if (!hasDetailLevel())
            return false;
        const GridRowRef ref = rowOf(parent);
        const DetailBlock *b = block(ref.record);
        // A record that has not been loaded claims children so that a view offers to expand it.
        // Once loaded, the claim depends on whether rows were found.
        return !b || !b->loaded || !b->order.empty();
    }
    default:
        return false;
    }
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    if (!parent.isValid() || kindOf(parent) != kRecordKind || !hasDetailLevel())
        return false;
    const DetailBlock *b = block(rowOf(parent).record);
    return !b || !b->loaded;
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const int record = rowOf(parent).record;
    // The loader may add or delete records and so shift the record numbers; the id still finds the
    // right one afterwards.
    const quint64 id = m_records.id(record);
    // Set before the loader runs, so a nested fetch for the same record is refused and a loader
    // that finds nothing is not called again on each expansion.
    ensureBlock(record).loaded = true;
    m_fetching = id;
    if (m_detailLoader)
        m_detailLoader(record);
    m_fetching = 0;
    // The loader may have changed more than this row's detail; then the
    // whole grid is rebuilt and the new rows come with it.
    auto it = m_details.find(id);
    // Both lookups are repeated after the loader, which may have deleted the record or dropped its
    // block.
    const int current = m_records.indexOfId(id);
    if (it == m_details.end() || current < 0 || m_structureDirty || m_detailDirty)
        return;
    DetailBlock &b = it->second;
    std::vector<int> order = detailOrder(b);
    // beginInsertRows() needs a last row that is not before the first, so an empty result must not
    // be announced.
    if (order.empty())
        return;
    const QModelIndex master = indexOfRecord(current);
    beginInsertRows(master, 0, int(order.size()) - 1);
    // rowCount() reads this order, so it has to change between the begin and end calls; a view
    // would otherwise see the count disagree with the announced rows.
    b.order = std::move(order);
    endInsertRows();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const GridRowRef row = rowOf(index);
    if (role == RowKindRole)
        return int(row.kind);
    if (row.kind == GridRowRef::Group) {
        // Group text is given in the first column alone, so a group row does not repeat it across
        // the grid.
        if (role == Qt::DisplayRole && index.column() == 0)
            return groupRowText(row.group);
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    }
    if (!row.isData())
        return QVariant();
    const int c = index.column();
    const bool detail = row.kind == GridRowRef::Detail;
    const int levelColumn = detail ? detailColumnUnder(c) : c;
    // A detail cell stays blank where no detail column lies under the master column or where that
    // column is hidden.
    if (levelColumn < 0 || (detail && !m_detailColumns[levelColumn].visible))
        return QVariant();
    const GridColumn &col = column(levelColumn, row.level());
    switch (role) {
    case Qt::DisplayRole:
        // Text is asked for by the level's own column, while cellValue() below receives the master
        // column and maps it itself.
        return displayText(row, levelColumn);
    case ValueRole:
        return cellValue(row, c);
    case Qt::EditRole:
        return detail ? QVariant() : value(row.record, c);
    case Qt::DecorationRole: {
        const int image = col.imageIndexOf(cellValue(row, c));
        return image < 0 ? QVariant() : QVariant(col.images[image]);
    }
    case Qt::TextAlignmentRole:
        return int(col.alignment);
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() grants editing just to record cells in editable text columns, so past this point the
    // index refers to a master record.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Read before setValue(), which may rebuild the model and leave the index pointing at a
    // different row.
    const int record = rowOf(index).record;
    const int column = index.column();
    // An unchanged value counts as success but emits no valueEdited and causes no rebuild.
    if (this->value(record, column) == value)
        return true;
    setValue(record, column, value);
    Q_EMIT valueEdited(record, column);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (kindOf(index)) {
    case kRecordKind:
        if (m_dragEnabled)
            flags |= Qt::ItemIsDragEnabled;
        // Tells views that they need not ask for children. With a detail level the flag stays off
        // even for records without rows, since these may still be fetched.
        if (!hasDetailLevel())
            flags |= Qt::ItemNeverHasChildren;
        if (index.column() < m_columns.size() && m_columns[index.column()].editable
            && m_columns[index.column()].kind == GridColumnKind::Text)
            flags |= Qt::ItemIsEditable;
        break;
    case kDetailKind:
        flags |= Qt::ItemNeverHasChildren;
        break;
    default:
        break;
    }
    return flags;
}

QStringList GridModel::mimeTypes() const
{
    return {QString::fromLatin1(kRecordsMimeType)};
}

QMimeData *GridModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> records;
    QSet<int> seen;
    for (const QModelIndex &index : indexes) {
        const GridRowRef row = rowOf(index);
        // A selected row supplies one index per cell, so the set keeps its record from being
        // listed repeatedly while the list preserves the order of first appearance. Group and
        // detail rows are passed over.
        if (row.kind == GridRowRef::Record && !seen.contains(row.record)) {
            seen.insert(row.record);
            records.append(row.record);
        }
    }
    // Qt's item views start no drag when they get no data.
    if (records.isEmpty())
        return nullptr;
    // The hook replaces the plain format entirely, so its result is readable by recordsOf() only
    // if it includes the records type.
    if (m_mimeHook)
        return m_mimeHook(records);
    // Written as comma-separated decimal numbers: records 3 and 7 become "3,7".
    QStringList numbers;
    for (int r : std::as_const(records))
        numbers.append(QString::number(r));
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRecordsMimeType), numbers.join(QLatin1Char(',')).toLatin1());
    return mime;
}

// Reads back what mimeData() writes. Parts that are not numbers are skipped, so "3,x,7" gives 3
// and 7, and data without the records type gives an empty list.
QList<int> GridModel::recordsOf(const QMimeData *mime)
{
    QList<int> records;
    if (!mime)
        return records;
    const QByteArray data = mime->data(QString::fromLatin1(kRecordsMimeType));
    for (const QByteArray &part : data.split(',')) {
        bool ok = false;
        const int r = part.toInt(&ok);
        if (ok)
            records.append(r);
    }
    return records;
}
