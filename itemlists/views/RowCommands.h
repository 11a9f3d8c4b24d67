#pragma once

#include "GridModel.h"
#include "GridPrinter.h"
#include "TExportJovVisual.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataGrid;
class ExportPrompts;
class IDataInterface;
class QMenu;
class QWidget;

// What every item list does with the rows of its grid: the outcome of an edit
// operation, a change stored row by row and shown where it was stored, the
// recycling of a row in its own transaction, the popup items that set a code
// or a free text, the grid's own and the what-you-see exports, print and
// preview. Messages go to the owner's information box.
class RowCommands
{
public:
    RowCommands(DataGrid *grid, IDataInterface &data, QWidget *owner);

    static const QString kAddFailed;
    static const QString kEditFailed;
    static const QString kDeleteFailed;

    // A failure with a text is shown in failureText; a cancel shows nothing.
    // True when the item was stored.
    bool operationDone(bool done, const QString &error, const QString &failureText) const;

    // Stores a change for each data row (group rows are passed over), walking
    // from the last row to the first, and writes the rows whose store
    // succeeded; the failures are told in one box.
    using RowStore = std::function<bool(const GridRowRef &row, QString &error)>;
    using RowWrite = std::function<void(const GridRowRef &row)>;
    void changeRows(const QList<GridRowRef> &rows, const RowStore &store, const RowWrite &write) const;

    // The recycling of one row in a transaction of its own; false (and the
    // delete failure box) when it failed and was rolled back.
    bool recycleInTransaction(const std::function<bool(QString &error)> &work) const;

    // Popup items: a submenu of the codes 0, 1 … with their texts (named
    // objectPrefix + code, with the priority pictures when asked), and the
    // three free-text items that ask for the value first.
    static void addCodeMenu(QMenu *menu, const QString &caption, const QString &objectPrefix, const QStringList &texts,
                            bool levelIcons, bool enabled, const std::function<void(int code)> &choose);
    enum class TextField { Environment, Energy, LabelTag };
    void addTextFieldItems(QMenu *menu, const std::function<void(TextField field, const QString &value)> &set) const;
    using TextSetter = std::function<void(const QString &value)>;
    void addTextFieldItems(QMenu *menu, const TextSetter &environment, const TextSetter &energy,
                           const TextSetter &labelTag) const;

    // The file step of the grid's own exports: the chosen name with its
    // ending, empty when cancelled.
    using FileChooser = std::function<QString(const QString &filter, const QString &ending)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setExportPrompts(ExportPrompts *prompts) { m_prompts = prompts; }
    ExportPrompts *exportPrompts() const { return m_prompts; }

    void exportToExcel() const;
    void exportToHtml() const;
    void exportToText() const;
    void exportVisualToExcel() const;
    void exportVisualToWord() const;
    // The grid as shown, by top-level group; an ungrouped grid gives one
    // group without a caption.
    TExportJovVisual buildExportVisual() const;
    // The full Word report of every row, the ids sorted into to-do items,
    // work tasks, delegated tasks and calendar items by the kind column.
    void exportItemsToWord(const QString &idColumn, const QString &kindColumn) const;

    // Letter paper, portrait, half-inch margins unless set.
    static GridPrintSettings printSettings();
    void setPrintSettings(const GridPrintSettings &settings) { m_printSettings = settings; }
    void preview() const;
    void print() const;

    // The project selected in the project tree; empty for all.
    static QString selectedProjectID();

private:
    void showInfo(const QString &text) const;
    QString chooseFile(const QString &filter, const QString &ending) const;
    void exportGrid(const QString &filter, const QString &ending,
                    bool (DataGrid::*write)(const QString &, QString *) const) const;

    DataGrid *m_grid;
    IDataInterface &m_data;
    QWidget *m_owner;
    ExportPrompts *m_prompts = nullptr;
    FileChooser m_chooseFile;
    GridPrintSettings m_printSettings;
};
