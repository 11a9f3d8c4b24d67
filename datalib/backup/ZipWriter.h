#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

typedef struct zip zip_t;

// Writes a new zip archive. Names are stored as UTF-8 with "/" between
// folders. The archive is built in a temporary file beside the target, which
// commit() puts in the target's place (owner-only) once it is complete: a
// failed write leaves an earlier file of that name as it was.
class ZipWriter
{
public:
    explicit ZipWriter(const QString &target);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool open(QString &error);
    // The file is read when commit() writes the archive.
    bool addFile(const QString &name, const QString &path, QString &error);
    bool addData(const QString &name, const QByteArray &data, QString &error);
    bool commit(QString &error);

private:
    bool add(const QString &name, struct zip_source *source, QString &error);
    QString lastError() const;

    QString m_target;
    zip_t *m_zip = nullptr;
    QList<QByteArray> m_buffers; // kept alive until the archive is written
};
