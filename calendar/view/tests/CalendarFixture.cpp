/*
 * Gives calendar tests short ways to store items and holidays through dm and to read them back.
 * The add methods start from the data layer's Init call, fill in the fields, check the save and
 * return the new id. A refused save is reported as a test failure without ending the test.
 */
#include "CalendarFixture.h"

void CalendarFixture::TearDown()
{
    // The base goes first so that an error recorded during its teardown is still checked below.
    ClockedEditorFixture::TearDown();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

QString CalendarFixture::addItem(const QString &title, TDateTime begin, TDateTime end, const QString &projectId,
                                 const QString &rule)
{
    TCalendar calendar;
    dm.InitCalendar(calendar);
    calendar.Title = title;
    calendar.BeginDT = begin;
    calendar.EndDT = end;
    calendar.Environment = QStringLiteral("办公室");
    calendar.Status = ItemStatus::kInProgress;
    if (!projectId.isEmpty()) {
        TProject project;
        dm.GetProject(projectId, project);
        calendar.ProjectID = project.ProjectID;
        calendar.ProjectName = project.ProjectName;
    }
    if (!rule.isEmpty()) {
        calendar.EventType = int(SchedulerEventType::Pattern);
        // Callers pass the bare rule: "FREQ=DAILY" is stored as "RRULE:FREQ=DAILY".
        calendar.RecurrenceInfo = QStringLiteral("RRULE:%1").arg(rule).toUtf8();
    }
    QString error;
    EXPECT_TRUE(dm.SaveCalendar(calendar, error)) << error.toStdString();
    return calendar.CalendarID;
}

QString CalendarFixture::addHoliday(const QString &name, int month, int day)
{
    TFeastDay holiday;
    dm.InitFeastDay(holiday);
    holiday.Name = name;
    holiday.Month = month;
    holiday.Day = day;
    QString error;
    EXPECT_TRUE(dm.SaveFeastDay(holiday, error)) << error.toStdString();
    return holiday.FeastID;
}

TCalendar CalendarFixture::stored(const QString &id)
{
    TCalendar calendar;
    dm.GetCalendar(calendar, id);
    return calendar;
}

QStringList CalendarFixture::storedTitles()
{
    TDynCalendar list;
    dm.GetCalendars(list, QString(), 0, 0, false, true, true);
    QStringList titles;
    for (const TCalendar &calendar : list)
        titles << calendar.Title;
    // Sorting frees the comparisons from the order in which the items are stored.
    titles.sort();
    return titles;
}
