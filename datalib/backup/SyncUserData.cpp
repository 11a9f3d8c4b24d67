#include "backup/SyncUserData.h"

#include "account/AttachFiles.h"
#include "backup/BackupDatabaseCheck.h"
#include "backup/BackupZip.h"
#include "account/DataFolders.h"
#include "projects/LevelTree.h"
#include "schema/SchemaUpgrade.h"
#include "sql/SqlQuery.h"
#include "TDM.h"
#include "TempFiles.h"
#include "projects/TreeRecode.h"
#include "legacy/WindowsBackup.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kAllDataSteps = 24;
constexpr int kKnowledgeSteps = 3;

const AccountSchema::Table &layoutTable(const char *name)
{
    const AccountSchema::Table *table = AccountSchema::table(QLatin1String(name));
    Q_ASSERT(table);
    return *table;
}

QString schemaOf(const AccountSchema::Table &table)
{
    return table.inAttachFile ? QLatin1String(AccountSchema::kAttachSchema) : QStringLiteral("main");
}

bool sameContents(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

// "子目录/报告.doc" with n = 2: "子目录/报告(2).doc".
QString numberedName(const QString &relative, int n)
{
    const QString folder = AttachFiles::folderPart(relative);
    const QString name = relative.mid(folder.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ending = dot > 0 ? name.mid(dot) : QString();
    return folder + base + QStringLiteral("(%1)").arg(n) + ending;
}

} // namespace

// The operations of one level-code tree that the re-code needs.
struct TDMSyncData::TreeKind
{
    const char *table;
    std::function<QString(const QString &parentCode)> newChildCode;
    std::function<int()> nextRootOrder;
    // Saves one source row with its new code and order number.
    std::function<bool(const SqlQuery &row, const QString &code, int order, QString &errMsg)> save;
    const char *what; // for messages
};

TDMSyncData::TDMSyncData(TDM &dm, const TDataProgressEvent &onProgress)
    : m_dm(dm)
    , m_onProgress(onProgress)
{
}

TDMSyncData::~TDMSyncData()
{
    m_conJov.close();
    if (!m_workFolder.isEmpty())
        DeleteFolder(m_workFolder);
}

void TDMSyncData::stepReport(int stepCount, int step)
{
    if (m_onProgress)
        m_onProgress(stepCount, step, 0, 0, m_stepText);
}

void TDMSyncData::recordReport(int recordCount, int recordNo)
{
    if (m_onProgress)
        m_onProgress(0, 0, recordCount, recordNo, m_stepText);
}

void TDMSyncData::openSource(const QString &zipFileName)
{
    const QString temp = TempFiles::folder();
    QByteArray pattern = QFile::encodeName(temp + QStringLiteral("/merge-XXXXXX"));
    if (temp.isEmpty() || !::mkdtemp(pattern.data()))
        throw DatabaseError(QStringLiteral("无法创建合并用的临时文件夹：%1").arg(QString::fromLocal8Bit(strerror(errno))));
    m_workFolder = QFile::decodeName(pattern);
    m_source = m_workFolder + QStringLiteral("/backup");

    QString error;
    if (!BackupZip::extract(zipFileName, m_source, error))
        throw DatabaseError(error);
    const QDir source(m_source);
    for (const char *name : {AccountSchema::kJovFile, AccountSchema::kAttachFile}) {
        if (!QFileInfo(source.filePath(QLatin1String(name))).isFile())
            throw DatabaseError(QStringLiteral("备份文件中缺少数据文件“%1”，无法合并。").arg(QLatin1String(name)));
    }
    if (!WindowsBackup::convert(m_source, SchemaUpgrade::defaultEncryptPassword(), error))
        throw DatabaseError(error);
    if (!BackupDatabaseCheck::check(source.filePath(QLatin1String(AccountSchema::kJovFile)),
                                    source.filePath(QLatin1String(AccountSchema::kAttachFile)), QStringLiteral("合并"),
                                    error))
        throw DatabaseError(error);
    m_conJov.open(source.filePath(QLatin1String(AccountSchema::kJovFile)));
    m_conJov.attach(source.filePath(QLatin1String(AccountSchema::kAttachFile)),
                    QLatin1String(AccountSchema::kAttachSchema));
    m_conJov.exec(QStringLiteral("PRAGMA query_only = ON"));
    for (const QString &schema : {QStringLiteral("main"), QString::fromLatin1(AccountSchema::kAttachSchema)}) {
        SqlQuery tables(m_conJov, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(schema));
        while (tables.next())
            m_sourceTables.insert(schema + QLatin1Char('.') + tables.text(0).toLower());
    }
}

bool TDMSyncData::sourceHasTable(const char *table) const
{
    const AccountSchema::Table &t = layoutTable(table);
    return m_sourceTables.contains(schemaOf(t) + QLatin1Char('.') + QString::fromLatin1(t.name).toLower());
}

QStringList TDMSyncData::sourceColumns(const AccountSchema::Table &table)
{
    const QString tableName = QLatin1String(table.name);
    if (!sourceHasTable(table.name))
        throw DatabaseError(QStringLiteral("备份中没有数据表“%1”，无法合并。").arg(tableName));
    QStringList columns;
    SqlQuery info(m_conJov, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schemaOf(table), tableName));
    const int nameColumn = info.columnIndex(QStringLiteral("name"));
    while (info.next()) {
        const QString name = info.text(nameColumn);
        const AccountSchema::Column *column = AccountSchema::column(table, name);
        if (!column)
            throw DatabaseError(
                QStringLiteral("备份中数据表“%1”的列“%2”在本帐户的数据表中不存在，无法合并。").arg(tableName, name));
        // The layout's spelling goes into statements, never the file's.
        columns << QLatin1String(column->name);
    }
    const QString key = QLatin1String(table.columns.front().name);
    if (!columns.contains(key))
        throw DatabaseError(QStringLiteral("备份中数据表“%1”缺少列“%2”，无法合并。").arg(tableName, key));
    columns.removeOne(key);
    columns.prepend(key);
    return columns;
}

