#include "OutLookLinkmanSyncDown.h"

#include "DataInterface.h"
#include "DataTransaction.h"
#include "OutLookContactFields.h"
#include "sync/SyncTargets.h"

#include <cmath>

QString OutLookLinkmanSyncSummary(const OutLookSyncCounts &c)
{
    QString text = QStringLiteral("OutLook数据同步完成！\n\r\n\r新增%1人脉，更新%2人脉").arg(c.newLinkmen).arg(c.updatedLinkmen);
    if (c.failed > 0)
        text += QStringLiteral("，%1人脉保存失败").arg(c.failed);
    return text;
}

QString OutLookLinkmanSyncDown::summary() const
{
    return OutLookLinkmanSyncSummary(m_counts);
}

void OutLookLinkmanSyncDown::runPasses()
{
    m_data.EnsureOutLookLinkmanType();
    reportOverall(0);
    const int n = m_session.Count(OutLookFolderKind::Contacts);
    contactsPass(n);
    listsPass(n);
    reportOverall(100);
}

void OutLookLinkmanSyncDown::contactsPass(int n)
{
    for (int k = 1; k <= n; ++k) {
        passStep(k, n, true);
        const OutLookItemPtr item = m_session.Item(OutLookFolderKind::Contacts, k);
        if (item && item->kind() == OutLookItemKind::Contact)
            contactStep(*item);
    }
}

void OutLookLinkmanSyncDown::contactStep(const OutLookItem &item)
{
    beginItem();
    DataTransaction transaction(m_data);
    TLinkman linkman;
    bool isNew = false;
    if (!m_data.GetOutLookLinkman(linkman, item.EntryID(), m_options.recreate, isNew))
        return;
    dropFile(linkman.FormatContent);
    dropFile(linkman.Picture);

    // An updated contact keeps its own groups; only a new one without
    // categories is filed under the Outlook contact group.
    Groups groups;
    if (!isNew) {
        groups.ids = lines(linkman.TypeID);
        groups.names = lines(linkman.TypeName);
    }
    for (const QString &part : item.text(OutLookProp::Categories).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        TLinkmanType type;
        if (!m_data.GetOutLookLinkmanType(type, name))
            continue;
        if (groups.ids.contains(type.TypeID, Qt::CaseInsensitive))
            continue;
        groups.ids.append(type.TypeID);
        groups.names.append(type.TypeName);
    }
    if (groups.ids.isEmpty()) {
        groups.ids = {QLatin1String(SyncTargets::kOutLookLinkmanTypeID)};
        groups.names = {QString::fromUtf8(SyncTargets::kOutLookLinkmanTypeName)};
    }
    linkman.TypeID = joinLines(groups.ids);
    linkman.TypeName = joinLines(groups.names);

    for (const OutLookContactField &f : OutLookContactFields())
        if (!f.upOnly)
            linkman.*f.field = item.text(f.prop);
    for (const OutLookContactDate &d : OutLookContactDates())
        linkman.*d.field = fromOutLook(item.dateTime(d.prop));
    linkman.FormatContent = richTextFile(linkman.Content);
    linkman.Picture.clear();

    QString error;
    if (!m_data.SaveLinkman(linkman, error)) {
        ++m_counts.failed;
        return;
    }
    if (isNew) {
        TDynMk66 profile;
        m_data.GetDefaultMk66s(linkman.LinkmanID, profile);
        if (!m_data.SaveMk66s(profile, linkman.LinkmanID, error)) {
            ++m_counts.failed;
            return;
        }
    }
    transaction.commit();
    m_linkmanOfEntry.insert(item.EntryID().toUpper(), linkman.LinkmanID);
    m_groupsOf.insert(linkman.LinkmanID, groups);
    ++(isNew ? m_counts.newLinkmen : m_counts.updatedLinkmen);
}

void OutLookLinkmanSyncDown::listsPass(int n)
{
    for (int k = 1; k <= n; ++k) {
        passStep(k, n);
        const OutLookItemPtr item = m_session.Item(OutLookFolderKind::Contacts, k);
        if (item && item->kind() == OutLookItemKind::DistList)
            listStep(*item);
    }
}

void OutLookLinkmanSyncDown::listStep(const OutLookItem &item)
{
    // Members are looked up among the contacts of this run only: a member
    // that is no contact of the folder makes no map row and no contact.
    beginItem();
    DataTransaction transaction(m_data);
    TLinkmanType group;
    if (!m_data.GetOutLookLinkmanType(group, item.text(OutLookProp::Subject)))
        return;
    for (const OutLookLink &member : item.Links()) {
        const QString linkmanId = m_linkmanOfEntry.value(member.EntryID.toUpper());
        if (linkmanId.isEmpty())
            continue;
        Groups &groups = m_groupsOf[linkmanId];
        if (groups.ids.contains(group.TypeID, Qt::CaseInsensitive))
            continue;
        groups.ids.append(group.TypeID);
        groups.names.append(group.TypeName);
        QString error;
        if (!m_data.ChangeLinkmanType(linkmanId, joinLines(groups.ids), joinLines(groups.names), error))
            ++m_counts.failed;
    }
    transaction.commit();
}
