/*
 * Turns one scheduler event into an editable calendar item and back into an event the scheduler
 * can post. LoadEvent fills the inherited form from a stored or fresh record and then lays the
 * event's subject and times over it. The recurrence button changes just m_rule and m_ruleChanged;
 * nothing is stored until StoreRecord runs. editedEvent builds its result from record() and those
 * two members, so it is meaningful once the form has been taken into the record.
 * ExecuteCalendarEventEdit keeps that order inside one transaction.
 */
#include "TFmcxCalendarEdit.h"

#include "CalendarRows.h"
#include "Clock.h"
#include "DataTransaction.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "Messages.h"
#include "RecurrenceDialog.h"
#include "RecurrenceInfo.h"
#include "SuiteEvent.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

TFmcxCalendarEdit::TFmcxCalendarEdit(IDataInterface *data, QWidget *owner)
    : TFmCalendarEdit(data, owner)
    , m_recurrence(new QPushButton(QStringLiteral("循环")))
{
    m_recurrence->setObjectName(QStringLiteral("btnRecurrence"));
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The cell must be read while the box is still in the grid: after removeWidget, indexOf would
    // give -1 and the position would be lost.
    fieldRows()->getItemPosition(fieldRows()->indexOf(chkAllDate()), &row, &column, &rowSpan, &columnSpan);
    auto *beside = new QHBoxLayout;
    fieldRows()->removeWidget(chkAllDate());
    beside->addWidget(chkAllDate());
    beside->addWidget(m_recurrence);
    beside->addStretch(1);
    fieldRows()->addLayout(beside, row, column);
    connect(m_recurrence, &QPushButton::clicked, this, &TFmcxCalendarEdit::btnRecurrenceClick);
    // Drops whatever clicked connections the base constructor made from this box to this object.
    // It has to come before the next connect, which it would otherwise remove as well.
    disconnect(chkAllDate(), &QCheckBox::clicked, this, nullptr);
    connect(chkAllDate(), &QCheckBox::clicked, this, &TFmcxCalendarEdit::allDayClicked);
}

void TFmcxCalendarEdit::LoadEvent(const SchedulerEvent &event, bool isNew, bool occurrence, const QString &projectId,
                                  const QString &projectName)
{
    m_event = event;
    m_occurrence = occurrence && !isNew;
    m_rule = event.recurrenceInfo;
    TCalendar calendar;
    // An occurrence is looked up through its series' item, by parentId.
    const QString storedId = m_occurrence ? event.parentId : event.id;
    if (!isNew && !storedId.isEmpty())
        m_data->GetCalendar(calendar, storedId);
    // An empty id here means a new event, an event without an id or an item the lookup did not
    // fill; they start from a fresh record in the given project.
    if (calendar.CalendarID.isEmpty()) {
        m_data->InitCalendar(calendar);
        calendar.ProjectID = projectId;
        calendar.ProjectName = projectName;
    } else if (m_occurrence) {
        // This record is initialised just to obtain an unused id for the item split off the
        // series.
        TCalendar fresh;
        m_data->InitCalendar(fresh);
        calendar = CalendarRows::OccurrenceItem(calendar, fresh.CalendarID);
        m_rule.clear();
    }
    m_recurrence->setVisible(!m_occurrence);
    // Set after the record is chosen, because a series' record holds the series' own begin. A
    // weekly series from 3 June opened on 10 June must show 10 June.
    calendar.Title = event.caption;
    calendar.BeginDT = DateTimeUtils::fromQDateTime(event.start);
    calendar.EndDT = DateTimeUtils::fromQDateTime(event.finish);
    SetRecord(calendar);
    // setChecked does not emit clicked, so allDayClicked stays out of it and the loaded times are
    // kept.
    chkAllDate()->setChecked(event.allDay);
}

void TFmcxCalendarEdit::allDayClicked(bool checked)
{
    if (!checked)
        return;
    const TDateTime day = edtBeginDate()->isEmpty() ? DateTimeUtils::fromDate(Clock::today())
                                                    : DateTimeUtils::dateOf(edtBeginDate()->date());
    edtBeginTime()->setTime(0);
    edtBeginDate()->setDate(day);
    // TDateTime counts in days, so a begin of 4 June 09:30 becomes 4 June 00:00 to 5 June 00:00.
    edtCompleteDate()->setDate(day + 1);
    edtCompleteTime()->setTime(0);
}

