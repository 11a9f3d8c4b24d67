#include "backup/ZipReader.h"

#include "account/DataFolders.h"
#include "LegacyCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr zip_uint32_t kWindowsDirectory = 0x10;
constexpr zip_uint32_t kWindowsReparsePoint = 0x400;

QString zipErrorText(int code, int systemError)
{
    switch (code) {
    case ZIP_ER_NOENT:
        return QStringLiteral("文件不存在");
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("不是有效的压缩文件，或文件已损坏");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return QStringLiteral("无法读取文件：%1").arg(QString::fromLocal8Bit(strerror(systemError)));
    default:
        break;
    }
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Raw names are UTF-8 exactly when the strict reading leaves them as they are.
QString entryName(zip_t *zip, zip_uint64_t index)
{
    const char *raw = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return QString();
    const QByteArray bytes(raw);
    const char *strict = zip_get_name(zip, index, ZIP_FL_ENC_STRICT);
    if (strict && bytes == QByteArray(strict))
        return QString::fromUtf8(bytes);
    return LegacyCodec::decode(bytes);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

ZipReader::ZipReader() = default;

ZipReader::~ZipReader()
{
    close();
}

void ZipReader::close()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_entries.clear();
}

QString ZipReader::refusal(const QString &name, const QString &reason) const
{
    return QStringLiteral("压缩文件“%1”中的“%2”%3，已拒绝解压。").arg(m_file, name, reason);
}

QString ZipReader::readError(const QString &name, zip_file_t *file) const
{
    zip_error_t *error = file ? zip_file_get_error(file) : zip_get_error(m_zip);
    return QStringLiteral("无法读取压缩文件“%1”中的“%2”：%3")
        .arg(m_file, name, zipErrorText(zip_error_code_zip(error), zip_error_code_system(error)));
}

bool ZipReader::open(const QString &zipFile, QString &error)
{
    return open(zipFile, error, Limits());
}

bool ZipReader::open(const QString &zipFile, QString &error, const Limits &limits)
{
    close();
    m_limits = limits;
    error.clear();
    m_file = zipFile;
    int code = 0;
    m_zip = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        error = QStringLiteral("无法打开压缩文件“%1”：%2").arg(zipFile, zipErrorText(code, errno));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0 || count > m_limits.maxEntries) {
        error = QStringLiteral("压缩文件“%1”中的文件过多，已拒绝解压。").arg(zipFile);
        close();
        return false;
    }
    quint64 total = 0;
    QStringList seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!checkEntry(quint64(i), total, seen, error)) {
            close();
            return false;
        }
    }
    return true;
}

bool ZipReader::checkEntry(quint64 index, quint64 &total, QStringList &seen, QString &error)
{
    const QString name = entryName(m_zip, index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (name.isEmpty() || zip_stat_index(m_zip, index, 0, &st) != 0) {
        error = QStringLiteral("压缩文件“%1”的目录已损坏。").arg(m_file);
        return false;
    }

    QString path = name;
    if (!m_limits.backslashSeparates && path.contains(QLatin1Char('\\'))) {
        error = refusal(name, QStringLiteral("含有反斜杠"));
        return false;
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    Entry entry;
    entry.index = index;
    entry.isFolder = path.endsWith(QLatin1Char('/'));
    const bool driveLetter = path.size() >= 2 && path.at(1) == QLatin1Char(':');
    if (path.startsWith(QLatin1Char('/')) || driveLetter) {
        error = refusal(name, QStringLiteral("是绝对路径"));
        return false;
    }
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            error = refusal(name, QStringLiteral("指向压缩文件以外的位置"));
            return false;
        }
        if (part != QLatin1String("."))
            parts << part;
    }

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_zip, index, 0, &system, &attributes) == 0) {
        if (system == ZIP_OPSYS_UNIX) {
            const mode_t type = mode_t(attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) {
                error = refusal(name, QStringLiteral("是链接"));
                return false;
            }
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                error = refusal(name, QStringLiteral("不是普通文件"));
                return false;
            }
            entry.isFolder = entry.isFolder || type == S_IFDIR;
            entry.executable = (attributes >> 16) & 0111;
        } else if (system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT) {
            if (attributes & kWindowsReparsePoint) {
                error = refusal(name, QStringLiteral("是链接"));
                return false;
            }
            entry.isFolder = entry.isFolder || (attributes & kWindowsDirectory);
        }
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        error = refusal(name, QStringLiteral("已加密"));
        return false;
    }
    if (parts.isEmpty()) {
        if (entry.isFolder)
            return true; // the archive's root itself
        error = refusal(name, QStringLiteral("没有文件名"));
        return false;
    }
    entry.path = parts.join(QLatin1Char('/'));
    if (!entry.isFolder) {
        entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (!(st.valid & ZIP_STAT_SIZE) || entry.size > m_limits.maxEntrySize) {
            error = refusal(name, QStringLiteral("过大"));
            return false;
        }
        total += entry.size;
        if (total > m_limits.maxTotalSize) {
            error = QStringLiteral("压缩文件“%1”解压后过大，已拒绝解压。").arg(m_file);
            return false;
        }
        if (seen.contains(entry.path)) {
            error = refusal(name, QStringLiteral("重复出现"));
            return false;
        }
        seen << entry.path;
    }
    m_entries << entry;
    return true;
}

