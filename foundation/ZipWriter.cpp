#include "ZipWriter.h"

#include <QFile>

#include <zip.h>

#include <sys/stat.h>

ZipWriter::ZipWriter(const QString &target, Access access)
    : m_target(target)
    , m_access(access)
{
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
}

QString ZipWriter::lastError() const
{
    return QString::fromUtf8(zip_strerror(m_zip));
}

bool ZipWriter::open(QString &error)
{
    error.clear();
    int code = 0;
    m_zip = zip_open(QFile::encodeName(m_target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = QStringLiteral("无法创建压缩文件“%1”：%2").arg(m_target, QString::fromUtf8(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return false;
    }
    return true;
}

bool ZipWriter::add(const QString &name, zip_source *source, QString &error)
{
    if (!source) {
        error = QStringLiteral("无法把“%1”加入压缩文件：%2").arg(name, lastError());
        return false;
    }
    if (zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        error = QStringLiteral("无法把“%1”加入压缩文件：%2").arg(name, lastError());
        return false;
    }
    return true;
}

bool ZipWriter::addFile(const QString &name, const QString &path, QString &error)
{
    error.clear();
    return add(name, zip_source_file(m_zip, QFile::encodeName(path).constData(), 0, -1), error);
}

bool ZipWriter::addData(const QString &name, const QByteArray &data, QString &error)
{
    error.clear();
    m_buffers << data;
    const QByteArray &kept = m_buffers.last();
    return add(name, zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0), error);
}

bool ZipWriter::commit(QString &error)
{
    error.clear();
    if (zip_close(m_zip) != 0) {
        error = QStringLiteral("无法写入压缩文件“%1”：%2").arg(m_target, lastError());
        zip_discard(m_zip);
        m_zip = nullptr;
        return false;
    }
    m_zip = nullptr;
    m_buffers.clear();
    if (m_access == Access::OwnerOnly)
        ::chmod(QFile::encodeName(m_target).constData(), 0600);
    return true;
}
