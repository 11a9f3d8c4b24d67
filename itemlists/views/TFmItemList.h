#pragma once

#include "DataGrid.h"
#include "DataInterface.h"
#include "GridPrinter.h"
#include "ItemDragMime.h"
#include "PagedLoad.h"
#include "RowCommands.h"
#include "TExportJovVisual.h"
#include "TFmMDIChildBase.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>

class ExportPrompts;
class GridLayoutStore;
class IDataInterface;
class QMenu;
struct TJovFind;

// What the to-do list and the task lists share: the grid with its settings,
// grouping by kind, the layout in LastCondition.ini, find, the grid's own and
// the what-you-see exports, print and preview, and the way a change of the
// selected rows is stored and shown.
class TFmItemList : public TFmMDIChildBase
{
    Q_OBJECT
public:
    struct GroupKindColumn
    {
        int kind;
        const char *column;
    };

    ~TFmItemList() override;

    DataGrid *grid() const { return m_grid; }
    GridModel *model() const;

    int GroupKind() const { return m_groupKind; }
    // Groups the list by the column of a kind; any kind without a column ungroups.
    void GroupByKind(int kind);
    // The column a kind groups by, empty for none.
    QString groupColumnOf(int kind) const;

    void ApplySettings() override;
    // When the view opens its rows are read a page at a time: the first
    // screen shows at once and the rest follow while the window stays free;
    // the record count is told once every row is in. finishLoading reads the
    // rest at once (commands that act on every row call it first).
    bool isLoading() const { return m_pages->isLoading(); }
    void finishLoading() const { m_pages->finish(); }
    // Rows of this list dropped on a project of the tree: each item is filed
    // under the project on its own (the failures are told in one box, and
    // their rows keep the project they have), then the list is read again.
    bool AssignProject(const QMimeData *rows, const QString &projectId, const QString &projectName) override;
    // A new item of the view's kind in the selected project; its row shows
    // once the item is stored. True when it was.
    virtual bool NewItem() = 0;
    // The selected rows of the focused level, each recycled on its own.
    virtual void DeleteSelected() = 0;

    // The find dialog; on OK the list shows what the criteria find.
    void RunFind();
    virtual void ShowFound(const TJovFind &find) = 0;

    void ExportToExcel();
    void ExportToHtml();
    void ExportToText();
    void ExportVisualToExcel();
    void ExportVisualToWord();
    virtual void ExportAllToWord() = 0;
    // The grid as shown, by top-level group; an ungrouped grid gives one
    // group without a caption.
    TExportJovVisual BuildExportVisual() const;
    void Preview();
    void Print();
    static GridPrintSettings printSettings();

    // Reads and writes the layout: the grid's columns, GroupByBox, View and
    // what the view adds.
    void LoadLayout();
    void SaveLayout();

    // Seams: the find dialog, the file step of the grid's own exports (the
    // chosen name with its ending, empty when cancelled) and the file step of
    // the Office exports.
    using FindDialog = std::function<bool(TJovFind &find, QWidget *owner)>;
    using FileChooser = RowCommands::FileChooser;
    void setFindDialog(FindDialog dialog) { m_findDialog = std::move(dialog); }
    void setFileChooser(FileChooser chooser) { m_rowCommands.setFileChooser(std::move(chooser)); }
    void setExportPrompts(ExportPrompts *prompts)
    {
        m_prompts = prompts;
        m_rowCommands.setExportPrompts(prompts);
    }

    // Each contact name of a list of lines followed by two blanks.
    static QString linkmanLine(const QString &linkmanNames);
    // The text of a small code (priority, status, kind) as a load writes it
    // into every row: made once, then shared by the rows.
    template <QString (*Text)(int)>
    static QString codeText(int code)
    {
        static const std::array<QString, 8> texts = [] {
            std::array<QString, 8> made;
            for (int i = 0; i < int(made.size()); ++i)
                made[size_t(i)] = Text(i);
            return made;
        }();
        return code >= 0 && code < int(texts.size()) ? texts[size_t(code)] : Text(code);
    }
    // The priority column: the quadrant's picture, exported as its text twin.
    static GridColumn degreeLevelColumn(const QString &name, const QString &textTwin);
    // A date-time column wide enough for the date and the time.
    static GridColumn dateColumn(const QString &name, const QString &caption);

    static const QString &kAddFailed;
    static const QString &kEditFailed;
    static const QString &kDeleteFailed;

protected:
    TFmItemList(IDataInterface &data, const QString &layoutPrefix, QList<GroupKindColumn> kinds, int defaultView,
                QWidget *parent);

