/*
 * Joins a grid model, a tree view with its own header and a box for grouped columns into one
 * widget and keeps them in step. What the user does in the header or the box goes into the model,
 * whose columnStateChanged signal brings the header into line through syncHeader(). Selection,
 * focus and open rows are held by ids and group keys rather than indexes, so that
 * restoreViewState() can put them back after a model reset. The flags m_syncing, m_restoring and
 * m_fitting mark changes the grid makes itself, so that its own handlers do not take them for the
 * user's.
 */
#include "DataGrid.h"

#include "GridColumnChooser.h"
#include "GridExporter.h"
#include "GridGroupByBox.h"
#include "GridHeaderView.h"
#include "GridItemDelegate.h"
#include "GridLayoutStore.h"
#include "GridTexts.h"
#include "GridTreeView.h"

#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// 2000-12-28 23:58: a date-time whose text is as wide as any.
constexpr double kWidestDateTime = 36888.999;
// The rows whose texts a width fit looks at: enough for the first screens.
constexpr int kFitSampleRecords = 200;

// The width a column needs to show its caption (with captionRoom beside it)
// and the texts of its first records (maxRecords; every one when -1) whole,
// without the indentation of the tree.
int contentWidthOf(const GridModel &model, const QTreeView &tree, const QHeaderView &header, int column,
                   GridLevel level, int maxRecords, int captionRoom)
{
    const GridColumn &col = model.column(column, level);
    const QFontMetrics metrics = tree.fontMetrics();
    int width = header.fontMetrics().horizontalAdvance(col.caption) + captionRoom;
    // The width of these cells does not depend on their values, so no record is read for them.
    switch (col.kind) {
    case GridColumnKind::Image:
    case GridColumnKind::Check:
        // A 16 pixel icon gives 24, the same as the fallback for a view without an icon size.
        return qMax(width, tree.iconSize().isValid() ? tree.iconSize().width() + 8 : 24);
    case GridColumnKind::Progress:
        return qMax(width, metrics.horizontalAdvance(QStringLiteral("100%")) * 2);
    default:
        break;
    }
    // Columns often repeat a few values; each distinct text is measured once.
    QSet<QString> seen;
    const auto measure = [&](const QString &text) {
        if (!seen.contains(text)) {
            seen.insert(text);
            width = qMax(width, metrics.horizontalAdvance(text) + 8);
        }
    };
    // At the detail level the limit counts the master records looked at, not their sub-rows: all
    // sub-rows of those records are measured.
    const int records = maxRecords < 0 ? model.recordCount() : qMin(model.recordCount(), maxRecords);
    for (int r = 0; r < records; ++r) {
        if (level == GridLevel::Master) {
            measure(model.displayText(GridRowRef::ofRecord(r), column));
            continue;
        }
        for (int d = 0; d < model.detailCount(r); ++d)
            measure(model.displayText(GridRowRef::ofDetail(r, d), column));
    }
    return width;
}

// Moves width from the columns wider than they need to those that cut their
// texts, each giving its surplus and each taking what it lacks in proportion,
// as far as the surplus goes; the total stays. The shares are cut off at
// running totals, so that no pixel of the width moved is lost to rounding.
void shareSurplusWidth(std::vector<int> &widths, const std::vector<int> &needed)
{
    // Sums in 64 bits, since they are multiplied with each other below. A column of exactly the
    // needed width adds nothing to either sum.
    qint64 surplus = 0;
    qint64 lack = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] > needed[i])
            surplus += widths[i] - needed[i];
        else
            lack += needed[i] - widths[i];
    }
    // The smaller sum is what can move, so no giver falls below its need and no taker rises above
    // it. Returning at 0 also keeps the divisions below from dividing by zero.
    const qint64 moved = qMin(surplus, lack);
    if (moved <= 0)
        return;
    qint64 surplusSoFar = 0;
    qint64 lackSoFar = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] > needed[i]) {
            const qint64 before = surplusSoFar * moved / surplus;
            surplusSoFar += widths[i] - needed[i];
            widths[i] -= int(surplusSoFar * moved / surplus - before);
        } else {
            // With 10 pixels to move to three columns that lack 10 each, the running totals are 3,
            // 6 and 10, so the columns get 3, 3 and 4. Dividing for each column alone would give 3
            // three times and lose a pixel.
            const qint64 before = lackSoFar * moved / lack;
            lackSoFar += needed[i] - widths[i];
            widths[i] += int(lackSoFar * moved / lack - before);
        }
    }
}

} // namespace

