#include "backup/BackupZip.h"

#include "schema/AccountSchema.h"
#include "account/DataFolders.h"
#include "IniDocument.h"
#include "LegacyCodec.h"
#include "backup/ZipReader.h"
#include "ZipWriter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Far more than a marker ever holds; anything bigger is not one.
constexpr qint64 kMaxMarkerSize = 64 * 1024;

} // namespace

QString BackupZip::zipFileName(const QString &name)
{
    if (QFileInfo(name).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
        return name;
    return name + QStringLiteral(".zip");
}

QByteArray BackupZip::markerText(TDateTime madeAt)
{
    IniDocument marker = IniDocument::parse(QString());
    marker.setValue(QLatin1String(kMarkerSection), QStringLiteral("DateTime"), DateTimeUtils::toIsoText(madeAt));
    marker.setValue(QLatin1String(kMarkerSection), QStringLiteral("Flag"), QLatin1String(kFlag));
    return marker.toText().toUtf8();
}

bool BackupZip::write(const QString &target, const QString &accountFolder, const QString &jovCopy,
                      const QString &attachCopy, TDateTime madeAt, QString &error)
{
    ZipWriter zip(target);
    if (!zip.open(error) || !zip.addData(QLatin1String(kMarkerFile), markerText(madeAt), error)
        || !zip.addFile(QLatin1String(AccountSchema::kJovFile), jovCopy, error)
        || !zip.addFile(QLatin1String(AccountSchema::kAttachFile), attachCopy, error))
        return false;

    const QString files = DataFolders::withSeparator(accountFolder) + QString::fromUtf8(DataFolders::kFilesFolder);
    if (QFileInfo(files).isDir()) {
        // Hidden files are attachments too; links are not part of the account.
        QDirIterator it(files, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        const QDir account(accountFolder);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!zip.addFile(account.relativeFilePath(path), path, error))
                return false;
        }
    }
    return zip.commit(error);
}

namespace {

// The marker of an opened zip, parsed; empty when there is none.
IniDocument readMarker(ZipReader &reader, QString &error)
{
    // Only the marker at the root counts: one deeper down belongs to an
    // attachment (a backup kept as an attachment, for instance).
    if (const ZipReader::Entry *marker = reader.find(QLatin1String(BackupZip::kMarkerFile), Qt::CaseInsensitive)) {
        QByteArray text;
        if (marker->size <= quint64(kMaxMarkerSize) && reader.readAll(*marker, kMaxMarkerSize, text, error))
            return IniDocument::parse(LegacyCodec::decodeAuto(text));
    }
    return IniDocument::parse(QString());
}

bool hasOurFlag(const IniDocument &marker)
{
    return marker.value(QLatin1String(BackupZip::kMarkerSection), QStringLiteral("Flag"))
               .compare(QLatin1String(BackupZip::kFlag), Qt::CaseInsensitive)
        == 0;
}

} // namespace

bool BackupZip::checkMarker(ZipReader &reader, QString &error)
{
    error.clear();
    if (!hasOurFlag(readMarker(reader, error))) {
        error = illegalBackupText();
        return false;
    }
    return true;
}

bool BackupZip::readMadeAt(const QString &zipFile, TDateTime &madeAt, QString &error)
{
    madeAt = 0;
    error.clear();
    ZipReader reader;
    if (!reader.open(zipFile, error))
        return false;
    const IniDocument marker = readMarker(reader, error);
    if (!hasOurFlag(marker)) {
        error = illegalBackupText();
        return false;
    }
    const QString text = marker.value(QLatin1String(kMarkerSection), QStringLiteral("DateTime")).trimmed();
    if (DateTimeUtils::fromIsoText(text, madeAt))
        return true;
    for (const char *format : {"yyyy-M-d H:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d", "yyyy/M/d"}) {
        const QDateTime written = QDateTime::fromString(text, QLatin1String(format));
        if (written.isValid()) {
            madeAt = DateTimeUtils::fromQDateTime(written);
            return true;
        }
    }
    madeAt = 0;
    return true;
}

bool BackupZip::extract(const QString &zipFile, const QString &folder, QString &error)
{
    ZipReader reader;
    if (!reader.open(zipFile, error) || !checkMarker(reader, error))
        return false;
    const ZipReader::Entry *marker = reader.find(QLatin1String(kMarkerFile), Qt::CaseInsensitive);
    return reader.extractAll(folder, {marker->path}, error);
}

bool BackupZip::isJetDatabase(const QByteArray &head)
{
    const QByteArray kind = head.mid(4, 15);
    return kind == QByteArrayLiteral("Standard Jet DB") || kind == QByteArrayLiteral("Standard ACE DB");
}

QString BackupZip::illegalBackupText()
{
    return QStringLiteral("非法的数据备份文件");
}
