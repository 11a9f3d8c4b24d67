#include "BackupFixture.h"

#include "schema/AccountSchema.h"
#include "backup/BackupZip.h"
#include "account/DataFolders.h"
#include "LegacyCodec.h"
#include "TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

void makeZip(const QString &path, const QList<ZipItem> &items)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr) << code;
    for (const ZipItem &item : items) {
        zip_source_t *source = zip_source_buffer(zip, item.data.constData(), zip_uint64_t(item.data.size()), 0);
        const QByteArray name = item.legacyName ? LegacyCodec::encode(item.name) : item.name.toUtf8();
        const zip_int64_t index =
            zip_file_add(zip, name.constData(), source, item.legacyName ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(zip);
        if (item.unixMode)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, item.unixMode << 16);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

QStringList zipNames(const QString &path)
{
    QStringList names;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW));
    zip_discard(zip);
    return names;
}

QByteArray zipEntry(const QString &path, const QString &name)
{
    QByteArray data;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return data;
    if (zip_file_t *file = zip_fopen(zip, name.toUtf8().constData(), 0)) {
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
            data.append(buffer, qsizetype(n));
        zip_fclose(file);
    }
    zip_discard(zip);
    return data;
}

QByteArray markerWithFlag(const char *flag)
{
    return QByteArrayLiteral("[BackOption]\r\nDateTime=2009-3-5 14:02:33\r\nFlag=") + flag + "\r\n";
}

const QString BackupFixture::kAttachment = QStringLiteral("文件/子目录/附件一.txt");
const QByteArray BackupFixture::kAttachmentBytes = QByteArrayLiteral("\x00\x01附件内容\xff");
const QByteArray BackupFixture::kFormatContent = QByteArrayLiteral("{\\rtf1 \x00\x01\x02}");

void BackupFixture::SetUp()
{
    DataFixture::SetUp();
    ASSERT_TRUE(dm.ExecuteStatement(
        QStringLiteral("INSERT INTO Await (AwaitID, Title, Content, FormatContent, BeginDT) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("{A1}"), QStringLiteral("备份的待办事项"), QStringLiteral("第一行\r\n第二行"),
         kFormatContent, 40000.5}));
    ASSERT_TRUE(dm.ExecuteStatement(
        QStringLiteral("INSERT INTO att.Attach (AttachID, ForeignID, FileName, FileFormat, AttachLink) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("{F1}"), QStringLiteral("{A1}"), QStringLiteral("图片.png"), QByteArray(3000, '\x7f'), 2}));
    writeFile(folder + kAttachment, kAttachmentBytes);
    writeFile(folder + QStringLiteral("文件/.隐藏"), "hidden");
}

QMap<QString, QByteArray> BackupFixture::snapshot()
{
    QMap<QString, QByteArray> result;
    for (const AccountSchema::Table &table : AccountSchema::tables()) {
        const QString name = AccountSchema::qualifiedName(table);
        std::unique_ptr<SqlQuery> rows = dm.OpenQuery(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(name));
        if (!rows) {
            ADD_FAILURE() << qPrintable(name);
            continue;
        }
        QByteArray dump;
        while (rows->next()) {
            for (int c = 0; c < rows->columnCount(); ++c)
                dump += rows->columnName(c).toUtf8() + '=' + (rows->isNull(c) ? QByteArray("NULL") : rows->blob(c)) + '\x1f';
            dump += '\n';
        }
        result.insert(QStringLiteral("table ") + name, dump);
    }
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // The databases are compared by their rows above.
        if (relative != QLatin1String("Jov.mdb") && relative != QLatin1String("Attach.mdb"))
            result.insert(QStringLiteral("file ") + relative, readFile(path));
    }
    return result;
}

QByteArray BackupFixture::jovBytes()
{
    const QString copy = QDir(currentTestHome()).filePath(QStringLiteral("jov-copy.mdb"));
    QFile::remove(copy);
    EXPECT_TRUE(dm.ExecuteStatement(QStringLiteral("VACUUM main INTO ?"), {copy}));
    const QByteArray bytes = readFile(copy);
    QFile::remove(copy);
    return bytes;
}

QByteArray BackupFixture::attachBytes()
{
    const QString copy = QDir(currentTestHome()).filePath(QStringLiteral("attach-copy.mdb"));
    QFile::remove(copy);
    EXPECT_TRUE(dm.ExecuteStatement(QStringLiteral("VACUUM att INTO ?"), {copy}));
    const QByteArray bytes = readFile(copy);
    QFile::remove(copy);
    return bytes;
}

QStringList BackupFixture::besideAccount() const
{
    return QDir(QFileInfo(DataFolders::withoutSeparator(folder)).path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}
