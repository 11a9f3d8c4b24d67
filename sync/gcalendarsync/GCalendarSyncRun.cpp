#include "GCalendarSyncRun.h"

#include "DataInterface.h"
#include "GCalendarClient.h"


#include <cmath>
#include <exception>

const QString GCalendarSyncRun::kLoginFailed =
    QStringLiteral("登陆Google日历出错，请确认你是否设置正确了Google日历用户名和密码");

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
    error.clear();
    m_counts = GCalendarSyncCounts{};
    m_notices.clear();
    try {
        runPasses();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("未知错误");
    }
    // The token is good for this run only.
    m_token.clear();
    dropItemFiles();
    return error.isEmpty();
}

QString GCalendarSyncRun::summary(bool failed) const
{
    const QString text = failed ? QStringLiteral("Google日历数据同步失败，出错前已完成：新增%1任务，更新%2任务，新增%3日程，更新%4日程")
                                : QStringLiteral("Google日历数据同步完成，新增%1任务，更新%2任务，新增%3日程，更新%4日程");
    QString message =
        text.arg(m_counts.newTasks).arg(m_counts.updatedTasks).arg(m_counts.newCalendars).arg(m_counts.updatedCalendars);
    for (const QString &line : m_notices)
        message += QLatin1Char('\n') + line;
    return message;
}

void GCalendarSyncRun::login()
{
    if (!LoginGCalendar(m_options.user, m_options.password, m_token))
        fail(kLoginFailed);
}

void GCalendarSyncRun::reportOverall(int value)
{
    if (m_progress)
        m_progress(value, -1);
}

void GCalendarSyncRun::passStep(int k, int n)
{
    dropItemFiles();
    if (m_progress)
        m_progress(-1, n > 0 ? int(std::ceil(100.0 * k / n)) : 100);
}

TDateTime GCalendarSyncRun::rangeBegin() const
{
    return DateTimeUtils::fromDate(m_options.begin);
}

TDateTime GCalendarSyncRun::periodEnd() const
{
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
    if (!keep)
        m_data.RollbackTrans();
}

void GCalendarSyncRun::fail(const QString &text)
{
    throw GCalendarError(text);
}
