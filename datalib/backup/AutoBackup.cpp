#include "backup/AutoBackup.h"

#include "account/DataFolders.h"
#include "IniFile.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

bool AutoBackup::configure(const QString &folder, int intervalMinutes, int keepCount, quint64 nowTick,
                           QString &error)
{
    error.clear();
    m_intervalMsecs = 0;
    m_zipList.clear();
    m_folder.clear();
    if (IsBlank(folder) || DataFolders::resolved(folder) == QLatin1String("/")) {
        error = QStringLiteral("自动备份文件夹“%1”不能使用，自动备份没有启动。").arg(folder);
        return false;
    }
    const QString path = DataFolders::withSeparator(QFileInfo(folder).absoluteFilePath());
    if (!DataFolders::makeFolder(path)) {
        error = QStringLiteral("无法创建自动备份文件夹“%1”，自动备份没有启动。").arg(path);
        return false;
    }
    m_folder = path;
    m_keepCount = qMax(1, keepCount);
    m_intervalMsecs = intervalMinutes > 0 ? qint64(intervalMinutes) * 60000 : 0;
    restartInterval(nowTick);

    const IniFile list(m_folder + QLatin1String(kListFile));
    const QString section = QLatin1String(kListSection);
    for (const QString &key : list.readSection(section)) {
        const QString name = list.readString(section, key);
        if (!name.isEmpty())
            m_zipList << name;
    }
    return true;
}

qint64 AutoBackup::msecsUntilDue(quint64 nowTick) const
{
    return qint64(m_dueTick) - qint64(nowTick);
}

void AutoBackup::restartInterval(quint64 nowTick)
{
    m_dueTick = nowTick + quint64(m_intervalMsecs);
}

QString AutoBackup::newZipName(QString &error) const
{
    error.clear();
    const QString name = GetUniqueFileName(m_folder, QStringLiteral("Bak_"), QStringLiteral(".zip"));
    if (name.isEmpty())
        error = QStringLiteral("无法在自动备份文件夹“%1”中创建备份文件。").arg(m_folder);
    return name;
}

bool AutoBackup::isOwnBackup(const QString &path) const
{
    static const QRegularExpression ownName(QStringLiteral("^Bak_[0-9]+\\.zip$"));
    const QFileInfo info(path);
    return info.isAbsolute() && ownName.match(info.fileName()).hasMatch()
        && DataFolders::resolved(info.path()) == DataFolders::resolved(m_folder);
}

bool AutoBackup::recordBackup(const QString &zipName, QString &error)
{
    while (m_zipList.size() >= m_keepCount) {
        const QString oldest = m_zipList.takeFirst();
        if (isOwnBackup(oldest))
            QFile::remove(oldest);
    }
    m_zipList << zipName;
    return writeList(error);
}

bool AutoBackup::writeList(QString &error) const
{
    error.clear();
    IniFile list(m_folder + QLatin1String(kListFile));
    const QString section = QLatin1String(kListSection);
    // Keys past the list's end would come back as entries at the next start.
    bool ok = list.beginUpdate() && list.eraseSection(section);
    for (int i = 0; ok && i < m_zipList.size(); ++i)
        ok = list.writeString(section, QStringLiteral("Item%1").arg(i), m_zipList.at(i));
    ok = list.endUpdate() && ok;
    if (!ok)
        error = QStringLiteral("无法写入自动备份列表“%1”：%2").arg(list.path(), list.lastError());
    return ok;
}