void TDMSyncData::upsert(const char *table, const QString *foreignId)
{
    const AccountSchema::Table &t = layoutTable(table);
    const QStringList columns = sourceColumns(t);
    const QString name = AccountSchema::qualifiedName(t);
    const QString key = columns.front();
    const QString filter = foreignId ? QStringLiteral(" WHERE ForeignID = ?") : QString();
    const QVariantList filterValues = foreignId ? QVariantList{*foreignId} : QVariantList{};

    int count = 0;
    if (!foreignId) {
        SqlQuery rows(m_conJov, QStringLiteral("SELECT count(*) FROM %1").arg(name));
        count = rows.next() ? int(rows.integer(0)) : 0;
    }
    const bool isAttach = QLatin1String(t.name) == QLatin1String("Attach");
    const qsizetype fileNameAt = isAttach ? columns.indexOf(QStringLiteral("FileName")) : -1;
    const qsizetype linkAt = isAttach ? columns.indexOf(QStringLiteral("AttachLink")) : -1;

    QStringList assignments;
    for (const QString &column : columns.mid(1))
        assignments << column + QStringLiteral(" = ?");
    // A calendar map row that would pair an event or a local item a second
    // time is left out: the pairing already here stays.
    const QString orIgnore = QLatin1String(t.name) == QLatin1String("GCalendarSync") ? QStringLiteral(" OR IGNORE")
                                                                                   : QString();
    const QString existsSql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(name, key);
    const QString updateSql = QStringLiteral("UPDATE%4 %1 SET %2 WHERE %3 = ?")
                                  .arg(name, assignments.join(QStringLiteral(", ")), key, orIgnore);
    const QString insertSql = QStringLiteral("INSERT%4 INTO %1 (%2) VALUES (%3)")
                                  .arg(name, columns.join(QStringLiteral(", ")),
                                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                                       orIgnore);

    SqlQuery read(m_conJov, QStringLiteral("SELECT %1 FROM %2%3").arg(columns.join(QStringLiteral(", ")), name, filter));
    read.bindAll(filterValues);
    SqlConnection &target = m_dm.connection();
    int number = 0;
    while (read.next()) {
        if (!foreignId)
            recordReport(count, ++number);
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i)
            values << read.value(i);
        if (fileNameAt >= 0 && linkAt >= 0)
            values[fileNameAt] = bringAttachFile(quint8(values.at(linkAt).toInt()), values.at(fileNameAt).toString());

        SqlQuery exists(target, existsSql);
        exists.bindAll({values.front()});
        if (exists.next() && exists.integer(0) > 0) {
            if (columns.size() > 1) {
                SqlQuery update(target, updateSql);
                update.bindAll(values.mid(1) << values.front());
                update.exec();
            }
        } else {
            SqlQuery insert(target, insertSql);
            insert.bindAll(values);
            insert.exec();
        }
    }
}

