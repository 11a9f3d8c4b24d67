/*
 * Checks an update package, unpacks it next to the installation and moves its files in by
 * renaming, keeping a record from which a failed run is undone. The steps build on one another:
 * stage() fills m_files once everything is unpacked, and swap() works through that list, with
 * rootOf() and targetOf() choosing between program and share folder. Each step reports failure by
 * returning false with a message in error. m_keepBackup carries the news of an incomplete undo
 * from swap() to cleanUp().
 */
#include "PackageInstaller.h"

#include "backup/ZipReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kWorkFolder = QStringLiteral("Update");

// Call this right after the failed call, since a later one may overwrite errno.
QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// rename(2) moves a file without copying its contents and fails across file systems, which swap()
// then treats like any other failed step.
bool systemRename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// lstat: a link counts as what it is, not what it points at.
bool entryExists(const QString &path, bool *isFolder = nullptr)
{
    struct stat st;
    // Any failure of lstat counts as "not there", and isFolder then keeps the value the caller
    // gave it.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (isFolder)
        *isFolder = S_ISDIR(st.st_mode);
    return true;
}

} // namespace

// cleanPath drops trailing slashes, which the joining of paths and the prefix test in swap() rely
// on. An empty share folder stays empty, the mark stage() looks for.
PackageInstaller::PackageInstaller(const QString &installFolder, const QString &shareFolder)
    : rename(&systemRename)
    , m_folder(QDir::cleanPath(installFolder))
    , m_share(shareFolder.isEmpty() ? QString() : QDir::cleanPath(shareFolder))
{
}

QString PackageInstaller::rootOf(const QString &entry) const
{
    return entry.startsWith(QLatin1String(kShareRoot)) ? m_share : m_folder;
}

// The "share/" prefix is cut off for the share folder: "share/help/a.txt" becomes m_share +
// "/help/a.txt", while "help/a.txt" goes to m_folder + "/help/a.txt".
QString PackageInstaller::targetOf(const QString &entry) const
{
    const bool share = entry.startsWith(QLatin1String(kShareRoot));
    return rootOf(entry) + QLatin1Char('/') + (share ? entry.mid(qsizetype(qstrlen(kShareRoot))) : entry);
}

QString PackageInstaller::workFolder() const
{
    return m_folder + QLatin1Char('/') + kWorkFolder;
}

QString PackageInstaller::packageFile() const
{
    return workFolder() + QStringLiteral("/Update.zip");
}

bool PackageInstaller::checkWritable(const QString &installFolder, QString &error)
{
    // A folder of another user (root's, say) is not changed behind its owner's back.
    struct stat st;
    const QByteArray path = QFile::encodeName(installFolder);
    // Adding or renaming entries in a folder takes both write and search permission, hence W_OK |
    // X_OK.
    if (::stat(path.constData(), &st) == 0 && st.st_uid == ::geteuid() && ::access(path.constData(), W_OK | X_OK) == 0)
        return true;
    error = QStringLiteral("Lumaro时间管理安装在当前用户不能修改的文件夹（%1）中，不能在这里自动升级；"
                           "请通过系统的软件包管理器升级。")
                .arg(installFolder);
    return false;
}

bool PackageInstaller::verify(const QString &zipFile, qint64 size, const QByteArray &sha256, QString &error) const
{
    QFile file(zipFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取升级包：%1").arg(file.errorString());
        return false;
    }
    // The cheap test comes first, so a download cut short is refused without hashing it.
    if (file.size() != size) {
        error = QStringLiteral("升级包的大小不对（应为 %1 字节，下载了 %2 字节）").arg(size).arg(file.size());
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 done = 0;
    bool readOk = true;
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        // A negative count is a read error and zero the end of the file. Both end the loop, but
        // only the error clears readOk.
        if (n < 0)
            readOk = false;
        if (n <= 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), n));
        done += n;
        if (verifyProgress)
            verifyProgress(int(done * 100 / qMax<qint64>(size, 1)));
    }
    // Comparing done with size also catches a file whose length changed during reading. The hash
    // is compared as 32 raw bytes, not as hex text.
    if (!readOk || done != size || hash.result() != sha256) {
        error = QStringLiteral("升级包的校验值不对，文件可能已损坏或被改动");
        return false;
    }
    return true;
}

