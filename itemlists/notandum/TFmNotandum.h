#pragma once

#include "TFmMDIChildBase.h"

class DataGrid;
class GridModel;
class IDataInterface;
class QMenu;
struct GridRowRef;
struct TNotandum;

// "备忘录": the memos of the project selected in the project tree and its
// sub-projects (every memo when none or a root is selected), grouped by
// project. The user creates, edits and recycles memos, prints the list and
// sees its record count in the status bar; the grid's layout is kept in
// LastCondition.ini under "FmNotandum".
class TFmNotandum : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TFmNotandum(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmNotandum() override;

    DataGrid *grid() const { return m_grid; }
    GridModel *model() const;

    // The project tree's selection, read from the main window.
    void ReloadForProject();
    void RefreshData() override;
    void SelectedProjectChanged(const QString &projectId) override;
    void Fill(const QString &projectId);

    // A memo in the selected project; its row shows once it is stored.
    void NewMemo();
    // The focused row in the memo editor; nothing without one.
    void EditMemo();
    // Asks the grid's question, then recycles each selected row on its own;
    // a row whose recycling failed stays.
    void DeleteSelected();
    void Preview();
    void Print();

    void LoadLayout();
    void SaveLayout();

    // The popup over rows, as it opens (the caller owns it).
    QMenu *createRowMenu(QWidget *parent = nullptr);

    QString notandumIdOf(int record) const;
    static void WriteNotandumRow(GridModel *model, int record, const TNotandum &notandum);

protected:
    void FormCreate() override;
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool recycleRow(const GridRowRef &row);

    IDataInterface &m_data;
    DataGrid *m_grid;
};

// OpenNotandumView: the view of the run, made on first use, loaded and shown.
TFmNotandum *OpenNotandumView(IDataInterface &data);