// Makes a StableRef usable as the key of m_selected. stableOf() fills in the fields that belong to
// the kind and leaves the others at their defaults, so the same row hashes alike each time.
size_t qHash(const DataGrid::StableRef &ref, size_t seed)
{
    return qHashMulti(seed, int(ref.kind), ref.record, ref.detail, ref.group);
}

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_tree(new GridTreeView(this, this))
    , m_header(new GridHeaderView(m_tree))
    , m_delegate(new GridItemDelegate(this))
{
    m_tree->setHeader(m_header);
    // Setting the model creates the selection model that the connections below attach to, so it
    // has to come before them. Another setModel() on the view would bring a new selection model
    // without those connections.
    m_tree->setModel(m_model);
    m_tree->setItemDelegate(m_delegate);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setAnimated(false);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Resizes of the viewport arrive in eventFilter(), which fits the columns again.
    m_tree->viewport()->installEventFilter(this);
    m_header->setStretchLastSection(false);

    m_groupBox = new GridGroupByBox(m_model, m_header, this);
    m_groupBox->setVisible(false);
    m_header->setColumnDropSource(m_groupBox);
    // A column may be dragged out of the header while there is a visible box to receive it and the
    // column may be grouped.
    m_header->setDragOutCheck([this](int logical) {
        return m_groupByBoxVisible && m_model->column(logical).groupable;
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_tree, 1);

    connect(m_model, &GridModel::recordCountChanged, this, &DataGrid::recordCountChanged);
    connect(m_model, &GridModel::columnStateChanged, this, &DataGrid::syncHeader);
    // Slots run in the order of their connection: the view, connected by setModel(), has reset
    // itself before restoreViewState() opens and selects rows, and the fit after it finds the tree
    // position already set by syncHeader().
    connect(m_model, &GridModel::modelReset, this, &DataGrid::restoreViewState);
    // New rows may need other widths than the rows before them.
    connect(m_model, &GridModel::modelReset, this, &DataGrid::fitColumnsToWidth);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DataGrid::onSelectionChanged);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) { onExpanded(index, true); });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) { onExpanded(index, false); });
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        const GridRowRef row = m_model->rowOf(index);
        if (row.isData())
            Q_EMIT rowClicked(row);
    });
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const GridRowRef row = m_model->rowOf(index);
        if (row.isData())
            Q_EMIT rowDoubleClicked(row);
    });
    // With m_deleteKeyEnabled the grid deletes by itself; otherwise the key is passed on as a
    // signal and no row is touched.
    connect(m_tree, &GridTreeView::deleteKeyPressed, this, [this] {
        if (m_deleteKeyEnabled)
            deleteSelected();
        else
            Q_EMIT deleteKeyPressed();
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &DataGrid::onViewContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, &DataGrid::onHeaderContextMenu);
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::onSectionClicked);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a section resizes it to 0. Storing that would lose the width the column should
        // have when it is shown again.
        if (!m_syncing && size > 0)
            m_model->setColumnWidth(logical, size);
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        if (m_syncing)
            return;
        // One dragged section shifts all those between its old and new place, so the whole order
        // is read anew from the header.
        QList<int> order;
        for (int visual = 0; visual < m_header->count(); ++visual)
            order.append(m_header->logicalIndex(visual));
        m_model->setColumnOrder(order);
    });
    connect(m_header, &GridHeaderView::columnDroppedHere, this, [this](int column) {
        // A group index of -1 means not grouped: dropping a column from the box on the header
        // ungroups it.
        m_model->setGroupIndex(column, -1);
    });
    connect(m_groupBox, &GridGroupByBox::groupRequested, this, &DataGrid::groupByColumn);
    connect(m_groupBox, &GridGroupByBox::sortToggled, this, [this](int column) {
        // Anything but descending turns to descending, so a column without a sort order is treated
        // as if it were ascending. onSectionClicked() starts such a column with ascending instead.
        const bool descending = m_model->column(column).sortOrder == GridSortOrder::Descending;
        m_model->setSortOrder(column, descending ? GridSortOrder::Ascending : GridSortOrder::Descending);
    });
}

DataGrid::~DataGrid()
{
    // ~QWidget hides and closes before it deletes the children, and the view
    // lays itself out again while it hides: its delegate and rows would call
    // into a grid that is only a QWidget by then, its hooks and view state
    // gone. The parts that call back go now, while the grid is whole, and no
    // longer report to it while they go.
    m_tree->viewport()->removeEventFilter(this);
    disconnect(m_tree->selectionModel(), nullptr, this, nullptr);
    disconnect(m_header, nullptr, this, nullptr);
    disconnect(m_tree, nullptr, this, nullptr);
    // A chooser that is gone already leaves a null pointer here, and deleting null does nothing.
    for (QPointer<GridColumnChooser> &chooser : m_choosers)
        delete chooser.data();
    // The box was given the header, which belongs to the tree, so the box goes before the tree.
    delete m_groupBox;
    delete m_tree;
}

QTreeView *DataGrid::treeView() const
{
    return m_tree;
}

// ---- appearance ------------------------------------------------------------

void DataGrid::setGroupRowHeight(int height)
{
    // Heights below 1 are raised to 1. The view remembers row heights from its last layout, so a
    // repaint would not be enough.
    m_groupRowHeight = qMax(1, height);
    m_tree->doItemsLayout();
}

void DataGrid::setContentTextColor(const QColor &color)
{
    // An invalid colour returns the text to the palette's colour, see rowStyle().
    m_contentTextColor = color;
    m_tree->viewport()->update();
}

void DataGrid::setColumnAutoWidth(bool on)
{
    m_autoWidth = on;
    // Fitted columns fill the viewport, so there is nothing to scroll sideways.
    m_tree->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fitColumnsToWidth();
}

void DataGrid::setGroupByBoxVisible(bool visible)
{
    m_groupByBoxVisible = visible;
    m_groupBox->setVisible(visible);
}

void DataGrid::setEditable(bool on)
{
    m_tree->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                     | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setRowDragEnabled(bool on)
{
    // The model and the view both have to agree to a drag. DragOnly lets rows leave the grid but
    // accepts no drops on it.
    m_model->setDragEnabled(on);
    m_tree->setDragEnabled(on);
    m_tree->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

int DataGrid::dataRowHeight(GridLevel level) const
{
    // With a font 15 pixels high a row takes 21, and 38 when its level has a preview column: 15 +
    // 6 + 17.
    return fontMetrics().height() + 6 + previewHeight(level);
}

int DataGrid::previewHeight(GridLevel level) const
{
    // Whether there is a preview depends on the level as a whole, not on the row: a record with an
    // empty preview text has the same height as the others.
    return m_model->previewColumn(level) >= 0 ? fontMetrics().height() + 2 : 0;
}

GridRowStyle DataGrid::rowStyle(const GridRowRef &row, bool selected) const
{
    // The content colour counts for unselected rows; on the highlight the palette's own text
    // colour is used.
    GridRowStyle style;
    if (selected)
        style.textColor = palette().color(QPalette::HighlightedText);
    else
        style.textColor = m_contentTextColor.isValid() ? m_contentTextColor : palette().color(QPalette::Text);
    // The hook comes last and so may change what was chosen above. Group rows do not reach it.
    if (m_rowStyleHook && row.isData())
        m_rowStyleHook(row, selected, style);
    return style;
}

// ---- view state across rebuilds -------------------------------------------

DataGrid::StableRef DataGrid::stableOf(const GridRowRef &row) const
{
    // Turns a row, whose numbers hold until the next change of the model, into a reference by ids.
    // resolve() goes the other way.
    StableRef ref;
    ref.kind = row.kind;
    switch (row.kind) {
    // Group numbers shift when the records are grouped anew, while the key finds the group again.
    // A number out of range gives a reference of kind None.
    case GridRowRef::Group: {
        const auto &groups = m_model->grouping().groups();
        if (row.group >= 0 && size_t(row.group) < groups.size())
            ref.group = groups[size_t(row.group)].key;
        else
            ref.kind = GridRowRef::None;
        break;
    }
    case GridRowRef::Detail:
        // A detail id is looked up within its record, so both ids are stored.
        ref.detail = m_model->detailId(row.record, row.detail);
        ref.record = m_model->recordId(row.record);
        break;
    case GridRowRef::Record:
        ref.record = m_model->recordId(row.record);
        break;
    default:
        break;
    }
    return ref;
}

GridRowRef DataGrid::resolve(const StableRef &ref) const
{
    // A row that no longer exists comes back as the row made here, with no kind set; callers test
    // for None or for an invalid index.
    GridRowRef row;
    switch (ref.kind) {
    case GridRowRef::Group: {
        const int group = m_model->grouping().groupByKey(ref.group);
        if (group >= 0) {
            row.kind = GridRowRef::Group;
            row.group = group;
        }
        break;
    }
    case GridRowRef::Record: {
        const int record = m_model->recordOfId(ref.record);
        if (record >= 0)
            row = GridRowRef::ofRecord(record);
        break;
    }
    case GridRowRef::Detail: {
        const int record = m_model->recordOfId(ref.record);
        // Without its record a detail cannot be found, so the search ends there with -1.
        const int detail = record >= 0 ? m_model->detailOfId(record, ref.detail) : -1;
        if (detail >= 0)
            row = GridRowRef::ofDetail(record, detail);
        break;
    }
    default:
        break;
    }
    return row;
}

void DataGrid::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // While restoring, the selection is made from m_selected, which must not change under that
    // walk. A reset of the selection model itself sends no signal, so the entries survive it.
    if (m_restoring)
        return;
    // Whole rows are selected, so the index in column 0 stands for the row.
    for (const QItemSelectionRange &range : deselected) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            m_selected.remove(stableOf(m_model->rowOf(m_model->index(r, 0, range.parent()))));
    }
    for (const QItemSelectionRange &range : selected) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const StableRef ref = stableOf(m_model->rowOf(m_model->index(r, 0, range.parent())));
            // The serial records the order in which rows were selected, as selectedRows() returns
            // them. A row already present keeps its first serial.
            if (ref.kind != GridRowRef::None && !m_selected.contains(ref))
                m_selected.insert(ref, ++m_selectionSerial);
        }
    }
    Q_EMIT selectionChanged();
}

