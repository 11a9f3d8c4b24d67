#pragma once

#include "DataInterface.h"
#include "TFmMDIChildBase.h"

#include <functional>
#include <optional>

class ExportPrompts;
class NullableDateEdit;
class NullableTimeEdit;
class QComboBox;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class SchedulerControl;
class TAttachEditor;
class TFmProjectView;
class TLinkmanEditor;
struct SchedulerEvent;
struct SchedulerHit;

// "项目管理": the project or goal selected in the project tree. The first
// page holds its dates, phase and completion rate, the five questions of its
// worksheet, its contacts and attachments, edited after 修改 and stored by
// 保存; the second page is a time line of every to-do item, task and
// calendar item of the project and the projects below it.
class TFmProject : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TFmProject(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmProject() override;

    // The tree whose selected project the view shows and deletes.
    void setProjectTree(TFmProjectView *tree) { m_tree = tree; }
    void setExportPrompts(ExportPrompts *prompts) { m_prompts = prompts; }

    bool IsEditing() const { return m_editing; }
    bool TimeLineLoaded() const { return m_timeLineLoaded; }
    // The project shown; empty for none.
    QString loadedProjectID() const { return m_projectId; }

    // Shows a project; empty clears every field and disables the view.
    void LoadProject(const QString &projectId);
    void BeginEdit();
    // Stores the fields into the project that was loaded, whatever the tree
    // selects meanwhile; true when stored (edit mode ends then).
    bool SaveProjectProperties();
    void DeleteSelectedProject();
    void ExportProjectsToExcel();
    void UpdateEditState();
    void ApplySettings() override;

    void LoadTimeLine(const QString &projectId);
    // Opens an event's item in its editor; the event follows what was stored.
    bool OpenEvent(const SchedulerEvent &event);
    // A new item of a kind (ProjectTimeLine::Kind) for the selected range.
    bool NewItem(int kind);
    void GoToDate();
    QMenu *createEventMenu(bool onEvent, QWidget *parent = nullptr);

    // TFmMDIChildBase
    void SelectedProjectChanged(const QString &projectId) override;
    bool CanChangeProject() override;
    bool HasUnsavedProjectEdits() const override { return m_editing; }

    QTabWidget *pgc1() const { return m_pages; }
    QTabWidget *pgcProperty() const { return m_propertyPages; }
    NullableDateEdit *deBegDate() const { return m_begDate; }
    NullableTimeEdit *teBegTime() const { return m_begTime; }
    NullableDateEdit *deIntendDate() const { return m_intendDate; }
    NullableTimeEdit *teIntendTime() const { return m_intendTime; }
    NullableDateEdit *deCompleteDate() const { return m_completeDate; }
    NullableTimeEdit *teCompleteTime() const { return m_completeTime; }
    QComboBox *cbbStatus() const { return m_status; }
    QSpinBox *edtComPercent() const { return m_percent; }
    QPlainTextEdit *memo(int index) const { return m_memos[index]; }
    TLinkmanEditor *LinkmanEditor() const { return m_linkmen; }
    TAttachEditor *AttachEditor() const { return m_attach; }
    SchedulerControl *shuEvent() const { return m_scheduler; }

protected:
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPropertyPage();
    void clearFields();
    void fillPhases();
    void phaseChanged(int index);
    void rateChanged(int value);
    void applyProgress(int phase, int rate, TDateTime completed);
    bool recycleEvent(const SchedulerEvent &event);
    bool postItemEvent(const std::optional<SchedulerEvent> &event, const QString &id);
    // The save question while editing; false when the edits could not be
    // saved and the user wanted them.
    bool settleEdits();
    void showInfo(const QString &text);

    IDataInterface &m_data;
    TFmProjectView *m_tree = nullptr;
    ExportPrompts *m_prompts = nullptr;
    QString m_projectId;
    bool m_editing = false;
    bool m_timeLineLoaded = false;
    bool m_filling = false;

    QTabWidget *m_pages;
    QTabWidget *m_propertyPages = nullptr;
    QGroupBox *m_progressBox = nullptr;
    NullableDateEdit *m_begDate = nullptr;
    NullableTimeEdit *m_begTime = nullptr;
    NullableDateEdit *m_intendDate = nullptr;
    NullableTimeEdit *m_intendTime = nullptr;
    NullableDateEdit *m_completeDate = nullptr;
    NullableTimeEdit *m_completeTime = nullptr;
    QComboBox *m_status = nullptr;
    QSpinBox *m_percent = nullptr;
    QPlainTextEdit *m_memos[5] = {};
    TLinkmanEditor *m_linkmen = nullptr;
    TAttachEditor *m_attach = nullptr;
    SchedulerControl *m_scheduler = nullptr;
};

// OpenProjectView: the view of the run, made on first use and shown.
TFmProject *OpenProjectView(IDataInterface &data);
TFmProject *ProjectView();
