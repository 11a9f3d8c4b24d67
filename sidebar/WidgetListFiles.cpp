#include "WidgetListFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

WidgetListFiles::WidgetListFiles(const QString &widgetsFolder, const QString &listFolder)
    : m_widgetsFolder(canonicalFolder(widgetsFolder))
    , m_listFolder(listFolder)
{
}

QString WidgetListFiles::listPath(bool docked) const
{
    return m_listFolder + QLatin1Char('/') + QLatin1String(docked ? kLockedFile : kUnlockedFile);
}

WidgetListFiles::Entry WidgetListFiles::parseLine(const QString &line) const
{
    const QStringList parts = line.trimmed().split(QLatin1Char('\t'));
    QString relative = parts.value(0).trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char(':')))
        return {};
    // Neither "..", nor a link, may lead out of the Widgets folder.
    if (relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    const QString joined = QDir::cleanPath(m_widgetsFolder + QLatin1Char('/') + relative);
    const QFileInfo file(joined);
    if (file.fileName() != QLatin1String(kLibraryName) || !isInside(joined, m_widgetsFolder))
        return {};
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !isInside(canonical, m_widgetsFolder) || !QFileInfo(canonical).isFile())
        return {};
    bool ok = false;
    const int instance = parts.size() > 1 ? parts.at(1).trimmed().toInt(&ok) : 1;
    return {canonical, ok && instance >= 1 ? instance : 1};
}

QList<WidgetListFiles::Entry> WidgetListFiles::read(bool docked) const
{
    QList<Entry> entries;
    QFile file(listPath(docked));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        Entry entry = parseLine(line);
        if (!entry.libraryPath.isEmpty())
            entries << entry;
    }
    return entries;
}

QString WidgetListFiles::lineFor(const QString &modulePath, int instance) const
{
    const QString canonical = QFileInfo(modulePath).canonicalFilePath();
    if (canonical.isEmpty() || !isInside(canonical, m_widgetsFolder))
        return {};
    const QString relative = canonical.mid(m_widgetsFolder.size() + 1);
    return instance > 1 ? relative + QLatin1Char('\t') + QString::number(instance) : relative;
}

bool WidgetListFiles::write(bool docked, const QList<Widget> &widgets) const
{
    QDir().mkpath(m_listFolder);
    QSaveFile file(listPath(docked));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const Widget &widget : widgets) {
        if (widget.docked != docked)
            continue;
        const QString line = lineFor(widget.modulePath, widget.instance);
        if (!line.isEmpty())
            file.write(line.toUtf8() + '\n');
    }
    return file.commit();
}

bool WidgetListFiles::save(const QList<Widget> &widgets) const
{
    const bool docked = write(true, widgets);
    return write(false, widgets) && docked;
}

bool WidgetListFiles::saveDocked(const QList<Widget> &widgets) const
{
    return write(true, widgets);
}
