#include "wqjTools.h"

#include "AppFolders.h"
#include "Clock.h"
#include "LegacyCodec.h"
#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef LUMARO_VERSION
#error "LUMARO_VERSION must be defined by the build"
#endif

namespace {

// ---- Text ----

struct PinyinRange
{
    char letter;
    int first;
    int last;
};

// Level-1 characters of GB2312 (areas 16 to 55) are ordered by pinyin, so each
// initial owns one run of area-position codes. No reading begins with I, U or V.
constexpr PinyinRange kPinyinRanges[] = {
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273}, {'E', 2274, 2301},
    {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786}, {'J', 2787, 3105}, {'K', 3106, 3211},
    {'L', 3212, 3471}, {'M', 3472, 3634}, {'N', 3635, 3722}, {'O', 3723, 3729}, {'P', 3730, 3857},
    {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557}, {'W', 4558, 4683},
    {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
};

char pinyinInitialOf(int areaPosition)
{
    for (const PinyinRange &range : kPinyinRanges)
        if (areaPosition >= range.first && areaPosition <= range.last)
            return range.letter;
    return 0;
}

bool isBlankChar(QChar c)
{
    return c.unicode() <= 0x20;
}

// ---- Files ----

// The path with every symbolic link resolved, also when its last parts do not
// exist yet.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/")) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    QString result = QFileInfo(existing).canonicalFilePath();
    if (result.isEmpty())
        result = existing;
    for (const QString &part : missing)
        result = QDir(result).filePath(part);
    return result;
}

bool isSameOrInside(const QString &path, const QString &folder)
{
    if (path == folder)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

bool matchesFileMask(const QString &name, const QString &mask)
{
    if (mask.isEmpty() || mask == QStringLiteral("*") || mask == QStringLiteral("*.*"))
        return true;
    return MatchWildcard(name.toCaseFolded(), mask.toCaseFolded());
}

const QDir::Filters kAllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool copySymLink(const QString &source, const QString &target)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(source).constData(), buffer, sizeof(buffer) - 1);
    if (length < 0)
        return false;
    buffer[length] = '\0';
    return ::symlink(buffer, QFile::encodeName(target).constData()) == 0;
}

bool copyTree(const QString &from, const QString &to, bool replaceExisting)
{
    const QFileInfo target(to);
    if (target.exists() && (!target.isDir() || target.isSymLink()))
        return false;
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QFileInfoList entries = QDir(from).entryInfoList(kAllEntries, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString dest = QDir(to).filePath(entry.fileName());
        if (entry.isDir() && !entry.isSymLink()) {
            ok = copyTree(entry.filePath(), dest, replaceExisting) && ok;
            continue;
        }
        const QFileInfo existing(dest);
        if (existing.exists() || existing.isSymLink()) {
            if (!replaceExisting || (existing.isDir() && !existing.isSymLink()) || !QFile::remove(dest)) {
                ok = false;
                continue;
            }
        }
        if (entry.isSymLink())
            ok = copySymLink(entry.filePath(), dest) && ok;
        else if (entry.isFile())
            ok = QFile::copy(entry.filePath(), dest) && ok;
        else
            ok = false; // sockets, pipes and devices are not copied
    }
    return ok;
}

