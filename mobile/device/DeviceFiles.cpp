/*
 * Translates device paths into host paths below m_root and does the file work there. Every public
 * operation goes through hostPath, which returns an empty string for a refused path, so callers
 * must test for that before touching the disk. Since isInside needs an existing root, nothing
 * resolves until makeFolder has created it.
 */
#include "DeviceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

DeviceFiles::DeviceFiles(const QString &deviceFolder)
    : m_root(QDir(deviceFolder).filePath(QStringLiteral("files")))
{
}

QString DeviceFiles::hostPath(const QString &devicePath) const
{
    static const QRegularExpression slashes(QStringLiteral("[\\\\/]"));
    QStringList parts;
    // "\Windows//Quorrin" becomes "windows/quorrin" below the root; empty parts and "." drop out,
    // so "\" alone is the root itself.
    for (const QString &part : devicePath.split(slashes, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..") || part.contains(QChar(0)))
            return QString();
        parts << part.toCaseFolded();
    }
    const QString path = parts.isEmpty() ? m_root : m_root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    return isInside(path) ? path : QString();
}

bool DeviceFiles::isInside(const QString &hostPath) const
{
    // The nearest existing folder on the way must resolve inside the tree.
    QString existing = hostPath;
    // For a path that does not exist yet, the walk goes up to its nearest existing parent, and the
    // length test stops it at the root. Links are then resolved on both sides before they are
    // compared.
    while (!QFileInfo::exists(existing) && existing.size() > m_root.size())
        existing = QFileInfo(existing).path();
    const QString canonicalRoot = QFileInfo(m_root).canonicalFilePath();
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty())
        return false;
    // The added slash keeps a sibling such as "files2" from passing as part of "files".
    return canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

DeviceFiles::Kind DeviceFiles::kind(const QString &devicePath) const
{
    const QString path = hostPath(devicePath);
    if (path.isEmpty())
        return Kind::None;
    const QFileInfo info(path);
    // Tested first, because isDir and isFile follow a link to its target.
    if (info.isSymLink())
        return Kind::None;
    if (info.isDir())
        return Kind::Folder;
    return info.isFile() ? Kind::File : Kind::None;
}

bool DeviceFiles::makeFolder(const QString &devicePath)
{
    // The root has to exist before hostPath is asked, or even a valid path would come back empty.
    if (!QDir().mkpath(m_root))
        return false;
    const QString path = hostPath(devicePath);
    return !path.isEmpty() && QDir().mkpath(path);
}

bool DeviceFiles::write(const QString &devicePath, const QByteArray &content)
{
    const QString path = hostPath(devicePath);
    if (path.isEmpty() || path == m_root || QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
        return false;
    if (!QFileInfo(QFileInfo(path).path()).isDir())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an earlier
    // file survives a failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray DeviceFiles::read(const QString &devicePath) const
{
    // An empty result can also mean an empty file; kind tells the difference.
    if (kind(devicePath) != Kind::File)
        return QByteArray();
    QFile file(hostPath(devicePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