void DataGrid::onCurrentChanged(const QModelIndex &current)
{
    if (m_restoring)
        return;
    const GridRowRef row = m_model->rowOf(current);
    m_current = stableOf(row);
    // The place of the record in the displayed order, kept so that restoreViewState() can focus
    // the row that moves up when this one is deleted. Group and detail rows have no such place and
    // get -1.
    m_currentPosition = row.kind == GridRowRef::Record ? m_model->grouping().positionOf(row.record) : -1;
    Q_EMIT focusedRowChanged(row);
}

void DataGrid::onExpanded(const QModelIndex &index, bool expanded)
{
    if (m_restoring)
        return;
    const GridRowRef row = m_model->rowOf(index);
    // Open groups are remembered by key and open records by id, since the view forgets both with
    // its indexes at a reset.
    if (row.kind == GridRowRef::Group) {
        const QString key = stableOf(row).group;
        if (expanded)
            m_expandedGroups.insert(key);
        else
            m_expandedGroups.remove(key);
    } else if (row.kind == GridRowRef::Record) {
        const quint64 id = m_model->recordId(row.record);
        if (expanded)
            m_expandedRecords.insert(id);
        else
            m_expandedRecords.remove(id);
        // The tree fetches when it lays the row out; an expansion made before
        // that (by code, or before the grid is shown) loads at once.
        if (expanded && m_model->canFetchMore(index))
            m_model->fetchMore(index);
    }
}

void DataGrid::applySelection(const QList<QModelIndex> &indexes, bool clear)
{
    // Neighbouring rows under one parent become one range, so that a
    // selection of many rows stays a few ranges.
    QList<QModelIndex> sorted = indexes;
    // The sort has to bring rows of one parent together in ascending order; which parent comes
    // first does not matter.
    std::sort(sorted.begin(), sorted.end(), [](const QModelIndex &a, const QModelIndex &b) {
        const quintptr pa = a.parent().internalId();
        const quintptr pb = b.parent().internalId();
        return pa != pb ? pa < pb : a.row() < b.row();
    });
    QItemSelection selection;
    const int lastColumn = m_model->columnCount() - 1;
    for (qsizetype i = 0; i < sorted.size();) {
        const QModelIndex parent = sorted[i].parent();
        qsizetype j = i + 1;
        // Allowing the same row again as well as the next one absorbs duplicates: rows 3, 4, 4, 5
        // and 9 become the ranges 3 to 5 and 9 to 9.
        while (j < sorted.size() && sorted[j].parent() == parent && sorted[j].row() <= sorted[j - 1].row() + 1)
            ++j;
        selection.append(QItemSelectionRange(m_model->index(sorted[i].row(), 0, parent),
                                             m_model->index(sorted[j - 1].row(), lastColumn, parent)));
        i = j;
    }
    // Clearing in the same call makes one selection change out of two. With no indexes and clear
    // set, the selection simply ends up empty.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (clear)
        flags |= QItemSelectionModel::Clear;
    m_tree->selectionModel()->select(selection, flags);
}

