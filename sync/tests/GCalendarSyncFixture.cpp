/*
 * Gives each test a fresh account folder, a local calendar service and a fixed time zone, and puts
 * the process's environment back afterwards. SetUp saves the variables before it changes them,
 * starts the service, then opens new databases on the shared data module. The helpers store items
 * through that module, run one sync and hand back its counts and summary, or look up what a run
 * left behind.
 */
#include "GCalendarSyncFixture.h"

#include "GCalendarEndpoints.h"
#include "TestHome.h"
#include "account/DataFolders.h"
#include "schema/AccountSchema.h"
#include "sql/SqlQuery.h"

#include <QDir>

#include <ctime>

const QString GCalendarSyncFixture::kUser = QStringLiteral("me@example.com");
// The ampersand, the space and the Chinese characters need escaping in a login form, so a client
// that sends them raw is refused.
const QString GCalendarSyncFixture::kPassword = QStringLiteral("p&ss 密码");
const QString GCalendarSyncFixture::kWork = QStringLiteral("家庭 日历@group.example.com");

void GCalendarSyncFixture::SetUp()
{
    m_savedShare = qgetenv("LUMARO_SHARE_DIR");
    m_hadTz = qEnvironmentVariableIsSet("TZ");
    m_savedTz = qgetenv("TZ");
    qputenv("LUMARO_SHARE_DIR", m_share.path().toUtf8());
    qputenv("TZ", "Asia/Shanghai");
    // The C library reads TZ again at this call; without it local times could still follow the old
    // zone.
    tzset();

    server = std::make_unique<GCalendarTestServer>();
    server->addAccount(kUser, kPassword, {kUser, kWork});
    server->pointClientHere(GCalendarEndpoints::FileName());

    // The data module is shared by the whole process, so a database left open is closed before the
    // new folder is opened.
    dm.CloseDatabase();
    dm.SetExceptionHandler([this](QObject *, const std::exception &error) { errors << QString::fromUtf8(error.what()); });
    // Numbers the folders 日历1, 日历2 and so on, so that tests in one process do not meet each
    // other's databases.
    static int accounts = 0;
    const QString folder = QDir(currentTestHome()).filePath(QStringLiteral("日历%1").arg(++accounts));
    ASSERT_TRUE(DataFolders::makeFolder(folder));
    QString error;
    ASSERT_TRUE(AccountSchema::createDatabases(folder, error)) << error.toStdString();
    ASSERT_TRUE(dm.OpenDataFolder(folder + QLatin1Char('/')));
}

void GCalendarSyncFixture::TearDown()
{
    EXPECT_FALSE(dm.InTransaction());
    dm.CloseDatabase();
    // The handler captured this test object and must not outlive it.
    dm.SetExceptionHandler({});
    server.reset();
    qputenv("LUMARO_SHARE_DIR", m_savedShare);
    // qgetenv gives an empty array for an unset and for an empty TZ alike, hence the separate
    // flag.
    if (m_hadTz)
        qputenv("TZ", m_savedTz);
    else
        qunsetenv("TZ");
    tzset();
}

GCalendarSyncOptions GCalendarSyncFixture::options(bool recreate) const
{
    GCalendarSyncOptions o;
    o.user = kUser;
    o.password = kPassword;
    o.recreate = recreate;
    return o;
}

namespace {

template <typename Run>
bool runOnce(IDataInterface &data, const GCalendarSyncOptions &o, GCalendarSyncCounts &counts, QString &summary,
             QStringList *notices)
{
    Run run(data, o);
    QString error;
    const bool ok = run.run(error);
    counts = run.counts();
    // A failed run gives the error, a bar and the counts so far in one string, so a test can
    // compare both at once.
    summary = ok ? run.summary(false) : error + QLatin1Char('|') + run.summary(true);
    if (notices)
        *notices = run.notices();
    return ok;
}

} // namespace

bool GCalendarSyncFixture::down(const GCalendarSyncOptions &o, GCalendarSyncCounts &counts, QString &summary,
                                QStringList *notices)
{
    return runOnce<GCalendarSyncDown>(dm, o, counts, summary, notices);
}

bool GCalendarSyncFixture::up(const GCalendarSyncOptions &o, GCalendarSyncCounts &counts, QString &summary,
                              QStringList *notices)
{
    return runOnce<GCalendarSyncUp>(dm, o, counts, summary, notices);
}

QString GCalendarSyncFixture::addCalendar(const QString &title, TDateTime begin, TDateTime end)
{
    TCalendar calendar;
    dm.InitCalendar(calendar);
    calendar.Title = title;
    calendar.BeginDT = begin;
    calendar.EndDT = end;
    calendar.Environment = QStringLiteral("会议室");
    QString error;
    EXPECT_TRUE(dm.SaveCalendar(calendar, error)) << error.toStdString();
    return calendar.CalendarID;
}

QString GCalendarSyncFixture::addTask(const QString &title, bool isConsign, TDateTime begin, TDateTime end)
{
    TTask task;
    dm.InitTask(isConsign, task);
    task.Title = title;
    task.BeginDT = begin;
    task.EndDT = end;
    QString error;
    EXPECT_TRUE(dm.SaveTask(task, error)) << error.toStdString();
    return task.TaskID;
}

TCalendar GCalendarSyncFixture::calendarOf(const QString &uid)
{
    QString itemId;
    qint8 itemType = -1;
    TCalendar calendar;
    // Type 5 is a calendar item. An event that is unmapped, or mapped to a task, gives back the
    // default item, whose empty CalendarID tells the caller.
    if (dm.GetGCalendarItem(uid, itemId, itemType) && itemType == 5)
        dm.GetCalendar(calendar, itemId);
    return calendar;
}

int GCalendarSyncFixture::rows(const QString &sql)
{
    SqlQuery q(dm.connection(), sql);
    // A query without a row gives -1, which no COUNT(*) can return.
    return q.next() ? q.value(0).toInt() : -1;
}

QStringList GCalendarSyncFixture::eventTitles(const QString &calendarId) const
{
    QStringList titles;
    for (const GCalendarTestServer::Event &event : server->events(calendarId))
        titles << event.title;
    titles.sort();
    return titles;
}
