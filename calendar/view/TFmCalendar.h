#pragma once

#include "CalendarWriteBack.h"
#include "ItemRowColours.h"
#include "OccurrenceQuestion.h"
#include "TFmMDIChildBase.h"

#include <functional>
#include <memory>

class IDataInterface;
class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class SchedulerControl;
struct SchedulerEvent;
struct SchedulerHit;

// "日程": the calendar items of the project chosen in the project tree, with
// the holidays when asked for, in the scheduler. The scheduler holds copies;
// what the user changes there is written back one event at a time.
class TFmCalendar : public TFmMDIChildBase
{
    Q_OBJECT
public:
    // Asked when one occurrence of a series is opened; ExecuteOpenOccurrence by default.
    using OccurrenceChoice = std::function<OccurrenceQuestion::Choice(const QString &caption, QWidget *owner)>;

    explicit TFmCalendar(IDataInterface &data, QWidget *parent = nullptr);
    ~TFmCalendar() override;

    void setOccurrenceChoice(OccurrenceChoice choice) { m_occurrenceChoice = std::move(choice); }

    // The project tree's selected project ('' for every project).
    void LoadProjectCalendar();
    // Every item of the project's subtree that is not in the recycle bin,
    // with the series, and the holidays of the years shown when asked for.
    void LoadCalendar(const QString &projectId);
    void RefreshCalendar();
    QString loadedProjectID() const { return m_projectId; }

    void RefreshData() override;
    void ApplySettings() override;
    void SelectedProjectChanged(const QString &projectId) override;

    // A new event on the selected time, filed under the tree's selected project
    // (or the project of the previous new event when none is selected). True when stored.
    bool NewEvent(bool AllDay);
    void NewFeast();
    // 1 day, 2 work week, 3 week, 4 month, 5 time line; other values change nothing.
    void SetViewType(int Kind);
    int viewType() const { return m_kind; }
    void ExportVisibleToWord();
    void PrintPreview();
    void Print();

    // The menu commands.
    void OpenSelected();
    void DeleteSelected();
    void ConvertSelected(bool asDelegation);
    void GoToToday();
    void GoToDate();
    void CustomizeView();

    // The scheduler's editor: holidays open the holiday dialog, calendar items
    // the event editor (after asking occurrence or series for an occurrence).
    bool EditEvent(SchedulerEvent &event, bool isNew);

    SchedulerControl *shuCalendar() const { return m_scheduler; }
    QCheckBox *chkShowFeast() const { return m_showFeast; }
    QMenu *rpmEvent() const { return m_eventMenu; }
    QMenu *rpmScheduler() const { return m_contentMenu; }
    CalendarWriteBack &writeBack() { return *m_writeBack; }

Q_SIGNALS:
    // The view kind changed; the main window checks the matching command.
    void viewTypeChanged(int kind);

protected:
    void FormCreate() override;
    void LoadView() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void installDrawHooks();
    void showContextMenu(const SchedulerHit &hit, const QPoint &point);
    // Holidays are placed and edited with the write-back detached: placing one stores nothing.
    void withoutWriteBack(const std::function<void()> &change);
    void placeHolidays();
    void shownDaysChanged();
    void openHoliday(const SchedulerEvent &row);
    // One occurrence of a series becomes a task: a task with the series'
    // fields and the occurrence's times, and the occurrence's day leaves the
    // series, all in one transaction. The series and its other occurrences
    // stay. False when cancelled or failed (error set then).
    bool convertOccurrence(const SchedulerEvent &occurrence, TTask &task, bool asDelegation, QString &error);
    QDate firstSelectedDay() const;
    void rememberNewEventProject();
    void countRecords();
    // Series whose rule cannot be expanded are shown once, at their start;
    // the user is told about each of them once a run, not at every load.
    void reportUnreadableSeries();

    IDataInterface &m_data;
    SchedulerControl *m_scheduler;
    std::unique_ptr<CalendarWriteBack> m_writeBack;
    QGroupBox *m_feastGroup;
    QCheckBox *m_showFeast;
    QMenu *m_eventMenu = nullptr;
    QMenu *m_contentMenu = nullptr;
    OccurrenceChoice m_occurrenceChoice;
    ItemRowColours m_colours;
    QString m_projectId;
    QString m_newProjectId;
    QString m_newProjectName;
    int m_kind = 0;
    int m_switchingTo = 0;
    int m_holidayFirstYear = 0;
    int m_holidayLastYear = -1;
};
