/*
 * Serves items from memory and keeps each one as a file under a root folder. The first request for
 * a folder makes load() parse its files into a list and an index by upper-case entry id; counting,
 * fetching, looking up and saving all go through that cache. Item() hands out copies, so a change
 * reaches the cache and the disk through saveItem(). That method encodes the item, replaces its
 * file and only then updates the cache, so a failed write leaves the cached item as it was.
 */
#include "FolderOutLookStore.h"

#include "ContactCardCodec.h"
#include "ICalendarItemCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// saveItem searches in this order, so an entry id present in two folders resolves to the one
// listed first.
const OutLookFolderKind kFolders[] = {OutLookFolderKind::Notes, OutLookFolderKind::Calendar, OutLookFolderKind::Tasks,
                                      OutLookFolderKind::Contacts};

// Writes a hidden file beside the target and renames it over the target, so
// that a reader sees the old file or the new one, never a part of it. (No
// flush to the disk each time: ten thousand of those would take minutes.)
bool replaceFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // The result is not needed: without the folder, opening the temporary file fails and supplies
    // the reason.
    QDir().mkpath(QFileInfo(path).path());
    // The same folder means the same file system, which rename() requires. The .part ending keeps
    // a leftover file out of load()'s *.ics and *.vcf filters.
    QTemporaryFile file(QFileInfo(path).path() + QStringLiteral("/.XXXXXX.part"));
    file.setAutoRemove(true);
    // The flush hands Qt's buffer to the system before the rename; without it the target could
    // appear with its end still missing.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    // rename() replaces an existing target in one step, where QFile::rename would refuse to
    // overwrite it.
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The temporary name is gone after the rename, so there is nothing left to remove. On the
    // failing returns above auto-remove is still on and clears the file away.
    file.setAutoRemove(false);
    return true;
}

