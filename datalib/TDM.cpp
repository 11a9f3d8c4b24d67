/*
 * Opens an account folder as two database files on one SQLite connection, the second attached to
 * the first, and runs statements, nested transactions and password checks on it. The statement
 * helpers catch DatabaseError, pass it to the installed handler and return a plain failure, while
 * the transaction methods throw to their caller. m_transDepth counts the nesting that SQLite
 * itself does not report, and m_overdue follows each begin, commit and rollback so that its list
 * matches the data. The remembered folder outlives a lost connection, which lets BeginTrans
 * connect again by itself.
 */
#include "TDM.h"

#include "schema/AccountSchema.h"
#include "Clock.h"
#include "account/DataFolders.h"
#include "account/PasswordHash.h"
#include "wqjTools.h"

#include <QFileInfo>

#include <sqlite3.h>

TDM &TDM::instance()
{
    // Lives as long as the process, like the hosts expect of their interface.
    static TDM *dm = new TDM;
    return *dm;
}

TDM::TDM()
{
    const TDateTime now = Clock::nowDateTime();
    m_dateLow = DateTimeUtils::incYear(now, -100);
    m_dateHigh = DateTimeUtils::incYear(now, 200);
}

TDM::~TDM() = default;

void TDM::SetExceptionHandler(const TExceptionEvent &handler)
{
    m_handler = handler;
}

void TDM::reportError(const std::exception &error)
{
    if (m_handler)
        m_handler(nullptr, error);
}

void TDM::openFile(const QString &path, bool attachFile)
{
    // Looked at before SQLite gets the file; the code given here is the one OpenDataFolder reports
    // to the user.
    const QString reason = SqlConnection::unreadableReason(path);
    if (!reason.isEmpty())
        throw DatabaseError(reason, SQLITE_NOTADB);
    try {
        if (attachFile)
            m_conn.attach(path, QLatin1String(AccountSchema::kAttachSchema));
        else
            m_conn.open(path);
    } catch (const DatabaseError &e) {
        // Extended result codes keep the primary code in their low byte: 282 is 26 + 256, and 282
        // & 0xff gives 26, SQLITE_NOTADB. Other errors go on unchanged.
        if ((e.code() & 0xff) == SQLITE_NOTADB)
            throw DatabaseError(SqlConnection::notAccountDatabaseText(path), SQLITE_NOTADB);
        throw;
    }
}

bool TDM::OpenDataFolder(const QString &folder)
{
    const QString previousFolder = m_dataFolder;
    // Stays set even when the open fails below, so a later BeginTrans tries this same folder again
    // through reconnect.
    m_dataFolder = DataFolders::withSeparator(folder);
    // A failed open must not leave the previous account connected under the
    // new folder's name.
    CloseDatabase();
    // Another account's overdue items are none of this one's.
    if (m_dataFolder != previousFolder)
        m_overdue.clear();
    // The main file comes first because attaching needs an open connection. If the second file
    // fails, the first stays open, IsConnected gives false and reconnect adds just the missing
    // half.
    for (const bool attachFile : {false, true}) {
        const QString path = attachFile ? DataFolders::attachPath(m_dataFolder) : DataFolders::jovPath(m_dataFolder);
        if (!QFileInfo::exists(path))
            return false;
        try {
            openFile(path, attachFile);
        } catch (const DatabaseError &e) {
            // Connecting errors are not reported, except a file that is no
            // database of ours: the user has to learn why the account won't open.
            if ((e.code() & 0xff) == SQLITE_NOTADB)
                reportError(e);
            return false;
        }
    }
    addMissingIndex();
    return true;
}

void TDM::addMissingIndex()
{
    // Only speed depends on it: a file that cannot take it (read-only,
    // locked, an older layout) still opens.
    for (const QString &sql : AccountSchema::addedIndexStatements()) {
        // Each statement has its own try, so one that fails does not keep the following ones from
        // running.
        try {
            m_conn.exec(sql);
        } catch (const DatabaseError &) {
        }
    }
}

// Closing ends any open transaction, so the depth and the overdue list's pending levels are reset
// with it; a leftover depth would make the next BeginTrans ask for a savepoint.
void TDM::CloseDatabase()
{
    m_conn.close();
    m_transDepth = 0;
    m_overdue.rollbackAll();
}

bool TDM::IsConnected()
{
    // An account counts as connected only with both files, since a half-finished open leaves the
    // main one alone.
    return m_conn.isOpen() && m_conn.isAttached();
}

void TDM::DeleteDataFolder(const QString &folder)
{
    if (m_conn.isOpen() && DataFolders::isSameOrInside(folder, m_dataFolder))
        CloseDatabase();
    DataFolders::deleteDatabases(folder);
}

