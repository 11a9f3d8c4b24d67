#pragma once

#include "TFmItemList.h"

struct TAwait;
class QMenu;

// "待办事项": the to-do items of the project selected in the project tree
// (all of them when none is), in one grid the user groups, sorts, searches,
// prints and exports, and whose priority, environment, energy and label he
// sets for the selected rows.
class TFmAwait : public TFmItemList
{
    Q_OBJECT
public:
    explicit TFmAwait(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmAwait() override;

    // The project tree's selection changed, or the view was opened.
    void Reload();
    void RefreshData() override;
    // The list of the project now selected in the tree (empty: every project).
    void SelectedProjectChanged(const QString &projectId) override;
    void LoadAwaits(const QString &projectId);
    void ShowFound(const TJovFind &find) override;

    // NewAwait: a new to-do item in the selected project, focused once stored.
    bool NewItem() override;
    // The focused row in the editor.
    void EditFocused();
    // 待办事项转为: a work task (delegated false), a delegated task, or a
    // calendar item; the row goes once the item has become the other kind.
    void ConvertFocusedToTask(bool delegated);
    void ConvertFocusedToCalendar();
    // Asks the grid's question, then recycles each selected row.
    void DeleteSelected() override;
    void SetSelectedDegreeLevel(int level);
    void SetSelectedEnvironment(const QString &text);
    void SetSelectedEnergy(const QString &text);
    void SetSelectedLabelTag(const QString &text);
    void ExportAllToWord() override;

    // The popup over rows, as it opens (the caller owns it).
    QMenu *createRowMenu(QWidget *parent = nullptr);

    QString awaitIdOf(int record) const;
    static void WriteAwaitRow(GridModel *model, int record, const TAwait &await);
    // The item's values into the cells of a new row.
    static void AwaitCells(QList<QVariant> &row, const TAwait &await);

protected:
    void LoadView() override;
    ItemDragMime::Row dragRowOf(int record) const override;

private:
    using TextSetter = bool (IDataInterface::*)(const QString &, const QString &, qint8, QString &);
    void setSelectedText(TextSetter setter, const QString &column, const QString &text);
    bool recycleRow(const GridRowRef &row);
};

// OpenAwaitView: the view of the run, made on first use, loaded and shown.
TFmAwait *OpenAwaitView(IDataInterface &data);