void DataGrid::restoreViewState()
{
    // Set until the focus is back in place: the view reports each row opened, selected or focused
    // below, and those reports would otherwise overwrite the state being restored.
    m_restoring = true;
    const bool grouped = m_model->grouping().isGrouped();
    m_tree->setRootIsDecorated(grouped || m_model->hasDetailLevel());
    // With uniform heights the view measures a single row for all. Group rows have a height of
    // their own and sub-rows may have another, so this holds for a flat list alone.
    m_tree->setUniformRowHeights(!grouped && !m_model->hasDetailLevel());
    m_tree->deferLayout();

    // Keys without a group are dropped, so a group that returns in a later rebuild starts closed.
    // expand() cannot change the set during this walk, because onExpanded() returns at once while
    // m_restoring is set.
    for (auto it = m_expandedGroups.begin(); it != m_expandedGroups.end();) {
        const int group = m_model->grouping().groupByKey(*it);
        if (group < 0) {
            it = m_expandedGroups.erase(it);
            continue;
        }
        m_tree->expand(m_model->groupIndex(group));
        ++it;
    }
    for (auto it = m_expandedRecords.begin(); it != m_expandedRecords.end();) {
        const int record = m_model->recordOfId(*it);
        if (record < 0) {
            it = m_expandedRecords.erase(it);
            continue;
        }
        m_tree->expand(m_model->indexOfRecord(record));
        ++it;
    }

    QList<QModelIndex> indexes;
    // Rows that are gone leave the selection for good; the others keep their serials and with them
    // their order.
    for (auto it = m_selected.begin(); it != m_selected.end();) {
        const QModelIndex index = m_model->indexOf(resolve(it.key()));
        if (!index.isValid()) {
            it = m_selected.erase(it);
            continue;
        }
        indexes.append(index);
        ++it;
    }
    applySelection(indexes, true);

    QModelIndex current = m_model->indexOf(resolve(m_current));
    if (!current.isValid() && m_current.kind == GridRowRef::Record && m_currentPosition >= 0 &&
        m_model->recordCount() > 0) {
        // The focused row went: the row now in its place takes the focus.
        const int position = qMin(m_currentPosition, int(m_model->grouping().order().size()) - 1);
        if (position >= 0) {
            current = m_model->indexOfRecord(m_model->grouping().recordAt(position));
            openParents(current);
            // The selection follows the focus if all selected rows are gone, so there is a
            // selected row again after a deletion. Selected rows that remain are left as they are.
            if (m_selected.isEmpty()) {
                m_selected.insert(stableOf(m_model->rowOf(current)), ++m_selectionSerial);
                applySelection({current}, true);
            }
        }
    }
    // NoUpdate moves the focus without touching the selection applied above.
    m_tree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    const GridRowRef focused = m_model->rowOf(current);
    // onCurrentChanged() ignored the move, so the reference and the position are recorded here.
    m_current = stableOf(focused);
    m_currentPosition = focused.kind == GridRowRef::Record ? m_model->grouping().positionOf(focused.record) : -1;
    m_restoring = false;
    syncHeader();
}

// ---- selection and focus ---------------------------------------------------

QList<GridRowRef> DataGrid::selectedRows() const
{
    // The hash has no order of its own; sorting by serial returns the rows in the order they were
    // selected, not in that of the screen. deleteSelected() sorts them by position itself.
    QList<std::pair<quint64, StableRef>> entries;
    entries.reserve(m_selected.size());
    for (auto it = m_selected.begin(); it != m_selected.end(); ++it)
        entries.append({it.value(), it.key()});
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<GridRowRef> rows;
    rows.reserve(entries.size());
    for (const auto &entry : std::as_const(entries)) {
        // Row numbers are worked out at the time of the call. An entry whose row is gone is passed
        // over but stays in m_selected until the next restore.
        const GridRowRef row = resolve(entry.second);
        if (row.kind != GridRowRef::None)
            rows.append(row);
    }
    return rows;
}

QList<int> DataGrid::selectedRecords() const
{
    QList<int> records;
    for (const GridRowRef &row : selectedRows()) {
        if (row.kind == GridRowRef::Record)
            records.append(row.record);
    }
    return records;
}

QList<GridRowRef> DataGrid::selectedDetailRows() const
{
    // Sub-rows count if they belong to the record of the focused sub-row. With the focus on a
    // record or group the list is empty, even if sub-rows are selected.
    const GridRowRef focused = focusedRow();
    QList<GridRowRef> rows;
    if (focused.kind != GridRowRef::Detail)
        return rows;
    for (const GridRowRef &row : selectedRows()) {
        if (row.kind == GridRowRef::Detail && row.record == focused.record)
            rows.append(row);
    }
    return rows;
}

GridRowRef DataGrid::focusedRow() const
{
    // Resolved at each call, so the answer follows the row when sorting or grouping moves it; the
    // result is a row of kind None once the row is gone.
    return resolve(m_current);
}

int DataGrid::focusedRecord() const
{
    const GridRowRef row = focusedRow();
    return row.kind == GridRowRef::Record ? row.record : -1;
}

void DataGrid::openParents(const QModelIndex &index)
{
    // Collected from the inside out and put in front, so that the outermost parent is opened
    // first.
    QList<QModelIndex> parents;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        parents.prepend(p);
    for (const QModelIndex &p : std::as_const(parents))
        m_tree->expand(p);
}

