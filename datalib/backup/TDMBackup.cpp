// Backup and restore, compaction, schema upgrade and the automatic backup of
// the data module.
#include "TDM.h"

#include "backup/AccountRestore.h"
#include "schema/AccountSchema.h"
#include "backup/BackupZip.h"
#include "Clock.h"
#include "account/DataFolders.h"
#include "schema/SchemaUpgrade.h"
#include "TempFiles.h"
#include "wqjTools.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// The timer only wakes the tick up; the Clock decides whether a backup is due.
constexpr qint64 kMaxTimerMsecs = 60 * 60 * 1000;

DatabaseError busyError(const QString &what)
{
    return DatabaseError(QStringLiteral("帐户数据正在修改中，请稍后再%1。").arg(what));
}

// Removes the files on every way out.
struct TempCopies
{
    QStringList files;
    ~TempCopies()
    {
        for (const QString &file : std::as_const(files))
            QFile::remove(file);
    }
};

// The share of the database's pages that are free.
double freePageShare(SqlConnection &conn)
{
    SqlQuery pages(conn, QStringLiteral("PRAGMA main.page_count"));
    const qint64 total = pages.next() ? pages.integer(0) : 0;
    SqlQuery free(conn, QStringLiteral("PRAGMA main.freelist_count"));
    const qint64 unused = free.next() ? free.integer(0) : 0;
    return total > 0 ? double(unused) / double(total) : 0.0;
}

} // namespace

bool TDM::BackupData(const QString &zipFileName, QString &errMsg)
{
    errMsg.clear();
    return guarded(errMsg, [&] {
        if (IsBlank(zipFileName))
            throw DatabaseError(QStringLiteral("没有指定备份文件名。"));
        if (transactionDepth() > 0)
            throw busyError(QStringLiteral("备份"));
        if (!IsConnected())
            reconnect();
        // Consistent copies of the live databases, made by the engine.
        TempCopies copies;
        for (const QString &schema : {QStringLiteral("main"), QString::fromLatin1(AccountSchema::kAttachSchema)}) {
            QString error;
            const QString copy = TempFiles::createUnique(QStringLiteral(".mdb"), &error);
            if (copy.isEmpty())
                throw DatabaseError(error);
            copies.files << copy;
            SqlQuery vacuum(m_conn, QStringLiteral("VACUUM %1 INTO ?").arg(schema));
            vacuum.bindAll({copy});
            vacuum.exec();
        }
        QString error;
        if (!BackupZip::write(BackupZip::zipFileName(zipFileName), m_dataFolder, copies.files.at(0),
                              copies.files.at(1), Clock::nowDateTime(), error))
            throw DatabaseError(error);
        return true;
    });
}

bool TDM::RestoreData(const QString &zipFileName, QString &errMsg)
{
    errMsg.clear();
    if (m_dataFolder.isEmpty()) {
        errMsg = QStringLiteral("没有打开的帐户");
        return false;
    }
    if (m_conn.isOpen() && transactionDepth() > 0) {
        errMsg = busyError(QStringLiteral("还原")).message();
        return false;
    }
    const QString folder = m_dataFolder;
    AccountRestore restore(folder);
    // Until the swap nothing of the account changes, and it stays open.
    if (!restore.prepare(zipFileName, SchemaUpgrade::defaultEncryptPassword(), errMsg))
        return false;
    CloseDatabase();
    if (!restore.swapIn(errMsg)) {
        OpenDataFolder(folder);
        return false;
    }
    if (!OpenDataFolder(folder)) {
        QString error;
        const bool back = restore.swapBack(error);
        OpenDataFolder(folder);
        errMsg = back ? QStringLiteral("还原后的帐户数据无法打开，帐户已恢复为还原前的状态。")
                      : QStringLiteral("还原后的帐户数据无法打开。") + error;
        return false;
    }
    // The overdue entries were those of the replaced data.
    m_overdue.clear();
    return true;
}

bool TDM::ReadBackupDate(const QString &zipFileName, TDateTime &madeAt, QString &errMsg)
{
    madeAt = 0;
    return BackupZip::readMadeAt(zipFileName, madeAt, errMsg);
}

