/*
 * Turns a module path and an instance number into the paths of a widget's files. The constructor
 * cleans the path and fixes the library folder once; the other members join a relative name to one
 * of the roots. readableFile asks the disk at each call, so a user copy written later is found
 * without a new object.
 */
#include "WidgetFiles.h"

#include "AppFolders.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

WidgetFiles::WidgetFiles(const QString &modulePath, int instance)
    : m_modulePath(QDir::cleanPath(modulePath))
    , m_libraryFolder(QFileInfo(m_modulePath).absolutePath())
    , m_instance(qMax(1, instance))
{
}

QString WidgetFiles::userFolder() const
{
    QString name = QFileInfo(m_libraryFolder).fileName();
    // The first instance keeps the bare name: Dravel, then Dravel-2 for instance 2.
    if (m_instance > 1)
        name += QLatin1Char('-') + QString::number(m_instance);
    return AppFolders::homePath(QStringLiteral("Widgets/") + name);
}

QString WidgetFiles::userFile(const QString &relative) const
{
    return QDir::cleanPath(userFolder() + QLatin1Char('/') + relative);
}

QString WidgetFiles::defaultFile(const QString &relative) const
{
    return QDir::cleanPath(m_libraryFolder + QLatin1Char('/') + relative);
}

QString WidgetFiles::readableFile(const QString &relative) const
{
    const QString own = userFile(relative);
    return QFileInfo::exists(own) ? own : defaultFile(relative);
}

QString WidgetFiles::skinRoot(const QString &modulePath)
{
    const QStringList parts = QDir::cleanPath(modulePath).split(QLatin1Char('/'));
    // With /opt/Widgets/app/Widgets/Dravel/Widget.so the last match leaves /opt/Widgets/app.
    const int at = parts.lastIndexOf(QStringLiteral("Widgets"));
    if (at < 0)
        return AppFolders::shareFolder();
    const QString root = parts.mid(0, at).join(QLatin1Char('/'));
    // A path starting /Widgets leaves one empty part, which joins to an empty string.
    return root.isEmpty() ? QStringLiteral("/") : root;
}

QString WidgetFiles::skinFile(const QString &relative) const
{
    return QDir::cleanPath(skinRoot(m_modulePath) + QLatin1Char('/') + relative);
}

QString WidgetFiles::libraryPathOf(const void *address)
{
    Dl_info info;
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}
