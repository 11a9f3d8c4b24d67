#include "AttachFakes.h"

#include "Messages.h"
#include "SuiteEvent.h"

#include <QCoreApplication>
#include <QMutexLocker>

bool FakeLauncher::launch(const QString &fileName, qint64 &pid, QString &error)
{
    pid = 0;
    if (fail) {
        error = QStringLiteral("没有关联的程序");
        return false;
    }
    launched << fileName;
    pid = nextPid++;
    return true;
}

bool FakeProbe::isProcessRunning(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    return m_running.contains(pid);
}

bool FakeProbe::isFileHeld(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    return m_held.contains(fileName);
}

void FakeProbe::setHeld(const QString &fileName, bool held)
{
    QMutexLocker lock(&m_mutex);
    if (held)
        m_held.insert(fileName);
    else
        m_held.remove(fileName);
}

void FakeProbe::setRunning(qint64 pid, bool running)
{
    QMutexLocker lock(&m_mutex);
    if (running)
        m_running.insert(pid);
    else
        m_running.remove(pid);
}

bool SteppedPacer::waitForPoll()
{
    QMutexLocker lock(&m_mutex);
    m_waiting = true;
    m_changed.wakeAll();
    while (m_allowed == 0 && !m_stopped)
        m_changed.wait(&m_mutex);
    m_waiting = false;
    if (m_stopped)
        return false;
    --m_allowed;
    return true;
}

void SteppedPacer::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_changed.wakeAll();
}

void SteppedPacer::finished()
{
    QMutexLocker lock(&m_mutex);
    m_finished = true;
    m_changed.wakeAll();
}

void SteppedPacer::step()
{
    QMutexLocker lock(&m_mutex);
    if (m_finished)
        return;
    ++m_allowed;
    m_changed.wakeAll();
    while (!m_finished && !(m_waiting && m_allowed == 0))
        m_changed.wait(&m_mutex);
}

bool SteppedPacer::ended()
{
    QMutexLocker lock(&m_mutex);
    return m_finished;
}

FakeWatch::FakeWatch() = default;

AttachWatchServices FakeWatch::services()
{
    AttachWatchServices services;
    services.launcher = launcher;
    services.probe = probe;
    services.makePacer = [this](const QString &id) {
        auto pacer = std::make_shared<SteppedPacer>();
        pacers.insert(id, pacer);
        return pacer;
    };
    services.limits.quietPolls = 2;
    services.limits.startPolls = 5;
    return services;
}

SteppedPacer &FakeWatch::pacer(const QString &id)
{
    return *pacers.value(id);
}

void FakeWatch::steps(const QString &id, int count)
{
    SteppedPacer &watch = pacer(id);
    for (int i = 0; i < count && !watch.ended(); ++i)
        watch.step();
    QCoreApplication::sendPostedEvents();
}

bool ClosedReceiver::event(QEvent *event)
{
    auto *message = dynamic_cast<SuiteEvent *>(event);
    if (!message || message->message() != WM_ATTACH_CLOSED)
        return QObject::event(event);
    closed.append({message->wParam().toString(), message->lParam().toString()});
    return true;
}
