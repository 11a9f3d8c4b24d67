#pragma once

#include <QString>
#include <QStringList>

// The state of the automatic backup: the folder, the interval, how many
// backups are kept, and the list of the backups made, oldest first, kept in
// the folder's list file "AutoBakConfig.ini" ([AutoBakSection] Item0, Item1
// …). The list file is the only record of their age: the "Bak_"+tick+".zip"
// names do not sort by it. Time is the Clock's tick count; the data module's
// timer asks when the next backup is due.
class AutoBackup
{
public:
    static constexpr const char *kListFile = "AutoBakConfig.ini";
    static constexpr const char *kListSection = "AutoBakSection";

    // Takes a new configuration and reads the folder's list; the first
    // backup is due one interval from nowTick. An interval of 0 or less
    // turns the backup off. An empty folder, the root folder or a folder
    // that cannot be created is refused (false with the reason): the backup
    // is then off as well.
    bool configure(const QString &folder, int intervalMinutes, int keepCount, quint64 nowTick, QString &error);

    bool isActive() const { return m_intervalMsecs > 0; }
    // Milliseconds until the next backup is due; 0 or less when it is due.
    qint64 msecsUntilDue(quint64 nowTick) const;
    // The next backup comes one interval after nowTick.
    void restartInterval(quint64 nowTick);

    // A new empty file "Bak_"+tick+".zip" in the folder for the next backup.
    QString newZipName(QString &error) const;
    // After a backup was written to zipName: drops the oldest backups until
    // fewer than the keep count are left, appends zipName and rewrites the
    // list file. Only backups this feature made in this folder are deleted;
    // other names in the list are dropped from it and left alone.
    bool recordBackup(const QString &zipName, QString &error);

    QString folder() const { return m_folder; }
    int keepCount() const { return m_keepCount; }
    const QStringList &zipList() const { return m_zipList; }

private:
    bool isOwnBackup(const QString &path) const;
    bool writeList(QString &error) const;

    QString m_folder; // with a trailing "/"
    qint64 m_intervalMsecs = 0;
    int m_keepCount = 1;
    quint64 m_dueTick = 0;
    QStringList m_zipList;
};