void DataGrid::setFocusedRow(const GridRowRef &row)
{
    const QModelIndex index = m_model->indexOf(row);
    // A row that is named but not found leaves the focus where it is. Passing a row of kind None
    // is the way to clear focus and selection.
    if (!index.isValid()) {
        // No row at all: nothing is focused any more.
        if (row.kind == GridRowRef::None)
            m_tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    // The parents have to be open before scrollTo(), since a row inside a closed one has no place
    // on the screen.
    openParents(index);
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tree->scrollTo(index);
}

void DataGrid::selectRows(const QList<GridRowRef> &rows)
{
    // Replaces the selection; rows that do not exist are skipped. The focus stays where it is and
    // closed parents are not opened.
    QList<QModelIndex> indexes;
    for (const GridRowRef &row : rows) {
        const QModelIndex index = m_model->indexOf(row);
        if (index.isValid())
            indexes.append(index);
    }
    applySelection(indexes, true);
}

void DataGrid::clearSelection()
{
    // The focused row remains, so deleteSelected() would still act on it afterwards.
    m_tree->selectionModel()->clearSelection();
}

// ---- groups ----------------------------------------------------------------

void DataGrid::expandAllGroups()
{
    m_tree->deferLayout();
    // Opens groups of all levels, but not the sub-rows of records. onExpanded() notes each group,
    // so they are open again after a rebuild.
    const auto &groups = m_model->grouping().groups();
    for (size_t g = 0; g < groups.size(); ++g)
        m_tree->expand(m_model->groupIndex(int(g)));
}

void DataGrid::collapseAll()
{
    // Emptied directly, so that a later rebuild opens nothing again, however the view reports the
    // closing.
    m_expandedGroups.clear();
    m_expandedRecords.clear();
    m_tree->collapseAll();
}

void DataGrid::setExpanded(const GridRowRef &row, bool expanded)
{
    const QModelIndex index = m_model->indexOf(row);
    if (!index.isValid())
        return;
    // Opening a row opens its parents too, so that the result can be seen; closing it leaves them
    // alone.
    if (expanded)
        openParents(index);
    m_tree->setExpanded(index, expanded);
}

bool DataGrid::isExpanded(const GridRowRef &row) const
{
    const QModelIndex index = m_model->indexOf(row);
    return index.isValid() && m_tree->isExpanded(index);
}

// ---- header ----------------------------------------------------------------

void DataGrid::syncHeader()
{
    // During a change of columns the header may not have caught up with the model, and its
    // sections would not match the numbers used below. restoreViewState() calls again after a
    // reset.
    if (m_header->count() != m_model->columnCount())
        return;
    // The moves and resizes below send the same signals as the user's; the flag keeps them from
    // being written back into the model.
    m_syncing = true;
    const QList<int> order = m_model->columnOrder();
    // Filled from the left: the places before visual are final, and a move shifts sections to the
    // right of them at most. For the order 2, 0, 1 over sections 0, 1, 2, moving section 2 to the
    // front is enough.
    for (int visual = 0; visual < order.size(); ++visual) {
        const int from = m_header->visualIndex(order[visual]);
        if (from != visual)
            m_header->moveSection(from, visual);
    }
    int sortColumn = -1;
    GridSortOrder sortOrder = GridSortOrder::None;
    for (int c : order) {
        const GridColumn &column = m_model->column(c);
        // Shown or hidden before its size is compared, since a hidden section reports the size 0.
        m_header->setSectionHidden(c, !m_model->isColumnShown(c));
        if (m_header->sectionSize(c) != column.width && m_model->isColumnShown(c))
            m_header->resizeSection(c, column.width);
        // The header has one sort arrow. It goes to the first sorted column in display order that
        // is not grouped; without one, column -1 removes the arrow.
        if (sortColumn < 0 && column.groupIndex < 0 && column.sortOrder != GridSortOrder::None) {
            sortColumn = c;
            sortOrder = column.sortOrder;
        }
    }
    m_header->setSortIndicator(sortColumn,
                               sortOrder == GridSortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The indentation of group levels and sub-rows goes into the first shown
    // column; the columns a view never shows (its keys) come first.
    const QList<int> shown = m_model->shownColumns();
    if (!shown.isEmpty() && m_tree->treePosition() != shown.first())
        m_tree->setTreePosition(shown.first());
    m_syncing = false;
    m_groupBox->refresh();
    // The fit changes widths in the model, which may lead back here; m_fitting stops a second fit
    // inside the first.
    if (m_autoWidth)
        fitColumnsToWidth();
}

int DataGrid::minimumFitWidth(int column) const
{
    const GridColumn &col = m_model->column(column);
    // The floor for columns without special needs, so that none disappears and its edge can still
    // be grabbed.
    int minimum = 8;
    if (col.isDateKind()) {
        // A date cut short ("2026-12-12 0…") reads as another time, so the
        // sharing of the width never squeezes one below its whole text.
        const QString widest = col.textOf(QVariant(kWidestDateTime));
        minimum = m_tree->fontMetrics().horizontalAdvance(widest) + 2 * m_tree->fontMetrics().averageCharWidth() + 8;
    } else if (column == m_tree->treePosition() && (col.kind == GridColumnKind::Image || col.kind == GridColumnKind::Check)) {
        minimum = m_tree->iconSize().isValid() ? m_tree->iconSize().width() + 8 : 24;
    }
    // The first shown column also holds the indentation of the deepest rows.
    if (column == m_tree->treePosition())
        minimum += treeIndentation();
    return minimum;
}

int DataGrid::treeIndentation() const
{
    // With an indentation of 20, two group levels and sub-rows this gives 20 * (2 + 1 + 1) = 80.
    // The extra step is the one for the root's expander, which restoreViewState() turns on under
    // the same condition.
    const int groupLevels = int(m_model->groupedColumns().size());
    if (groupLevels == 0 && !m_model->hasDetailLevel())
        return 0;
    return m_tree->indentation() * (groupLevels + (m_model->hasDetailLevel() ? 1 : 0) + 1);
}

void DataGrid::fitColumnsToWidth()
{
    // Returns when called from inside its own update of the model.
    if (!m_autoWidth || m_fitting)
        return;
    const QList<int> shown = m_model->shownColumns();
    // The viewport leaves out a vertical scroll bar, so the columns do not run beneath it.
    const int available = m_tree->viewport()->width();
    if (shown.isEmpty() || available <= 0)
        return;
    // Each column takes its share of the width by its present width; a
    // column whose share falls below its minimum keeps the minimum and the
    // others share what is left.
    const qsizetype n = shown.size();
    std::vector<int> widths(size_t(n), 0);
    std::vector<bool> atMinimum(size_t(n), false);
    int freeWidth = available;
    qint64 freeTotal = 0;
    int minimumTotal = 0;
    for (int c : shown) {
        freeTotal += m_model->column(c).width;
        minimumTotal += minimumFitWidth(c);
    }
    // Too narrow to hold every column at its minimum (a view not laid out
    // yet): fitting now would squeeze the widths out of their proportions
    // for good, so they stay until there is room.
    if (freeTotal <= 0 || available < minimumTotal)
        return;
    // Say 300 pixels are shared by widths of 100, 100 and 400, and the first column needs 80. Its
    // share is 100 * 300 / 600 = 50, so it is held at 80, leaving 220 pixels for a total of 500:
    // the others get 44 and 176. Holding one column shrinks the shares of the rest, so passes
    // repeat until none falls below its minimum. Each repeated pass has held at least one more
    // column, so the loop ends.
    for (bool again = true; again && freeTotal > 0;) {
        again = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (atMinimum[size_t(i)])
                continue;
            const int base = m_model->column(shown[i]).width;
            const int minimum = minimumFitWidth(shown[i]);
            if (qint64(base) * freeWidth / freeTotal < minimum) {
                atMinimum[size_t(i)] = true;
                widths[size_t(i)] = minimum;
                freeWidth -= minimum;
                freeTotal -= base;
                again = true;
            }
        }
    }
    // The last column not held at its minimum takes the remainder, so that rounding leaves no gap:
    // three equal columns in 200 pixels get 66, 66 and 68.
    qsizetype last = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (!atMinimum[size_t(i)])
            last = i;
    }
    int used = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (atMinimum[size_t(i)])
            continue;
        const int share = i == last ? freeWidth - used
                                    : int(qint64(m_model->column(shown[i]).width) * freeWidth / freeTotal);
        widths[size_t(i)] = qMax(8, share);
        used += widths[size_t(i)];
    }
    // A column that would cut its texts takes what the others leave free;
    // only on the screen, where texts are cut (a view not shown yet keeps
    // the shares it was given).
    if (m_tree->isVisible()) {
        std::vector<int> needed(size_t(n), 0);
        // The need includes the minimum, so a date column gives away no more than what exceeds its
        // whole text. Looking at a sample of the records keeps the fit quick while the window is
        // being resized.
        for (qsizetype i = 0; i < n; ++i) {
            const int c = shown[i];
            const int indentation = c == m_tree->treePosition() ? treeIndentation() : 0;
            // The caption with the section's padding; the sort arrow shows on
            // one column at most.
            const int caption = contentWidthOf(*m_model, *m_tree, *m_header, c, GridLevel::Master, kFitSampleRecords,
                                               m_header->fontMetrics().averageCharWidth() + 8);
            needed[size_t(i)] = qMax(minimumFitWidth(c), caption + indentation);
        }
        shareSurplusWidth(widths, needed);
    }
    // The fitted widths become the present widths of the next fit. Widths that already fill the
    // view get themselves back as shares, so the fit settles, and the model is not disturbed for
    // nothing.
    bool same = true;
    for (qsizetype i = 0; i < n && same; ++i)
        same = widths[size_t(i)] == m_model->column(shown[i]).width;
    if (same)
        return;
    // The flag stays set past endUpdate(), so that a signal sent when the update closes does not
    // start another fit.
    m_fitting = true;
    m_model->beginUpdate();
    for (qsizetype i = 0; i < n; ++i)
        m_model->setColumnWidth(shown[i], widths[size_t(i)]);
    m_model->endUpdate();
    m_fitting = false;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is watched rather than the grid, because it also changes its width when the
    // vertical scroll bar comes or goes.
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize)
        fitColumnsToWidth();
    return QWidget::eventFilter(watched, event);
}