// Decides both the file ending and the codec used for writing. The two must agree, because load()
// chooses the codec for reading by the ending alone.
bool isCard(OutLookItemKind kind)
{
    return kind == OutLookItemKind::Contact || kind == OutLookItemKind::DistList;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Closes a descriptor when it goes.
struct FileDescriptor
{
    // -1 means nothing was opened, and the destructor then closes nothing.
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

FolderOutLookStore::FolderOutLookStore(const QString &root)
    : m_root(root)
{
}

// These names are the layout on disk; after a change here, files under the old name would no
// longer be found.
QString FolderOutLookStore::folderName(OutLookFolderKind folder)
{
    switch (folder) {
    case OutLookFolderKind::Notes:
        return QStringLiteral("notes");
    case OutLookFolderKind::Calendar:
        return QStringLiteral("calendar");
    case OutLookFolderKind::Tasks:
        return QStringLiteral("tasks");
    case OutLookFolderKind::Contacts:
        return QStringLiteral("contacts");
    }
    return QString();
}

// The entry id goes into the path unescaped, so it must be usable as a file name. A note with id
// AB12 gives <root>/notes/AB12.ics.
QString FolderOutLookStore::filePath(OutLookFolderKind folder, const QString &entryId, OutLookItemKind kind) const
{
    return QDir(m_root).filePath(folderName(folder) + QLatin1Char('/') + entryId
                                 + (isCard(kind) ? QStringLiteral(".vcf") : QStringLiteral(".ics")));
}

bool FolderOutLookStore::Logon(QString &error)
{
    error.clear();
    // QDir takes an empty path as the current directory, so without this check the sub-folders
    // would be made there.
    if (m_root.isEmpty()) {
        error = QStringLiteral("没有设置同步文件夹");
        return false;
    }
    for (const OutLookFolderKind folder : kFolders) {
        const QString path = QDir(m_root).filePath(folderName(folder));
        // mkpath also succeeds when the folder exists, so logging on again changes nothing.
        if (!QDir().mkpath(path)) {
            error = QStringLiteral("无法创建文件夹%1").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    return true;
}

bool FolderOutLookStore::readItemFile(const QString &root, const QString &path, QByteArray &bytes, QString &error)
{
    // Every failing return leaves bytes empty: the early ones by this line, the later ones by
    // clearing it again.
    bytes.clear();
    // Where the path leads, links followed: it must stay inside the folder.
    const QString folder = QFileInfo(root).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, which includes a link to nowhere.
    if (folder.isEmpty() || target.isEmpty()) {
        error = QStringLiteral("文件不存在或链接无效");
        return false;
    }
    // The slash matters: with root /data/sync, the file /data/sync2/a.ics would pass a bare prefix
    // test.
    if (!target.startsWith(folder + QLatin1Char('/'))) {
        error = QStringLiteral("链接指向同步文件夹之外");
        return false;
    }
    // Without waiting: a pipe or a device never holds up the run.
    FileDescriptor file;
    // The path is already resolved, so O_NOFOLLOW makes the open fail if its last part has become
    // a link since then.
    file.fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (file.fd < 0) {
        error = systemError(errno);
        return false;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so type and size belong to the very file that is
    // read below.
    if (::fstat(file.fd, &info) != 0) {
        error = systemError(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = QStringLiteral("不是普通文件");
        return false;
    }
    const QString tooLarge = QStringLiteral("文件超过%1 MB").arg(kMaxItemFileSize / (1024 * 1024));
    if (info.st_size > kMaxItemFileSize) {
        error = tooLarge;
        return false;
    }
    // Read to the cap and one byte more: a file that grows meanwhile is caught too.
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype read = 0;
    // A file of 100 bytes gets a buffer of 101: the first read may bring 100, and the next returns
    // 0 and ends the loop. If the file has grown, byte 101 fills the buffer and it is enlarged.
    while (read < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + read, size_t(bytes.size() - read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = systemError(errno);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        read += n;
        if (read > kMaxItemFileSize) {
            error = tooLarge;
            bytes.clear();
            return false;
        }
        // At this point read is at most the cap, so the new size is larger than the old one and
        // the loop goes on.
        if (read == bytes.size())
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMaxItemFileSize + 1));
    }
    bytes.truncate(read);
    return true;
}

// The reference points into m_folders. Loading another folder may insert there and move entries,
// so fetch it anew afterwards instead of holding on to it.
FolderOutLookStore::Folder &FolderOutLookStore::load(OutLookFolderKind kind)
{
    Folder &folder = m_folders[kind];
    if (folder.loaded)
        return folder;
    // Set before reading, so an empty or missing folder counts as loaded too and an unreadable
    // file is listed once.
    folder.loaded = true;
    const QDir dir(QDir(m_root).filePath(folderName(kind)));
    // Sorted by name: the order stays the same from one run to the next.
    // Pipes, devices and broken links are listed too, so that each one
    // passed over is named.
    const QStringList names = dir.entryList({QStringLiteral("*.ics"), QStringLiteral("*.vcf")},
                                            QDir::Files | QDir::System, QDir::Name);
    folder.items.reserve(names.size());
    for (const QString &name : names) {
        QByteArray text;
        QString error;
        // The kind is a placeholder; ICalendarItemCodec::read replaces the whole item with one of
        // the kind it finds.
        Stored stored{OutLookItem(OutLookItemKind::Note, nullptr), dir.filePath(name), QString()};
        const QString fileEntry = QFileInfo(name).completeBaseName();
        // The codec runs only when the file could be read, so error comes from whichever step
        // failed.
        const bool read = readItemFile(m_root, stored.path, text, error)
                          && (name.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive)
                                  ? ContactCardCodec::read(text, fileEntry, stored.item, error, &stored.uid)
                                  : ICalendarItemCodec::read(text, fileEntry, stored.item, error, &stored.uid));
        if (!read) {
            m_unreadable << QStringLiteral("%1/%2（%3）").arg(folderName(kind), name, error);
            continue;
        }
        // Two files of one UID: the second is known by its file's name.
        if (folder.byEntry.contains(stored.item.EntryID().toUpper()))
            stored.item.assignEntryID(fileEntry);
        // The bare name may be taken as well. If a.ics and b.ics both hold UID X, the second
        // becomes b, or b.ics when b is in use. stored.uid still holds X, so saving does not
        // change the UID in the file.
        if (folder.byEntry.contains(stored.item.EntryID().toUpper()))
            stored.item.assignEntryID(name);
        // The index stays valid because items are appended or replaced in place, not removed or
        // reordered.
        folder.byEntry.insert(stored.item.EntryID().toUpper(), int(folder.items.size()));
        folder.items.append(stored);
    }
    return folder;
}

int FolderOutLookStore::Count(OutLookFolderKind folder)
{
    return int(load(folder).items.size());
}

OutLookItemPtr FolderOutLookStore::Item(OutLookFolderKind kind, int index)
{
    const Folder &folder = load(kind);
    // Indexes run from 1 to Count(); anything else gives null.
    if (index < 1 || index > folder.items.size())
        return nullptr;
    auto item = std::make_shared<OutLookItem>(folder.items.at(index - 1).item);
    // The copy handed out is tied to this store, while the cached one is kept without a session.
    item->attach(this);
    return item;
}

QString FolderOutLookStore::formerEntryID(OutLookFolderKind kind, const QString &entryId)
{
    const Folder &folder = load(kind);
    const auto at = folder.byEntry.constFind(entryId.toUpper());
    if (at == folder.byEntry.constEnd())
        return QString();
    const QString former = QFileInfo(folder.items.at(*at).path).completeBaseName().toUpper();
    const auto other = folder.byEntry.constFind(former);
    // Empty when there is no separate former id, or when it now belongs to another item. For
    // abc.ics with UID u1 the answer is ABC, unless a different item is known as ABC.
    if (former == entryId || (other != folder.byEntry.constEnd() && *other != *at))
        return QString();
    return former;
}

bool FolderOutLookStore::saveItem(OutLookItem &item, QString &error)
{
    // A stored item stays in the file it was found in; a new one goes to
    // the default folder of its kind, in a file named by its new entry id.
    OutLookFolderKind kind = folderOf(item.kind());
    int index = -1;
    // An entry id marks an item stored before. All folders are searched, since a file may lie
    // outside the default folder of its kind.
    if (!item.EntryID().isEmpty()) {
        for (const OutLookFolderKind f : kFolders) {
            const Folder &folder = load(f);
            const auto at = folder.byEntry.constFind(item.EntryID().toUpper());
            if (at != folder.byEntry.constEnd()) {
                kind = f;
                index = *at;
                break;
            }
        }
        // An id that is not found is an error; the item is not written again as a new one.
        if (index < 0) {
            error = QStringLiteral("项目已被删除");
            return false;
        }
    }
    Stored stored{item, QString(), QString()};
    if (index >= 0) {
        const Stored &found = m_folders[kind].items.at(index);
        stored.path = found.path;
        stored.uid = found.uid;
        // The lookup ignores case, so the id goes back to the spelling the store holds.
        stored.item.assignEntryID(found.item.EntryID());
    } else {
        // Stamps the caller's item, which is why it is copied into stored once more.
        stampCreation(item);
        stored.item = item;
        // Id128 gives 32 hex digits without braces or dashes, which serve as the file name
        // unchanged.
        stored.item.assignEntryID(QUuid::createUuid().toString(QUuid::Id128).toUpper());
        stored.path = filePath(kind, stored.item.EntryID(), item.kind());
    }
    stored.item.attach(nullptr);
    const QByteArray bytes = isCard(item.kind()) ? ContactCardCodec::write(stored.item, stored.uid)
                                                 : ICalendarItemCodec::write(stored.item, stored.uid);
    if (!replaceFile(stored.path, bytes, error))
        return false;
    // Assigned after the write succeeded: a new item whose save failed still has no id, and the
    // next attempt treats it as new again.
    item.assignEntryID(stored.item.EntryID());
    Folder &folder = load(kind);
    if (index >= 0) {
        folder.items[index] = stored;
    } else {
        // Must come before the append, as the size at this moment is the index the new item will
        // get.
        folder.byEntry.insert(stored.item.EntryID().toUpper(), int(folder.items.size()));
        folder.items.append(stored);
    }
    return true;
}
