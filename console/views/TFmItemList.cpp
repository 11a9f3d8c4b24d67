/*
 * Gives the list views a common base: a grid built in the constructor, a layout kept in the
 * settings file, grouping by a numbered kind, and the shared find, drag, export and print
 * commands. FormCreate loads the layout and an accepted close saves it, both under the view's
 * prefix. m_groupKind ties these together: loading sets it, GroupByKind finds the old column
 * through it, and saving writes it back. Edits of several rows gather their distinct error texts
 * and show them in one message once the wait cursor is gone. The static helpers build columns and
 * menu items in one form.
 */
#include "TFmItemList.h"

#include "DataGrid.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "ExportVisual.h"
#include "FileDialogs.h"
#include "IniLayoutStore.h"
#include "IViewHost.h"
#include "LumaroApplication.h"
#include "PublicFunc.h"
#include "TFmExportWord.h"
#include "TFmInputLabelEnergyEnvironment.h"
#include "TFmJovFind.h"
#include "TIM.h"
#include "WaitCursor.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The rows' text colour when no colour rule applies: the desktop's inactive caption.
const QColor kInactiveCaption(0x43, 0x5A, 0x7E);
// The least width of a column that comes back into view when its grouping ends.
constexpr int kShownWidth = 80;

} // namespace

// %1 takes the error text; an edit of several rows puts its distinct errors there, one per line.
const QString TFmItemList::kAddFailed = QStringLiteral("新增失败，下列信息供参考:%1");
const QString TFmItemList::kEditFailed = QStringLiteral("修改失败，下列信息供参考:%1");
const QString TFmItemList::kDeleteFailed = QStringLiteral("删除失败，下列信息供参考:%1");

// Nothing is loaded or grouped here. defaultView is just remembered until LoadLayout finds no
// stored kind, and the find dialog is held as a function value that RunFind calls.
TFmItemList::TFmItemList(IDataInterface &data, const QString &layoutPrefix, QList<GroupKindColumn> kinds,
                         int defaultView, QWidget *parent)
    : TFmMDIChildBase(parent)
    , m_data(data)
    , m_grid(new DataGrid(this))
    , m_prefix(layoutPrefix)
    , m_kinds(std::move(kinds))
    , m_defaultView(defaultView)
    , m_findDialog(ExecuteJovFind)
{
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_grid->setColumnAutoWidth(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setGroupRowHeight(30);
    m_grid->setContentTextColor(kInactiveCaption);
    m_grid->setRowDragEnabled(true);
    // Group rows never reach the hook: the grid hands on data rows only.
    m_grid->model()->setMimeHook([this](const QList<int> &records) {
        // These rows travel in the ItemDragMime format, the same one AssignProject decodes when
        // rows are dropped on a project.
        QList<ItemDragMime::Row> rows;
        rows.reserve(records.size());
        for (int record : records)
            rows << dragRowOf(record);
        return ItemDragMime::mimeData(rows);
    });
    // Extended selection lets Ctrl and Shift pick several rows, so a drag may carry more than one
    // record.
    m_grid->treeView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &DataGrid::recordCountChanged, this, &TFmItemList::SendRecordCount);
}

TFmItemList::~TFmItemList() = default;

GridModel *TFmItemList::model() const
{
    return m_grid->model();
}

void TFmItemList::FormCreate()
{
    // The layout is loaded here and not in the constructor, because a virtual call made during
    // construction would not reach the derived view's loadExtraLayout.
    TFmMDIChildBase::FormCreate();
    LoadLayout();
}

void TFmItemList::closeEvent(QCloseEvent *event)
{
    // The base decides first whether the view may close; when the close is refused the view lives
    // on and nothing is saved.
    TFmMDIChildBase::closeEvent(event);
    if (event->isAccepted())
        SaveLayout();
}

// Empty by default. LoadLayout calls it before the grid's update ends, so what a derived view
// changes in the grid here belongs to the same update.
void TFmItemList::loadExtraLayout(const GridLayoutStore &) {}

// Empty by default. It runs between beginWrites and endWrites, so a derived view must not open or
// close the batch itself.
void TFmItemList::saveExtraLayout(GridLayoutStore &) const {}