bool TDM::CompactDatabase(const QString &folder, QString &errMsg)
{
    return compactJov(folder, false, errMsg);
}

bool TDM::compactDatabaseIfWorthwhile(const QString &folder, QString &errMsg)
{
    return compactJov(folder, true, errMsg);
}

bool TDM::compactJov(const QString &folder, bool onlyWhenWorthwhile, QString &errMsg)
{
    errMsg.clear();
    if (m_conn.isOpen() && transactionDepth() > 0) {
        errMsg = busyError(QStringLiteral("压缩")).message();
        return false;
    }
    // Another account that is still open goes, so that the remembered folder
    // and the connection keep agreeing.
    if (m_conn.isOpen() && !m_dataFolder.isEmpty()
        && DataFolders::resolved(m_dataFolder) != DataFolders::resolved(folder))
        CloseDatabase();
    m_dataFolder = DataFolders::withSeparator(folder);
    return guarded(errMsg, [&] {
        const QString path = DataFolders::jovPath(m_dataFolder);
        if (!QFileInfo::exists(path))
            throw DatabaseError(QStringLiteral("数据文件“%1”不存在。").arg(path));
        const QString reason = SqlConnection::unreadableReason(path);
        if (!reason.isEmpty())
            throw DatabaseError(reason, SQLITE_NOTADB);
        // VACUUM writes the compacted database through the journal: a failure
        // leaves the file as it was.
        SqlConnection conn;
        conn.open(path);
        try {
            // VACUUM rewrites the whole file, in time growing with it; free
            // pages are what it gives back.
            if (onlyWhenWorthwhile && freePageShare(conn) <= 0.1)
                return true;
            conn.exec(QStringLiteral("VACUUM"));
        } catch (const DatabaseError &e) {
            const int code = e.code() & 0xff;
            // Held open by another program: stays as it is, without a message.
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
                return true;
            throw;
        }
        return true;
    });
}

void TDM::UpgradeSchema()
{
    if (!IsConnected()) {
        reportError(DatabaseError(QStringLiteral("没有打开的帐户，无法升级数据结构。")));
        return;
    }
    if (transactionDepth() > 0) {
        reportError(busyError(QStringLiteral("升级数据结构")));
        return;
    }
    SchemaUpgrade::run(m_conn, SchemaUpgrade::defaultEncryptPassword(),
                       [this](const DatabaseError &e) { reportError(e); });
}

void TDM::SetAutoBackup(const QString &folder, int intervalMinutes, int keepCount)
{
    if (!m_tmrAutoBakConnected) {
        m_tmrAutoBak.setSingleShot(true);
        QObject::connect(&m_tmrAutoBak, &QTimer::timeout, [this] { autoBackupTick(); });
        m_tmrAutoBakConnected = true;
    }
    QString error;
    if (!m_autoBackup.configure(folder, intervalMinutes, keepCount, Clock::tickCount(), error))
        reportError(DatabaseError(error));
    armAutoBackupTimer();
}

void TDM::armAutoBackupTimer()
{
    if (!m_autoBackup.isActive()) {
        m_tmrAutoBak.stop();
        return;
    }
    const qint64 wait = m_autoBackup.msecsUntilDue(Clock::tickCount());
    m_tmrAutoBak.start(int(qBound<qint64>(1, wait, kMaxTimerMsecs)));
}

void TDM::autoBackupTick()
{
    if (!m_autoBackup.isActive())
        return;
    try {
        const quint64 now = Clock::tickCount();
        if (m_autoBackup.msecsUntilDue(now) > 0) {
            armAutoBackupTimer();
            return;
        }
        m_autoBackup.restartInterval(now);
        armAutoBackupTimer();
        // Never a copy in the middle of a transaction: this tick is skipped.
        if (m_conn.isOpen() && transactionDepth() > 0)
            return;
        QString error;
        const QString name = m_autoBackup.newZipName(error);
        if (name.isEmpty())
            return;
        if (!BackupData(name, error)) {
            QFile::remove(name); // the empty file made for it
            return;
        }
        if (!m_autoBackup.recordBackup(name, error))
            reportError(DatabaseError(error));
    } catch (const std::exception &e) {
        reportError(e);
    }
}