QString TDMSyncData::bringAttachFile(quint8 attachLink, const QString &fileName)
{
    if (attachLink != AttachLink::kAccountCopy && attachLink != AttachLink::kFilesFolderCopy)
        return attachLink == AttachLink::kInDatabase ? AttachFiles::storedName(attachLink, fileName) : fileName;

    // The Windows program kept a copy's full path; what counts is the part
    // below the "文件" folder, where the zip holds the file.
    QString relative = AttachFiles::storedName(attachLink, fileName);
    if (attachLink == AttachLink::kFilesFolderCopy) {
        QStringList parts = relative.split(QLatin1Char('/'));
        const qsizetype files = parts.lastIndexOf(QString::fromUtf8(DataFolders::kFilesFolder));
        if (files >= 0 && files + 1 < parts.size())
            relative = parts.mid(files + 1).join(QLatin1Char('/'));
    }
    if (relative.isEmpty())
        return relative;
    TAttach attach;
    attach.AttachLink = attachLink;
    attach.FileName = relative;
    const QString source = AttachFiles::filePath(m_source, attach);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || sourceInfo.isSymLink())
        return relative; // the zip does not hold it: the row names the file in this account's folder

    for (int n = 1;; ++n) {
        attach.FileName = n == 1 ? relative : numberedName(relative, n);
        const QString target = AttachFiles::filePath(m_account, attach);
        if (target.isEmpty())
            throw DatabaseError(QStringLiteral("附件“%1”的文件名无效，无法合并。").arg(fileName));
        const QFileInfo targetInfo(target);
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            // The same file merged before is used again; another file of
            // that name stays as it is.
            if (targetInfo.isFile() && !targetInfo.isSymLink() && sameContents(source, target))
                return attach.FileName;
            continue;
        }
        if (!QDir().mkpath(targetInfo.path()) || !QFile::copy(source, target))
            throw DatabaseError(QStringLiteral("无法把附件“%1”复制到“%2”。").arg(attach.FileName, target));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_copiedFiles << target;
        return attach.FileName;
    }
}

void TDMSyncData::recodeTree(const TreeKind &kind)
{
    const AccountSchema::Table &t = layoutTable(kind.table);
    const QStringList columns = sourceColumns(t);
    const QString key = columns.front();
    const QString name = QLatin1String(t.name);
    int count = 0;
    {
        SqlQuery rows(m_conJov, QStringLiteral("SELECT count(*) FROM %1").arg(name));
        count = rows.next() ? int(rows.integer(0)) : 0;
    }
    TreeRecode recode([&kind] {
        const QString code = kind.newChildCode(QString());
        if (code.isEmpty())
            throw DatabaseError(QStringLiteral("无法为合并的%1分配编码。").arg(QString::fromUtf8(kind.what)));
        return code;
    });
    QHash<QString, QString> moved; // the account's code of a node of both -> its new code
    QSet<QString> importedIds;
    SqlQuery read(m_conJov, QStringLiteral("SELECT %1 FROM %2 ORDER BY LevelIndex").arg(columns.join(QStringLiteral(", ")), name));
    const int levelAt = read.columnIndex(QStringLiteral("LevelIndex"));
    const int orderAt = read.columnIndex(QStringLiteral("OrderIndex"));
    int number = 0;
    while (read.next()) {
        recordReport(count, ++number);
        const QString id = read.text(0);
        importedIds.insert(id.toLower());
        bool isRoot = false;
        const QString code = recode.recode(levelAt >= 0 ? read.text(levelAt) : QString(), &isRoot);
        const int order = isRoot ? kind.nextRootOrder() : (orderAt >= 0 ? int(read.integer(orderAt)) : 0);

        QString ownCode;
        if (m_dm.QueryValue(QStringLiteral("SELECT LevelIndex FROM %1 WHERE %2 = ?").arg(name, key), {id}, ownCode)
            && !ownCode.isEmpty() && ownCode != code)
            moved.insert(ownCode, code);
        QString errMsg;
        // A row that cannot be saved fails the merge: a half-merged tree is
        // never reported as merged.
        if (!kind.save(read, code, order, errMsg))
            throw DatabaseError(QStringLiteral("无法合并%1“%2”：%3").arg(QString::fromUtf8(kind.what), id, errMsg));
    }
    moveOwnDescendants(kind, moved, importedIds);
}