void TFmItemList::LoadLayout()
{
    const IniLayoutStore store(SettingsFilePath());
    GridModel *grid = model();
    grid->beginUpdate();
    m_grid->loadLayout(store, m_prefix);
    // The default kind counts only when the settings hold no "View" value for this prefix.
    const int view = store.readInteger(m_prefix, QStringLiteral("View"), m_defaultView);
    // Groups that came with the stored layout are kept as they are and just the number is noted.
    // Going through GroupByKind would ungroup them and set the column visibility anew.
    if (grid->isGrouped())
        m_groupKind = view;
    else
        GroupByKind(view);
    loadExtraLayout(store);
    grid->endUpdate();
}

void TFmItemList::SaveLayout()
{
    IniLayoutStore store(SettingsFilePath());
    store.beginWrites();
    m_grid->saveLayout(store, m_prefix);
    // The kind is stored beside the grid's layout because a kind without a group column leaves no
    // trace in the grouping and could not be told from it later.
    store.writeInteger(m_prefix, QStringLiteral("View"), m_groupKind);
    saveExtraLayout(store);
    store.endWrites();
}

// Gives -1 for a kind that has no column; GroupByKind takes that as a view without groups.
int TFmItemList::columnOfKind(int kind) const
{
    const QString name = groupColumnOf(kind);
    return name.isEmpty() ? -1 : model()->columnIndex(name);
}

QString TFmItemList::groupColumnOf(int kind) const
{
    // The first entry of a kind wins. A kind that is not in the list is allowed and gives an empty
    // name.
    for (const GroupKindColumn &entry : m_kinds) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.column);
    }
    return QString();
}

void TFmItemList::GroupByKind(int kind)
{
    // Choosing the current kind again changes nothing, so groups the user has collapsed stay
    // collapsed.
    if (kind == m_groupKind)
        return;
    GridModel *grid = model();
    // Ungrouping, showing the old column and grouping by the new one form one update, so the grid
    // need not follow the steps between.
    grid->beginUpdate();
    grid->ungroupAll();
    // A column never offered to the user (the priority text) stays hidden.
    const int previous = columnOfKind(m_groupKind);
    if (previous >= 0) {
        grid->setColumnVisible(previous, grid->column(previous).customizable);
        // While hidden it may have been squeezed to nothing by the other columns.
        grid->setColumnWidth(previous, std::max(grid->column(previous).width, kShownWidth));
    }
    // Must come after the old column was looked up, as that lookup goes through m_groupKind.
    m_groupKind = kind;
    const int column = columnOfKind(kind);
    if (column >= 0) {
        grid->setGroupIndex(column, 0);
        // The column stays hidden while it groups; the next switch shows it again through the
        // branch above, if it is customizable.
        grid->setColumnVisible(column, false);
    }
    grid->endUpdate();
    // Expanding waits for the end of the update so that it works on the new groups.
    m_grid->expandAllGroups();
}

void TFmItemList::ApplySettings()
{
    // Only repaints; no row is read again. The viewport is addressed because a scroll area draws
    // its content there and not on the widget itself.
    m_grid->treeView()->viewport()->update();
}

// The result tells whether the data was a drag of items, not whether every item could be moved:
// failed items are reported in a message and the result is still true.
bool TFmItemList::AssignProject(const QMimeData *rows, const QString &projectId, const QString &)
{
    QList<ItemDragMime::Row> items;
    if (!ItemDragMime::decode(rows, items))
        return false;
    QStringList failures;
    {
        // The inner block ends the wait cursor before the message box opens.
        WaitCursor wait;
        for (const ItemDragMime::Row &item : std::as_const(items)) {
            QString error;
            // A failed item does not stop the rest. Ten items failing for the same reason add one
            // line to the message.
            if (!m_data.SetItemProject(item.id, projectId, item.kind, error) && !failures.contains(error))
                failures << error;
        }
        // Refreshes even after failures, since other items of the drag may have been stored.
        RefreshData();
    }
    if (!failures.isEmpty())
        ShowInfo(kEditFailed.arg(failures.join(QLatin1Char('\n'))));
    return true;
}

