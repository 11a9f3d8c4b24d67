#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

typedef struct zip zip_t;

// Writes a new zip archive. Names are stored as UTF-8 with "/" between
// folders. The archive is built in a temporary file beside the target, which
// commit() puts in the target's place once it is complete: a failed write
// leaves an earlier file of that name as it was.
class ZipWriter
{
public:
    // Account backups hold the user's data and are made owner-only; exported
    // documents keep the access the user's umask gives them.
    enum class Access { OwnerOnly, Default };

    explicit ZipWriter(const QString &target, Access access = Access::OwnerOnly);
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
    Access m_access;
    zip_t *m_zip = nullptr;
    QList<QByteArray> m_buffers; // kept alive until the archive is written
};