void DataGrid::onSectionClicked(int logical)
{
    const GridColumn &column = m_model->column(logical);
    // An unsorted column starts ascending, and further clicks alternate between the two orders.
    const GridSortOrder order =
        column.sortOrder == GridSortOrder::Ascending ? GridSortOrder::Descending : GridSortOrder::Ascending;
    m_model->sortBy(logical, order);
}

void DataGrid::groupByColumn(int column)
{
    // The number of grouped columns is the next free index, so the column becomes the innermost
    // level: with one column grouped it gets index 1. The groups are then opened, so that the
    // records stay in sight.
    m_model->setGroupIndex(column, int(m_model->groupedColumns().size()));
    expandAllGroups();
}

void DataGrid::bestFit(int column, GridLevel level)
{
    if (m_model->column(column, level).name.isEmpty())
        return;
    // Room for the sort arrow and the section's padding.
    int width = contentWidthOf(*m_model, *m_tree, *m_header, column, level, -1, 2 * m_header->fontMetrics().height());
    // The first shown column also holds the indentation of the rows.
    if (level == GridLevel::Master && column == m_tree->treePosition())
        width += treeIndentation();
    // Measured over all records, unlike the sample of fitColumnsToWidth(), so on a long list this
    // takes longer.
    m_model->setColumnWidth(column, width, level);
}

void DataGrid::bestFitAll(GridLevel level)
{
    // One update around all columns, so that the grid is not brought up to date after each. At the
    // master level hidden columns keep their widths; at the detail level all columns are fitted.
    m_model->beginUpdate();
    for (int c = 0; c < m_model->levelColumnCount(level); ++c) {
        if (level == GridLevel::Detail || m_model->isColumnShown(c))
            bestFit(c, level);
    }
    m_model->endUpdate();
}

GridColumnChooser *DataGrid::columnChooser(GridLevel level) const
{
    return m_choosers[level == GridLevel::Master ? 0 : 1];
}

void DataGrid::showColumnChooser(GridLevel level)
{
    // A reference into the array, so that a new chooser is remembered. The pointer turns null when
    // a chooser is destroyed, and the next call then makes another; one that was merely closed is
    // shown again.
    QPointer<GridColumnChooser> &chooser = m_choosers[level == GridLevel::Master ? 0 : 1];
    if (!chooser)
        chooser = new GridColumnChooser(m_model, level, this);
    chooser->show();
    chooser->raise();
}

void DataGrid::setMenuNames(const QString &headerMenu, const QString &groupRowMenu)
{
    // These become the object names of menus created from now on; a menu that is already open
    // keeps its name.
    m_headerMenuName = headerMenu;
    m_groupRowMenuName = groupRowMenu;
}

QMenu *DataGrid::createHeaderMenu(int column, GridLevel level, QWidget *parent)
{
    // The menu belongs to parent, but parent may live long, so onHeaderContextMenu() deletes it
    // after use.
    auto *menu = new QMenu(parent);
    menu->setObjectName(m_headerMenuName);
    const GridColumn &col = m_model->column(column, level);
    const bool grouped = col.groupIndex >= 0;
    const struct
    {
        QString text;
        GridSortOrder order;
    } sorts[] = {{GridTexts::kSortAscending, GridSortOrder::Ascending},
                 {GridTexts::kSortDescending, GridSortOrder::Descending},
                 {GridTexts::kSortNone, GridSortOrder::None}};
    // The order the column already has is disabled, which also shows the user the present state.
    for (const auto &sort : sorts) {
        QAction *action = menu->addAction(sort.text);
        // The detail level's menu leaves every item enabled.
        action->setEnabled(level == GridLevel::Detail || col.sortOrder != sort.order);
        // The order is copied into the handler, because the loop's array is gone by the time an
        // item is chosen.
        connect(action, &QAction::triggered, this,
                [this, column, level, order = sort.order] { m_model->setSortOrder(column, order, level); });
    }
    menu->addSeparator();
    // Grouping exists for master columns alone, so a detail column's menu goes straight on to the
    // column items.
    if (level == GridLevel::Master && m_headerGroupingItems) {
        QAction *group = menu->addAction(GridTexts::kGroupByColumn);
        group->setCheckable(true);
        group->setChecked(grouped);
        group->setEnabled(col.groupable);
        // Acts on the state the menu was built with, not on the new check mark. Ungrouping changes
        // the remaining groups, so they are opened again.
        connect(group, &QAction::triggered, this, [this, column, grouped] {
            if (grouped) {
                m_model->setGroupIndex(column, -1);
                expandAllGroups();
            } else {
                groupByColumn(column);
            }
        });
        QAction *box = menu->addAction(GridTexts::kGroupByBox);
        box->setCheckable(true);
        box->setChecked(m_groupByBoxVisible);
        connect(box, &QAction::triggered, this, [this](bool on) { setGroupByBoxVisible(on); });
        menu->addSeparator();
    }
    if (!m_headerColumnItems)
        return menu;
    connect(menu->addAction(GridTexts::kHideColumn), &QAction::triggered, this,
            [this, column, level] { m_model->setColumnVisible(column, false, level); });
    connect(menu->addAction(GridTexts::kColumnChooser), &QAction::triggered, this,
            [this, level] { showColumnChooser(level); });
    menu->addSeparator();
    QAction *fit = menu->addAction(GridTexts::kBestFit);
    fit->setEnabled(!grouped);
    connect(fit, &QAction::triggered, this, [this, column, level] { bestFit(column, level); });
    QAction *fitAll = menu->addAction(GridTexts::kBestFitAll);
    fitAll->setEnabled(!grouped);
    connect(fitAll, &QAction::triggered, this, [this, level] { bestFitAll(level); });
    return menu;
}

