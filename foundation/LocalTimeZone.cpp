/*
 * Finds the system's zone name and puts it into TZ for the C library. The timezone file and the
 * localtime link go through the same name check, and a name rejected from the file falls through
 * to the link.
 */
#include "LocalTimeZone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ctime>

namespace LocalTimeZone {

namespace {

// A name like "Asia/Shanghai" that stays inside the zone folder.
QString zoneFileName(const QString &name, const QString &zoneFolder)
{
    // Allows no dot and no leading slash, so a name can neither climb out with ".." nor be an
    // absolute path.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_+-]+(/[A-Za-z0-9_+-]+)*$"));
    if (!form.match(name).hasMatch())
        return {};
    return QFileInfo(QDir(zoneFolder).filePath(name)).isFile() ? name : QString();
}

} // namespace

QString systemZoneName(const Sources &sources)
{
    QFile file(sources.timezoneFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QString name = zoneFileName(QString::fromUtf8(file.readLine(256)).trimmed(), sources.zoneFolder);
        if (!name.isEmpty())
            return name;
    }
    const QString target = QDir::cleanPath(QFileInfo(sources.localtimeLink).symLinkTarget());
    const QString folder = QDir::cleanPath(sources.zoneFolder);
    // The added slash keeps a sibling such as "/usr/share/zoneinfo2" from matching.
    if (target.isEmpty() || !target.startsWith(folder + QLatin1Char('/')))
        return {};
    return zoneFileName(target.mid(folder.size() + 1), sources.zoneFolder);
}

bool nameInEnvironment(const Sources &sources)
{
    if (qEnvironmentVariableIsSet("TZ"))
        return false;
    const QString name = systemZoneName(sources);
    if (name.isEmpty())
        return false;
    qputenv("TZ", name.toUtf8());
    tzset();
    return true;
}

} // namespace LocalTimeZone