// Does a process other than this one hold the file open (for writing only, when
// writersOnly)? Only the processes whose /proc entries we may read are seen,
// that is our own user's.
bool otherProcessHolds(dev_t device, ino_t inode, bool writersOnly)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    const pid_t self = ::getpid();
    bool found = false;
    while (!found) {
        const dirent *process = ::readdir(proc);
        if (!process)
            break;
        char *end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        char fdPath[64];
        std::snprintf(fdPath, sizeof(fdPath), "/proc/%ld/fd", pid);
        DIR *fds = ::opendir(fdPath);
        if (!fds)
            continue;
        while (const dirent *fdEntry = ::readdir(fds)) {
            if (fdEntry->d_name[0] == '.')
                continue;
            struct stat st;
            if (::fstatat(::dirfd(fds), fdEntry->d_name, &st, 0) != 0 || st.st_dev != device || st.st_ino != inode)
                continue;
            if (!writersOnly) {
                found = true;
                break;
            }
            char infoPath[320];
            std::snprintf(infoPath, sizeof(infoPath), "/proc/%ld/fdinfo/%s", pid, fdEntry->d_name);
            QFile info(QString::fromLatin1(infoPath));
            if (!info.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : info.readAll().split('\n')) {
                if (!line.startsWith("flags:"))
                    continue;
                bool ok = false;
                const int flags = line.mid(6).trimmed().toInt(&ok, 8);
                if (ok && (flags & O_ACCMODE) != O_RDONLY)
                    found = true;
                break;
            }
            if (found)
                break;
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

bool someoneHoldsLock(int fd)
{
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    int result = ::fcntl(fd, F_OFD_GETLK, &probe);
    if (result != 0 && errno == EINVAL) {
        probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        result = ::fcntl(fd, F_GETLK, &probe);
    }
    if (result == 0 && probe.l_type != F_UNLCK)
        return true;
    // An exclusive try is refused while anyone holds a shared or exclusive lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(fd, LOCK_UN);
    return false;
}

// ---- Network ----

QString dottedAddress(const in_addr &address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &address, text, sizeof(text)))
        return QString();
    return QString::fromLatin1(text);
}

} // namespace

// ---- Text ----

QString GetPinyinInitials(const QString &text)
{
    // GB18030 keeps GB2312 characters in their two-byte form and ASCII as is;
    // its four-byte sequences (second byte 0x30 to 0x39) are other characters.
    const QByteArray bytes = LegacyCodec::encode(text);
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        if (lead < 0x80) {
            result.append(QLatin1Char(char(lead)));
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size())
            break;
        const auto trail = static_cast<unsigned char>(bytes.at(i + 1));
        if (trail >= 0x30 && trail <= 0x39) {
            i += 4;
            continue;
        }
        if (lead >= 160 && trail >= 160) {
            if (const char letter = pinyinInitialOf((lead - 160) * 100 + (trail - 160)))
                result.append(QLatin1Char(letter));
        }
        i += 2;
    }
    return result;
}

bool MatchWildcard(const QString &text, const QString &mask)
{
    // Greedy match that remembers the last star and only moves what it
    // absorbs on a mismatch: linear in practice, never exponential.
    const QList<uint> t = text.toUcs4();
    const QList<uint> m = mask.toUcs4();
    qsizetype ti = 0;
    qsizetype mi = 0;
    qsizetype star = -1;
    qsizetype absorbedUpTo = 0;
    while (ti < t.size()) {
        if (mi < m.size() && m[mi] == '*') {
            star = mi++;
            absorbedUpTo = ti;
        } else if (mi < m.size() && (m[mi] == '?' || m[mi] == t[ti])) {
            ++ti;
            ++mi;
        } else if (star >= 0) {
            mi = star + 1;
            ti = ++absorbedUpTo;
        } else {
            return false;
        }
    }
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}

bool MatchFindText(const QString &caption, const QString &text, Qt::CaseSensitivity containsCase)
{
    return MatchWildcard(caption, text) || caption.contains(text, containsCase)
        || GetPinyinInitials(caption).contains(text);
}

QStringList SplitString(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return QStringList();
    if (separator.isEmpty())
        return QStringList{text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QStringList AppendDistinctValues(const QStringList &list, const QStringList &values)
{
    QStringList result = list;
    for (const QString &value : values) {
        if (IsBlank(value) || result.contains(value, Qt::CaseInsensitive))
            continue;
        result.append(value);
    }
    return result;
}

QString GetTextBefore(const QString &text, const QString &separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? text : text.left(at);
}

QString GetTextAfter(const QString &text, const QString &separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? text : text.mid(at + separator.size());
}

QString GetTextAfterLast(const QString &text, const QString &separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : text.lastIndexOf(separator);
    return at < 0 ? text : text.mid(at + separator.size());
}

bool IsBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), isBlankChar);
}

