#include "RestMinuteCount.h"

void RestMinuteCount::setTimes(int workTimeRemind, int restTimeRemind)
{
    m_workTime = workTimeRemind >= 1 ? workTimeRemind : kDefaultWorkTime;
    m_restTime = restTimeRemind >= 1 ? restTimeRemind : kDefaultRestTime;
}

std::optional<QString> RestMinuteCount::countMinute(bool active)
{
    if (active) {
        ++m_activeMinutes;
        m_idleMinutes = 0;
    } else {
        ++m_idleMinutes;
    }
    if (m_idleMinutes >= m_restTime)
        m_activeMinutes = 0;
    // Only in a minute the user is at the computer; an idle minute cannot
    // reach a new multiple, as it adds nothing to the active minutes.
    if (m_idleMinutes == 0 && m_activeMinutes > 0 && m_activeMinutes % m_workTime == 0)
        return NoticeText(m_activeMinutes, m_restTime);
    return std::nullopt;
}

bool RestMinuteCount::isActiveMinute(std::optional<qint64> idleMs, qint64 sinceLastTickMs)
{
    return idleMs && *idleMs >= 0 && *idleMs < sinceLastTickMs;
}

QString RestMinuteCount::NoticeText(int activeMinutes, int restMinutes)
{
    const int hours = activeMinutes / 60;
    const int minutes = activeMinutes % 60;
    QString text = QStringLiteral("你已经连续使用电脑");
    if (hours > 0)
        text += QStringLiteral(" %1 小时").arg(hours);
    if (minutes > 0 || hours == 0)
        text += QStringLiteral(" %1 分钟").arg(minutes);
    return text + QStringLiteral("，离开电脑 %1 分钟，深呼吸10次活动一下身体。").arg(restMinutes);
}
