/*
 * Guards a name in two layers: a QLockFile in the runtime folder keeps other processes out, and a
 * process-wide set of held paths keeps out a second object of this process. tryCreate() asks the
 * set first and records its path only once the file is locked; release() undoes both. isRunning()
 * reads the same set, then the owner details in the file.
 */
#include "NamedMutex.h"

#include "RuntimeFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// QLockFile lets one process lock the same file twice; a named mutex must not.
QMutex g_heldMutex;
QSet<QString> g_held;

QString executableNameOf(qint64 pid)
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

bool processIsAlive(qint64 pid)
{
    // For kill(), zero and negative pids address process groups, so they would look alive.
    if (pid <= 0)
        return false;
    // Signal 0 only probes; EPERM means the process exists under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

NamedMutex::NamedMutex(const QString &name)
    : m_name(name)
{
}

NamedMutex::~NamedMutex()
{
    release();
}

QString NamedMutex::lockFilePath(const QString &name)
{
    return RuntimeFolder::filePath(name + QStringLiteral(".lock"));
}

bool NamedMutex::tryCreate()
{
    // Without this, a second call would find its own path in g_held and fail.
    if (isOwned())
        return true;
    m_error.clear();
    const QString path = lockFilePath(m_name);
    {
        QMutexLocker locker(&g_heldMutex);
        if (g_held.contains(path))
            return false;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // A live owner's file never goes stale, however long it runs.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            m_error = QStringLiteral("无法创建锁文件“%1”").arg(path);
        return false;
    }
    QMutexLocker locker(&g_heldMutex);
    g_held.insert(path);
    m_lock = std::move(lock);
    return true;
}

bool NamedMutex::isOwned() const
{
    return m_lock && m_lock->isLocked();
}

void NamedMutex::release()
{
    if (!m_lock)
        return;
    m_lock->unlock();
    m_lock.reset();
    QMutexLocker locker(&g_heldMutex);
    g_held.remove(lockFilePath(m_name));
}

bool NamedMutex::isRunning(const QString &name)
{
    const QString path = lockFilePath(name);
    {
        QMutexLocker locker(&g_heldMutex);
        if (g_held.contains(path))
            return true;
    }
    if (!QFileInfo::exists(path))
        return false;
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (!QLockFile(path).getLockInfo(&pid, &hostName, &appName))
        return false;
    // A pid has a meaning only on the machine that wrote it.
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        return false;
    if (pid == QCoreApplication::applicationPid())
        return false; // ours, but released: a leftover
    if (!processIsAlive(pid))
        return false;
    // A pid taken over by another program after the owner died.
    const QString exe = executableNameOf(pid);
    return appName.isEmpty() || exe.isEmpty() || exe == appName;
}
