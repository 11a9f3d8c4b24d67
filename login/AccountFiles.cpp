/*
 * Prepares the database files of accounts and checks names and folders against the account list.
 * The list is read anew in each check, so a result holds only until the list changes. Folder
 * checks compare the keys made by folderKey, never the raw paths, so that two spellings of one
 * folder match. An account query that finds nothing returns an empty string, and its except
 * argument lets an account be edited without clashing with itself.
 */
#include "AccountFiles.h"

#include "AppFolders.h"
#include "LumaroApplication.h"
#include "PublicFunc.h"
#include "SysSet.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <functional>

namespace {

const char *const kDatabaseFiles[] = {"Jov.mdb", "Attach.mdb"};

QString joined(const QString &folder, const char *file)
{
    return AccountFiles::withSeparator(folder) + QString::fromLatin1(file);
}

} // namespace

QString AccountFiles::templateFolder()
{
    return AppFolders::sharePath(QStringLiteral("Config/Data"));
}

QString AccountFiles::sampleFolder()
{
    return proposedFolder(QString::fromUtf8(kSampleAccount));
}

QString AccountFiles::proposedFolder(const QString &name)
{
    const QString text = name.trimmed();
    // nameProblem passes an empty name, so emptiness is tested apart. Its ban on separators and a
    // leading dot keeps the result directly below Data: “..” cannot climb out.
    if (text.isEmpty() || !nameProblem(text).isEmpty())
        return QString();
    return AppFolders::homePath(QStringLiteral("Data/") + text) + QLatin1Char('/');
}

QString AccountFiles::withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool AccountFiles::makeFolder(const QString &folder)
{
    return ForcePrivateFolder(folder);
}

bool AccountFiles::copyTemplates(const QString &folder, bool replace, QString &error)
{
    error.clear();
    if (!makeFolder(folder)) {
        error = QStringLiteral("无法创建目录“%1”").arg(folder);
        return false;
    }
    for (const char *file : kDatabaseFiles) {
        const QString source = joined(templateFolder(), file);
        if (!QFileInfo(source).isFile()) {
            error = QStringLiteral("找不到模板数据库“%1”").arg(source);
            return false;
        }
        const QString target = joined(folder, file);
        if (QFileInfo::exists(target) && !replace) {
            error = QStringLiteral("文件“%1”已存在").arg(target);
            return false;
        }
        // Copied beside the target first, so that a failed copy leaves the
        // existing database as it was.
        QTemporaryFile staging(withSeparator(folder) + QStringLiteral(".template-XXXXXX"));
        QFile in(source);
        // A short write counts as a failure too, and the flush brings write errors out before the
        // old database is removed. On return the temporary file deletes itself.
        if (!staging.open() || !in.open(QIODevice::ReadOnly) || staging.write(in.readAll()) != in.size()
            || !staging.flush()) {
            error = QStringLiteral("无法复制“%1”").arg(source);
            return false;
        }
        staging.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A journal left there belongs to the old database and must not end up beside the new
        // copy.
        QFile::remove(target + QStringLiteral("-journal"));
        if (replace)
            QFile::remove(target);
        // Qt's rename does not overwrite, which is why the old file had to go first. The staging
        // file lies in the same folder, so this needs no copy across file systems.
        if (!staging.rename(target)) {
            error = QStringLiteral("无法写入“%1”").arg(target);
            return false;
        }
        // The object now carries the target's name; with automatic removal still on, its
        // destructor would delete the new database.
        staging.setAutoRemove(false);
    }
    return true;
}

bool AccountFiles::ensureSampleAccount(QString &error)
{
    error.clear();
    QStringList accounts;
    GetUserList(accounts);
    if (!accounts.isEmpty())
        return true;
    const QString folder = sampleFolder();
    // When both databases are there already, the account is just listed again and its data stays
    // as it is.
    const bool haveData = QFileInfo::exists(joined(folder, kDatabaseFiles[0]))
        && QFileInfo::exists(joined(folder, kDatabaseFiles[1]));
    if (!haveData && !copyTemplates(folder, false, error))
        return false;
    if (!SetUserDataPath(QString::fromUtf8(kSampleAccount), folder)) {
        error = QStringLiteral("无法写入帐户列表");
        return false;
    }
    return true;
}