bool IsInteger(const QString &text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

// ---- Time and ids ----

int GetTimeZoneBias()
{
    return -QTimeZone::systemTimeZone().offsetFromUtc(Clock::now()) / 60;
}

TDateTime UTCToLocalTime(TDateTime utc)
{
    if (DateTimeUtils::isNoDate(utc))
        return utc;
    const QDateTime at(DateTimeUtils::toDate(utc), DateTimeUtils::toTime(utc), Qt::UTC);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const int offset = zone.isValid() ? zone.offsetFromUtc(at) : 0;
    // Still a UTC date-time, so only its fields move, with no local-time gaps.
    return DateTimeUtils::fromQDateTime(at.addSecs(offset));
}

QString CreateGUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// ---- Files and folders ----

QString GetVersionInfoValue(const QString &fileName, const QString &key)
{
    if (key.compare(QStringLiteral("FileVersion"), Qt::CaseInsensitive) != 0
        && key.compare(QStringLiteral("ProductVersion"), Qt::CaseInsensitive) != 0)
        return QString();
    const QFileInfo file(fileName);
    if (!file.isFile())
        return QString();
    const QString folder = QFileInfo(file.canonicalFilePath()).absolutePath();
    if (folder != QFileInfo(AppFolders::programFolder()).canonicalFilePath())
        return QString();
    return QStringLiteral(LUMARO_VERSION);
}

void FindFiles(QStringList &list, const QString &folder, const QString &mask, bool recursive,
               const FindFilesCallback &callback)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(kAllEntries, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!matchesFileMask(entry.fileName(), mask))
            continue;
        if (callback)
            callback(entry.filePath(), entry);
        if (entry.isFile() && !entry.fileName().startsWith(QLatin1Char('.')))
            list.append(entry.filePath());
    }
    if (!recursive)
        return;
    for (const QFileInfo &entry : entries)
        if (entry.isDir() && !entry.isSymLink() && !entry.fileName().startsWith(QLatin1Char('.')))
            FindFiles(list, entry.filePath(), mask, true, callback);
}

void ListSubFolders(QStringList &list, const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (!entry.fileName().startsWith(QLatin1Char('.')))
            list.append(entry.filePath());
}

bool CreateEmptyFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST && QFileInfo(fileName).isFile();
}

bool IsFileInUse(const QString &fileName, FileUse &use)
{
    use = FileUse::Missing;
    if (fileName.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            use = FileUse::CannotOpen;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        use = FileUse::CannotOpen;
        return false;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        use = errno == ENOENT ? FileUse::Missing : FileUse::CannotOpen;
        return false;
    }
    const bool held = someoneHoldsLock(fd) || otherProcessHolds(st.st_dev, st.st_ino, true);
    ::close(fd);
    use = held ? FileUse::InUse : FileUse::Free;
    return held;
}

bool IsFileInUse(const QString &fileName)
{
    FileUse use;
    return IsFileInUse(fileName, use);
}

bool IsFileOpenElsewhere(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return otherProcessHolds(st.st_dev, st.st_ino, false);
}

bool IsDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString GetUniqueTempFileName(const QString &extension)
{
    return TempFiles::createUnique(extension);
}

QString GetUniqueFileName(const QString &folder, const QString &prefix, const QString &extension)
{
    return TempFiles::createUniqueIn(folder, prefix, extension);
}

QString GetTempDirectory()
{
    const QString folder = TempFiles::folder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

qint64 WriteBufferToFile(const char *buffer, qint64 count, const QString &fileName, bool append, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate))) {
        if (error)
            *error = QStringLiteral("无法打开文件 %1：%2").arg(fileName, file.errorString());
        return -1;
    }
    const qint64 written = count > 0 ? file.write(buffer, count) : 0;
    if (written < 0 || !file.flush()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString());
        return -1;
    }
    return written;
}

