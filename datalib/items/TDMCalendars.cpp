// Calendar items: table Calendar. A recurring event is one pattern row
// (EventType 1) and its changed occurrences rows whose ParentID names it; the
// recurrence data belongs to the calendar view and is kept as it comes.

#include "items/ItemStore.h"
#include "TDM.h"

namespace {

const RecordMap<TCalendar> kCalendarMap{
    QStringLiteral("Calendar"),
    {
        field("CalendarID", &TCalendar::CalendarID),
        field("ParentID", &TCalendar::ParentID),
        field("ProjectID", &TCalendar::ProjectID),
        joinedField("ProjectName", "p.ProjectName", &TCalendar::ProjectName),
        field("BeginDT", &TCalendar::BeginDT, WriteRule::NullOutsideWindow),
        field("IntendDT", &TCalendar::IntendDT, WriteRule::NullOutsideWindow),
        field("EndDT", &TCalendar::EndDT, WriteRule::NullOutsideWindow),
        field("Status", &TCalendar::Status),
        field("CompletePercent", &TCalendar::CompletePercent),
        field("Environment", &TCalendar::Environment),
        field("Energy", &TCalendar::Energy),
        field("DegreeLevel", &TCalendar::DegreeLevel),
        field("LabelTag", &TCalendar::LabelTag),
        field("Title", &TCalendar::Title),
        field("Content", &TCalendar::Content),
        fileField("FormatContent", &TCalendar::FormatContent),
        field("LinkmanID", &TCalendar::LinkmanID),
        field("LinkmanName", &TCalendar::LinkmanName),
        field("RemindType", &TCalendar::RemindType),
        field("RemindID", &TCalendar::RemindID),
        field("EventType", &TCalendar::EventType),
        field("RecurrenceIndex", &TCalendar::RecurrenceIndex),
        field("RecurrenceInfo", &TCalendar::RecurrenceInfo),
        field("DeleteFlag", &TCalendar::DeleteFlag),
    },
    QStringLiteral("LEFT JOIN Project p ON p.ProjectID = t.ProjectID"),
};

const QStringList kListColumns{
    QStringLiteral("CalendarID"),  QStringLiteral("ParentID"),        QStringLiteral("ProjectID"),
    QStringLiteral("ProjectName"), QStringLiteral("BeginDT"),         QStringLiteral("IntendDT"),
    QStringLiteral("EndDT"),       QStringLiteral("Status"),          QStringLiteral("CompletePercent"),
    QStringLiteral("Environment"), QStringLiteral("Energy"),          QStringLiteral("DegreeLevel"),
    QStringLiteral("LabelTag"),    QStringLiteral("Title"),           QStringLiteral("Content"),
    QStringLiteral("LinkmanID"),   QStringLiteral("LinkmanName"),     QStringLiteral("EventType"),
    QStringLiteral("RecurrenceIndex"), QStringLiteral("RecurrenceInfo"),
};

const QStringList kRecycledColumns{QStringLiteral("CalendarID"), QStringLiteral("Title")};

// The fields a dragged event changes.
const RecordMap<TCalendar> kTimeMap{
    QStringLiteral("Calendar"),
    {
        field("CalendarID", &TCalendar::CalendarID),
        field("Title", &TCalendar::Title),
        field("BeginDT", &TCalendar::BeginDT, WriteRule::NullOutsideWindow),
        field("EndDT", &TCalendar::EndDT, WriteRule::NullOutsideWindow),
    },
    QString(),
};

// One store for the module's life: it keeps the statement texts it builds.
const ItemStore<TCalendar> &calendars(TDM &dm)
{
    static const ItemStore<TCalendar> store(dm, kCalendarMap, JovType::kCalendar);
    return store;
}

// The calendar items the lists show: unless all, by period or open; the
// recurrence patterns only withPatterns.
ItemFilter listedCalendars(const QString &projectId, TDateTime startDate, TDateTime endDate, bool byPeriod, bool all,
                           bool withPatterns)
{
    ItemFilter filter =
        ItemFilter::live().inProjectTree(projectId).inPeriodOrOpen(all, byPeriod, startDate, endDate, true);
    // An empty EventType is no pattern either, yet it is left out with them.
    if (!withPatterns)
        filter.add(QStringLiteral("t.EventType <> 1"));
    return filter;
}

} // namespace

void TDM::GetCalendars(TDynCalendar &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                       bool byPeriod, bool all, bool withPatterns)
{
    calendars(*this).readItems(listedCalendars(projectId, startDate, endDate, byPeriod, all, withPatterns),
                               kListColumns, list);
}

void TDM::GetCalendarsPage(TDynCalendar &list, const QString &projectId, TDateTime startDate, TDateTime endDate,
                           bool byPeriod, bool all, ListPage &page)
{
    calendars(*this).readItemsPage(listedCalendars(projectId, startDate, endDate, byPeriod, all, false),
                                   kListColumns, list, page);
}

void TDM::GetCalendar(TCalendar &calendar, const QString &calendarId)
{
    calendars(*this).readById(calendarId, calendar);
}

void TDM::GetCalendarsByLinkman(TDynCalendar &list, const QString &linkmanId)
{
    calendars(*this).readItems(ItemFilter::live().linkedTo(linkmanId), kListColumns, list);
}

void TDM::SearchCalendars(TDynCalendar &list, const TJovFind &find)
{
    calendars(*this).readItems(ItemFilter::live().matching(find, true), kListColumns, list);
}

void TDM::FindCalendars(TDynCalendar &list, const QString &keyword)
{
    calendars(*this).readItems(ItemFilter::live().withKeyword(keyword), kListColumns, list);
}

void TDM::GetRecycledCalendars(TDynCalendar &list)
{
    calendars(*this).readItems(ItemFilter::recycled(), kRecycledColumns, list);
}

bool TDM::SaveCalendar(const TCalendar &calendar, QString &errMsg)
{
    return calendars(*this).save(calendar, calendar.CalendarID, errMsg);
}

bool TDM::UpdateCalendarTime(const QString &calendarId, const QString &title, TDateTime beginDT, TDateTime endDT,
                             QString &errMsg)
{
    errMsg.clear();
    const QString select = QStringLiteral("SELECT count(*) FROM Calendar WHERE CalendarID = ?");
    QString exists;
    if (!QueryValue(select, {calendarId}, exists)) {
        errMsg = select;
        return false;
    }
    // A time change must not make up an event that is not there.
    if (exists != QLatin1String("1")) {
        errMsg = QStringLiteral("日程不存在，无法修改时间");
        return false;
    }
    TCalendar changed;
    changed.CalendarID = calendarId;
    changed.Title = title;
    changed.BeginDT = beginDT;
    changed.EndDT = endDT;
    return RecordStore<TCalendar>(*this, kTimeMap).insertOrUpdate(changed, errMsg);
}

bool TDM::RecycleCalendar(const QString &calendarId)
{
    return calendars(*this).setRecycled(calendarId, true);
}

bool TDM::RestoreCalendar(const QString &calendarId)
{
    return calendars(*this).setRecycled(calendarId, false);
}

bool TDM::DeleteCalendar(const QString &calendarId, QString &errMsg)
{
    return calendars(*this).remove(calendarId, errMsg);
}

void TDM::InitCalendar(TCalendar &calendar)
{
    calendar = TCalendar{};
    calendar.CalendarID = RecordStore<TCalendar>::newId();
    calendar.DegreeLevel = DegreeLevel::kNotSet;
    calendar.RecurrenceIndex = -1;
}
