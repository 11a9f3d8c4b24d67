/*
 * Picks the folder for locks and sockets and turns outside names into single file names in it.
 * path() reads the environment on each call, so a changed XDG_RUNTIME_DIR counts at once.
 */
#include "RuntimeFolder.h"

#include "AppFolders.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The runtime folder must be ours and closed to others, as the session manager makes it.
bool isPrivateFolder(const QString &folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    // 0077 masks the rights of group and others: mode 0700 passes, 0750 leaves 0050 and is
    // refused.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

} // namespace

QString RuntimeFolder::path()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    return AppFolders::homeFolder();
}

QString RuntimeFolder::filePath(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_')
            || c == QLatin1Char('.');
        safe += plain ? c : QLatin1Char('_');
    }
    // An empty name would mean the folder itself, and a leading dot could give "..". "../../etc/x"
    // ends up as "_.._.._etc_x".
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return path() + QLatin1Char('/') + safe;
}

uint RuntimeFolder::userId()
{
    return ::getuid();
}