void TDM::RenameDataFolder(const QString &oldFolder, const QString &newFolder)
{
    RenameFolder(DataFolders::withoutSeparator(oldFolder), DataFolders::withoutSeparator(newFolder));
}

bool TDM::DataFilesExist(const QString &folder)
{
    return DataFolders::databasesExist(folder);
}

bool TDM::MoveDataFolder(const QString &oldFolder, const QString &newFolder)
{
    if (!QFileInfo(DataFolders::withoutSeparator(oldFolder)).isDir())
        return false;
    QString error;
    // The source is removed after the copy, so a target inside it, such as A moved to A/B, would
    // be deleted along with it.
    if (DataFolders::isSameOrInside(newFolder, oldFolder)) {
        reportError(DatabaseError(QStringLiteral("不能把帐户目录“%1”移动到它自身或其下级目录“%2”中。").arg(oldFolder, newFolder)));
        return false;
    }
    const bool isOpenAccount = m_conn.isOpen() && !m_dataFolder.isEmpty()
        && DataFolders::resolved(oldFolder) == DataFolders::resolved(m_dataFolder);
    // Closing the connection further down would discard the changes of a transaction still open.
    if (isOpenAccount && transactionDepth() > 0) {
        reportError(DatabaseError(QStringLiteral("帐户数据正在修改中，请稍后再移动帐户目录。")));
        return false;
    }
    // Copying comes before anything is closed or removed: when it fails, the old folder is still
    // there and an open account stays connected.
    if (!DataFolders::copyAccount(oldFolder, newFolder, error)) {
        reportError(DatabaseError(error));
        return false;
    }
    // The files must be released before they are removed. m_dataFolder keeps the old path, so the
    // account has to be opened again at its new place.
    if (isOpenAccount)
        CloseDatabase();
    DataFolders::removeAccount(oldFolder);
    return true;
}

void TDM::GetDataFolder(QString &folder)
{
    folder = m_dataFolder;
}

// Brings the counter in line with the engine before returning it. Begin, commit and rollback all
// start here, so none of them names a savepoint that is already gone.
int TDM::transactionDepth()
{
    // The engine ends a transaction by itself after some errors.
    if (!m_conn.inTransaction()) {
        m_transDepth = 0;
        m_overdue.rollbackAll();
    }
    return m_transDepth;
}

void TDM::reconnect()
{
    if (m_dataFolder.isEmpty())
        throw DatabaseError(QStringLiteral("没有打开的帐户"));
    if (!m_conn.isOpen())
        openFile(DataFolders::jovPath(m_dataFolder), false);
    if (!m_conn.isAttached())
        openFile(DataFolders::attachPath(m_dataFolder), true);
}

