/*
 * Carries out the row commands of a grid: storing changes, recycling, building context menu items,
 * exporting and printing. Changes reach storage first and the grid's rows afterwards, and failures
 * end in a message box over the owner widget. Exports to a file share one path, from choosing the
 * name through a DataGrid writer to the closing message, while the visual and item exports pass
 * data taken from the grid to the Office functions. The grid, the data interface and the owner
 * come from the caller and must stay alive while the commands are used.
 */
#include "RowCommands.h"

#include "DataGrid.h"
#include "DataInterface.h"
#include "DataTransaction.h"
#include "ExportVisual.h"
#include "FileDialogs.h"
#include "IViewHost.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "OfficeTexts.h"
#include "PublicFunc.h"
#include "TFmExportWord.h"
#include "TFmInputLabelEnergyEnvironment.h"
#include "TIM.h"
#include "WaitCursor.h"

#include <QDir>
#include <QMenu>

// The %1 in each text takes the error detail, so a changed wording must keep it.
const QString RowCommands::kAddFailed = QStringLiteral("新增失败，下列信息供参考:%1");
const QString RowCommands::kEditFailed = QStringLiteral("修改失败，下列信息供参考:%1");
const QString RowCommands::kDeleteFailed = QStringLiteral("删除失败，下列信息供参考:%1");

RowCommands::RowCommands(DataGrid *grid, IDataInterface &data, QWidget *owner)
    : m_grid(grid)
    , m_data(data)
    , m_owner(owner)
{
}

void RowCommands::showInfo(const QString &text) const
{
    LumaroApplication::messages().info(m_owner, text);
}

// Hands done back unchanged so that a caller can report and test in one step. A failure with an
// empty error text stays silent.
bool RowCommands::operationDone(bool done, const QString &error, const QString &failureText) const
{
    if (!done && !error.isEmpty())
        showInfo(failureText.arg(error));
    return done;
}

