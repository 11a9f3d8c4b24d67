/*
 * Turns timer ticks into active or idle minutes and pops up a notice when the count returns one.
 * Each tick measures the real time since the last, asks the idle source, classifies the minute and
 * counts it. Messages from the endpoint change the times of that same count or request the close.
 * The constructor leaves the timer running, while messages need a successful listen() as well.
 */
#include "TFmIdleVenko.h"

#include "Clock.h"
#include "IpcEndpoint.h"
#include "Messages.h"
#include "PublicFunc.h"
#include "RestLog.h"
#include "TFmRemindPop.h"
#include "TRemindPop.h"

#include <QTimer>

#include <limits>

namespace {

// A number of minutes from a message; 0 (the default then) when it does not fit.
int minutesOf(qint64 value)
{
    // The range is checked before the cast, so a value such as 2^40 becomes 0 and not a truncated
    // int; setTimes then puts the default in its place.
    return value >= 1 && value <= std::numeric_limits<int>::max() ? int(value) : 0;
}

} // namespace

TFmIdleVenko::TFmIdleVenko(std::unique_ptr<IIdleSource> idleSource, QObject *parent)
    : QObject(parent)
    , m_idleSource(std::move(idleSource))
    , m_tmrIdle(new QTimer(this))
    , m_msnp(new TRemindPop(this))
    , m_endpoint(new IpcEndpoint(QString::fromLatin1(kWindowClass), this))
    , m_lastTick(Clock::tickCount())
{
    setObjectName(QString::fromLatin1(kWindowClass));
    m_msnp->setObjectName(QStringLiteral("msnp"));
    m_msnp->setNoticeLook();
    m_msnp->setTimeOut(30);
    m_msnp->setCenterText(true);

    if (m_idleSource)
        qCInfo(lcRest).noquote() << "idle time from" << m_idleSource->name();
    else
        qCWarning(lcRest) << "no idle time source (neither the X screen-saver extension nor a session idle service):"
                             " every minute counts as idle";
    // The sidebar's settings tell the user when no notice can come.
    WriteIniString(QStringLiteral("ClockSet"), QStringLiteral("IdleSource"), m_idleSource ? m_idleSource->name() : QString());

    readSettings();
    m_endpoint->setHandler([this](const IpcMessage &message) { return handleMessage(message); });
    m_tmrIdle->setObjectName(QStringLiteral("tmrIdle"));
    m_tmrIdle->setInterval(kMinuteMs);
    connect(m_tmrIdle, &QTimer::timeout, this, &TFmIdleVenko::tmrIdleTimer);
    m_tmrIdle->start();
}

TFmIdleVenko::~TFmIdleVenko()
{
    // The handler captures this, so the endpoint is closed first: as a child object it lives on
    // until the QObject base is destroyed, when m_count is already gone.
    m_endpoint->close();
    for (TFmRemindPop *window : m_msnp->windows())
        delete window;
}

bool TFmIdleVenko::listen()
{
    if (m_endpoint->listen())
        return true;
    qCWarning(lcRest).noquote() << "cannot take messages for" << kWindowClass << ":" << m_endpoint->error();
    return false;
}

void TFmIdleVenko::readSettings()
{
    const QString section = QStringLiteral("ClockSet");
    m_count.setTimes(ReadIniInteger(section, QStringLiteral("WorkTimeRemind"), RestMinuteCount::kDefaultWorkTime),
                     ReadIniInteger(section, QStringLiteral("RestTimeRemind"), RestMinuteCount::kDefaultRestTime));
}

void TFmIdleVenko::tmrIdleTimer()
{
    const quint64 now = Clock::tickCount();
    // The elapsed time is measured, not taken as 60000, so that a late tick is judged correctly:
    // with 90 s gone by, an input 80 s back still makes the minute active.
    const qint64 sinceLastTick = qint64(now - m_lastTick);
    m_lastTick = now;
    const std::optional<qint64> idle = m_idleSource ? m_idleSource->idleMilliseconds() : std::nullopt;
    const bool active = RestMinuteCount::isActiveMinute(idle, sinceLastTick);
    const std::optional<QString> notice = m_count.countMinute(active);
    qCDebug(lcRest) << (active ? "active" : "idle") << "minute: active minutes" << m_count.ActiveMinutes()
                    << "idle minutes" << m_count.IdleMinutes();
    if (notice)
        m_msnp->Popup(QString(), 0, QStringLiteral("健康提示"), *notice, false);
}

qint64 TFmIdleVenko::handleMessage(const IpcMessage &message)
{
    switch (message.message) {
    case WM_REST_CLOSE:
        // After the answer has gone back to the sender.
        QMetaObject::invokeMethod(this, &TFmIdleVenko::closed, Qt::QueuedConnection);
        return 0;
    case WM_REST_SETTIME:
        // Each time falls back on its own, so 0 and 3 give 60 and 3. The minutes counted so far
        // stay as they are.
        m_count.setTimes(minutesOf(message.wParam), minutesOf(message.lParam));
        qCDebug(lcRest) << "times set: work" << m_count.WorkTimeRemind() << "rest" << m_count.RestTimeRemind();
        return 0;
    default:
        return 0;
    }
}