void TFmcxCalendarEdit::btnRecurrenceClick()
{
    const QDate start = DateTimeUtils::toDate(beginValue());
    const QDate seriesStart = start.isValid() ? start : Clock::today();
    RecurrenceInfo info = RecurrenceInfo::fromText(m_rule);
    RecurrencePattern pattern = RecurrencePattern::defaultFor(seriesStart);
    if (!info.isEmpty())
        RecurrencePattern::fromRule(info.rule(), seriesStart, pattern);
    switch (ExecuteRecurrence(pattern, seriesStart, !info.isEmpty(), this)) {
    case RecurrenceChoice::Cancelled:
        return;
    case RecurrenceChoice::Changed:
        info.setRule(pattern.toRule());
        m_rule = info.toText();
        break;
    case RecurrenceChoice::Removed:
        // A single event again: the occurrences taken out of the series go with the rule.
        m_rule.clear();
        break;
    }
    // Cancel has returned before this point, so editedEvent then leaves the event's type and rule
    // as they were loaded.
    m_ruleChanged = true;
}

bool TFmcxCalendarEdit::StoreRecord(QString &error)
{
    if (!TFmCalendarEdit::StoreRecord(error))
        return false;
    TCalendar calendar = record();
    const SchedulerEvent event = editedEvent();
    calendar.EventType = int(event.type);
    calendar.RecurrenceInfo = event.recurrenceInfo.toUtf8();
    QString message;
    if (!m_data->SaveCalendar(calendar, message)) {
        error = QStringLiteral("保存失败，下列信息供参看:%1").arg(message);
        return false;
    }
    return true;
}

SchedulerEvent TFmcxCalendarEdit::editedEvent() const
{
    const TCalendar &calendar = record();
    SchedulerEvent event = m_event;
    if (!m_occurrence)
        event.id = calendar.CalendarID;
    event.caption = calendar.Title;
    event.start = DateTimeUtils::toQDateTime(calendar.BeginDT);
    event.finish = DateTimeUtils::toQDateTime(calendar.EndDT);
    // The tick alone is not enough: a ticked event from 5 June 09:00 to 6 June 00:00 is posted as
    // a timed one.
    event.allDay = chkAllDate()->isChecked() && event.start.time() == QTime(0, 0)
                   && event.finish.time() == QTime(0, 0) && event.finish > event.start;
    event.location = calendar.Environment;
    event.state = calendar.Status;
    if (m_occurrence) {
        // Saved as an item of its own: the scheduler posts it as a plain event.
        event.type = SchedulerEventType::None;
        event.recurrenceIndex = -1;
        event.recurrenceInfo.clear();
    } else if (m_ruleChanged) {
        event.type = m_rule.isEmpty() ? SchedulerEventType::None : SchedulerEventType::Pattern;
        event.recurrenceInfo = m_rule;
        if (m_rule.isEmpty())
            event.recurrenceIndex = -1;
    }
    // Carries the stored item's id beside event.id, which for an occurrence is still the
    // occurrence's.
    event.setCustom(QString::fromLatin1(CalendarRows::kEditedIdField), calendar.CalendarID);
    return event;
}

bool ExecuteCalendarEventEdit(IDataInterface &data, SchedulerEvent &event, bool isNew, bool occurrence,
                              const QString &projectId, const QString &projectName, QWidget *owner)
{
    TFmcxCalendarEdit dialog(&data, owner);
    dialog.LoadEvent(event, isNew, occurrence, projectId, projectName);
    QString error;
    const bool stored = RunEditInTransaction(data, [&] { return dialog.exec() == QDialog::Accepted; }, error);
    if (!stored) {
        // A plain cancel leaves error empty and shows no message.
        if (!error.isEmpty())
            LumaroApplication::messages().info(owner, QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
        return false;
    }
    event = dialog.editedEvent();
    if (QWidget *main = LumaroApplication::mainWindow())
        SuiteEvent::post(main, WM_RELOAD_REMINDERS);
    return true;
}
