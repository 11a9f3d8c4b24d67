// Contacts: table Linkman, one row per contact, with its photo, its rich-text
// note, its categories, its circle, its rating and its reminder.

#include "Clock.h"
#include "items/LineList.h"
#include "contacts/LinkmanStore.h"
#include "sql/ReportedRead.h"
#include "sql/StatementWithErrMsg.h"
#include "TDM.h"

#include <QFile>

#include <optional>

namespace {

const QString kNoSuchLinkman = QStringLiteral("该人脉不存在，可能已被删除。");

// The stored photo into a new temporary file; empty when there is none.
QString readPicture(TDM &dm, const QString &linkmanId)
{
    SqlQuery q(dm.connection(), QStringLiteral("SELECT Picture, PictureExt FROM Linkman WHERE LinkmanID = ?"));
    q.bindAll({linkmanId});
    if (!q.next())
        return QString();
    const QByteArray photo = q.blob(0);
    if (photo.isEmpty())
        return QString();
    const QString path = GetUniqueTempFileName(LinkmanStore::pictureEnding(q.text(1)));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(photo) != photo.size()) {
        if (!path.isEmpty())
            QFile::remove(path);
        throw DatabaseError(QStringLiteral("无法写入人脉照片的临时文件：%1").arg(file.errorString()));
    }
    return path;
}

// The photo from the file that picture names; the stored one stays when that
// file does not exist.
void writePicture(TDM &dm, const QString &linkmanId, const QString &picture)
{
    if (picture.isEmpty() || !QFile::exists(picture))
        return;
    QFile file(picture);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("无法读取文件“%1”：%2").arg(picture, file.errorString()));
    SqlQuery q(dm.connection(), QStringLiteral("UPDATE Linkman SET Picture = ? WHERE LinkmanID = ?"));
    q.bindAll({file.readAll(), linkmanId});
    q.exec();
}

std::optional<qint64> linkmanRow(TDM &dm, const QString &linkmanId)
{
    SqlQuery q(dm.connection(), QStringLiteral("SELECT rowid FROM Linkman WHERE LinkmanID = ?"));
    q.bindAll({linkmanId});
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

// A circle as its two lists of lines; false when no contact has the id.
struct Circle
{
    qint64 rowid = 0;
    QStringList ids;
    QStringList names;
};

bool readCircle(TDM &dm, const QString &linkmanId, Circle &circle)
{
    SqlQuery q(dm.connection(),
               QStringLiteral("SELECT rowid, LinkmanCircleID, LinkmanCircleName FROM Linkman WHERE LinkmanID = ?"));
    q.bindAll({linkmanId});
    if (!q.next())
        return false;
    circle.rowid = q.integer(0);
    circle.ids = LineList::split(q.text(1));
    circle.names = LineList::split(q.text(2));
    return true;
}

void writeCircle(TDM &dm, const Circle &circle)
{
    SqlQuery q(dm.connection(),
               QStringLiteral("UPDATE Linkman SET LinkmanCircleID = ?, LinkmanCircleName = ? WHERE rowid = ?"));
    q.bindAll({LineList::join(circle.ids), LineList::join(circle.names), circle.rowid});
    q.exec();
}

// The id of the first live contact whose column equals text. A contact in
// the recycle bin is never the one a name stands for: whatever was found
// would be changed or linked out of the user's sight.
bool firstLinkmanWith(TDM &dm, const char *column, const QString &text, QString &linkmanId)
{
    SqlQuery q(dm.connection(), QStringLiteral("SELECT LinkmanID FROM Linkman WHERE %1 = ? COLLATE NOCASE "
                                               "AND DeleteFlag = 0 ORDER BY rowid")
                                    .arg(QLatin1String(column)));
    q.bindAll({text});
    if (!q.next())
        return false;
    linkmanId = q.text(0);
    return true;
}

// The reminders of a contact and of its contact-log entries, each through the
// delete of its kind; stops at the first that fails.
bool deleteLinkmanReminds(TDM &dm, const QString &linkmanId, QString &errMsg)
{
    QList<QPair<quint8, QString>> reminds;
    {
        SqlQuery q(dm.connection(), QStringLiteral("SELECT RemindType, RemindID FROM Linkman WHERE LinkmanID = ? "
                                                   "UNION ALL SELECT RemindType, RemindID FROM ConnectList "
                                                   "WHERE LinkmanID = ?"));
        q.bindAll({linkmanId, linkmanId});
        while (q.next()) {
            const qint64 type = q.integer(0);
            if (type >= RemindType::kTime && type <= RemindType::kYear)
                reminds.append({quint8(type), q.text(1)});
        }
    }
    for (const auto &[type, remindId] : std::as_const(reminds)) {
        if (!dm.deleteRemind(type, remindId, errMsg)) {
            if (errMsg.isEmpty())
                errMsg = QStringLiteral("无法删除提醒“%1”。").arg(remindId);
            return false;
        }
    }
    return true;
}

} // namespace

void TDM::GetLinkman(TLinkman &linkman, const QString &linkmanId)
{
    linkman = TLinkman{};
    if (!LinkmanStore::store(*this).readById(linkmanId, linkman)) {
        linkman = TLinkman{};
        // The caller always gets a rich-text file to load, empty for no contact.
        linkman.FormatContent = GetUniqueTempFileName(QStringLiteral(".rtf"));
        return;
    }
    try {
        linkman.Picture = readPicture(*this, linkman.LinkmanID);
    } catch (const DatabaseError &e) {
        reportError(e);
    }
}

