#include "AttachWatchServices.h"

#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <csignal>

FileUseProbe::~FileUseProbe() = default;
WatchPacer::~WatchPacer() = default;

namespace {

constexpr int kPollIntervalMs = 500;

class SystemProbe : public FileUseProbe
{
public:
    bool isProcessRunning(qint64 pid) override
    {
        if (pid <= 0)
            return false;
        if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
            return false;
        // A finished process that nobody has reaped yet is not running.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close < 0 || line.mid(close + 1).trimmed().left(1) != "Z";
    }

    bool isFileHeld(const QString &fileName) override
    {
        if (IsFileOpenElsewhere(fileName))
            return true;
        const QFileInfo info(fileName);
        const QDir folder = info.absoluteDir();
        return QFileInfo::exists(folder.filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#')))
               || QFileInfo::exists(folder.filePath(QStringLiteral("~$") + info.fileName()));
    }
};

} // namespace

std::shared_ptr<FileUseProbe> FileUseProbe::system()
{
    return std::make_shared<SystemProbe>();
}

TimedPacer::TimedPacer(int intervalMs)
    : m_intervalMs(intervalMs)
{
}

bool TimedPacer::waitForPoll()
{
    QMutexLocker lock(&m_mutex);
    if (!m_stopped)
        m_wake.wait(&m_mutex, QDeadlineTimer(m_intervalMs));
    return !m_stopped;
}

void TimedPacer::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_wake.wakeAll();
}

AttachWatchServices AttachWatchServices::system()
{
    AttachWatchServices services;
    services.launcher = AttachLauncher::system();
    services.probe = FileUseProbe::system();
    services.makePacer = [](const QString &) { return std::make_shared<TimedPacer>(kPollIntervalMs); };
    return services;
}