void TDMSyncData::moveOwnDescendants(const TreeKind &kind, const QHash<QString, QString> &moved,
                                     const QSet<QString> &importedIds)
{
    if (moved.isEmpty())
        return;
    const AccountSchema::Table &t = layoutTable(kind.table);
    const QString name = QLatin1String(t.name);
    const QString key = QLatin1String(t.columns.front().name);
    QList<QPair<QString, QString>> own; // id, code
    {
        SqlQuery rows(m_dm.connection(),
                      QStringLiteral("SELECT %1, LevelIndex FROM %2 ORDER BY LevelIndex").arg(key, name));
        while (rows.next()) {
            if (!importedIds.contains(rows.text(0).toLower()) && !rows.text(1).isEmpty())
                own.append({rows.text(0), rows.text(1)});
        }
    }
    QHash<QString, QString> ownMoved;
    for (const auto &[id, code] : std::as_const(own)) {
        QString newCode;
        for (qsizetype length = code.size() - LevelTree::kSegmentLength; length > 0 && newCode.isEmpty();
             length -= LevelTree::kSegmentLength) {
            const QString prefix = code.left(length);
            if (const auto parent = ownMoved.constFind(prefix); parent != ownMoved.constEnd())
                newCode = *parent + code.mid(length);
            else if (const auto shared = moved.constFind(prefix); shared != moved.constEnd())
                newCode = kind.newChildCode(*shared);
        }
        if (newCode.isEmpty())
            continue;
        ownMoved.insert(code, newCode);
        SqlQuery update(m_dm.connection(), QStringLiteral("UPDATE %1 SET LevelIndex = ? WHERE %2 = ?").arg(name, key));
        update.bindAll({newCode, id});
        update.exec();
    }
}

void TDMSyncData::removeCopiedFiles()
{
    for (const QString &file : std::as_const(m_copiedFiles))
        QFile::remove(file);
    m_copiedFiles.clear();
}

bool TDMSyncData::run(const QString &zipFileName, const Steps &steps, QString &errMsg)
{
    errMsg.clear();
    if (!m_dm.IsConnected()) {
        errMsg = QStringLiteral("没有打开的帐户");
        return false;
    }
    m_dm.GetDataFolder(m_account);
    const bool done = TDM::guarded(errMsg,
                                   [&] {
                                       openSource(zipFileName);
                                       return true;
                                   })
                      && m_dm.transacted(errMsg, [&] {
                             steps();
                             return true;
                         });
    if (!done)
        removeCopiedFiles();
    return done;
}