void TDM::BeginTrans()
{
    if (!IsConnected())
        reconnect();
    const int depth = transactionDepth();
    // IMMEDIATE takes the write lock now, so two writers never deadlock
    // halfway through their transactions.
    m_conn.exec(depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT Trans%1").arg(depth));
    // Counted only after the statement succeeded. From depth 0, BEGIN gives 1; the next call
    // creates Trans1 and gives 2, so the savepoint to end is always named depth - 1.
    m_transDepth = depth + 1;
    m_overdue.beginTrans();
}

void TDM::CommitTrans()
{
    const int depth = transactionDepth();
    if (depth == 0)
        throw DatabaseError(QStringLiteral("没有活动的事务"));
    // At depth 2 this releases Trans1, whose changes still depend on the outer COMMIT at depth 1.
    // A failure throws before the depth changes, which leaves RollbackTrans able to undo the same
    // level.
    m_conn.exec(depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE Trans%1").arg(depth - 1));
    m_transDepth = depth - 1;
    m_overdue.commitTrans();
}

bool TDM::InTransaction() const
{
    return m_conn.inTransaction();
}

void TDM::RollbackTrans()
{
    const int depth = transactionDepth();
    if (depth == 0)
        throw DatabaseError(QStringLiteral("没有活动的事务"));
    if (depth == 1) {
        m_conn.exec(QStringLiteral("ROLLBACK"));
    } else {
        const QString savepoint = QStringLiteral("Trans%1").arg(depth - 1);
        // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack; without the
        // RELEASE after it, the engine would be one level deeper than m_transDepth.
        m_conn.exec(QStringLiteral("ROLLBACK TO ") + savepoint);
        m_conn.exec(QStringLiteral("RELEASE ") + savepoint);
    }
    m_transDepth = depth - 1;
    m_overdue.rollbackTrans();
}

void TDM::GetUserPassword(QString &password)
{
    password = QueryValue(QStringLiteral("SELECT UserPassword FROM UserInfo"));
}

void TDM::SetUserPassword(const QString &password)
{
    storePassword("UserPassword", password, PasswordHash::Matching::IgnoreBlanksAndCase);
}

bool TDM::CheckUserPassword(const QString &password, bool &matched)
{
    return checkPassword("UserPassword", password, PasswordHash::Matching::IgnoreBlanksAndCase, matched);
}

void TDM::storePassword(const char *column, const QString &password, PasswordHash::Matching matching)
{
    QString stored;
    // Emptiness is judged after the matching rule is applied: a password that the rule reduces to
    // nothing is stored as empty, meaning none is set.
    if (!PasswordHash::compared(password, matching).isEmpty()) {
        stored = PasswordHash::hash(password, matching);
        if (stored.isEmpty()) {
            // Never fall back to clear text or to "no password".
            reportError(DatabaseError(QStringLiteral("无法生成密码摘要，密码未修改。")));
            return;
        }
    }
    // A column name cannot be a bound parameter, so it is put into the text; callers must pass a
    // fixed name, never input.
    ExecuteStatement(QStringLiteral("UPDATE UserInfo SET %1 = ?").arg(QLatin1String(column)), {stored});
}

// The result says whether the stored value could be read, matched whether the password fits; a
// caller needs both to tell a wrong password from a database error.
bool TDM::checkPassword(const char *column, const QString &password, PasswordHash::Matching matching,
                        bool &matched)
{
    matched = false;
    QString stored;
    if (!QueryValue(QStringLiteral("SELECT %1 FROM UserInfo").arg(QLatin1String(column)), {}, stored))
        return false;
    if (stored.isEmpty()) {
        matched = PasswordHash::compared(password, matching).isEmpty();
    } else if (PasswordHash::isHash(stored)) {
        matched = PasswordHash::verify(password, stored);
        // A hash of an older version that ignored blanks and case: from the
        // first correct entry on, the password is compared as typed then.
        if (matched && PasswordHash::matchingOf(stored) != matching)
            storePassword(column, password, matching);
    } else {
        // Written in clear text by an older version: compared by this
        // password's rule, then replaced by its hash.
        matched = PasswordHash::compared(stored, matching) == PasswordHash::compared(password, matching);
        // Only a correct entry supplies the text to hash. A failed rewrite goes to the handler and
        // leaves matched as it is.
        if (matched)
            storePassword(column, password, matching);
    }
    return true;
}

bool TDM::ExecuteStatement(const QString &sql, const QVariantList &params)
{
    try {
        SqlQuery q(m_conn, sql);
        q.bindAll(params);
        q.exec();
        return true;
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
}

std::unique_ptr<SqlQuery> TDM::OpenQuery(const QString &sql, const QVariantList &params)
{
    try {
        auto q = std::make_unique<SqlQuery>(m_conn, sql);
        // If binding or the first step throws, the unique_ptr frees the prepared statement before
        // the error is reported.
        q->bindAll(params);
        q->open();
        return q;
    } catch (const DatabaseError &e) {
        reportError(e);
        return nullptr;
    }
}

bool TDM::QueryValue(const QString &sql, const QVariantList &params, QString &value)
{
    value.clear();
    std::unique_ptr<SqlQuery> q = OpenQuery(sql, params);
    if (!q)
        return false;
    // OpenQuery guards the first step only; moving on to later rows can still throw.
    try {
        if (!q->next())
            return true;
        // Taken before the next step, which leaves this row. One row "a" gives "a"; two rows give
        // an empty value, yet still true, because the statement itself worked.
        const QString first = q->text(0);
        if (!q->next())
            value = first;
        return true;
    } catch (const DatabaseError &e) {
        reportError(e);
        return false;
    }
}

QString TDM::QueryValue(const QString &sql, const QVariantList &params)
{
    QString value;
    QueryValue(sql, params, value);
    return value;
}

bool TDM::deleteAttachRows(const QString &foreignId)
{
    // An owner without attachments also gives true, as deleting no rows is no error.
    return ExecuteStatement(QStringLiteral("DELETE FROM att.Attach WHERE ForeignID = ?"), {foreignId});
}

TDateTime TDM::passDateWindow(TDateTime value) const
{
    return insideDateWindow(value) ? value : DateTimeUtils::kNoDate;
}

bool TDM::insideDateWindow(TDateTime value) const
{
    // Both ends are excluded: for a module created in mid-2025, dates after mid-1925 and before
    // mid-2225 pass.
    return value > m_dateLow && value < m_dateHigh;
}
