#pragma once

#include "ReviewPeriod.h"
#include "TFmItemList.h"

#include <functional>
#include <optional>

struct TTask;
class QMenu;

// "工作任务" and "委托任务": the top-level tasks of one kind of the project
// selected in the project tree, filtered by a review period, in a grid whose
// rows expand to their sub-tasks (read the first time a row expands). The
// user sets status, priority, environment, energy, label and project of the
// selected rows, drags rows onto projects, searches, prints and exports.
class TFmTask : public TFmItemList
{
    Q_OBJECT
public:
    TFmTask(IDataInterface &data, bool delegated, QWidget *parent = nullptr);
    ~TFmTask() override;

    bool Delegated() const { return m_delegated; }
    int ReviewKind() const { return m_reviewKind; }
    // The period the last 特定时间 review loaded, if any.
    std::optional<ReviewRange> ChosenRange() const { return m_chosenRange; }

    // The user picked a review: 特定时间 asks for the period.
    void ApplyReview(int kind);
    // Repeats the current review without asking: 特定时间 loads the period
    // chosen last.
    void Reload();
    void RefreshData() override;
    // The current review for the project now selected in the tree.
    void SelectedProjectChanged(const QString &projectId) override;
    void LoadTasks(const QString &projectId, bool byPeriod, TDateTime startDate, TDateTime endDate, bool all);
    void ShowFound(const TJovFind &find) override;

    // NewWorkTask or NewDelegatedTask, by the view's kind.
    bool NewItem() override;
    // A sub-task of the focused task row, or of the task whose sub-task row has the focus.
    void NewSubTaskOfFocused();
    void NewSubTaskInDetail();
    // The focused row of the focused level in the editor.
    void EditFocused();
    // 工作任务转为 委托任务 or 委托任务转为 工作任务, and 日程: the row goes
    // once the task has left this list.
    void ConvertFocusedToOtherKind();
    void ConvertFocusedToCalendar();
    // The selected rows of the focused level.
    void DeleteSelected() override;
    void SetSelectedDegreeLevel(int level);
    void SetSelectedStatus(int status);
    void SetSelectedEnvironment(const QString &text);
    void SetSelectedEnergy(const QString &text);
    void SetSelectedLabelTag(const QString &text);
    void SetSelectedSubDegreeLevel(int level);
    void SetSelectedSubStatus(int status);
    void SetSelectedSubEnvironment(const QString &text);
    void SetSelectedSubEnergy(const QString &text);
    void SetSelectedSubLabelTag(const QString &text);
    void MoveSelectedToProject(const QString &projectId, const QString &projectName);
    void ExportAllToWord() override;

    // The popup over task rows or sub-task rows, as it opens.
    QMenu *createRowMenu(bool subTaskRows, QWidget *parent = nullptr);

    QString taskIdOf(const GridRowRef &row) const;
    int jovTypeOf(const GridRowRef &row) const;
    static void WriteTaskRow(GridModel *model, int record, const TTask &task);
    // The task's values into the cells of a new row.
    static void TaskCells(QList<QVariant> &row, const TTask &task);
    static void WriteSubTaskRow(GridModel *model, int record, int detail, const TTask &task);

    // The period dialog of 特定时间.
    using RangeDialog = std::function<bool(TDateTime &begin, TDateTime &end, QWidget *owner)>;
    void setRangeDialog(RangeDialog dialog) { m_rangeDialog = std::move(dialog); }

protected:
    void LoadView() override;
    void loadExtraLayout(const GridLayoutStore &store) override;
    void saveExtraLayout(GridLayoutStore &store) const override;
    ItemDragMime::Row dragRowOf(int record) const override;

private:
    void reloadFor(const QString &projectId);
    void loadRange(const ReviewRange &range, const QString &projectId);
    void loadSubTasks(int record);
    void writeRow(const GridRowRef &row, const TTask &task);
    QList<GridRowRef> selectedOfLevel(bool subTaskRows) const;
    void setDegreeLevel(const QList<GridRowRef> &rows, int level);
    void setStatus(const QList<GridRowRef> &rows, int status);
    using TextSetter = bool (IDataInterface::*)(const QString &, const QString &, qint8, QString &);
    void setText(const QList<GridRowRef> &rows, TextSetter setter, const QString &column, const QString &text);
    bool recycleRow(const GridRowRef &row);
    void setCell(const GridRowRef &row, const QString &column, const QVariant &value);
    void newSubTask(int record);
    void removeRow(const GridRowRef &row);

    bool m_delegated;
    int m_reviewKind = 1;
    std::optional<ReviewRange> m_chosenRange;
    RangeDialog m_rangeDialog;
};

// OpenTaskView: the view of that kind, made on first use, loaded and shown.
TFmTask *OpenTaskView(IDataInterface &data, bool delegated);