bool TDM::GetLinkmanByName(TLinkman &linkman, const QString &name)
{
    InitLinkman(linkman);
    QString linkmanId;
    if (!reportedRead(*this, [&] { return firstLinkmanWith(*this, "Name", name, linkmanId); }))
        return false;
    GetLinkman(linkman, linkmanId);
    return true;
}

bool TDM::SaveLinkman(const TLinkman &linkman, QString &errMsg)
{
    if (!LinkmanStore::store(*this).insertOrUpdate(linkman, errMsg))
        return false;
    return guarded(errMsg, [&] {
        writePicture(*this, linkman.LinkmanID, linkman.Picture);
        return true;
    });
}

bool TDM::RecycleLinkman(const QString &linkmanId, QString &errMsg)
{
    errMsg.clear();
    return LinkmanStore::store(*this).setDeleteFlag(linkmanId, true, &errMsg);
}

bool TDM::RestoreLinkman(const QString &linkmanId, QString &errMsg)
{
    errMsg.clear();
    return LinkmanStore::store(*this).setDeleteFlag(linkmanId, false, &errMsg);
}

bool TDM::DeleteLinkman(const QString &linkmanId, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        if (!deleteLinkmanReminds(*this, linkmanId, errMsg))
            return false;
        for (const char *table : {"MK66", "ConnectList", "Linkman"}) {
            if (!executeStatement(*this, QStringLiteral("DELETE FROM %1 WHERE LinkmanID = ?").arg(QLatin1String(table)),
                                  {linkmanId}, errMsg))
                return false;
        }
        return DeleteItemAttachs(linkmanId);
    });
}

bool TDM::ChangeLinkmanType(const QString &linkmanId, const QString &typeId, const QString &typeName,
                            QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        const std::optional<qint64> rowid = linkmanRow(*this, linkmanId);
        if (!rowid) {
            errMsg = kNoSuchLinkman;
            return false;
        }
        SqlQuery q(m_conn, QStringLiteral("UPDATE Linkman SET TypeID = ?, TypeName = ? WHERE rowid = ?"));
        q.bindAll({typeId, typeName, *rowid});
        q.exec();
        return true;
    });
}

bool TDM::AddLinkmanCircle(const QString &linkmanId, const QString &circleId, const QString &circleName,
                           QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        Circle circle;
        if (!readCircle(*this, linkmanId, circle)) {
            errMsg = kNoSuchLinkman;
            return false;
        }
        if (LineList::indexOfId(circle.ids, circleId) >= 0)
            return true;
        // The n-th name belongs to the n-th id, also after damaged lists.
        while (circle.names.size() < circle.ids.size())
            circle.names << QString();
        circle.names = circle.names.mid(0, circle.ids.size());
        circle.ids << circleId;
        circle.names << circleName;
        writeCircle(*this, circle);
        return true;
    });
}

bool TDM::RemoveLinkmanCircle(const QString &linkmanId, const QString &circleId, const QString &circleName,
                              QString &errMsg)
{
    Q_UNUSED(circleName);
    errMsg.clear();
    return guarded(errMsg, [&] {
        Circle circle;
        if (!readCircle(*this, linkmanId, circle))
            return true;
        const qsizetype at = LineList::indexOfId(circle.ids, circleId);
        if (at < 0)
            return true;
        circle.ids.removeAt(at);
        if (at < circle.names.size())
            circle.names.removeAt(at);
        writeCircle(*this, circle);
        return true;
    });
}

bool TDM::GetLinkmanIDByDisplayName(const QString &displayName, QString &linkmanId)
{
    linkmanId.clear();
    try {
        return firstLinkmanWith(*this, "DisplayName", displayName, linkmanId);
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
}

void TDM::InitLinkman(TLinkman &linkman)
{
    linkman = TLinkman{};
    linkman.LinkmanID = RecordStore<TLinkman>::newId();
    linkman.CertificateName = QStringLiteral("身份证");
    linkman.Star = 1;
    linkman.CreateDT = Clock::nowDateTime();
}

bool TDM::SetLinkmanStar(quint8 star, const QString &linkmanId, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("UPDATE Linkman SET Star = ? WHERE LinkmanID = ?"));
        q.bindAll({int(star), linkmanId});
        q.exec();
        return true;
    });
}

void TDM::SetLinkmanRemind(const QString &linkmanId, const QString &remindId, quint8 remindType)
{
    reportedRead(*this, [&] {
        qint64 rowid = 0;
        quint8 presentType = RemindType::kNone;
        QString presentId;
        {
            SqlQuery q(m_conn, QStringLiteral("SELECT rowid, RemindType, RemindID FROM Linkman WHERE LinkmanID = ?"));
            q.bindAll({linkmanId});
            if (!q.next())
                return;
            rowid = q.integer(0);
            presentType = quint8(q.integer(1));
            presentId = q.text(2);
        }
        // Attaching the reminder the contact already has must not delete it.
        if (presentId.compare(remindId, Qt::CaseInsensitive) != 0) {
            QString ignored;
            deleteRemind(presentType, presentId, ignored);
        }
        SqlQuery update(m_conn, QStringLiteral("UPDATE Linkman SET RemindID = ?, RemindType = ? WHERE rowid = ?"));
        update.bindAll({remindId, int(remindType), rowid});
        update.exec();
    });
}
