#include "items/OverdueList.h"

#include <algorithm>

QString OverdueList::keyOf(const QString &jovId)
{
    // Ids are GUID texts: plain ASCII folds by hand, far quicker than the
    // full Unicode folding.
    QString key(jovId.size(), Qt::Uninitialized);
    QChar *out = key.data();
    for (const QChar c : jovId) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return jovId.toCaseFolded();
        *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return key;
}

void OverdueList::addSaved(Frame &frame, const Saved &saved)
{
    frame.saved.append(saved);
    frame.savedIds.insert(saved.key);
}

void OverdueList::insertEntry(qsizetype index, const TTimeOutTask &entry, const QString &key)
{
    m_entries.insert(index, entry);
    m_ids.insert(key);
}

void OverdueList::removeEntry(qsizetype index)
{
    m_ids.remove(keyOf(m_entries.at(index).JovID));
    m_entries.removeAt(index);
}

qsizetype OverdueList::indexOf(const QString &jovId) const
{
    return indexOf(jovId, keyOf(jovId));
}

qsizetype OverdueList::indexOf(const QString &jovId, const QString &key) const
{
    if (!m_ids.contains(key))
        return -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).JovID.compare(jovId, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TTimeOutTask *OverdueList::find(const QString &jovId)
{
    const qsizetype i = indexOf(jovId);
    return i < 0 ? nullptr : &m_entries[i];
}

void OverdueList::touch(const QString &jovId, const QString &key)
{
    if (m_frames.isEmpty() || m_frames.last().savedIds.contains(key))
        return;
    Saved saved{jovId, key, std::nullopt, indexOf(jovId, key)};
    if (saved.index >= 0)
        saved.entry = m_entries.at(saved.index);
    addSaved(m_frames.last(), saved);
}

void OverdueList::markBuilt()
{
    m_built = true;
}

void OverdueList::clear()
{
    m_entries.clear();
    m_ids.clear();
    m_built = false;
    m_frames.clear();
}

void OverdueList::put(const TTimeOutTask &entry)
{
    const QString key = keyOf(entry.JovID);
    touch(entry.JovID, key);
    const qsizetype i = indexOf(entry.JovID, key);
    if (i < 0)
        insertEntry(m_entries.size(), entry, key);
    else
        m_entries[i] = entry;
}

void OverdueList::add(const TTimeOutTask &entry)
{
    const QString key = keyOf(entry.JovID);
    if (indexOf(entry.JovID, key) >= 0)
        return;
    touch(entry.JovID, key);
    insertEntry(m_entries.size(), entry, key);
}

void OverdueList::remove(const QString &jovId)
{
    const QString key = keyOf(jovId);
    const qsizetype i = indexOf(jovId, key);
    if (i < 0)
        return;
    touch(jovId, key);
    removeEntry(i);
}

QList<TTimeOutTask> OverdueList::showAll(TDateTime now)
{
    QList<TTimeOutTask> shown;
    for (TTimeOutTask &entry : m_entries) {
        entry.Interval = 0;
        TTimeOutTask copy = entry;
        copy.Time = now;
        shown << copy;
    }
    return shown;
}

QList<TTimeOutTask> OverdueList::takeDue(TDateTime now)
{
    QList<TTimeOutTask> due;
    for (TTimeOutTask &entry : m_entries) {
        if (entry.Interval > 0 && now >= entry.Time && DateTimeUtils::minutesBetween(entry.Time, now) >= entry.Interval) {
            due << entry;
            entry.Interval = 0;
        }
    }
    return due;
}

void OverdueList::snooze(const QString &jovId, int interval, TDateTime now)
{
    if (TTimeOutTask *entry = find(jovId)) {
        entry->Interval = interval;
        entry->Time = now;
    }
}

void OverdueList::beginTrans()
{
    m_frames.append(Frame{m_built, {}, {}});
}

void OverdueList::commitTrans()
{
    if (m_frames.isEmpty())
        return;
    const Frame done = m_frames.takeLast();
    if (m_frames.isEmpty())
        return;
    // The parent keeps the older state of what both changed.
    Frame &parent = m_frames.last();
    for (const Saved &s : done.saved) {
        if (!parent.savedIds.contains(s.key))
            addSaved(parent, s);
    }
}

void OverdueList::rollbackTrans()
{
    if (m_frames.isEmpty())
        return;
    Frame undone = m_frames.takeLast();
    m_built = undone.wasBuilt;
    for (const Saved &s : std::as_const(undone.saved)) {
        const qsizetype i = indexOf(s.jovId, s.key);
        if (i >= 0)
            removeEntry(i);
    }
    std::sort(undone.saved.begin(), undone.saved.end(),
              [](const Saved &a, const Saved &b) { return a.index < b.index; });
    for (const Saved &s : std::as_const(undone.saved)) {
        if (s.entry)
            insertEntry(std::min(s.index, m_entries.size()), *s.entry, s.key);
    }
}

void OverdueList::rollbackAll()
{
    while (!m_frames.isEmpty())
        rollbackTrans();
}