QMenu *DataGrid::createGroupRowMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(m_groupRowMenuName);
    connect(menu->addAction(GridTexts::kExpandAll), &QAction::triggered, this, &DataGrid::expandAllGroups);
    connect(menu->addAction(GridTexts::kCollapseAll), &QAction::triggered, this, &DataGrid::collapseAll);
    return menu;
}

void DataGrid::onHeaderContextMenu(const QPoint &pos)
{
    // Past the last section there is no column, and no menu appears.
    const int logical = m_header->logicalIndexAt(pos);
    if (logical < 0)
        return;
    // While a detail row has the focus the header stands for its columns.
    GridLevel level = GridLevel::Master;
    int column = logical;
    // The section clicked is a master column; detailColumnUnder() gives the detail column at that
    // place. Where there is none the menu is that of the master column.
    if (focusedLevel() == GridLevel::Detail && m_model->detailColumnUnder(logical) >= 0) {
        level = GridLevel::Detail;
        column = m_model->detailColumnUnder(logical);
    }
    QMenu *menu = createHeaderMenu(column, level, this);
    // exec() returns after the chosen action has run, so the menu can go right away.
    menu->exec(m_header->mapToGlobal(pos));
    delete menu;
}

void DataGrid::onViewContextMenu(const QPoint &pos)
{
    const QModelIndex index = m_tree->indexAt(pos);
    const GridRowRef row = m_model->rowOf(index);
    const QPoint global = m_tree->viewport()->mapToGlobal(pos);
    // Group rows are served by the grid's own menu and send no signal.
    if (row.kind == GridRowRef::Group) {
        QMenu *menu = createGroupRowMenu(this);
        menu->exec(global);
        delete menu;
        return;
    }
    // A right click on an unselected row selects it alone. On a selected row it moves the focus
    // and keeps the selection, so that a menu can act on several rows. Both happen before the
    // signal, so its receivers read the new state.
    if (index.isValid() && !m_tree->selectionModel()->isSelected(index))
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (index.isValid())
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Also sent for a click below the last row, in which case row is not a data row.
    Q_EMIT rowContextMenuRequested(row, global);
}

// ---- deletion --------------------------------------------------------------

void DataGrid::setConfirmDelete(bool ask, GridLevel level)
{
    m_confirmDelete[level == GridLevel::Master ? 0 : 1] = ask;
}

namespace {

GridQuestionHook &defaultHook()
{
    // Created at first use, so a hook can be set even while other static objects are still being
    // initialised. All grids share it.
    static GridQuestionHook hook;
    return hook;
}

} // namespace

GridQuestionHook DataGrid::setDefaultQuestionHook(GridQuestionHook hook)
{
    // Returns the former hook, so that a caller replacing it for a while can put it back.
    return std::exchange(defaultHook(), std::move(hook));
}

const GridQuestionHook &DataGrid::defaultQuestionHook()
{
    return defaultHook();
}

