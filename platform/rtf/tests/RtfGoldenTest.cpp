// Every sample in data/ is read, dumped and compared with data/expected/,
// then written and compared with the stored RTF, then read back, which must
// give the same document. LUMARO_RTF_REGENERATE=1 rewrites the expected files.
#include "RtfDocumentDump.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

const QString kDataDir = QStringLiteral(RTF_TEST_DATA_DIR);

std::vector<std::string> sampleNames()
{
    std::vector<std::string> names;
    const QStringList files = QDir(kDataDir).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names.push_back(file.chopped(4).toStdString());
    return names;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The writer names a font for text that has none: the document's default.
void prepare(QTextDocument &document)
{
    document.setDefaultFont(QFont(QStringLiteral("宋体")));
}

class RtfGoldenTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RtfGoldenTest, ReadsWritesAndReadsBackTheSameDocument)
{
    const QString name = QString::fromStdString(GetParam());
    const QString dumpPath = kDataDir + QStringLiteral("/expected/") + name + QStringLiteral(".dump");
    const QString writtenPath = kDataDir + QStringLiteral("/expected/") + name + QStringLiteral(".written.rtf");
    const bool regenerate = qEnvironmentVariableIntValue("LUMARO_RTF_REGENERATE") != 0;

    QTextDocument document;
    prepare(document);
    QString error;
    ASSERT_TRUE(RtfReader().read(readAll(kDataDir + u'/' + name + QStringLiteral(".rtf")), document, error))
        << error.toStdString();
    const QString dump = dumpDocument(document);
    const QByteArray written = RtfWriter().write(document);

    if (regenerate) {
        writeAll(dumpPath, dump.toUtf8());
        writeAll(writtenPath, written);
    }
    EXPECT_EQ(QString::fromUtf8(readAll(dumpPath)).toStdString(), dump.toStdString());
    EXPECT_EQ(readAll(writtenPath).toStdString(), written.toStdString());

    QTextDocument again;
    prepare(again);
    ASSERT_TRUE(RtfReader().read(written, again, error)) << error.toStdString();
    EXPECT_EQ(dump.toStdString(), dumpDocument(again).toStdString());
    EXPECT_EQ(written.toStdString(), RtfWriter().write(again).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Samples, RtfGoldenTest, ::testing::ValuesIn(sampleNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             for (char &c : name) {
                                 if (!isalnum(uchar(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
