/*
 * Decides whether a change in the scheduler may stand, by storing it first. BeforePost sorts an
 * event into holiday, exception or ordinary item and hands it to the matching store method;
 * BeforeDelete does the same for removals. The hooks run while the model still holds the old row,
 * which is how a moved holiday or a newly split occurrence is recognised. The event is passed by
 * reference, so the id and fields of the stored item flow back into the post.
 */
#include "CalendarWriteBack.h"

#include "CalendarRows.h"
#include "DataTransaction.h"
#include "HolidayCommands.h"
#include "HolidayPlacement.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "SchedulerEventModel.h"

#include <stdexcept>

namespace {

const QString kSaveFailed = QStringLiteral("保存失败，下列信息供参看:%1");
const QString kDeleteFailed = QStringLiteral("删除失败，下列信息供参考:%1");

// Turns a failed call into an exception, which leaves the transaction body at once; the text comes
// back as the result of RunInTransaction.
void raiseUnless(bool ok, const QString &error)
{
    if (!ok)
        throw std::runtime_error(error.toStdString());
}

} // namespace

CalendarWriteBack::CalendarWriteBack(IDataInterface &data, SchedulerEventModel &model, QWidget *owner)
    : m_data(data)
    , m_model(model)
    , m_owner(owner)
{
}

void CalendarWriteBack::failed(const QString &text, const QString &error) const
{
    LumaroApplication::messages().info(m_owner, text.arg(error));
}

bool CalendarWriteBack::save(const TCalendar &calendar)
{
    const QString error = RunInTransaction(m_data, [&] {
        QString message;
        raiseUnless(m_data.SaveCalendar(calendar, message), message);
    });
    if (error.isEmpty())
        return true;
    failed(kSaveFailed, error);
    return false;
}

bool CalendarWriteBack::BeforePost(SchedulerEvent &event)
{
    const QString feastField = QString::fromLatin1(Holidays::kFeastField);
    // An event without the mark, such as one typed in place, becomes a calendar item before the
    // check below reads it.
    if (!event.customFields.value(feastField).isValid())
        event.setCustom(feastField, 0);
    if (Holidays::IsHoliday(event))
        return postHoliday(event);
    if (event.type == SchedulerEventType::Exception)
        return storeOccurrence(event);
    return storeItem(event);
}

bool CalendarWriteBack::postHoliday(const SchedulerEvent &event)
{
    // A holiday's day follows its month and day; dragging does not change them.
    if (const SchedulerEvent *shown = m_model.find(event.id)) {
        // The model still has the row as it was before the change, so any difference in time means
        // the user moved or resized it.
        if (shown->start != event.start || shown->finish != event.finish)
            return false;
    }
    const QString id = Holidays::FeastIdOf(event);
    // Computed holidays have no id and nothing to store, so their post is simply accepted.
    if (id.isEmpty() || !m_data.FeastDayExists(id))
        return true;
    TFeastDay holiday;
    m_data.GetFeastDay(holiday, id);
    if (holiday.Name == event.caption)
        return true;
    holiday.Name = event.caption;
    const QString error = RunInTransaction(m_data, [&] {
        QString message;
        raiseUnless(m_data.SaveFeastDay(holiday, message), message);
    });
    if (error.isEmpty())
        return true;
    failed(kSaveFailed, error);
    return false;
}

bool CalendarWriteBack::storeOccurrence(SchedulerEvent &event)
{
    // Just split off: nothing of it differs from the series yet.
    if (!m_model.find(event.id))
        return true;
    // A stored item of that type (from elsewhere) is written like any other.
    TCalendar existing;
    m_data.GetCalendar(existing, event.id);
    // An empty CalendarID after GetCalendar is the sign that no such item is stored.
    if (!existing.CalendarID.isEmpty())
        return storeItem(event);
    TCalendar series;
    m_data.GetCalendar(series, event.parentId);
    if (series.CalendarID.isEmpty())
        m_data.InitCalendar(series);
    // Initialised only to obtain a new id; the other fields come from the series.
    TCalendar fresh;
    m_data.InitCalendar(fresh);
    TCalendar item = CalendarRows::OccurrenceItem(series, fresh.CalendarID);
    // The changes go into a copy, so a failed save leaves the caller's event as it was. On success
    // the event takes the new item's id in place of the scheduler's.
    SchedulerEvent stored = event;
    stored.id = item.CalendarID;
    stored.parentId.clear();
    stored.type = SchedulerEventType::None;
    stored.recurrenceIndex = -1;
    stored.recurrenceInfo.clear();
    CalendarRows::ToCalendar(stored, item);
    if (!save(item))
        return false;
    event = stored;
    return true;
}

bool CalendarWriteBack::storeItem(SchedulerEvent &event)
{
    const QString editedField = QString::fromLatin1(CalendarRows::kEditedIdField);
    const QString edited = event.custom(editedField).toString();
    // The editor has already stored the item under this id. Taking it over makes the lookup below
    // find that item instead of creating a second one; the field is removed because it serves a
    // single post.
    if (!edited.isEmpty()) {
        event.id = edited;
        event.customFields.remove(editedField);
        // An occurrence the editor stored as an item of its own is no part of the series.
        if (event.type == SchedulerEventType::None)
            event.parentId.clear();
    }
    TCalendar calendar;
    if (!event.id.isEmpty())
        m_data.GetCalendar(calendar, event.id);
    if (calendar.CalendarID.isEmpty()) {
        // Typed into the scheduler: a new item of the project chosen.
        m_data.InitCalendar(calendar);
        const QString projectId = m_projectOfNew ? m_projectOfNew() : QString();
        if (!projectId.isEmpty()) {
            TProject project;
            m_data.GetProject(projectId, project);
            // The project is used only if the lookup returned the one asked for; otherwise the
            // item keeps the project fields InitCalendar gave it.
            if (project.ProjectID == projectId) {
                calendar.ProjectID = project.ProjectID;
                calendar.ProjectName = project.ProjectName;
            }
        }
    }
    SchedulerEvent stored = event;
    stored.id = calendar.CalendarID;
    CalendarRows::ToCalendar(stored, calendar);
    if (!save(calendar))
        return false;
    event = stored;
    return true;
}

bool CalendarWriteBack::BeforeDelete(const SchedulerEvent &event)
{
    if (Holidays::IsHoliday(event)) {
        Holidays::DeleteFeast(m_data, m_model, event, m_owner);
        // DeleteFeast has already removed the rows, or the user said no; in both cases the
        // scheduler has nothing left to delete.
        return false;
    }
    if (event.type == SchedulerEventType::Occurrence)
        return true;
    if (event.id.isEmpty() || !m_model.find(event.id))
        return false;
    const QString error = RunInTransaction(m_data, [&] {
        // A false result has no text of its own, so one is supplied here; it reaches the user
        // through failed.
        if (!m_data.RecycleCalendar(event.id))
            throw std::runtime_error(QStringLiteral("日程不存在").toStdString());
    });
    if (error.isEmpty())
        return true;
    failed(kDeleteFailed, error);
    return false;
}