qint64 WriteTextToFile(const QString &text, const QString &fileName, bool append, QString *error)
{
    const QByteArray bytes = text.toUtf8();
    return WriteBufferToFile(bytes.constData(), bytes.size(), fileName, append, error);
}

QString GetModuleFileNameString()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString GetAppPath()
{
    return AppFolders::programFolder() + QLatin1Char('/');
}

bool CopyFolder(const QString &from, const QString &to, bool confirm)
{
    if (IsBlank(from) || IsBlank(to) || !QFileInfo(from).isDir())
        return false;
    const QString source = QFileInfo(from).canonicalFilePath();
    const QString target = resolvedPath(to);
    if (isSameOrInside(target, source))
        return false;
    return copyTree(source, target, !confirm);
}

bool RenameFolder(const QString &from, const QString &to)
{
    if (IsBlank(from) || IsBlank(to))
        return false;
    const QFileInfo source(from);
    const QFileInfo target(to);
    if (!source.isDir() || target.exists() || target.isSymLink())
        return false;
    return QDir().rename(from, to);
}

bool DeleteFolder(const QString &folder)
{
    if (IsBlank(folder))
        return false;
    const QFileInfo info(folder);
    // A link is not a folder of ours: removing "its contents" would reach elsewhere.
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString target = info.canonicalFilePath();
    if (target.isEmpty() || target == QStringLiteral("/"))
        return false;
    const QString protectedFolders[] = {AppFolders::homeFolder(), qEnvironmentVariable("HOME")};
    for (const QString &kept : protectedFolders)
        if (!IsBlank(kept) && isSameOrInside(resolvedPath(kept), target))
            return false;
    return QDir(target).removeRecursively();
}

bool ForceFileDirectories(const QString &fileName)
{
    if (IsBlank(fileName))
        return false;
    return QDir().mkpath(QFileInfo(fileName).absolutePath());
}

bool ForcePrivateFolder(const QString &folder)
{
    if (IsBlank(folder))
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent == clean || !ForcePrivateFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || QFileInfo(clean).isDir();
}

// ---- Desktop, system and network ----

bool ShowInExplorer(const QString &fileName)
{
    if (IsBlank(fileName))
        return false;
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QFileInfo(folder).isDir())
        return false;
    // The folder travels as one argument; no shell sees it.
    return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{folder});
}

QString GetComputerNameString()
{
    return QSysInfo::machineHostName();
}

bool IsLocalHost(const QString &host)
{
    if (IsBlank(host))
        return true;
    for (const char *name : {"localhost", "127.0.0.1", ".", "0.0.0.0"})
        if (host.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    const QString computer = GetComputerNameString();
    if (!computer.isEmpty() && host.compare(computer, Qt::CaseInsensitive) == 0)
        return true;
    const QString address = GetLocalIP();
    return !address.isEmpty() && host == address;
}

QString GetIPOfHost(const QString &hostName)
{
    if (hostName.isEmpty())
        return GetLocalIP();
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(hostName.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return QString();
    const QString result = dottedAddress(reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr);
    ::freeaddrinfo(found);
    return result;
}

QString GetLocalIP()
{
    ifaddrs *interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return QString();
    QString loopback;
    QString result;
    for (const ifaddrs *i = interfaces; i && result.isEmpty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        const QString address = dottedAddress(reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr);
        if (i->ifa_flags & IFF_LOOPBACK) {
            if (loopback.isEmpty())
                loopback = address;
        } else {
            result = address;
        }
    }
    ::freeifaddrs(interfaces);
    return result.isEmpty() ? loopback : result;
}

QString GetHostNameOfIP(const QString &address)
{
    sockaddr_in socketAddress = {};
    socketAddress.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &socketAddress.sin_addr) != 1)
        return QString();
    char host[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&socketAddress), sizeof(socketAddress), host, sizeof(host),
                      nullptr, 0, NI_NAMEREQD) != 0)
        return QString();
    return QString::fromUtf8(host);
}
