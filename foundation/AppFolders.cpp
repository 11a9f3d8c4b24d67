#include "AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

QMutex g_mutex;
QString g_home;

QString ensurePrivateFolder(const QString &path)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return path;
}

QString joinPath(const QString &folder, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (rel.isEmpty())
        return folder;
    return QDir::cleanPath(folder + QLatin1Char('/') + rel);
}

} // namespace

QString AppFolders::programFolder()
{
    static const QString folder = [] {
        const QFileInfo exe(QStringLiteral("/proc/self/exe"));
        return exe.canonicalFilePath().isEmpty() ? QDir::currentPath() : QFileInfo(exe.canonicalFilePath()).absolutePath();
    }();
    return folder;
}

QString AppFolders::shareFolder()
{
    const QString fromEnv = qEnvironmentVariable("LUMARO_SHARE_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QDir::cleanPath(programFolder() + QStringLiteral("/../share/lumaro"));
}

QString AppFolders::homeFolder()
{
    QMutexLocker lock(&g_mutex);
    if (!g_home.isEmpty())
        return g_home;
    QString home = qEnvironmentVariable("LUMARO_HOME");
    if (home.isEmpty()) {
        QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (dataHome.isEmpty())
            dataHome = QDir::homePath() + QStringLiteral("/.local/share");
        home = dataHome + QStringLiteral("/Lumaro");
    }
    g_home = ensurePrivateFolder(QDir::cleanPath(QFileInfo(home).absoluteFilePath()));
    return g_home;
}

QString AppFolders::homePath(const QString &relative)
{
    return joinPath(homeFolder(), relative);
}

QString AppFolders::sharePath(const QString &relative)
{
    return joinPath(shareFolder(), relative);
}

QString AppFolders::resolveStoredPath(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return QString();
    const QString macro = QString::fromLatin1(kHomeMacro);
    if (text.startsWith(macro, Qt::CaseInsensitive))
        return joinPath(homeFolder(), text.mid(macro.size()));
    if (text.compare(QStringLiteral("$(Jov)"), Qt::CaseInsensitive) == 0)
        return homeFolder();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(text).hasMatch() || text.startsWith(QStringLiteral("\\\\")))
        return QString();
    QString path = text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(path);
}

QString AppFolders::toStoredPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString home = homeFolder();
    if (clean == home)
        return QStringLiteral("$(Jov)");
    if (clean.startsWith(home + QLatin1Char('/')))
        return QString::fromLatin1(kHomeMacro) + clean.mid(home.size() + 1);
    return clean;
}

void AppFolders::reset()
{
    QMutexLocker lock(&g_mutex);
    g_home.clear();
}
