#include "DataFixture.h"

#include "schema/AccountSchema.h"
#include "account/DataFolders.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void DataFixture::SetUp()
{
    dm.CloseDatabase();
    dm.SetExceptionHandler([this](QObject *sender, const std::exception &error) {
        if (sender)
            ++nonNullSenders;
        errors << QString::fromUtf8(error.what());
    });
    folder = createAccount(QStringLiteral("main"));
    ASSERT_TRUE(dm.OpenDataFolder(folder));
}

void DataFixture::TearDown()
{
    dm.CloseDatabase();
    dm.SetExceptionHandler({});
    EXPECT_EQ(nonNullSenders, 0);
}

QString DataFixture::createAccount(const QString &name)
{
    const QString path = QDir(currentTestHome()).filePath(name);
    EXPECT_TRUE(DataFolders::makeFolder(path));
    QString error;
    EXPECT_TRUE(AccountSchema::createDatabases(path, error)) << qPrintable(error);
    return path + QLatin1Char('/');
}

void DataFixture::reopen(const QString &path)
{
    dm.CloseDatabase();
    ASSERT_TRUE(dm.OpenDataFolder(path)) << qPrintable(errors.join(QLatin1Char('\n')));
}

QString DataFixture::value(const QString &sql, const QVariantList &params)
{
    QString result;
    EXPECT_TRUE(dm.QueryValue(sql, params, result)) << qPrintable(sql) << qPrintable(errors.join(QLatin1Char('\n')));
    return result;
}