QString AccountFiles::folderKey(const QString &folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path then
    // serves as the key. “/a/b/../c/” becomes “/a/c”.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        path = canonical;
    return path;
}

// The name is trimmed first, so blanks around it are no problem. One bad character is enough, and
// the same text is returned whichever rule was broken.
QString AccountFiles::nameProblem(const QString &name)
{
    static const QString kForbidden = QStringLiteral("/\\]=\r\n");
    const QString text = name.trimmed();
    bool bad = text.startsWith(QLatin1Char('.'));
    for (const QChar c : text)
        bad = bad || kForbidden.contains(c) || c.category() == QChar::Other_Control;
    return bad ? QStringLiteral("帐户名称不能含有“/”、“\\”、“]”、“=”或换行，也不能以“.”开头") : QString();
}

QString AccountFiles::accountNamed(const QString &name, const QString &except)
{
    QStringList accounts;
    GetUserList(accounts);
    for (const QString &account : std::as_const(accounts)) {
        // An empty except leaves out no named account, which suits the check of a new name.
        if (account.compare(except, Qt::CaseInsensitive) != 0
            && account.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return account;
    }
    return QString();
}

namespace {

// The first listed account other than except whose folder key meets test.
QString firstAccount(const QString &except, const std::function<bool(const QString &folderKey)> &test)
{
    QStringList accounts;
    GetUserList(accounts);
    for (const QString &account : std::as_const(accounts)) {
        if (account.compare(except, Qt::CaseInsensitive) == 0)
            continue;
        QString path;
        GetUserDataPath(account, path);
        // An account without a recorded folder is passed over, as its empty path would say nothing
        // about where data lies.
        if (!path.isEmpty() && test(AccountFiles::folderKey(path)))
            return account;
    }
    return QString();
}

} // namespace

QString AccountFiles::accountInFolder(const QString &folder, const QString &except)
{
    const QString key = folderKey(folder);
    return firstAccount(except, [&key](const QString &other) { return other == key; });
}

QString AccountFiles::accountAbove(const QString &folder, const QString &except)
{
    const QString key = folderKey(folder);
    // The added separator makes the test work on whole folder names: “/a/b” is above “/a/b/c” but
    // not above “/a/bc”. The folder itself does not count as above.
    return firstAccount(except, [&key](const QString &other) { return key.startsWith(other + QLatin1Char('/')); });
}

bool AccountFiles::holdsDataFiles(const QString &folder)
{
    for (const char *file : kDatabaseFiles) {
        if (QFileInfo::exists(joined(folder, file)))
            return true;
    }
    return false;
}

// Works from a list of folders to keep. The folder is refused when one of them is the folder
// itself or lies below it, since removing it would take that one along.
bool AccountFiles::mayRemoveWholeFolder(const QString &folder, const QString &account)
{
    const QString key = folderKey(folder);
    const QString home = folderKey(AppFolders::homeFolder());
    // The home folder itself fails this test as well, because its key lacks the separator.
    if (!key.startsWith(home + QLatin1Char('/')))
        return false;
    QStringList kept;
    for (const char *own : {"Config", "Data", "AutoBak", "Temp", "Widgets"})
        kept << AppFolders::homePath(QString::fromLatin1(own));
    if (const TSysSet *settings = LumaroApplication::settings())
        kept << settings->AutoBakPath();
    QStringList accounts;
    GetUserList(accounts);
    for (const QString &other : std::as_const(accounts)) {
        QString path;
        GetUserDataPath(other, path);
        // The account being deleted is left out by name; its own folder would otherwise always
        // forbid the removal.
        if (other.compare(account, Qt::CaseInsensitive) != 0 && !path.isEmpty())
            kept << path;
    }
    for (const QString &path : std::as_const(kept)) {
        const QString keptKey = folderKey(path);
        if (keptKey == key || keptKey.startsWith(key + QLatin1Char('/')))
            return false;
    }
    return true;
}

// The home folder is part of the key, so accounts of the same name under different home folders
// keep separate passwords. Changing this text would leave stored passwords unfound.
QString AccountFiles::secretKey(const QString &accountName)
{
    return AppFolders::homeFolder() + QStringLiteral("/Config/UserConfig.ini [Root] ") + accountName;
}
