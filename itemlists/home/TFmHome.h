#pragma once

#include "CollectBasketRules.h"
#include "TFmMDIChildBase.h"

#include <functional>

class DataGrid;
class GridModel;
class IDataInterface;
class QMenu;
class QSplitter;
class QTabWidget;
class QGroupBox;
class WorkflowPicture;
struct GridRowRef;
struct TNotePaper;

// "工作篮": the note papers waiting to be processed, one-off ones on the first
// page and recurring ones on the second, each in a grid grouped by when they
// were collected or how often they recur. A note paper is processed from here
// into a to-do item, a task, a calendar item, a memo or a knowledge page; the
// workflow picture on the right does the same with a click, or opens the
// module of the kind when no note paper is focused.
class TFmHome : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TFmHome(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmHome() override;

    QTabWidget *pgcNotepaper() const { return m_pages; }
    DataGrid *tvNotePaper() const { return m_notePapers; }
    DataGrid *tvAutoNotePaper() const { return m_autoNotePapers; }
    WorkflowPicture *picture() const { return m_picture; }
    QSplitter *splitter() const { return m_splitter; }
    QGroupBox *pictureBox() const { return m_pictureBox; }
    bool oneOffPageActive() const;
    DataGrid *activeGrid() const;

    void NewItem();
    // A new one-off note paper; its row shows once it is committed. On true
    // paper holds the stored note paper.
    bool NewNotePaper(TNotePaper &paper);
    // A new recurring note paper; true when it was stored and its row added.
    bool NewAutoNotePaper();
    void EditSelected();
    void EditNotePaper();
    void EditAutoNotePaper();
    // The active page's grid asks its question, then deletes each selected
    // note paper in a transaction of its own; a row whose delete failed stays.
    void DeleteSelected();
    void PreviewGrid();
    void PrintGrid();
    // Reloads the active page only.
    void RefreshGrid();
    void ApplySettings() override {}

    void LoadNotePapers();
    void LoadAutoNotePapers();

    // The focused note paper of the one-off page into another kind; its row
    // goes once the new item is stored.
    void TransferToAwait();
    void TransferToTask();
    void TransferToDelegation();
    void TransferToCalendar();
    void TransferToNotandum();
    void TransferToKnowledge();
    // A click on a spot of the workflow picture.
    void SpotClicked(CollectBasketRules::Spot spot);

    // The popup over the rows of a page, as it opens (the caller owns it).
    QMenu *createRowMenu(bool autoPage, QWidget *parent = nullptr);

    static void WriteNotePaperRow(GridModel *model, int record, const TNotePaper &paper);
    static void WriteAutoNotePaperRow(GridModel *model, int record, const TNotePaper &paper, int kind);
    QString notePaperIdOf(const DataGrid *grid, int record) const;

    // Seam: the knowledge picker (ExecuteSelKnowledge unless set).
    using KnowledgePicker = std::function<bool(QString &parentId, QWidget *owner)>;
    void setKnowledgePicker(KnowledgePicker picker) { m_pickKnowledge = std::move(picker); }

    void LoadLayout();
    void SaveLayout();

protected:
    void FormCreate() override;
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;

private:
    DataGrid *makeGrid(const QString &name);
    bool deleteRow(const DataGrid *grid, const GridRowRef &row);
    // The conversion of the focused one-off row; the row goes on success.
    void transfer(const std::function<bool(const QString &id, QString &error)> &convert);
    void transferToTask(bool delegated);
    // The editor, then the store, in one transaction; a failure is shown.
    bool editInTransaction(const std::function<bool()> &edit, const std::function<bool(QString &error)> &save);
    void showInfo(const QString &text);
    void sendActiveCount();

    IDataInterface &m_data;
    QTabWidget *m_pages;
    DataGrid *m_notePapers;
    DataGrid *m_autoNotePapers;
    QSplitter *m_splitter;
    QGroupBox *m_pictureBox;
    WorkflowPicture *m_picture;
    KnowledgePicker m_pickKnowledge;
    bool m_layoutSaved = false;
};

// OpenHomeView: the view of the run, made on first use with its first page
// active, loaded and shown.
TFmHome *OpenHomeView(IDataInterface &data);
// The view of the run while it exists.
TFmHome *HomeView();
