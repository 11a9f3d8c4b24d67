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

namespace {

const OutLookFolderKind kFolders[] = {OutLookFolderKind::Notes, OutLookFolderKind::Calendar, OutLookFolderKind::Tasks,
                                      OutLookFolderKind::Contacts};

// Writes a hidden file beside the target and renames it over the target, so
// that a reader sees the old file or the new one, never a part of it. (No
// flush to the disk each time: ten thousand of those would take minutes.)
bool replaceFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QDir().mkpath(QFileInfo(path).path());
    QTemporaryFile file(QFileInfo(path).path() + QStringLiteral("/.XXXXXX.part"));
    file.setAutoRemove(true);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

bool isCard(OutLookItemKind kind)
{
    return kind == OutLookItemKind::Contact || kind == OutLookItemKind::DistList;
}

} // namespace

FolderOutLookStore::FolderOutLookStore(const QString &root)
    : m_root(root)
{
}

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

QString FolderOutLookStore::filePath(OutLookFolderKind folder, const QString &entryId, OutLookItemKind kind) const
{
    return QDir(m_root).filePath(folderName(folder) + QLatin1Char('/') + entryId.toUpper()
                                 + (isCard(kind) ? QStringLiteral(".vcf") : QStringLiteral(".ics")));
}

bool FolderOutLookStore::Logon(QString &error)
{
    error.clear();
    if (m_root.isEmpty()) {
        error = QStringLiteral("没有设置同步文件夹");
        return false;
    }
    for (const OutLookFolderKind folder : kFolders) {
        const QString path = QDir(m_root).filePath(folderName(folder));
        if (!QDir().mkpath(path)) {
            error = QStringLiteral("无法创建文件夹%1").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    return true;
}

bool FolderOutLookStore::readFile(const QString &path, OutLookItem &item, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray text = file.readAll();
    const QString entryId = QFileInfo(path).completeBaseName().toUpper();
    return path.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive)
               ? ContactCardCodec::read(text, entryId, item, error)
               : ICalendarItemCodec::read(text, entryId, item, error);
}

FolderOutLookStore::Folder &FolderOutLookStore::load(OutLookFolderKind kind)
{
    Folder &folder = m_folders[kind];
    if (folder.loaded)
        return folder;
    folder.loaded = true;
    const QDir dir(QDir(m_root).filePath(folderName(kind)));
    // Sorted by name: the order stays the same from one run to the next.
    const QStringList names =
        dir.entryList({QStringLiteral("*.ics"), QStringLiteral("*.vcf")}, QDir::Files, QDir::Name);
    folder.items.reserve(names.size());
    for (const QString &name : names) {
        OutLookItem item(OutLookItemKind::Note, nullptr);
        QString error;
        if (!readFile(dir.filePath(name), item, error))
            continue;
        folder.byEntry.insert(item.EntryID().toUpper(), int(folder.items.size()));
        folder.items.append(item);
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
    if (index < 1 || index > folder.items.size())
        return nullptr;
    auto item = std::make_shared<OutLookItem>(folder.items.at(index - 1));
    item->attach(this);
    return item;
}

bool FolderOutLookStore::saveItem(OutLookItem &item, QString &error)
{
    // A stored item stays in the folder it was found in; a new one goes to
    // the default folder of its kind.
    OutLookFolderKind kind = folderOf(item.kind());
    int index = -1;
    if (!item.EntryID().isEmpty()) {
        bool found = false;
        for (const OutLookFolderKind f : kFolders) {
            const Folder &folder = load(f);
            const auto at = folder.byEntry.constFind(item.EntryID().toUpper());
            if (at != folder.byEntry.constEnd()) {
                kind = f;
                index = *at;
                found = true;
                break;
            }
        }
        if (!found) {
            error = QStringLiteral("项目已被删除");
            return false;
        }
    }
    if (item.EntryID().isEmpty())
        stampCreation(item);
    const QString entryId = item.EntryID().isEmpty()
                                ? QUuid::createUuid().toString(QUuid::Id128).toUpper()
                                : item.EntryID().toUpper();
    OutLookItem stored = item;
    stored.assignEntryID(entryId);
    const QString path = filePath(kind, entryId, item.kind());
    if (!replaceFile(path, isCard(item.kind()) ? ContactCardCodec::write(stored) : ICalendarItemCodec::write(stored),
                     error))
        return false;
    item.assignEntryID(entryId);
    Folder &folder = load(kind);
    if (index >= 0) {
        folder.items[index] = stored;
    } else {
        folder.byEntry.insert(entryId, int(folder.items.size()));
        folder.items.append(stored);
    }
    return true;
}
