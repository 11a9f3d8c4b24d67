#include "TMoniterThread.h"

#include "AttachWatchServices.h"

TMoniterThread::TMoniterThread(const QString &id, const QString &fileName, qint64 pid,
                               std::shared_ptr<FileUseProbe> probe, std::shared_ptr<WatchPacer> pacer,
                               AttachWatchRule::Limits limits, QObject *parent)
    : QThread(parent)
    , m_id(id)
    , m_fileName(fileName)
    , m_pid(pid)
    , m_probe(std::move(probe))
    , m_pacer(std::move(pacer))
    , m_limits(limits)
{
}

TMoniterThread::~TMoniterThread()
{
    requestStop();
    wait();
}

void TMoniterThread::requestStop()
{
    m_pacer->stop();
}

void TMoniterThread::run()
{
    AttachWatchRule rule(m_limits);
    while (m_pacer->waitForPoll()) {
        const bool running = m_pid > 0 && m_probe->isProcessRunning(m_pid);
        const bool held = m_probe->isFileHeld(m_fileName);
        if (rule.poll(running, held)) {
            Q_EMIT closed(m_id, m_fileName);
            break;
        }
    }
    m_pacer->finished();
}
