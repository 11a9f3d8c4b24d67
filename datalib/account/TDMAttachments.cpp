#include "TDM.h"

#include "account/AttachFiles.h"
#include "account/DataFolders.h"
#include "items/ItemTables.h"
#include "sql/RecordStore.h"
#include "wqjTools.h"

#include <QFile>

namespace {

const ItemTable *richTextTable(qint8 itemType)
{
    const ItemTable *t = ItemTable::of(itemType);
    return t && t->richText ? t : nullptr;
}

QString formatContentSelect(const ItemTable &t)
{
    return QStringLiteral("SELECT rowid, FormatContent FROM %1 WHERE %2 = ?")
        .arg(QLatin1String(t.table), QLatin1String(t.key));
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DatabaseError(QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
    return bytes;
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (WriteBufferToFile(bytes.constData(), bytes.size(), path, false, &error) != bytes.size())
        throw DatabaseError(error);
}

const RecordMap<TAttach> kAttachMap{
    QStringLiteral("Attach"),
    {field("AttachID", &TAttach::AttachID), field("ForeignID", &TAttach::ForeignID),
     field("FileName", &TAttach::FileName), field("AttachLink", &TAttach::AttachLink)},
    QString(),
};

// The whole row, contents included, as SaveAttach writes it.
struct AttachRow
{
    QString AttachID;
    QString ForeignID;
    QString FileName;
    QByteArray FileFormat;
    quint8 AttachLink = 0;
};

const RecordMap<AttachRow> kAttachRowMap{
    QStringLiteral("Attach"),
    {field("AttachID", &AttachRow::AttachID), field("ForeignID", &AttachRow::ForeignID),
     field("FileName", &AttachRow::FileName), field("FileFormat", &AttachRow::FileFormat),
     field("AttachLink", &AttachRow::AttachLink)},
    QString(),
};

} // namespace

bool TDM::SaveFormatContent(qint8 itemType, const QString &rtfFileName, const QString &itemId, QString &errMsg)
{
    errMsg.clear();
    const ItemTable *t = richTextTable(itemType);
    if (!t)
        return false;
    return guarded(errMsg, [&] {
        SqlQuery q(m_conn, formatContentSelect(*t));
        q.bindAll({itemId});
        if (!q.next())
            return false;
        const qint64 rowid = q.integer(0);
        if (q.next())
            return false;
        const QByteArray rtf = readWholeFile(rtfFileName);
        SqlQuery update(m_conn, QStringLiteral("UPDATE %1 SET FormatContent = ? WHERE rowid = ?").arg(QLatin1String(t->table)));
        update.bindAll({rtf, rowid});
        update.exec();
        // The editor's temporary file has been read: it is ours to remove.
        // A file of the user's own elsewhere is never touched.
        if (DataFolders::isSameOrInside(rtfFileName, GetTempDirectory()))
            QFile::remove(rtfFileName);
        return true;
    });
}

void TDM::GetFormatContent(qint8 itemType, const QString &itemId, QString &rtfFileName)
{
    const ItemTable *t = richTextTable(itemType);
    if (!t)
        return;
    std::unique_ptr<SqlQuery> q = OpenQuery(formatContentSelect(*t), {itemId});
    if (!q)
        return;
    QString path;
    try {
        if (!q->next())
            return;
        const QByteArray rtf = q->blob(1);
        if (q->next())
            return;
        path = GetUniqueTempFileName(QStringLiteral(".rtf"));
        if (path.isEmpty())
            throw DatabaseError(QStringLiteral("无法创建临时文件"));
        writeWholeFile(path, rtf);
        rtfFileName = path;
    } catch (const DatabaseError &e) {
        if (!path.isEmpty())
            QFile::remove(path);
        reportError(e);
    }
}

bool TDM::SaveAttach(const TAttach &attach, QString &errMsg)
{
    errMsg.clear();
    AttachRow row{attach.AttachID, attach.ForeignID, AttachFiles::storedName(attach.AttachLink, attach.FileName),
                  QByteArray(), attach.AttachLink};
    if (!guarded(errMsg, [&] {
            if (attach.AttachLink == AttachLink::kInDatabase)
                row.FileFormat = readWholeFile(attach.FileName);
            return true;
        }))
        return false;
    return RecordStore<AttachRow>(*this, kAttachRowMap).insertOrUpdate(row, errMsg);
}

void TDM::GetAttachs(TDynAttach &list, const QString &foreignId)
{
    const RecordStore<TAttach> store(*this, kAttachMap);
    TDynAttach read;
    try {
        store.readList(store.selectSql(QStringLiteral("t.ForeignID = ? ORDER BY t.rowid"),
                                       {QStringLiteral("AttachID"), QStringLiteral("FileName"),
                                        QStringLiteral("AttachLink")}),
                       {foreignId}, read);
    } catch (const DatabaseError &) {
        return; // the handler has it; the list stays as it was
    }
    for (TAttach &a : read) {
        a.ForeignID = foreignId;
        a.FileName = AttachFiles::storedName(a.AttachLink, a.FileName);
    }
    list = read;
}

void TDM::GetAttach(const QString &attachId, TAttach &attach)
{
    std::unique_ptr<SqlQuery> q =
        OpenQuery(QStringLiteral("SELECT ForeignID, FileName, AttachLink FROM att.Attach WHERE AttachID = ?"), {attachId});
    if (!q)
        return;
    try {
        TAttach read;
        read.AttachID = attachId;
        if (q->next()) {
            read.ForeignID = q->text(0);
            read.AttachLink = quint8(q->integer(2));
            read.FileName = AttachFiles::storedName(read.AttachLink, q->text(1));
        }
        attach = read;
    } catch (const DatabaseError &e) {
        reportError(e);
    }
}

bool TDM::SaveAttachToFile(const QString &attachId, const QString &fileName)
{
    std::unique_ptr<SqlQuery> q = OpenQuery(QStringLiteral("SELECT FileFormat FROM att.Attach WHERE AttachID = ?"), {attachId});
    if (!q)
        return false;
    try {
        const QByteArray contents = q->next() ? q->blob(0) : QByteArray();
        q.reset();
        writeWholeFile(fileName, contents);
        return true;
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
}

bool TDM::RenameAttach(const QString &attachId, const QString &newName, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        SqlQuery q(m_conn, QStringLiteral("SELECT rowid, AttachLink, FileName FROM att.Attach WHERE AttachID = ?"));
        q.bindAll({attachId});
        if (!q.next())
            return false;
        const qint64 rowid = q.integer(0);
        const quint8 kind = quint8(q.integer(1));
        const QString stored = q.text(2);
        if (q.next())
            return false;
        const QString name = AttachFiles::bareName(newName);
        if (name.isEmpty())
            throw DatabaseError(QStringLiteral("附件名称“%1”无效").arg(newName));
        QString renamed;
        switch (kind) {
        case AttachLink::kLink:
        case AttachLink::kFilesFolderCopy:
            renamed = AttachFiles::storedName(kind, AttachFiles::folderPart(stored) + name);
            break;
        case AttachLink::kAccountCopy:
        case AttachLink::kInDatabase:
            renamed = name;
            break;
        default:
            return false;
        }
        SqlQuery update(m_conn, QStringLiteral("UPDATE att.Attach SET FileName = ? WHERE rowid = ?"));
        update.bindAll({renamed, rowid});
        update.exec();
        return true;
    });
}

bool TDM::DeleteAttach(const QString &attachId, QString &errMsg)
{
    errMsg.clear();
    return ExecuteStatement(QStringLiteral("DELETE FROM att.Attach WHERE AttachID = ?"), {attachId});
}

bool TDM::DeleteItemAttachs(const QString &foreignId)
{
    return deleteAttachRows(foreignId);
}

void TDM::InitAttach(TAttach &attach)
{
    attach = TAttach{CreateGUIDString(), QString(), QString(), AttachLink::kNotChosen};
}

bool TDM::MoveAttachs(const QString &oldForeignId, const QString &newForeignId, QString &errMsg)
{
    errMsg.clear();
    const QString sql = QStringLiteral("UPDATE att.Attach SET ForeignID = ? WHERE ForeignID = ?");
    if (!ExecuteStatement(sql, {newForeignId, oldForeignId})) {
        errMsg = sql;
        return false;
    }
    return true;
}
