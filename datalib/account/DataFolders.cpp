#include "account/DataFolders.h"

#include "schema/AccountSchema.h"
#include "sql/SqlConnection.h"
#include "TempFiles.h"
#include "wqjTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void removeDatabaseFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// Everything one copyAccount call created, removed again when it fails.
class CreatedPaths
{
public:
    void add(const QString &path) { m_paths.prepend(path); }
    void removeAll()
    {
        for (const QString &path : std::as_const(m_paths)) {
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir().rmdir(path);
            else
                QFile::remove(path);
        }
        m_paths.clear();
    }
    void forget() { m_paths.clear(); }

private:
    QStringList m_paths;
};

bool makeFolderTracked(const QString &folder, CreatedPaths *created)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeFolderTracked(parent, created))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    if (created)
        created->add(clean);
    return QFileInfo(clean).isDir();
}

// Publishes a finished file under its final name unless that name is taken.
bool linkNoReplace(const QString &from, const QString &to, QString &error)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        error = errno == EEXIST ? QStringLiteral("目标文件“%1”已存在").arg(to)
                                : QStringLiteral("无法创建文件“%1”：%2").arg(to, systemError());
        return false;
    }
    return true;
}

bool backupDatabase(const QString &from, const QString &to, QString &error)
{
    if (QFileInfo::exists(to)) {
        error = QStringLiteral("目标文件“%1”已存在").arg(to);
        return false;
    }
    const QString partial = TempFiles::createUniqueIn(QFileInfo(to).path(), QStringLiteral("~"), QStringLiteral(".part"), &error);
    if (partial.isEmpty())
        return false;
    bool ok = false;
    try {
        SqlConnection source;
        source.open(from);
        SqlConnection target;
        target.open(partial);
        sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!backup)
            throw target.lastError(QString());
        const int stepRc = sqlite3_backup_step(backup, -1);
        const int finishRc = sqlite3_backup_finish(backup);
        if (stepRc != SQLITE_DONE || finishRc != SQLITE_OK)
            throw target.lastError(QString());
        target.close();
        ok = linkNoReplace(partial, to, error);
    } catch (const DatabaseError &e) {
        error = QStringLiteral("复制数据文件“%1”失败：%2").arg(from, e.message());
    }
    removeDatabaseFile(partial);
    if (ok)
        ::chmod(QFile::encodeName(to).constData(), 0600);
    return ok;
}

bool copyTree(const QString &from, const QString &to, CreatedPaths &created, QString &error)
{
    if (!makeFolderTracked(to, &created)) {
        error = QStringLiteral("无法创建文件夹“%1”：%2").arg(to, systemError());
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = QDir(to).filePath(source.relativeFilePath(info.filePath()));
        if (info.isSymLink()) {
            if (!QFile::link(info.symLinkTarget(), target)) {
                error = QStringLiteral("无法创建链接“%1”").arg(target);
                return false;
            }
            created.add(target);
        } else if (info.isDir()) {
            if (!makeFolderTracked(target, &created)) {
                error = QStringLiteral("无法创建文件夹“%1”：%2").arg(target, systemError());
                return false;
            }
        } else {
            if (QFileInfo::exists(target)) {
                error = QStringLiteral("目标文件“%1”已存在").arg(target);
                return false;
            }
            if (!QFile::copy(info.filePath(), target)) {
                error = QStringLiteral("无法复制文件“%1”到“%2”").arg(info.filePath(), target);
                return false;
            }
            created.add(target);
            ::chmod(QFile::encodeName(target).constData(), 0600);
        }
    }
    return true;
}

} // namespace

QString DataFolders::withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString DataFolders::withoutSeparator(const QString &folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

QString DataFolders::jovPath(const QString &folder)
{
    return withSeparator(folder) + QLatin1String(AccountSchema::kJovFile);
}

QString DataFolders::attachPath(const QString &folder)
{
    return withSeparator(folder) + QLatin1String(AccountSchema::kAttachFile);
}

QString DataFolders::resolved(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.path() == existing)
            break;
        rest.prepend(info.fileName());
        existing = info.path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    QString result = canonical.isEmpty() ? existing : canonical;
    if (!rest.isEmpty())
        result += QLatin1Char('/') + rest.join(QLatin1Char('/'));
    return QDir::cleanPath(result);
}

bool DataFolders::isSameOrInside(const QString &path, const QString &folder)
{
    const QString p = resolved(path);
    const QString f = resolved(folder);
    return p == f || p.startsWith(withSeparator(f));
}

bool DataFolders::makeFolder(const QString &folder)
{
    return makeFolderTracked(folder, nullptr);
}

bool DataFolders::databasesExist(const QString &folder)
{
    return QFileInfo::exists(jovPath(folder)) && QFileInfo::exists(attachPath(folder));
}

void DataFolders::deleteDatabases(const QString &folder)
{
    removeDatabaseFile(jovPath(folder));
    removeDatabaseFile(attachPath(folder));
    QDir().rmdir(withoutSeparator(folder));
}

bool DataFolders::copyAccount(const QString &oldFolder, const QString &newFolder, QString &error)
{
    error.clear();
    CreatedPaths created;
    if (!makeFolderTracked(newFolder, &created)) {
        error = QStringLiteral("无法创建文件夹“%1”：%2").arg(newFolder, systemError());
        return false;
    }
    auto fail = [&created] {
        created.removeAll();
        return false;
    };
    if (!backupDatabase(jovPath(oldFolder), jovPath(newFolder), error))
        return fail();
    created.add(jovPath(newFolder));
    if (!backupDatabase(attachPath(oldFolder), attachPath(newFolder), error))
        return fail();
    created.add(attachPath(newFolder));
    const QString files = withSeparator(oldFolder) + QString::fromUtf8(kFilesFolder);
    if (QFileInfo(files).isDir()
        && !copyTree(files, withSeparator(newFolder) + QString::fromUtf8(kFilesFolder), created, error))
        return fail();
    created.forget();
    return true;
}

void DataFolders::removeAccount(const QString &oldFolder)
{
    DeleteFolder(withSeparator(oldFolder) + QString::fromUtf8(kFilesFolder));
    deleteDatabases(oldFolder);
}
