/*
 * Keeps one item list per folder kind. Item hands out copies attached to the store, so a setter on
 * a copy asks checkWrite first and the list changes only when Save reaches saveItem. The entry id
 * ties a copy to its stored original. The fail methods arm counters that checkWrite and saveItem
 * consult to refuse a chosen write.
 */
#include "MemoryOutLookStore.h"

bool MemoryOutLookStore::Logon(QString &error)
{
    error = m_logonError;
    return error.isEmpty();
}

int MemoryOutLookStore::Count(OutLookFolderKind folder)
{
    return int(m_folders.value(folder).size());
}

OutLookItemPtr MemoryOutLookStore::Item(OutLookFolderKind folder, int index)
{
    const auto &items = m_folders[folder];
    if (index < 1 || index > items.size())
        return nullptr;
    auto copy = std::make_shared<OutLookItem>(*items.at(index - 1));
    copy->attach(this);
    return copy;
}

void MemoryOutLookStore::failSaveOn(int n)
{
    // The relative n becomes an absolute save number: after 4 saves, n = 2 gives 6. Refused saves
    // count too, as saveItem increments first.
    m_failSaveAt = n > 0 ? m_saves + n : 0;
}

void MemoryOutLookStore::failSetterOn(int n, OutLookProp prop)
{
    m_failProp = prop;
    m_failSetterAt = n;
    m_setterItems.clear();
    m_failedItem.clear();
}

bool MemoryOutLookStore::checkWrite(const OutLookItem &item, OutLookProp prop, QString &error)
{
    if (m_failSetterAt <= 0 || prop != m_failProp)
        return true;
    // An item is known by its entry id once saved, else by its serial.
    const QString key = item.EntryID().isEmpty() ? QStringLiteral("#%1").arg(item.serial()) : item.EntryID().toUpper();
    // A set counts distinct keys, so writing the property twice under one key counts once. With n
    // = 2 the second key becomes m_failedItem, and its later writes of that property are refused
    // as well.
    m_setterItems.insert(key);
    if (m_failedItem.isEmpty() && int(m_setterItems.size()) == m_failSetterAt)
        m_failedItem = key;
    if (key != m_failedItem)
        return true;
    error = QStringLiteral("属性不能写入");
    return false;
}

bool MemoryOutLookStore::saveItem(OutLookItem &item, QString &error)
{
    ++m_saves;
    if (m_failSaveAt > 0 && m_saves == m_failSaveAt) {
        error = QStringLiteral("存储拒绝保存项目");
        return false;
    }
    // The creation time and id are set on the caller's item before it is copied, so both hold them
    // and the next Save finds the stored entry.
    if (item.EntryID().isEmpty()) {
        stampCreation(item);
        item.assignEntryID(newEntryID());
        m_folders[folderOf(item.kind())].append(std::make_shared<OutLookItem>(item));
        return true;
    }
    for (auto &items : m_folders) {
        for (auto &stored : items) {
            if (stored->sameEntry(item.EntryID())) {
                // Replacing in place keeps the item's index, so a pass by number is not shifted.
                stored = std::make_shared<OutLookItem>(item);
                return true;
            }
        }
    }
    error = QStringLiteral("项目已被删除");
    return false;
}

QString MemoryOutLookStore::put(OutLookFolderKind folder, OutLookItem item)
{
    // An id the caller chose is kept. Nothing here touches the save counter or asks checkWrite.
    if (item.EntryID().isEmpty())
        item.assignEntryID(newEntryID());
    m_folders[folder].append(std::make_shared<OutLookItem>(item));
    return item.EntryID();
}

void MemoryOutLookStore::remove(const QString &entryId)
{
    for (auto &items : m_folders)
        items.removeIf([&](const OutLookItemPtr &stored) { return stored->sameEntry(entryId); });
}

const OutLookItem *MemoryOutLookStore::find(const QString &entryId) const
{
    for (const auto &items : m_folders)
        for (const auto &stored : items)
            if (stored->sameEntry(entryId))
                return stored.get();
    return nullptr;
}

// The counter is raised before use and padded to 16 digits, so the first id ends in
// 00000000001A2B01.
QString MemoryOutLookStore::newEntryID()
{
    // Long upper-case hex, as the desktop store gives them.
    return QStringLiteral("00000000C4E1A7F3%1").arg(++m_nextId, 16, 16, QLatin1Char('0')).toUpper();
}