const ZipReader::Entry *ZipReader::find(const QString &path, Qt::CaseSensitivity cs) const
{
    for (const Entry &entry : m_entries) {
        if (!entry.isFolder && entry.path.compare(path, cs) == 0)
            return &entry;
    }
    return nullptr;
}

bool ZipReader::readHead(const Entry &entry, qint64 maxBytes, QByteArray &data, QString &error)
{
    data.clear();
    error.clear();
    zip_file_t *file = zip_fopen_index(m_zip, entry.index, 0);
    if (!file) {
        error = readError(entry.path);
        return false;
    }
    data.resize(qsizetype(qMin<quint64>(quint64(maxBytes), entry.size)));
    qint64 got = 0;
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file, data.data() + got, zip_uint64_t(data.size() - got));
        if (n < 0) {
            error = readError(entry.path, file);
            zip_fclose(file);
            data.clear();
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    zip_fclose(file);
    data.resize(qsizetype(got));
    return true;
}

bool ZipReader::readAll(const Entry &entry, qint64 maxBytes, QByteArray &data, QString &error)
{
    if (entry.size > quint64(maxBytes)) {
        data.clear();
        error = refusal(entry.path, QStringLiteral("过大"));
        return false;
    }
    return readHead(entry, maxBytes, data, error);
}

bool ZipReader::extractAll(const QString &folder, const QStringList &skip, QString &error)
{
    return extractAll(folder, skip, error, Access::OwnerOnly);
}

bool ZipReader::extractAll(const QString &folder, const QStringList &skip, QString &error, Access access)
{
    error.clear();
    // Program folders, the extraction root and every folder made below it, are 0755.
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const auto folderMode = [access, &root](const QString &path) {
        if (access == Access::OwnerOnly)
            return true;
        for (QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());; at = QFileInfo(at).path()) {
            if (::chmod(QFile::encodeName(at).constData(), 0755) != 0)
                return false;
            if (at == root || !at.startsWith(root + QLatin1Char('/')))
                return true;
        }
    };
    const QDir dir(folder);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        error = QStringLiteral("解压目标文件夹“%1”不是空的。").arg(folder);
        return false;
    }
    if (!DataFolders::makeFolder(folder) || !folderMode(folder)) {
        error = QStringLiteral("无法创建文件夹“%1”：%2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    quint64 needed = 0;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!skip.contains(entry.path))
            needed += entry.size;
    }
    const QStorageInfo storage(folder);
    if (storage.isValid() && quint64(storage.bytesAvailable()) < needed) {
        error = QStringLiteral("磁盘空间不足，无法解压压缩文件“%1”（需要 %2 字节）。").arg(m_file).arg(needed);
        return false;
    }

    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (const Entry &entry : std::as_const(m_entries)) {
        if (skip.contains(entry.path))
            continue;
        const QString target = dir.filePath(entry.path);
        if (entry.isFolder) {
            if (!DataFolders::makeFolder(target) || !folderMode(target)) {
                error = QStringLiteral("无法创建文件夹“%1”：%2").arg(target, QString::fromLocal8Bit(strerror(errno)));
                return false;
            }
            continue;
        }
        if (!DataFolders::makeFolder(QFileInfo(target).path()) || !folderMode(QFileInfo(target).path())) {
            error = QStringLiteral("无法创建文件夹“%1”：%2")
                        .arg(QFileInfo(target).path(), QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        const mode_t mode = access == Access::OwnerOnly ? 0600 : entry.executable ? 0755 : 0644;
        const int fd = ::open(QFile::encodeName(target).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // The umask may have taken bits the program files need.
        if (fd >= 0 && access == Access::Program)
            ::fchmod(fd, mode);
        if (fd < 0) {
            error = QStringLiteral("无法创建文件“%1”：%2").arg(target, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        zip_file_t *file = zip_fopen_index(m_zip, entry.index, 0);
        bool ok = file != nullptr;
        quint64 written = 0;
        while (ok) {
            const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            written += quint64(n);
            // The directory's sizes were checked; data beyond them is refused.
            if (written > entry.size) {
                ok = false;
                break;
            }
            if (!writeAll(fd, buffer.constData(), n)) {
                error = QStringLiteral("无法写入文件“%1”：%2").arg(target, QString::fromLocal8Bit(strerror(errno)));
                ::close(fd);
                zip_fclose(file);
                return false;
            }
        }
        if (!ok || written != entry.size) {
            const bool zipError = !file || zip_error_code_zip(zip_file_get_error(file)) != ZIP_ER_OK;
            error = zipError ? readError(entry.path, file) : refusal(entry.path, QStringLiteral("已损坏"));
        }
        if (file)
            zip_fclose(file);
        if (::close(fd) != 0 && error.isEmpty())
            error = QStringLiteral("无法写入文件“%1”：%2").arg(target, QString::fromLocal8Bit(strerror(errno)));
        if (!error.isEmpty())
            return false;
    }
    return true;
}
