#include "TempFiles.h"

#include "Clock.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QMutex g_mutex;
QString g_folder;
bool g_cleanupRegistered = false;

void cleanupAtExit()
{
    TempFiles::cleanup();
}

} // namespace

QString TempFiles::folder()
{
    QMutexLocker lock(&g_mutex);
    if (!g_folder.isEmpty() && QDir(g_folder).exists())
        return g_folder;
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/lumaro-" + QByteArray::number(getuid()) + "-XXXXXX";
    // mkdtemp creates the folder with mode 0700.
    if (!::mkdtemp(pattern.data()))
        return QString();
    g_folder = QFile::decodeName(pattern);
    if (!g_cleanupRegistered) {
        g_cleanupRegistered = true;
        std::atexit(cleanupAtExit);
    }
    return g_folder;
}

QString TempFiles::createUnique(const QString &ending, QString *error)
{
    const QString dir = folder();
    if (dir.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法创建临时文件夹：%1").arg(QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }
    return createUniqueIn(dir, QStringLiteral("~"), ending, error);
}

QString TempFiles::createUniqueIn(const QString &folderPath, const QString &prefix, const QString &ending,
                                  QString *error)
{
    quint64 tick = Clock::tickCount();
    for (int attempt = 0; attempt < 100000; ++attempt, ++tick) {
        const QString path = QDir(folderPath).filePath(prefix + QString::number(tick) + ending);
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            if (error)
                *error = QStringLiteral("无法创建文件 %1：%2").arg(path, QString::fromLocal8Bit(strerror(errno)));
            return QString();
        }
    }
    if (error)
        *error = QStringLiteral("无法在 %1 中找到可用的文件名").arg(folderPath);
    return QString();
}

void TempFiles::cleanup()
{
    QMutexLocker lock(&g_mutex);
    if (g_folder.isEmpty())
        return;
    QDir(g_folder).removeRecursively();
    g_folder.clear();
}