void TFmItemList::RunFind()
{
    TJovFind find;
    if (!m_findDialog || !m_findDialog(find, this))
        return;
    // Made after the dialog has closed, so the user never answers it under a wait cursor.
    WaitCursor wait;
    ShowFound(find);
}

QString TFmItemList::chooseFile(const QString &filter, const QString &ending)
{
    // A function set here takes the place of the dialog, and its answer is used as it is, without
    // the ending being added.
    if (m_chooseFile)
        return m_chooseFile(filter, ending);
    QFileDialog dialog(this);
    FileDialogs::prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString name = dialog.selectedFiles().constFirst();
    // "list" becomes "list.xlsx" and "list.XLSX" stays, but "list.xls" becomes "list.xls.xlsx",
    // because only the wanted ending is looked for.
    if (!name.endsWith(ending, Qt::CaseInsensitive))
        name += ending;
    return name;
}

// The three plain exports differ in filter, ending and writer, so the writer comes as a pointer to
// a DataGrid member. An empty file name means the user gave up, and nothing is written or
// reported.
void TFmItemList::exportGrid(const QString &filter, const QString &ending,
                             bool (DataGrid::*write)(const QString &, QString *) const)
{
    const QString file = chooseFile(filter, ending);
    if (file.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        written = (m_grid->*write)(file, &error);
    }
    if (!written)
        ShowInfo(error);
}

void TFmItemList::ExportToExcel()
{
    exportGrid(QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral(".xlsx"), &DataGrid::exportToXlsx);
}

void TFmItemList::ExportToHtml()
{
    exportGrid(QStringLiteral("HTML文件(*.html)"), QStringLiteral(".html"), &DataGrid::exportToHtml);
}

void TFmItemList::ExportToText()
{
    exportGrid(QStringLiteral("Text文件(*.txt)"), QStringLiteral(".txt"), &DataGrid::exportToText);
}

void TFmItemList::ExportVisualToExcel()
{
    ExportGridToExcel(BuildExportVisual(), this, m_prompts);
}

void TFmItemList::ExportVisualToWord()
{
    ExportGridToWord(BuildExportVisual(), this, m_prompts);
}

// Works on a snapshot of the model, which both the Excel and the Word export take as their source.
TExportJovVisual TFmItemList::BuildExportVisual() const
{
    return ExportVisualOf(model()->snapshot(), QStringLiteral("ColTitle"));
}

GridPrintSettings TFmItemList::printSettings()
{
    return GridPrintSettings();
}

void TFmItemList::Preview()
{
    m_grid->printPreview(printSettings());
}

void TFmItemList::Print()
{
    m_grid->printWithDialog(printSettings());
}

QString TFmItemList::selectedProjectID()
{
    const IViewHost *host = LumaroApplication::viewHost();
    // Without a host there is no project tree to ask, and the answer is an empty id.
    return host ? host->GetSelectedProjectID() : QString();
}

// Joins the names onto one line, each followed by two spaces: "A\r\nB" gives "A  B  ", with the
// spaces after the last name too.
QString TFmItemList::linkmanLine(const QString &linkmanNames)
{
    QString line;
    if (linkmanNames.isEmpty())
        return line;
    // Exactly enough for a single name and its two spaces.
    line.reserve(linkmanNames.size() + 2);
    // One pass over the lines, whatever their breaks; a list load calls this for every row.
    qsizetype start = 0;
    const qsizetype size = linkmanNames.size();
    // Runs one step past the last character so that a name without a line break after it is taken
    // too; the test of i against size guards the access.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && linkmanNames.at(i) != QLatin1Char('\r') && linkmanNames.at(i) != QLatin1Char('\n'))
            continue;
        // Drops the empty piece between "\r" and "\n" as well as blank lines.
        if (i > start) {
            line += QStringView(linkmanNames).mid(start, i - start);
            line += QLatin1String("  ");
        }
        start = i + 1;
    }
    return line;
}

