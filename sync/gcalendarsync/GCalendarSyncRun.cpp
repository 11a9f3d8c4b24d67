/*
 * Drives one synchronisation from login to closing message, leaving the passes themselves to the
 * derived class. Steps stop the run by throwing, and the run method turns the exception into a
 * cancelled state or an error text before it clears the session, token and temporary files.
 * Cancelling only sets a flag and interrupts the session; the flag takes effect at the next
 * checkpoint.
 */
#include "GCalendarSyncRun.h"

#include "DataInterface.h"
#include "GCalendarClient.h"

#include <exception>

const QString GCalendarSyncRun::kLoginFailed =
    QStringLiteral("登陆Google日历出错，请确认你是否设置正确了Google日历用户名和密码");
const QString GCalendarSyncRun::kCancelled = QStringLiteral("同步已取消");

namespace {

// Thrown at an item boundary of a cancelled run.
struct RunCancelled
{
};

} // namespace

GCalendarSyncRun::GCalendarSyncRun(IDataInterface &data, const GCalendarSyncOptions &options)
    : m_data(data)
    , m_options(options)
{
}

GCalendarSyncRun::~GCalendarSyncRun()
{
    dropItemFiles();
}

bool GCalendarSyncRun::run(QString &error)
{
    // Everything a previous run left behind is reset first, so one object can run again; counts
    // and notices then stay readable until the next run.
    error.clear();
    m_counts = GCalendarSyncCounts{};
    m_notices.clear();
    m_cancelRequested = false;
    m_cancelled = false;
    m_session = std::make_unique<HttpSession>(m_options.limits);
    m_started.start();
    try {
        runPasses();
    } catch (const RunCancelled &) {
        // RunCancelled has no base class, so the std::exception handler below would not catch it.
        m_cancelled = true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("未知错误");
    }
    // A request cut short by the cancel fails the step it was in; that is
    // the cancel, not a fault.
    if (m_cancelRequested) {
        m_cancelled = true;
        error = kCancelled;
    }
    m_session.reset();
    // The token is good for this run only.
    m_token.clear();
    dropItemFiles();
    return error.isEmpty();
}

void GCalendarSyncRun::cancel()
{
    m_cancelRequested = true;
    // Between runs there is no session, and the flag set then is cleared when the next run starts.
    if (m_session)
        m_session->cancel();
}

void GCalendarSyncRun::checkpoint()
{
    if (m_cancelRequested)
        throw RunCancelled();
    // Widened before multiplying, since the limit is in milliseconds: 60 minutes are 3600000.
    if (m_options.runMinutes > 0 && m_started.isValid() && m_started.elapsed() > qint64(m_options.runMinutes) * 60000)
        fail(QStringLiteral("同步用时超过%1分钟，已停止；已完成的部分已保存").arg(m_options.runMinutes));
}

void GCalendarSyncRun::reportStatus(const QString &text)
{
    if (m_status)
        m_status(text);
}

QString GCalendarSyncRun::summary(bool failed) const
{
    // A cancel takes precedence over failed, because a cancelled run also returns with an error
    // text.
    const QString text = m_cancelled
        ? QStringLiteral("Google日历数据同步已取消，取消前已完成：新增%1任务，更新%2任务，新增%3日程，更新%4日程")
        : failed ? QStringLiteral("Google日历数据同步失败，出错前已完成：新增%1任务，更新%2任务，新增%3日程，更新%4日程")
                 : QStringLiteral("Google日历数据同步完成，新增%1任务，更新%2任务，新增%3日程，更新%4日程");
    QString message =
        text.arg(m_counts.newTasks).arg(m_counts.updatedTasks).arg(m_counts.newCalendars).arg(m_counts.updatedCalendars);
    for (const QString &line : m_notices)
        message += QLatin1Char('\n') + line;
    return message;
}

void GCalendarSyncRun::login()
{
    reportStatus(QStringLiteral("正在连接…"));
    QString error;
    if (!LoginGCalendar(m_options.user, m_options.password, m_token, &error)) {
        // A cancel can make the login request itself fail; checking here first keeps that from
        // being reported as a refused account.
        checkpoint();
        // A refused account is the user's to mend; anything else, such as a
        // service out of reach, is named as well.
        const bool refused = error.isEmpty() || error == QStringLiteral("用户名或密码错误");
        fail(refused ? kLoginFailed : QStringLiteral("%1（%2）").arg(kLoginFailed, error));
    }
    checkpoint();
}

void GCalendarSyncRun::reportOverall(int value)
{
    if (m_progress)
        m_progress(value, -1);
}

void GCalendarSyncRun::reportPass(int value)
{
    if (m_progress)
        m_progress(-1, value);
}

void GCalendarSyncRun::passStep(int k, int n)
{
    dropItemFiles();
    // With n = 4, k = 3 gives 50 and k = 5 gives 100; an empty list shows 100 at once and avoids
    // dividing by zero.
    reportPass(n > 0 ? int(100LL * (k - 1) / n) : 100);
    checkpoint();
}

TDateTime GCalendarSyncRun::rangeBegin() const
{
    return DateTimeUtils::fromDate(m_options.begin);
}

TDateTime GCalendarSyncRun::periodEnd() const
{
    // Reaches to the end of the last day, so that day belongs to the range.
    return DateTimeUtils::endOfDay(DateTimeUtils::fromDate(m_options.end));
}

QString GCalendarSyncRun::richTextFile(const QString &text)
{
    return m_itemFiles.withText(text, QStringLiteral(".rtf"));
}

void GCalendarSyncRun::dropItemFiles()
{
    m_itemFiles.removeAll();
}

void GCalendarSyncRun::inTransaction(const std::function<bool()> &work)
{
    m_data.BeginTrans();
    bool keep = false;
    try {
        keep = work();
        // Commits inside the try block, so a commit that throws is rolled back as well.
        if (keep)
            m_data.CommitTrans();
    } catch (...) {
        try {
            m_data.RollbackTrans();
        } catch (...) {
            // The failure that led here is the one to report.
        }
        throw;
    }
    // Outside the try block, so a rollback that throws here goes to the caller and is not
    // attempted twice.
    if (!keep)
        m_data.RollbackTrans();
}

void GCalendarSyncRun::fail(const QString &text)
{
    throw GCalendarError(text);
}
