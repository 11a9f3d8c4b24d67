#include "RtfFile.h"
#include "TempFiles.h"
#include "TestHome.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(RtfFile, SavedTemporaryFileLoadsBackAndStaysPrivate)
{
    QString error;
    const QString path = TempFiles::createUnique(QStringLiteral(".rtf"), &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("备注内容"));
    ASSERT_TRUE(RtfFile::save(document, path, error)) << error.toStdString();
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
              QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther));

    QTextDocument loaded;
    ASSERT_TRUE(RtfFile::load(path, loaded, error)) << error.toStdString();
    EXPECT_EQ(QStringLiteral("备注内容"), loaded.toPlainText());
}

TEST(RtfFile, EmptyFileLoadsAsEmptyDocument)
{
    QString error;
    const QString path = TempFiles::createUnique(QStringLiteral(".rtf"), &error);
    QTextDocument document;
    document.setPlainText(QStringLiteral("旧"));
    ASSERT_TRUE(RtfFile::load(path, document, error)) << error.toStdString();
    EXPECT_TRUE(document.isEmpty());
}

struct FailureCase
{
    const char *name;
    bool save;
    QString path;
    QByteArray content;   // written to path first when not empty
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtfFileFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(RtfFileFailureTest, ReportsTheFileAndLeavesTheDocumentAlone)
{
    const FailureCase &c = GetParam();
    const QString path = currentTestHome() + u'/' + c.path;
    if (!c.content.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
    }
    QTextDocument document;
    document.setPlainText(QStringLiteral("原文"));
    QString error;
    const bool ok = c.save ? RtfFile::save(document, path, error) : RtfFile::load(path, document, error);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(QStringLiteral("原文"), document.toPlainText());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RtfFileFailureTest,
    ::testing::Values(FailureCase{"LoadMissingFile", false, QStringLiteral("missing.rtf"), QByteArray()},
                      FailureCase{"LoadPlainText", false, QStringLiteral("plain.rtf"), "just text"},
                      FailureCase{"SaveIntoMissingFolder", true, QStringLiteral("no/such/folder/x.rtf"), QByteArray()}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace
