#pragma once

#include "DataInterface.h"
#include "SchedulerEvent.h"

#include <functional>

class QWidget;
class SchedulerEventModel;

// Writes what the user changes in the calendar's scheduler back to the
// account, one event at a time and each in a transaction of its own. The
// scheduler's model is never the source of truth: a refused post or delete
// leaves the event where it was, and every load rebuilds it.
class CalendarWriteBack
{
public:
    // The project a new item typed into the scheduler is filed under.
    using ProjectOfNew = std::function<QString()>;

    CalendarWriteBack(IDataInterface &data, SchedulerEventModel &model, QWidget *owner);

    void setProjectOfNew(ProjectOfNew project) { m_projectOfNew = std::move(project); }

    // The model's before-post hook.
    // - A holiday: renaming a stored one stores the name; a holiday is never
    //   moved to another day.
    // - An occurrence being split off its series is accepted without a
    //   store (the series' post takes its day out); once it is changed it is
    //   stored as an item of its own.
    // - A calendar item otherwise: the scheduler's fields are stored; an
    //   event that has no item yet (typed in place) gets a new one.
    // A failed store shows "保存失败，下列信息供参看:%s" and refuses the post.
    bool BeforePost(SchedulerEvent &event);

    // The scheduler's before-delete hook. A holiday goes after a question
    // (its rows are taken out here, so the scheduler is told to keep none);
    // a calendar item goes to the recycle bin; one occurrence leaves the
    // series through the series' post. A failure shows
    // "删除失败，下列信息供参考:%s" and keeps the event.
    bool BeforeDelete(const SchedulerEvent &event);

private:
    bool postHoliday(const SchedulerEvent &event);
    bool storeOccurrence(SchedulerEvent &event);
    bool storeItem(SchedulerEvent &event);
    bool save(const TCalendar &calendar);
    void failed(const QString &text, const QString &error) const;

    IDataInterface &m_data;
    SchedulerEventModel &m_model;
    QWidget *m_owner;
    ProjectOfNew m_projectOfNew;
};
