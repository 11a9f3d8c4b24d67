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
    return OutLookLinkmanSyncSummary(m_counts) + unreadableNote();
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
    takeOverFormerEntry(OutLookFolderKind::Contacts, item.EntryID(), {JovType::kLinkman});
    if (!m_data.GetOutLookLinkman(linkman, item.EntryID(), m_options.recreate, isNew))
        return;
    dropFile(linkman.FormatContent);
    dropFile(linkman.Picture);

    // The categories are the contact's groups, in place of those it had: a
    // category named as one of its groups is that group (an upload writes
    // them so), any other one a group under the Outlook contact group. When
    // the categories are just what an upload of its groups writes, the groups
    // stay as they are.
    const QString categories = item.text(OutLookProp::Categories);
    const QStringList oldIds = isNew ? QStringList() : lines(linkman.TypeID);
    const QStringList oldNames = isNew ? QStringList() : lines(linkman.TypeName);
    Groups groups;
    if (!isNew && oldIds.size() == oldNames.size() && categories == oldNames.join(QLatin1Char(','))) {
        groups.ids = oldIds;
        groups.names = oldNames;
    } else {
        for (const QString &part : categories.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            TLinkmanType type;
            if (const qsizetype at = oldNames.indexOf(name); at >= 0 && at < oldIds.size()) {
                type.TypeID = oldIds.at(at);
                type.TypeName = name;
            } else if (!m_data.GetOutLookLinkmanType(type, name)) {
                continue;
            }
            if (groups.ids.contains(type.TypeID, Qt::CaseInsensitive))
                continue;
            groups.ids.append(type.TypeID);
            groups.names.append(type.TypeName);
        }
        if (groups.ids.isEmpty()) {
            groups.ids = {QLatin1String(SyncTargets::kOutLookLinkmanTypeID)};
            groups.names = {QString::fromUtf8(SyncTargets::kOutLookLinkmanTypeName)};
        }
    }
    linkman.TypeID = joinLines(groups.ids);
    linkman.TypeName = joinLines(groups.names);

    const QString oldContent = linkman.Content;
    for (const OutLookContactField &f : OutLookContactFields())
        if (!f.upOnly)
            linkman.*f.field = item.text(f.prop);
    for (const OutLookContactDate &d : OutLookContactDates())
        linkman.*d.field = fromOutLook(item.dateTime(d.prop));
    // Without files the stored note and photo stay; the note is replaced
    // only when its text was changed outside.
    if (isNew || linkman.Content != oldContent)
        linkman.FormatContent = richTextFile(linkman.Content);
    else
        linkman.FormatContent.clear();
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