bool DataGrid::ask(const QString &text)
{
    // The grid's own hook comes before the shared one, and the message box appears if neither is
    // set. A hook's answer is final.
    if (m_questionHook)
        return m_questionHook(this, GridTexts::kQuestionCaption, text);
    if (const GridQuestionHook &hook = defaultHook())
        return hook(this, GridTexts::kQuestionCaption, text);
    return QMessageBox::question(this, GridTexts::kQuestionCaption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

int DataGrid::deleteSelected()
{
    // The focused row decides the level: with the focus on a sub-row, selected records are left
    // alone, and the other way round.
    const GridLevel level = focusedLevel();
    QList<GridRowRef> rows = level == GridLevel::Detail ? selectedDetailRows() : QList<GridRowRef>();
    if (level == GridLevel::Master) {
        for (int record : selectedRecords())
            rows.append(GridRowRef::ofRecord(record));
    }
    if (rows.isEmpty()) {
        // Only the focused row: delete that.
        const GridRowRef focused = focusedRow();
        if (!focused.isData())
            return 0;
        rows.append(focused);
    }
    if (m_confirmDelete[level == GridLevel::Master ? 0 : 1] && !ask(GridTexts::kDeleteQuestion))
        return 0;

    // The rows arrive in the order they were selected; the hook below should see them from top to
    // bottom, sub-rows by their number within the record.
    std::sort(rows.begin(), rows.end(), [this](const GridRowRef &a, const GridRowRef &b) {
        const int pa = m_model->grouping().positionOf(a.record);
        const int pb = m_model->grouping().positionOf(b.record);
        return pa != pb ? pa < pb : a.detail < b.detail;
    });
    // Ids, since a hook may change the rows while it runs.
    QList<StableRef> doomed;
    for (const GridRowRef &row : std::as_const(rows)) {
        const StableRef ref = stableOf(row);
        // The hook may already have removed a row that comes later in the list; such a row is
        // passed over instead of being offered.
        const GridRowRef current = resolve(ref);
        if (current.kind == GridRowRef::None)
            continue;
        if (!m_beforeDeleteHook || m_beforeDeleteHook(current))
            doomed.append(ref);
    }
    // One removal per level: deleting row by row would move the rest of the
    // rows once for every row.
    QList<int> records;
    QHash<int, QList<int>> details;
    // Resolved once more after the last hook has run, since the row numbers may have shifted
    // since.
    for (const StableRef &ref : std::as_const(doomed)) {
        const GridRowRef row = resolve(ref);
        if (row.kind == GridRowRef::Record)
            records.append(row.record);
        else if (row.kind == GridRowRef::Detail)
            details[row.record].append(row.detail);
    }
    m_model->beginUpdate();
    // Sub-rows go before records, because they are addressed by record numbers, which removing
    // records would shift.
    for (auto it = details.cbegin(); it != details.cend(); ++it)
        m_model->deleteDetails(it.key(), it.value());
    m_model->deleteRecords(records);
    m_model->endUpdate();
    // Counts the rows handed to the model for removal; rows refused by the hook are not among
    // them, so 0 can mean that all were refused.
    qsizetype removed = records.size();
    for (const QList<int> &rows : std::as_const(details))
        removed += rows.size();
    return int(removed);
}

// ---- layout ----------------------------------------------------------------

void DataGrid::loadLevel(const GridLayoutStore &store, const QString &prefix, GridLevel level)
{
    // The order as it was before loading; it supplies the default position of columns without a
    // stored one.
    const QList<int> order = m_model->columnOrder(level);
    QList<std::pair<int, int>> positions; // stored Index, column
    QList<std::pair<int, int>> groups;    // stored GroupIndex, column
    for (int position = 0; position < order.size(); ++position) {
        const int c = order[position];
        // A copy, because the setters below change the column, while the defaults should be its
        // values from before. A missing entry thus leaves its setting as it is.
        const GridColumn column = m_model->column(c, level);
        const QString section = prefix + column.name;
        if (column.customizable)
            m_model->setColumnVisible(c, store.readBool(section, QStringLiteral("Visible"), column.visible), level);
        const int width = store.readInteger(section, QStringLiteral("Width"), column.width);
        // A stored width of 0 or less is ignored, as such a column could not be seen or grabbed.
        if (width > 0)
            m_model->setColumnWidth(c, width, level);
        const int sort = store.readInteger(section, QStringLiteral("SortOrder"), int(column.sortOrder));
        // Checked before the cast, so that a number outside the enumeration does not reach the
        // model.
        if (sort >= 0 && sort <= 2)
            m_model->setSortOrder(c, GridSortOrder(sort), level);
        if (level == GridLevel::Master) {
            const int group = store.readInteger(section, QStringLiteral("GroupIndex"), column.groupIndex);
            if (group >= 0)
                groups.append({group, c});
        }
        positions.append({store.readInteger(section, QStringLiteral("Index"), position), c});
    }
    // With A stored at 1, B at 0 and C, third so far, not stored, the order becomes B, A, C. Equal
    // positions keep their present order, so a column added since the layout was saved stays near
    // its usual place.
    std::stable_sort(positions.begin(), positions.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<int> newOrder;
    for (const auto &p : std::as_const(positions))
        newOrder.append(p.second);
    m_model->setColumnOrder(newOrder, level);
    if (level == GridLevel::Master) {
        std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // Cleared first, then rebuilt from the outermost level inwards. The indexes are counted
        // anew, so stored values 0 and 2 become 0 and 1 without a gap.
        m_model->ungroupAll();
        for (int i = 0; i < groups.size(); ++i)
            m_model->setGroupIndex(groups[i].second, i);
    }
}

void DataGrid::loadLayout(const GridLayoutStore &store, const QString &prefix)
{
    // All changes of both levels are made in one update, so the rows need not be sorted and
    // grouped for each setting.
    m_model->beginUpdate();
    loadLevel(store, prefix, GridLevel::Master);
    if (m_model->hasDetailLevel())
        loadLevel(store, prefix, GridLevel::Detail);
    m_model->endUpdate();
    // Without a stored value the box is hidden, even if it is visible now, unlike the column
    // settings, which keep their present values.
    setGroupByBoxVisible(store.readBool(prefix, QStringLiteral("GroupByBox"), false));
}

void DataGrid::saveLevel(GridLayoutStore &store, const QString &prefix, GridLevel level) const
{
    const QList<int> order = m_model->columnOrder(level);
    for (int position = 0; position < order.size(); ++position) {
        const GridColumn &column = m_model->column(order[position], level);
        const QString section = prefix + column.name;
        store.writeBool(section, QStringLiteral("Visible"), column.visible);
        store.writeInteger(section, QStringLiteral("Width"), column.width);
        // The place in the display order, which loadLevel() sorts by, not the number of the
        // column.
        store.writeInteger(section, QStringLiteral("Index"), position);
        // Stored as the number of the enumeration value, so renumbering GridSortOrder would change
        // the meaning of saved layouts.
        store.writeInteger(section, QStringLiteral("SortOrder"), int(column.sortOrder));
        store.writeInteger(section, QStringLiteral("GroupIndex"), column.groupIndex);
    }
}

void DataGrid::saveLayout(GridLayoutStore &store, const QString &prefix) const
{
    // The writes of both levels lie between beginWrites() and endWrites(), so the store can treat
    // them as one batch.
    store.beginWrites();
    saveLevel(store, prefix, GridLevel::Master);
    store.writeBool(prefix, QStringLiteral("GroupByBox"), m_groupByBoxVisible);
    if (m_model->hasDetailLevel())
        saveLevel(store, prefix, GridLevel::Detail);
    store.endWrites();
}

// ---- exports and printing --------------------------------------------------

bool DataGrid::exportToXlsx(const QString &path, QString *error) const
{
    return GridExporter(*m_model).writeXlsx(path, error);
}

bool DataGrid::exportToHtml(const QString &path, QString *error) const
{
    return GridExporter(*m_model).writeHtml(path, error);
}

bool DataGrid::exportToText(const QString &path, QString *error) const
{
    return GridExporter(*m_model).writeText(path, error);
}

int DataGrid::print(QPrinter &printer, const GridPrintSettings &settings) const
{
    GridPrinter gridPrinter(*m_model, settings);
    QFont font = this->font();
    // A font set in pixels has no point size and reports -1. Pixels mean little at a printer's
    // resolution, so such a font is printed at 9 points.
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(9);
    gridPrinter.setFont(font);
    return gridPrinter.print(printer);
}

bool DataGrid::printWithDialog(const GridPrintSettings &settings)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts with the paper and margins of the settings;
    // what the user changes there is in the printer when print() runs.
    printer.setPageLayout(settings.pageLayout());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(printer, settings) > 0;
}

void DataGrid::printPreview(const GridPrintSettings &settings)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(settings.pageLayout());
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(GridTexts::kPrintPreview);
    // The preview asks for the pages again whenever its page setup changes. Holding settings by
    // reference is possible because exec() does not return before the dialog is closed.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, &settings](QPrinter *target) { print(*target, settings); });
    dialog.exec();
}
