/*
 * Writes, finds and removes the desktop entry that starts a program with the session. The entry's
 * file name and its Exec line both come from the absolute program path taken at construction.
 * set() writes the same line that isSet() later looks for, so both must go on using execLine().
 */
#include "AutoStartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

AutoStartEntry::AutoStartEntry(const QString &programPath)
    : m_program(QFileInfo(programPath).absoluteFilePath())
{
}

QString AutoStartEntry::autostartFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QString AutoStartEntry::entryPath() const
{
    return autostartFolder() + QLatin1Char('/') + QFileInfo(m_program).fileName() + QStringLiteral(".desktop");
}

QString AutoStartEntry::execLine() const
{
    // The path quoted as the desktop entry rules ask, so spaces and quotes stay in it.
    QString quoted = m_program;
    // The backslash goes first, or the backslashes put before the other characters would be
    // doubled in turn: a$b becomes a\$b.
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        quoted.replace(c, QStringLiteral("\\") + c);
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QStringLiteral("Exec=\"%1\"").arg(quoted);
}

bool AutoStartEntry::isSet() const
{
    QFile file(entryPath());
    // An entry that is missing or cannot be read counts as not set.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Compared without regard to case, as the setting always was.
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'));
    const QString wanted = execLine();
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&wanted](const QString &line) { return line.trimmed().compare(wanted, Qt::CaseInsensitive) == 0; });
}

bool AutoStartEntry::set(bool on) const
{
    // Switching off also succeeds when there is no entry to remove.
    if (!on)
        return !QFileInfo::exists(entryPath()) || QFile::remove(entryPath());
    QDir().mkpath(autostartFolder());
    // An earlier entry stays in place until commit() replaces it.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Lumaro时间管理 侧边栏\n%1\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execLine());
    file.write(text.toUtf8());
    return file.commit();
}