bool TDMSyncData::mergeAllData(const QString &zipFileName, QString &errMsg)
{
    return run(zipFileName, [this] {
        const auto project = [this](const SqlQuery &row, const QString &code, int order, QString &errMsg) {
            const auto text = [&row](const char *column) {
                const int at = row.columnIndex(QLatin1String(column));
                return at >= 0 ? row.text(at) : QString();
            };
            const auto number = [&row](const char *column, qint64 otherwise = 0) {
                const int at = row.columnIndex(QLatin1String(column));
                return at >= 0 && !row.isNull(at) ? row.integer(at) : otherwise;
            };
            const auto date = [&row](const char *column) {
                const int at = row.columnIndex(QLatin1String(column));
                return at >= 0 && !row.isNull(at) ? row.real(at) : 0.0;
            };
            TProject p;
            p.ProjectID = text("ProjectID");
            p.ProjectName = text("ProjectName");
            p.BeginDT = date("BeginDT");
            p.IntendDT = date("IntendDT");
            p.EndDT = date("EndDT");
            p.LevelIndex = code;
            p.Status = qint8(number("Status"));
            p.CompletePercent = quint8(number("CompletePercent"));
            p.Aim = text("Aim");
            p.Analyse = text("Analyse");
            p.Standard = text("Standard");
            p.Achieve = text("Achieve");
            p.Act = text("Act");
            p.LinkmanID = text("LinkmanID");
            p.LinkmanName = text("LinkmanName");
            p.ImageIndex = int(number("ImageIndex"));
            p.OrderIndex = order;
            // Goals stay goals; backups of versions without types hold projects.
            p.ProjectType = quint8(number("ProjectType", 1));
            return m_dm.SaveProject(p, errMsg);
        };
        const auto linkmanType = [this](const SqlQuery &row, const QString &code, int order, QString &errMsg) {
            const int nameAt = row.columnIndex(QStringLiteral("TypeName"));
            const int imageAt = row.columnIndex(QStringLiteral("ImageIndex"));
            TLinkmanType type;
            type.TypeID = row.text(0);
            type.TypeName = nameAt >= 0 ? row.text(nameAt) : QString();
            type.LevelIndex = code;
            type.ImageIndex = imageAt >= 0 ? int(row.integer(imageAt)) : 0;
            type.OrderIndex = order;
            return m_dm.SaveLinkmanType(type, errMsg);
        };
        const TreeKind projects{
            "Project",
            [this](const QString &parent) {
                QString code;
                m_dm.GetNewProjectLevelIndex(parent, code);
                return code;
            },
            [this] { return m_dm.GetNextProjectOrderIndex(QString()); },
            project,
            "项目",
        };
        const TreeKind linkmanTypes{
            "LinkmanType",
            [this](const QString &parent) {
                QString code;
                m_dm.GetNewLinkmanTypeLevelIndex(parent, code);
                return code;
            },
            [this] { return m_dm.GetNextLinkmanTypeOrderIndex(QString()); },
            linkmanType,
            "人脉分类",
        };

        // The steps in their reported numbering; WMSync is merged only when
        // the backup has it, and the knowledge base shares its number.
        const struct
        {
            int step;
            const char *table;
            const TreeKind *tree;
        } steps[] = {
            {1, "ACDay", nullptr},         {2, "ACMonth", nullptr},      {3, "ACWeek", nullptr},
            {4, "ACYear", nullptr},        {5, "NotePaper", nullptr},    {6, "Project", &projects},
            {7, "Await", nullptr},         {8, "Calendar", nullptr},     {9, "Task", nullptr},
            {10, "Diary", nullptr},        {11, "LinkmanType", &linkmanTypes}, {12, "Linkman", nullptr},
            {13, "MK66", nullptr},         {14, "ConnectList", nullptr}, {15, "TimeRemind", nullptr},
            {16, "DayRemind", nullptr},    {17, "WeekRemind", nullptr},  {18, "MonthRemind", nullptr},
            {19, "YearRemind", nullptr},   {20, "GCalendarSync", nullptr}, {21, "OutLookSync", nullptr},
            {22, "WMSync", nullptr},       {22, "Knowledge", nullptr},   {23, "Attach", nullptr},
        };
        for (const auto &s : steps) {
            stepReport(kAllDataSteps, s.step);
            if (s.tree)
                recodeTree(*s.tree);
            else if (QLatin1String(s.table) != QLatin1String("WMSync") || sourceHasTable(s.table))
                upsert(s.table);
        }
        stepReport(kAllDataSteps, kAllDataSteps);
    }, errMsg);
}

bool TDMSyncData::mergeKnowledge(const QString &zipFileName, QString &errMsg)
{
    return run(zipFileName, [this] {
        stepReport(kKnowledgeSteps, 1);
        upsert("Knowledge");
        stepReport(kKnowledgeSteps, 2);
        QStringList ids;
        {
            SqlQuery read(m_conJov, QStringLiteral("SELECT KnowledgeID FROM Knowledge"));
            while (read.next())
                ids << read.text(0);
        }
        for (int i = 0; i < ids.size(); ++i) {
            recordReport(int(ids.size()), i + 1);
            upsert("Attach", &ids.at(i));
        }
        stepReport(kKnowledgeSteps, 3);
    }, errMsg);
}

bool TDM::MergeKnowledge(const QString &zipFileName, QString &errMsg, const TDataProgressEvent &onProgress)
{
    TDMSyncData merge(*this, onProgress);
    return merge.mergeKnowledge(zipFileName, errMsg);
}

bool TDM::MergeAllData(const QString &zipFileName, QString &errMsg, const TDataProgressEvent &onProgress)
{
    TDMSyncData merge(*this, onProgress);
    return merge.mergeAllData(zipFileName, errMsg);
}
