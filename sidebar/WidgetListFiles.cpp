/*
 * Turns the two list files into checked library paths and writes them back from the bar's widgets.
 * Reading opens the file without following a link, limits its size, then resolves each distinct
 * library through parseLine, which accepts only paths that stay inside the canonical Widgets
 * folder. Writing goes through lineFor, which applies the same folder test in reverse, and
 * replaces a list only when the new one is complete.
 */
#include "WidgetListFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// canonicalFilePath is empty for a folder that does not exist; the cleaned absolute path then
// stands in, so that the prefix tests still have a folder to compare with.
QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

// The added slash keeps a sibling out: "/a/Widgets2/x" does not count as inside "/a/Widgets". Both
// paths must already be in the same clean form.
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
    // The colon test also refuses drive-style paths such as "C:/x", which are not absolute on this
    // platform.
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char(':')))
        return {};
    // Neither "..", nor a link, may lead out of the Widgets folder.
    if (relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    const QString joined = QDir::cleanPath(m_widgetsFolder + QLatin1Char('/') + relative);
    const QFileInfo file(joined);
    if (file.fileName() != QLatin1String(kLibraryName) || !isInside(joined, m_widgetsFolder))
        return {};
    // The first folder test saw only the written path. This one resolves links and repeats the
    // test on the real target; a missing file resolves to an empty path and is refused.
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !isInside(canonical, m_widgetsFolder) || !QFileInfo(canonical).isFile())
        return {};
    bool ok = false;
    const int instance = parts.size() > 1 ? parts.at(1).trimmed().toInt(&ok) : 1;
    // A missing, unreadable or non-positive number counts as instance 1: "Dravel/Widget.so" and a
    // field of "abc" or "0" give 1, a field of "3" gives 3.
    return {canonical, ok && instance >= 1 ? instance : 1};
}

QString WidgetListFiles::Reading::message() const
{
    if (!refused.isEmpty())
        return refused;
    if (linesOverCap > 0)
        return QStringLiteral("侧边栏的小工具列表只读取前 %1 个小工具，其余 %2 行没有读取").arg(kMaxWidgets).arg(linesOverCap);
    return QString();
}

WidgetListFiles::Reading WidgetListFiles::readList(bool docked) const
{
    Reading reading;
    const QString path = listPath(docked);
    const QByteArray encoded = QFile::encodeName(path);
    // Without following a link and without waiting on a pipe or a device.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // An absent list is normal and gives an empty reading without a message.
        if (errno != ENOENT)
            reading.refused = QStringLiteral("侧边栏的小工具列表“%1”不是普通文件或不能读取，没有读取").arg(path);
        return reading;
    }
    QByteArray bytes;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reading.refused = QStringLiteral("侧边栏的小工具列表“%1”不是普通文件，没有读取").arg(path);
    } else if (st.st_size > kMaxFileSize) {
        reading.refused = QStringLiteral("侧边栏的小工具列表“%1”超过 1 MB，没有读取").arg(path);
    } else {
        // One byte more than the limit, so a file that grew after fstat is still noticed: a total
        // of 1048577 exceeds 1048576 and is refused.
        bytes.resize(qsizetype(kMaxFileSize) + 1);
        qsizetype total = 0;
        for (ssize_t n = 0; total < bytes.size(); total += n) {
            n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
            if (n <= 0)
                break;
        }
        bytes.truncate(total);
        if (total > kMaxFileSize)
            reading.refused = QStringLiteral("侧边栏的小工具列表“%1”超过 1 MB，没有读取").arg(path);
    }
    ::close(fd);
    if (!reading.refused.isEmpty())
        return reading;

    // Each library is looked up once, however many lines name it.
    QHash<QString, QString> libraries;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QString text = QString::fromUtf8(bytes.constData() + start, end - start).trimmed();
        start = end + 1;
        if (text.isEmpty())
            continue;
        // The cap counts accepted widgets, not lines, so refused lines use up no place. After 200
        // accepted widgets the rest are counted without a lookup: 5000 good lines leave 4800 in
        // both counters.
        if (reading.entries.size() == kMaxWidgets) {
            ++reading.linesOverCap;
            ++reading.skippedLines;
            continue;
        }
        const QString relative = text.section(QLatin1Char('\t'), 0, 0);
        // Refused names are remembered too, as an empty path, so a bad line repeated many times
        // touches the disk once.
        auto known = libraries.constFind(relative);
        if (known == libraries.cend())
            known = libraries.insert(relative, parseLine(relative).libraryPath);
        if (known->isEmpty()) {
            ++reading.skippedLines;
            continue;
        }
        bool ok = false;
        const int instance = text.section(QLatin1Char('\t'), 1, 1).trimmed().toInt(&ok);
        reading.entries << Entry{*known, ok && instance >= 1 ? instance : 1};
    }
    return reading;
}

QString WidgetListFiles::lineFor(const QString &modulePath, int instance) const
{
    const QString canonical = QFileInfo(modulePath).canonicalFilePath();
    if (canonical.isEmpty() || !isInside(canonical, m_widgetsFolder))
        return {};
    // Skips the folder and its slash, leaving "Dravel/Widget.so"; instance 2 adds a tab and "2",
    // while instance 1 adds nothing.
    const QString relative = canonical.mid(m_widgetsFolder.size() + 1);
    return instance > 1 ? relative + QLatin1Char('\t') + QString::number(instance) : relative;
}

bool WidgetListFiles::write(bool docked, const QList<Widget> &widgets) const
{
    QDir().mkpath(m_listFolder);
    // QSaveFile writes to a temporary file and replaces the list on commit, so a failed save
    // leaves the old list whole.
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
    // The write stands before the && so that the floating list is written even when the docked one
    // failed.
    return write(false, widgets) && docked;
}

bool WidgetListFiles::saveDocked(const QList<Widget> &widgets) const
{
    return write(true, widgets);
}

bool WidgetListFiles::saveFloating(const QList<Widget> &widgets) const
{
    return write(false, widgets);
}