    void FormCreate() override;
    void closeEvent(QCloseEvent *event) override;
    virtual void loadExtraLayout(const GridLayoutStore &store);
    // What a drag of a data row carries to the project tree: its kind and id.
    virtual ItemDragMime::Row dragRowOf(int record) const = 0;
    virtual void saveExtraLayout(GridLayoutStore &store) const;

    // Replaces every row by one per item, then opens every group. cells
    // writes an item's values into its row's cells (in column order); each
    // row goes into the grid in one step.
    template <class Item>
    void replaceRows(const QList<Item> &items, void (*cells)(QList<QVariant> &row, const Item &item))
    {
        m_pages->stop();
        GridModel *grid = model();
        grid->beginUpdate();
        grid->clear();
        grid->reserve(int(items.size()));
        const int columns = grid->levelColumnCount();
        for (const Item &item : items) {
            QList<QVariant> row(columns);
            cells(row, item);
            grid->appendRecord(std::move(row));
        }
        grid->endUpdate();
        m_grid->expandAllGroups();
    }

    // As replaceRows, with the items readPage gives a page at a time (each
    // page replacing its list, see ListPage): in slices while the view opens
    // (LoadView through loadViewInSlices), else every page at once.
    template <class Item>
    void replaceRowsInPages(std::function<void(QList<Item> &list, ListPage &page)> readPage,
                            void (*cells)(QList<QVariant> &row, const Item &item))
    {
        struct Read
        {
            ListPage page;
            QList<Item> list;
            bool first = true;
        };
        auto read = std::make_shared<Read>();
        m_pages->start(
            [this, read, readPage = std::move(readPage), cells](int pageSize) {
                GridModel *grid = model();
                const bool firstPage = std::exchange(read->first, false);
                if (firstPage)
                    grid->clear();
                read->page.size = pageSize;
                readPage(read->list, read->page);
                // After the first page the grid makes room, in one step, for
                // as many rows as the table may still give.
                if (firstPage)
                    grid->reserve(int(read->list.size())
                                  + int(std::clamp<qint64>(read->page.last - read->page.after, 0, 1 << 22)));
                const int columns = grid->levelColumnCount();
                for (const Item &item : std::as_const(read->list)) {
                    QList<QVariant> row(columns);
                    cells(row, item);
                    grid->appendRecord(std::move(row));
                }
                // A page without rows ends the list, whatever it says.
                return !read->page.done && !read->list.isEmpty();
            },
            m_loadInSlices);
    }
    // Runs load (which reads through replaceRowsInPages) in slices.
    void loadViewInSlices(const std::function<void()> &load)
    {
        m_loadInSlices = true;
        load();
        m_loadInSlices = false;
    }

    // The row commands every item list shares (see RowCommands).
    static void addCodeMenu(QMenu *menu, const QString &caption, const QString &objectPrefix, const QStringList &texts,
                            bool levelIcons, bool enabled, const std::function<void(int code)> &choose)
    {
        RowCommands::addCodeMenu(menu, caption, objectPrefix, texts, levelIcons, enabled, choose);
    }
    using TextField = RowCommands::TextField;
    void addTextFieldItems(QMenu *menu, const std::function<void(TextField field, const QString &value)> &set)
    {
        m_rowCommands.addTextFieldItems(menu, set);
    }
    bool operationDone(bool done, const QString &error, const QString &failureText)
    {
        return m_rowCommands.operationDone(done, error, failureText);
    }
    using RowStore = RowCommands::RowStore;
    using RowWrite = RowCommands::RowWrite;
    void changeRows(const QList<GridRowRef> &rows, const RowStore &store, const RowWrite &write)
    {
        m_rowCommands.changeRows(rows, store, write);
    }
    bool recycleInTransaction(const std::function<bool(QString &error)> &work)
    {
        return m_rowCommands.recycleInTransaction(work);
    }
    void exportItemsToWord(const QString &idColumn, const QString &kindColumn) const
    {
        m_rowCommands.exportItemsToWord(idColumn, kindColumn);
    }

    // The project selected in the project tree; empty for all.
    static QString selectedProjectID();

    IDataInterface &m_data;
    ExportPrompts *m_prompts = nullptr;

private:
    int columnOfKind(int kind) const;

    DataGrid *m_grid;
    RowCommands m_rowCommands;
    QString m_prefix;
    QList<GroupKindColumn> m_kinds;
    int m_defaultView;
    int m_groupKind = 0;
    bool m_layoutSaved = false;
    FindDialog m_findDialog;
    PagedLoad *m_pages;
    bool m_loadInSlices = false;
};
