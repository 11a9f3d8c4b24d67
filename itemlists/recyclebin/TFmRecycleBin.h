#pragma once

#include "TFmMDIChildBase.h"

class DataGrid;
class GridModel;
class IDataInterface;
class QMenu;

// "回收站": every recycled to-do item, work and delegated task, calendar
// item, contact and memo, grouped by kind. From it the user restores items,
// deletes them for good (one at a time or all of them), or opens an item's
// editor; the item then stays in the bin. Each opening makes a new view.
class TFmRecycleBin : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TFmRecycleBin(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmRecycleBin() override;

    DataGrid *grid() const { return m_grid; }
    GridModel *model() const;

    void RefreshData() override;
    // One row per recycled item: to-do items, delegated tasks, work tasks,
    // calendar items, contacts, memos.
    void Fill();
    // The selected rows back to their lists, all of them or none: one
    // transaction; a failure rolls every restore of the command back.
    void Restore();
    // Asks, naming how many items go, then deletes the selected rows (or
    // every row) for good, each in a transaction of its own under the
    // progress window. A row whose deletion failed stays; the failures are
    // told in one box at the end.
    void DeleteSelected();
    void DeleteAll();
    // "属性": the first selected row's item in its editor.
    void btnPropertyClick();
    // One item for good, in a transaction of its own; false with the reason.
    bool DeleteRow(int record, QString &error);

    // The popup over rows, as it opens (the caller owns it).
    QMenu *createRowMenu(QWidget *parent = nullptr);

    int kindOf(int record) const;
    QString idOf(int record) const;
    QString titleOf(int record) const;
    // The text of a kind's group: 2 "待办事项" … 9 "备忘录".
    static QString kindText(int kind);

private:
    void appendRow(int kind, const QString &id, const QString &title);
    bool restoreRow(int record, QString &error);
    void deleteForGood(const QList<int> &records);
    QList<int> selectedLastFirst() const;

    IDataInterface &m_data;
    DataGrid *m_grid;
};

// OpenRecycleBinView: a new view on every call, filled and shown.
TFmRecycleBin *OpenRecycleBinView(IDataInterface &data);
