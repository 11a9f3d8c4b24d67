#include "OutLookFixture.h"

#include "TestHome.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"
#include "sql/SqlQuery.h"

#include <QDir>
#include <QFile>

void OutLookFixture::SetUp()
{
    dm.CloseDatabase();
    dm.SetExceptionHandler([this](QObject *, const std::exception &error) { errors << QString::fromUtf8(error.what()); });
    static int accounts = 0;
    const QString folder = QDir(currentTestHome()).filePath(QStringLiteral("同步%1").arg(++accounts));
    ASSERT_TRUE(DataFolders::makeFolder(folder));
    QString error;
    ASSERT_TRUE(AccountSchema::createDatabases(folder, error)) << error.toStdString();
    ASSERT_TRUE(dm.OpenDataFolder(folder + QLatin1Char('/')));
}

void OutLookFixture::TearDown()
{
    EXPECT_FALSE(dm.InTransaction());
    dm.CloseDatabase();
    dm.SetExceptionHandler({});
}

QString OutLookFixture::putNote(const QString &title, const QString &body, const QDateTime &created)
{
    OutLookItem item(OutLookItemKind::Note, nullptr);
    item.set(OutLookProp::Categories, title);
    item.set(OutLookProp::Body, body);
    item.set(OutLookProp::CreationTime, created);
    return store.put(OutLookFolderKind::Notes, item);
}

QString OutLookFixture::putAppointment(const QString &subject, const QDateTime &start, const QDateTime &end,
                                       const OutLookLinks &links)
{
    OutLookItem item(OutLookItemKind::Appointment, nullptr);
    item.set(OutLookProp::Subject, subject);
    item.set(OutLookProp::Start, start);
    item.set(OutLookProp::End, end);
    item.setLinks(links);
    return store.put(OutLookFolderKind::Calendar, item);
}

QString OutLookFixture::putTask(const QString &subject, const QDateTime &start, const QDateTime &due, int status,
                                int importance)
{
    OutLookItem item(OutLookItemKind::Task, nullptr);
    item.set(OutLookProp::Subject, subject);
    item.set(OutLookProp::StartDate, start);
    item.set(OutLookProp::DueDate, due);
    item.set(OutLookProp::Status, status);
    item.set(OutLookProp::Importance, importance);
    return store.put(OutLookFolderKind::Tasks, item);
}

QString OutLookFixture::putContact(const QString &fullName, const QString &categories)
{
    OutLookItem item(OutLookItemKind::Contact, nullptr);
    item.set(OutLookProp::FullName, fullName);
    item.set(OutLookProp::FileAs, fullName);
    item.set(OutLookProp::Categories, categories);
    return store.put(OutLookFolderKind::Contacts, item);
}

QString OutLookFixture::addNote(const QString &title, const QString &content)
{
    TNotePaper note;
    dm.InitNotePaper(false, note);
    note.Title = title;
    note.Content = content;
    note.CollectDate = DateTimeUtils::encodeDate(2024, 5, 1);
    QString error;
    EXPECT_TRUE(dm.SaveNotePaper(note, error)) << error.toStdString();
    return note.NotePaperID;
}

QString OutLookFixture::addCalendar(const QString &title, TDateTime begin, TDateTime end, const QString &linkmanNames)
{
    TCalendar calendar;
    dm.InitCalendar(calendar);
    calendar.Title = title;
    calendar.BeginDT = begin;
    calendar.EndDT = end;
    calendar.LinkmanName = linkmanNames;
    QString error;
    EXPECT_TRUE(dm.SaveCalendar(calendar, error)) << error.toStdString();
    return calendar.CalendarID;
}

QString OutLookFixture::addTask(const QString &title, bool isConsign, qint8 status, TDateTime begin, TDateTime end)
{
    TTask task;
    dm.InitTask(isConsign, task);
    task.Title = title;
    task.Status = status;
    task.BeginDT = begin;
    task.EndDT = end;
    QString error;
    EXPECT_TRUE(dm.SaveTask(task, error)) << error.toStdString();
    return task.TaskID;
}

QString OutLookFixture::addLinkman(const QString &name, const QString &displayName)
{
    TLinkman linkman;
    dm.InitLinkman(linkman);
    linkman.Name = name;
    linkman.DisplayName = displayName;
    QString error;
    EXPECT_TRUE(dm.SaveLinkman(linkman, error)) << error.toStdString();
    return linkman.LinkmanID;
}

QStringList OutLookFixture::calendarIds()
{
    TDynCalendar calendars;
    dm.GetCalendars(calendars, QString(), 0, 0, false, true, true);
    QStringList ids;
    for (const TCalendar &c : calendars)
        ids << c.CalendarID;
    return ids;
}

TCalendar OutLookFixture::calendarOf(const QString &calendarId)
{
    TCalendar calendar;
    dm.GetCalendar(calendar, calendarId);
    QFile::remove(calendar.FormatContent);
    return calendar;
}

int OutLookFixture::mapRows(qint8 jovType)
{
    SqlQuery q(dm.connection(), QStringLiteral("SELECT COUNT(*) FROM OutLookSync WHERE JovType = ?"));
    q.bindAll({int(jovType)});
    return q.next() ? q.value(0).toInt() : -1;
}

QStringList OutLookFixture::subjects(OutLookFolderKind folder, OutLookProp prop)
{
    QStringList result;
    for (int i = 1; i <= store.Count(folder); ++i)
        result << store.Item(folder, i)->text(prop);
    return result;
}