// For each data row, store puts the change into the data and write then shows it in the grid. A
// row whose store fails keeps its old cells, so the grid does not show what was not saved.
void TFmItemList::changeRows(const QList<GridRowRef> &rows, const RowStore &store, const RowWrite &write)
{
    if (rows.isEmpty())
        return;
    QStringList failures;
    {
        WaitCursor wait;
        GridModel *grid = model();
        grid->beginUpdate();
        // Goes from the last row to the first: with rows in ascending order, a write that takes
        // its row out does not shift those still to come.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            if (!it->isData())
                continue;
            QString error;
            if (store(*it, error))
                write(*it);
            else if (!failures.contains(error))
                failures << error;
        }
        grid->endUpdate();
    }
    if (!failures.isEmpty())
        ShowInfo(kEditFailed.arg(failures.join(QLatin1Char('\n'))));
}

bool TFmItemList::operationDone(bool done, const QString &error, const QString &failureText)
{
    // A failure without an error text stays silent, and the result goes back unchanged for the
    // caller to act on.
    if (!done && !error.isEmpty())
        ShowInfo(failureText.arg(error));
    return done;
}

bool TFmItemList::recycleInTransaction(const std::function<bool(QString &error)> &work)
{
    QString error;
    try {
        // The transaction object lives in the try block only, so it is gone before the message
        // opens. When work returns false or throws, commit is never reached.
        DataTransaction transaction(m_data);
        if (work(error)) {
            transaction.commit();
            return true;
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    ShowInfo(kDeleteFailed.arg(error));
    return false;
}

GridColumn TFmItemList::degreeLevelColumn(const QString &name, const QString &textTwin)
{
    GridColumn column = GridColumn::of(GridColumnKind::Image, name, QStringLiteral("轻重缓急"));
    column.groupable = false;
    column.alignment = Qt::AlignCenter;
    column.width = 60;
    // The cells are pictures, so an export takes its text from the column named here.
    column.exportTextColumn = textTwin;
    // Without the icon module the column is still made, just without images.
    if (const TIM *icons = LumaroApplication::icons()) {
        for (int i = 0; i < icons->ilLevel().count(); ++i)
            column.images << icons->ilLevel().icon(i);
    }
    return column;
}

GridColumn TFmItemList::dateColumn(const QString &name, const QString &caption)
{
    GridColumn column = GridColumn::of(GridColumnKind::DateTime, name, caption);
    column.width = 150;
    return column;
}

void TFmItemList::setDate(GridModel *model, int record, const QString &column, double value)
{
    // Zero and negative values stand for no date and become an invalid value, which leaves the
    // cell empty.
    model->setValue(record, column, value > 0 ? QVariant(value) : QVariant());
}

// A code is the position of its text in texts, so the order of the list is part of its meaning.
// With the prefix "x" the third item is named "x2" and calls choose(2).
void TFmItemList::addCodeMenu(QMenu *menu, const QString &caption, const QString &objectPrefix,
                              const QStringList &texts, bool levelIcons, bool enabled,
                              const std::function<void(int code)> &choose)
{
    QMenu *codes = menu->addMenu(caption);
    const TIM *icons = levelIcons ? LumaroApplication::icons() : nullptr;
    for (int code = 0; code < texts.size(); ++code) {
        // choose and code are captured by value, because the action is triggered long after this
        // call has returned.
        QAction *action = codes->addAction(texts.at(code), menu, [choose, code] { choose(code); });
        action->setObjectName(objectPrefix + QString::number(code));
        if (icons)
            action->setIcon(icons->ilLevel().icon(code));
        action->setEnabled(enabled);
    }
}

void TFmItemList::addTextFieldItems(QMenu *menu, const std::function<void(TextField field, const QString &value)> &set)
{
    const struct
    {
        const char *name;
        const char *caption;
        bool (*ask)(QString &, QWidget *);
        TextField field;
    } kFields[] = {{"pmiEnvironment", "环境", ExecuteInputEnvironment, TextField::Environment},
                   {"pmiEnergy", "精力", ExecuteInputEnergy, TextField::Energy},
                   {"pmiLabelTag", "标签", ExecuteInputLabelTag, TextField::LabelTag}};
    for (const auto &entry : kFields) {
        // The entry is copied into the lambda since the table is local to this call. set runs only
        // when the input dialog was confirmed.
        QAction *action = menu->addAction(QString::fromUtf8(entry.caption), this, [this, entry, set] {
            QString value;
            if (entry.ask(value, this))
                set(entry.field, value);
        });
        action->setObjectName(QString::fromLatin1(entry.name));
    }
}
