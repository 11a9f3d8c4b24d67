#pragma once

#include "DataFixture.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A zip entry made by the tests: any name, any bytes, and a Unix mode for
// the entry's external attributes (0: none stored). A legacy name is stored
// as GBK without the UTF-8 flag, as the Windows program wrote names.
struct ZipItem
{
    QString name;
    QByteArray data;
    quint32 unixMode = 0;
    bool legacyName = false;
};

// Writes exactly these entries, names as given (no checks at all).
void makeZip(const QString &path, const QList<ZipItem> &items);
// Entry names of a zip in archive order, as stored.
QStringList zipNames(const QString &path);
// The bytes of one entry.
QByteArray zipEntry(const QString &path, const QString &name);
// A marker file with the given flag.
QByteArray markerWithFlag(const char *flag);

// The open account holds rows with Chinese texts and blobs in both databases
// and attachment files in its "文件" folder.
class BackupFixture : public DataFixture
{
protected:
    void SetUp() override;

    // Every row of every table (both files) and every file of the account
    // folder, as bytes: equal snapshots mean an account exactly as it was.
    QMap<QString, QByteArray> snapshot();
    // Consistent copies of the open account's databases.
    QByteArray jovBytes();
    QByteArray attachBytes();
    // What lies beside the account folder (staging folders must not stay).
    QStringList besideAccount() const;

    static const QString kAttachment;   // path below the account folder
    static const QByteArray kAttachmentBytes;
    static const QByteArray kFormatContent; // the rich text of the to-do item "{A1}", zero bytes inside
};
