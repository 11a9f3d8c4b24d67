#include "AttachWatchRule.h"

AttachWatchRule::AttachWatchRule(Limits limits)
    : m_limits(limits)
{
}

bool AttachWatchRule::poll(bool processRunning, bool fileHeld)
{
    ++m_polls;
    if (processRunning || fileHeld) {
        m_seenHeld = m_seenHeld || fileHeld;
        m_quiet = 0;
        return false;
    }
    ++m_quiet;
    return m_quiet >= m_limits.quietPolls && (m_seenHeld || m_polls >= m_limits.startPolls);
}
