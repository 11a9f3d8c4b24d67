#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

// Reads a zip archive that comes from outside, such as a backup the user
// picked. open() checks every entry before anything is written: an absolute
// path, a path that climbs out with "..", a link or other special file, an
// encrypted entry, or sizes beyond sane bounds refuse the whole archive.
// Names flagged as UTF-8 (or plain ASCII) are read as UTF-8, others as GBK,
// as the Windows program wrote them; "\" separates folders like "/" unless
// the limits refuse it.
class ZipReader
{
public:
    struct Entry
    {
        quint64 index = 0;
        QString path; // relative, "/"-separated, without empty or "." parts
        bool isFolder = false;
        quint64 size = 0;
        bool executable = false; // a Unix entry with an execute bit
    };

    static constexpr quint64 kMaxEntrySize = quint64(8) << 30;
    static constexpr quint64 kMaxTotalSize = quint64(64) << 30;
    static constexpr qsizetype kMaxEntries = 200000;

    struct Limits
    {
        quint64 maxEntrySize = kMaxEntrySize;
        quint64 maxTotalSize = kMaxTotalSize;
        qsizetype maxEntries = kMaxEntries;
        // Backups from Windows separate folders with "\"; an archive made
        // for this system has no business with it and is refused.
        bool backslashSeparates = true;
    };

    // What extracted files may do: user data is the owner's alone (files
    // 0600, folders 0700); program files are readable by all (0644, 0755 for
    // entries marked executable, folders 0755).
    enum class Access { OwnerOnly, Program };

    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool open(const QString &zipFile, QString &error);
    bool open(const QString &zipFile, QString &error, const Limits &limits);
    void close();

    const QList<Entry> &entries() const { return m_entries; }
    // The file entry at exactly this path; nullptr when there is none.
    const Entry *find(const QString &path, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // Up to maxBytes from the start of the entry.
    bool readHead(const Entry &entry, qint64 maxBytes, QByteArray &data, QString &error);
    // The whole entry; refused when it is larger than maxBytes.
    bool readAll(const Entry &entry, qint64 maxBytes, QByteArray &data, QString &error);
    // Writes every entry but those at the paths in skip into folder, which
    // must be new or empty: folders 0700, files 0600. Refused beforehand when
    // the disk has not the room. On failure what was written stays for the
    // caller to remove with the folder.
    bool extractAll(const QString &folder, const QStringList &skip, QString &error);
    bool extractAll(const QString &folder, const QStringList &skip, QString &error, Access access);

private:
    bool checkEntry(quint64 index, quint64 &total, QStringList &seen, QString &error);
    QString refusal(const QString &name, const QString &reason) const;
    // libzip's error of the open entry, else of the archive.
    QString readError(const QString &name, zip_file_t *file = nullptr) const;

    zip_t *m_zip = nullptr;
    QString m_file;
    Limits m_limits;
    QList<Entry> m_entries;
};