// For each data row, store runs first and write follows only if it succeeded, so a row that could
// not be stored keeps its old values in the grid. One failure does not stop the remaining rows.
void RowCommands::changeRows(const QList<GridRowRef> &rows, const RowStore &store, const RowWrite &write) const
{
    if (rows.isEmpty())
        return;
    QStringList failures;
    {
        WaitCursor wait;
        GridModel *grid = m_grid->model();
        grid->beginUpdate();
        // Runs from the last row given to the first; references that are not data rows reach
        // neither store nor write.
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
    // Shown after the block above has closed, so the wait cursor is gone and the grid updates
    // again while the message is open.
    if (!failures.isEmpty())
        showInfo(kEditFailed.arg(failures.join(QLatin1Char('\n'))));
}

// Work reports failure by returning false with error filled in, or by throwing a std::exception,
// whose text then replaces error. Either way commit is not reached, and the transaction object is
// destroyed before the message opens.
bool RowCommands::recycleInTransaction(const std::function<bool(QString &error)> &work) const
{
    QString error;
    try {
        DataTransaction transaction(m_data);
        if (work(error)) {
            transaction.commit();
            return true;
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    showInfo(kDeleteFailed.arg(error));
    return false;
}

// The position in texts is the code: the third text passes 2 to choose and gets an object name
// ending in 2. Reordering the texts therefore changes what a choice means.
void RowCommands::addCodeMenu(QMenu *menu, const QString &caption, const QString &objectPrefix,
                              const QStringList &texts, bool levelIcons, bool enabled,
                              const std::function<void(int code)> &choose)
{
    QMenu *codes = menu->addMenu(caption);
    // Null when no icons are wanted, which the loop tests before it sets one.
    const TIM *icons = levelIcons ? LumaroApplication::icons() : nullptr;
    for (int code = 0; code < texts.size(); ++code) {
        QAction *action = codes->addAction(texts.at(code), menu, [choose, code] { choose(code); });
        action->setObjectName(objectPrefix + QString::number(code));
        if (icons)
            action->setIcon(icons->ilLevel().icon(code));
        action->setEnabled(enabled);
    }
}

void RowCommands::addTextFieldItems(QMenu *menu,
                                    const std::function<void(TextField field, const QString &value)> &set) const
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
    QWidget *owner = m_owner;
    for (const auto &entry : kFields) {
        // Entry is captured by value because the table is local and gone when the item is clicked.
        // The lambda uses the copied owner rather than this, and set runs only if the input
        // function returns true.
        QAction *action = menu->addAction(QString::fromUtf8(entry.caption), owner, [owner, entry, set] {
            QString value;
            if (entry.ask(value, owner))
                set(entry.field, value);
        });
        action->setObjectName(QString::fromLatin1(entry.name));
    }
}

void RowCommands::addTextFieldItems(QMenu *menu, const TextSetter &environment, const TextSetter &energy,
                                    const TextSetter &labelTag) const
{
    // In the order of TextField.
    const QList<TextSetter> setters = {environment, energy, labelTag};
    // The enum value is the index into the list, so TextField must number Environment, Energy and
    // LabelTag as 0, 1 and 2; a new field needs a setter at its own place.
    addTextFieldItems(menu, [setters](TextField field, const QString &value) { setters.at(int(field))(value); });
}

QString RowCommands::chooseFile(const QString &filter, const QString &ending) const
{
    // A chooser that has been set replaces the save dialog and gets the same filter and ending.
    if (m_chooseFile)
        return m_chooseFile(filter, ending);
    return FileDialogs::saveFileEndingWith(m_owner, filter, ending);
}

void RowCommands::exportGrid(const QString &filter, const QString &ending,
                             bool (DataGrid::*write)(const QString &, QString *) const) const
{
    const QString file = chooseFile(filter, ending);
    // An empty name means no file was chosen, and the command ends without a message.
    if (file.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        // Write is a pointer to a DataGrid member, which lets the three formats share this method.
        // The inner block restores the cursor before the result is shown.
        written = (m_grid->*write)(file, &error);
    }
    showInfo(written ? OfficeTexts::kWritten.arg(QDir::toNativeSeparators(file)) : error);
}

void RowCommands::exportToExcel() const
{
    exportGrid(QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral(".xlsx"), &DataGrid::exportToXlsx);
}

void RowCommands::exportToHtml() const
{
    exportGrid(QStringLiteral("HTML文件(*.html)"), QStringLiteral(".html"), &DataGrid::exportToHtml);
}

void RowCommands::exportToText() const
{
    exportGrid(QStringLiteral("Text文件(*.txt)"), QStringLiteral(".txt"), &DataGrid::exportToText);
}

void RowCommands::exportVisualToExcel() const
{
    ExportGridToExcel(buildExportVisual(), m_owner, m_prompts);
}

void RowCommands::exportVisualToWord() const
{
    ExportGridToWord(buildExportVisual(), m_owner, m_prompts);
}

TExportJovVisual RowCommands::buildExportVisual() const
{
    return ExportVisualOf(m_grid->model()->snapshot(), QStringLiteral("ColTitle"));
}

// Goes through all records of the grid model, not a selection, and sorts their IDs into four lists
// by kind.
void RowCommands::exportItemsToWord(const QString &idColumn, const QString &kindColumn) const
{
    QStringList lists[4]; // to-do items, work tasks, delegated tasks, calendar items
    const GridModel *grid = m_grid->model();
    const int ids = grid->columnIndex(idColumn);
    const int kinds = grid->columnIndex(kindColumn);
    for (int record = 0; record < grid->recordCount(); ++record) {
        const int kind = grid->value(record, kinds).toInt();
        // The subtraction turns the kind into an index, so the kinds from kAwait to kCalendar must
        // be four consecutive numbers in the order of lists. Rows of other kinds are left out.
        if (kind >= JovType::kAwait && kind <= JovType::kCalendar)
            lists[kind - JovType::kAwait] << grid->value(record, ids).toString();
    }
    const QChar line = QLatin1Char('\n');
    // Each list becomes one string with an ID per line: IDs 7 and 9 give "7\n9", and a kind
    // without rows gives an empty string.
    ExportItemListsToWord(lists[0].join(line), lists[1].join(line), lists[2].join(line), lists[3].join(line),
                          m_owner, m_prompts);
}

GridPrintSettings RowCommands::printSettings()
{
    return GridPrintSettings();
}

void RowCommands::preview() const
{
    // Uses the same stored settings as print, so a change to them affects both.
    m_grid->printPreview(m_printSettings);
}

void RowCommands::print() const
{
    m_grid->printWithDialog(m_printSettings);
}

QString RowCommands::selectedProjectID()
{
    const IViewHost *host = LumaroApplication::viewHost();
    // Without a view host the result is an empty string, which callers cannot tell from a host
    // that returns an empty ID.
    return host ? host->GetSelectedProjectID() : QString();
}
