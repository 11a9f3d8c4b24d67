#include "backup/AccountRestore.h"

#include "backup/BackupDatabaseCheck.h"
#include "schema/AccountSchema.h"
#include "backup/BackupZip.h"
#include "account/DataFolders.h"
#include "schema/SchemaUpgrade.h"
#include "sql/SqlConnection.h"
#include "legacy/WindowsBackup.h"
#include "backup/ZipReader.h"
#include "wqjTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

bool existsOrLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// rename() that never replaces what is at the target.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: the target was checked just before.
    if (existsOrLink(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

QString damagedText(const QString &file, const QString &detail)
{
    return QStringLiteral("备份文件中的数据文件“%1”已损坏，无法还原：%2").arg(file, detail);
}

} // namespace

AccountRestore::AccountRestore(const QString &accountFolder)
    : m_account(DataFolders::withSeparator(QFileInfo(accountFolder).absoluteFilePath()))
{
}

AccountRestore::~AccountRestore()
{
    if (!m_staging.isEmpty() && !m_keepStaging)
        DeleteFolder(m_staging);
}

bool AccountRestore::makeStagingFolder(QString &error)
{
    // Beside the account, so that the swap is a rename on one file system.
    const QFileInfo account(DataFolders::withoutSeparator(m_account));
    QByteArray pattern = QFile::encodeName(account.path() + QStringLiteral("/.") + account.fileName()
                                           + QStringLiteral(".restore-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        error = QStringLiteral("无法在“%1”中创建还原用的临时文件夹：%2").arg(account.path(), systemError());
        return false;
    }
    m_staging = QFile::decodeName(pattern);
    m_new = m_staging + QStringLiteral("/new");
    m_old = m_staging + QStringLiteral("/old");
    return true;
}

bool AccountRestore::prepare(const QString &zipFile, const QString &encryptPassword, QString &error)
{
    error.clear();
    ZipReader reader;
    if (!reader.open(zipFile, error) || !BackupZip::checkMarker(reader, error))
        return false;
    for (const char *name : {AccountSchema::kJovFile, AccountSchema::kAttachFile}) {
        if (!reader.find(QLatin1String(name))) {
            error = QStringLiteral("备份文件中缺少数据文件“%1”，无法还原。").arg(QLatin1String(name));
            return false;
        }
    }
    if (!makeStagingFolder(error))
        return false;
    const ZipReader::Entry *marker = reader.find(QLatin1String(BackupZip::kMarkerFile), Qt::CaseInsensitive);
    if (!reader.extractAll(m_new, {marker->path}, error))
        return false;
    reader.close();
    // A backup of the Windows program holds Access files: those become ours
    // first, then go through the same checks.
    return WindowsBackup::convert(m_new, encryptPassword, error) && checkDatabases(encryptPassword, error);
}

bool AccountRestore::checkDatabases(const QString &encryptPassword, QString &error)
{
    const QString jov = m_new + QLatin1Char('/') + QLatin1String(AccountSchema::kJovFile);
    const QString attach = m_new + QLatin1Char('/') + QLatin1String(AccountSchema::kAttachFile);
    if (!BackupDatabaseCheck::check(jov, attach, QStringLiteral("还原"), error))
        return false;
    QString current = QLatin1String(AccountSchema::kJovFile);
    try {
        SqlConnection conn;
        conn.open(jov);
        current = QLatin1String(AccountSchema::kAttachFile);
        conn.attach(attach, QLatin1String(AccountSchema::kAttachSchema));
        QStringList problems;
        if (!SchemaUpgrade::run(conn, encryptPassword,
                                [&problems](const DatabaseError &e) { problems << e.message(); })) {
            error = QStringLiteral("备份中的数据无法升级到本版本的格式，无法还原：%1").arg(problems.value(0));
            return false;
        }
        conn.close();
    } catch (const DatabaseError &e) {
        error = damagedText(current, e.message());
        return false;
    }
    return true;
}

bool AccountRestore::makeParent(const QString &path, QString &error)
{
    QStringList missing;
    for (QString folder = QFileInfo(path).path(); !QFileInfo(folder).isDir(); folder = QFileInfo(folder).path()) {
        if (existsOrLink(folder) || missing.contains(folder)) {
            error = QStringLiteral("“%1”不是文件夹，无法还原其中的文件。").arg(folder);
            return false;
        }
        missing.prepend(folder);
    }
    for (const QString &folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            error = QStringLiteral("无法创建文件夹“%1”：%2").arg(folder, systemError());
            return false;
        }
        m_createdFolders << folder;
    }
    return true;
}

bool AccountRestore::moveFile(const QString &from, const QString &to, QString &error)
{
    if (!makeParent(to, error))
        return false;
    if (!renameNoReplace(from, to)) {
        error = QStringLiteral("无法把“%1”移到“%2”：%3").arg(from, to, systemError());
        return false;
    }
    m_moves << Move{from, to};
    return true;
}

bool AccountRestore::swapIn(QString &error)
{
    error.clear();
    QStringList files;
    QDirIterator it(m_new, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir staged(m_new);
    while (it.hasNext())
        files << staged.relativeFilePath(it.next());
    files.sort(); // a fixed order: the two databases come first
    for (const QString &file : std::as_const(files)) {
        const QString target = m_account + file;
        bool ok = true;
        if (existsOrLink(target))
            ok = moveFile(target, m_old + QLatin1Char('/') + file, error);
        if (ok)
            ok = moveFile(m_new + QLatin1Char('/') + file, target, error);
        if (!ok) {
            QString undoError;
            if (!undoMoves(undoError))
                error += QLatin1Char('\n') + undoError;
            return false;
        }
    }
    return true;
}

bool AccountRestore::undoMoves(QString &error)
{
    error.clear();
    QStringList failed;
    while (!m_moves.isEmpty()) {
        const Move move = m_moves.takeLast();
        if (!renameNoReplace(move.to, move.from))
            failed << move.to;
    }
    while (!m_createdFolders.isEmpty())
        QDir().rmdir(m_createdFolders.takeLast());
    if (failed.isEmpty())
        return true;
    // What could not go back stays in the staging folder for the user.
    m_keepStaging = true;
    error = QStringLiteral("有 %1 个文件未能恢复原状，原来的文件保存在“%2”中。").arg(failed.size()).arg(m_staging);
    return false;
}

bool AccountRestore::swapBack(QString &error)
{
    return undoMoves(error);
}