bool PackageInstaller::stage(const QString &zipFile, QString &error)
{
    // Cleared first, so a stage() that fails leaves no list from an earlier package for swap().
    m_files.clear();
    const QString staging = workFolder() + QStringLiteral("/Staging");
    QDir(staging).removeRecursively();
    ZipReader reader;
    ZipReader::Limits limits;
    limits.maxEntrySize = maxEntrySize;
    limits.maxTotalSize = maxTotalSize;
    limits.maxEntries = maxEntries;
    limits.backslashSeparates = false;
    if (!reader.open(zipFile, error, limits))
        return false;
    QStringList files;
    bool toShare = false;
    for (const ZipReader::Entry &entry : reader.entries()) {
        // Only the first part of the path is compared, ignoring case: "update/x" is refused,
        // "Updates/x" is not. Such an entry would otherwise land among the staged files and
        // backups.
        if (entry.path.section(QLatin1Char('/'), 0, 0).compare(kWorkFolder, Qt::CaseInsensitive) == 0) {
            error = QStringLiteral("升级包中的“%1”位于升级程序的工作文件夹中").arg(entry.path);
            return false;
        }
        // Folders are not listed, since swap() makes the ones its files need; an empty folder in
        // the package is therefore not installed.
        if (entry.isFolder)
            continue;
        if (entry.path.startsWith(QLatin1String(kShareRoot))) {
            if (m_share.isEmpty()) {
                error = QStringLiteral("升级包中的“%1”属于共享文件夹，但没有找到共享文件夹").arg(entry.path);
                return false;
            }
            toShare = true;
        }
        files << entry.path;
    }
    if (toShare && !checkWritable(m_share, error))
        return false;
    if (files.isEmpty()) {
        error = QStringLiteral("升级包中没有文件");
        return false;
    }
    if (!reader.extractAll(staging, {}, error, ZipReader::Access::Program))
        return false;
    m_files = files;
    return true;
}

bool PackageInstaller::swap(QString &error)
{
    const QString staging = workFolder() + QStringLiteral("/Staging");
    const QString backup = workFolder() + QStringLiteral("/Backup");
    // Leftovers of an earlier run must not mix with the originals set aside now.
    QDir(backup).removeRecursively();

    // What has been done, in order, for the undoing.
    struct Step
    {
        enum Kind { MadeFolder, MovedAside, Placed } kind;
        QString path;  // in the installation
        QString other; // the backup or the staged file
    };
    QList<Step> done;
    // Only folders inside the root are made; the root itself is there.
    const auto makeFolders = [&](const QString &folder, const QString &root) {
        QStringList missing;
        // Climbs from the wanted folder to the first one that exists. With /a/app as root and only
        // that present, /a/app/x/y gives x, then x/y: prepending puts parents first, as mkdir
        // needs.
        for (QString at = folder; !entryExists(at) && at.startsWith(root + QLatin1Char('/')); at = QFileInfo(at).path())
            missing.prepend(at);
        for (const QString &at : std::as_const(missing)) {
            if (::mkdir(QFile::encodeName(at).constData(), 0755) != 0) {
                error = QStringLiteral("无法创建文件夹“%1”：%2").arg(at, systemError());
                return false;
            }
            // Noted one by one, so the undo removes only folders made here.
            done.append({Step::MadeFolder, at, QString()});
        }
        return true;
    };

    bool ok = true;
    for (const QString &relative : std::as_const(m_files)) {
        const QString target = targetOf(relative);
        const QString source = staging + QLatin1Char('/') + relative;
        const QString aside = backup + QLatin1Char('/') + relative;
        bool isFolder = false;
        if (!makeFolders(QFileInfo(target).path(), rootOf(relative))) {
            ok = false;
            break;
        }
        if (entryExists(target, &isFolder)) {
            if (isFolder) {
                error = QStringLiteral("安装文件夹中的“%1”是文件夹，不能用文件替换").arg(relative);
                ok = false;
                break;
            }
            if (!QDir().mkpath(QFileInfo(aside).path()) || !rename(target, aside)) {
                error = QStringLiteral("无法移开文件“%1”：%2").arg(target, systemError());
                ok = false;
                break;
            }
            // Noted before the new file is placed, so that the original returns even if placing it
            // fails.
            done.append({Step::MovedAside, target, aside});
        }
        if (!rename(source, target)) {
            error = QStringLiteral("无法放入文件“%1”：%2").arg(target, systemError());
            ok = false;
            break;
        }
        done.append({Step::Placed, target, source});
    }
    if (ok)
        return true;

    QStringList lost;
    // Going backwards takes a new file away before its original returns, and empties folders
    // before they are removed, children before parents.
    for (auto step = done.crbegin(); step != done.crend(); ++step) {
        switch (step->kind) {
        case Step::Placed:
            // If the new file cannot return to staging, deleting it is enough: the target only has
            // to be free for the original.
            if (!rename(step->path, step->other) && ::unlink(QFile::encodeName(step->path).constData()) != 0)
                lost << step->path;
            break;
        case Step::MovedAside:
            if (!rename(step->other, step->path))
                lost << step->path;
            break;
        // rmdir removes empty folders only; one that stays is not reported as lost.
        case Step::MadeFolder:
            ::rmdir(QFile::encodeName(step->path).constData());
            break;
        }
    }
    if (!lost.isEmpty()) {
        m_keepBackup = true;
        // The originals stay in the backup folder for the user to put back.
        error += QStringLiteral("；以下文件未能恢复，原文件保存在“%1”中：%2").arg(backup, lost.join(QStringLiteral("、")));
    }
    return false;
}

void PackageInstaller::cleanUp()
{
    QDir(workFolder() + QStringLiteral("/Staging")).removeRecursively();
    QFile::remove(packageFile());
    if (!m_keepBackup)
        QDir(workFolder() + QStringLiteral("/Backup")).removeRecursively();
    // Succeeds only on an empty folder, so a kept backup survives this.
    QDir(m_folder).rmdir(kWorkFolder);
}
