/*
 * Launches files and keeps a list of watches, each with its own thread. A thread's end arrives in
 * threadClosed through a queued signal; threadClosed and Finish both stop the thread first and
 * then tell the owner, whose handler may change the list during that call.
 */
#include "TFileMoniter.h"

#include "Messages.h"
#include "SuiteEvent.h"
#include "TMoniterThread.h"

TFileMoniter::TFileMoniter(QObject *owner, AttachWatchServices services)
    : m_owner(owner)
    , m_services(std::move(services))
{
}

TFileMoniter::~TFileMoniter()
{
    for (Watch &watch : m_watches)
        stopThread(watch);
}

bool TFileMoniter::Add(const QString &id, const QString &fileName, QString &error)
{
    error.clear();
    if (AttachLauncher::isRefused(fileName)) {
        error = QStringLiteral("程序文件不能直接打开");
        return false;
    }
    qint64 pid = 0;
    if (!m_services.launcher->launch(fileName, pid, error))
        return false;
    Watch watch;
    watch.id = id;
    watch.fileName = fileName;
    watch.serial = m_nextSerial++;
    watch.thread = new TMoniterThread(id, fileName, pid, m_services.probe, m_services.makePacer(id),
                                      m_services.limits);
    const quint64 serial = watch.serial;
    // The serial, not the id, identifies the watch: if an id is removed and added again, a signal
    // still queued from serial 1 matches no entry and cannot end serial 2. Connecting before
    // start() ensures that an early end is not missed.
    connect(watch.thread, &TMoniterThread::closed, this, [this, serial] { threadClosed(serial); },
            Qt::QueuedConnection);
    m_watches.append(watch);
    watch.thread->start();
    return true;
}

void TFileMoniter::Remove(const QString &id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return;
    stopThread(m_watches[index]);
    m_watches.removeAt(index);
}

QString TFileMoniter::GetIDs() const
{
    QString text;
    for (const Watch &watch : m_watches)
        text += watch.id + QLatin1Char('\n');
    return text;
}

int TFileMoniter::IndexOf(const QString &id) const
{
    for (int i = 0; i < m_watches.size(); ++i)
        if (m_watches.at(i).id.compare(id, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFileMoniter::Finish(const QString &id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return;
    Watch &watch = m_watches[index];
    stopThread(watch);
    // The owner's handler may Remove the pair, so the texts are copied first.
    const QString listedId = watch.id;
    const QString fileName = watch.fileName;
    SuiteEvent::send(m_owner, WM_ATTACH_CLOSED, listedId, fileName);
}

void TFileMoniter::threadClosed(quint64 serial)
{
    // A watch removed or finished by hand meanwhile has nothing more to say.
    for (Watch &watch : m_watches) {
        if (watch.serial != serial || !watch.thread)
            continue;
        stopThread(watch);
        const QString id = watch.id;
        const QString fileName = watch.fileName;
        SuiteEvent::send(m_owner, WM_ATTACH_CLOSED, id, fileName);
        // The handler may have removed the entry, so neither watch nor the loop over m_watches can
        // be used after the send.
        return;
    }
}

void TFileMoniter::stopThread(Watch &watch)
{
    TMoniterThread *thread = watch.thread;
    if (!thread)
        return;
    // Clearing the pointer makes a second call do nothing and lets threadClosed ignore a signal
    // still queued. The wait must precede the delete, since destroying a running QThread aborts
    // the program; the caller blocks until the thread ends.
    watch.thread = nullptr;
    thread->requestStop();
    thread->wait();
    delete thread;
}
