/*
 * Runs IniFile against real files under the test home folder: defaults for missing or odd values,
 * the bytes a write leaves behind, refused writes, nested batches and two processes writing one
 * file. What reached the disk is checked through raw bytes or a second IniFile, because the object
 * that wrote may hold changes the file does not have yet. The two-process test starts this same
 * program again, filtered down to the child test. It passes the task in environment variables and
 * holds each child at its standard input until both are ready.
 */
#include "IniFile.h"
#include "LegacyCodec.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Only builds the path. The folder may not exist yet; writeBytes or the first IniFile write has to
// create it.
QString iniPath(const QString &relative = QStringLiteral("Config/Test.ini"))
{
    return QDir(currentTestHome()).filePath(relative);
}

// Gives the bytes without decoding or line end conversion. A file that cannot be opened looks like
// an empty one, so compare results only where the file is known to exist.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the folder if needed and replaces earlier content. A failed open or a short write gives
// false, so callers wrap it in ASSERT_TRUE.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(IniFile, MissingFileReadsDefaultsAndIsNotCreated)
{
    const QString path = iniPath(QStringLiteral("nowhere/x.ini"));
    IniFile ini(path);
    EXPECT_EQ(ini.path(), path);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), 7), 7);
    EXPECT_TRUE(ini.readBool(QStringLiteral("S"), QStringLiteral("k"), true));
    EXPECT_EQ(ini.readDateTime(QStringLiteral("S"), QStringLiteral("k"), 1.5), 1.5);
    EXPECT_TRUE(ini.readSections().isEmpty());
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("S")));
    // Deleting something that is not there counts as success here, whereas IniDocument::removeKey
    // returns false when nothing changed.
    EXPECT_TRUE(ini.deleteKey(QStringLiteral("S"), QStringLiteral("k")));
    EXPECT_TRUE(ini.eraseSection(QStringLiteral("S")));
    // Looks for the folder and not just the file, so it also catches a read or delete that creates
    // the directory on its way.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

TEST(IniFile, WindowsGbkFileIsReadAndRewrittenAsUtf8)
{
    const QString path = iniPath();
    ASSERT_TRUE(writeBytes(path, LegacyCodec::encode(QStringLiteral("; 旧文件\r\n[用户]\r\n名字=张三\r\n"))));
    // Guards the sample itself: if these bytes were valid UTF-8, the test would say nothing about
    // reading the legacy encoding.
    ASSERT_FALSE(LegacyCodec::isValidUtf8(readBytes(path)));

    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("用户"), QStringLiteral("名字")), QStringLiteral("张三"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("用户"), QStringLiteral("城市"), QStringLiteral("北京")));
    // One added key converts the whole file, old comment and names included. The new line takes
    // over CR LF, and no byte order mark is put in front.
    EXPECT_EQ(readBytes(path), QStringLiteral("; 旧文件\r\n[用户]\r\n名字=张三\r\n城市=北京\r\n").toUtf8());
}

TEST(IniFile, TypedValues)
{
    IniFile ini(iniPath());
    const QString s = QStringLiteral("S");
    const QString k = QStringLiteral("k");

    // Integers may be decimal or hexadecimal with 0x or $. "$FFFFFFFF" fills all 32 bits and reads
    // as -1, while "99999999999" does not fit and gives the default. "1.5" is not cut down to 1.
    // As a bool, a nonzero number is true, and the words true and false work in either case, but
    // "yes" is not understood.
    const struct
    {
        const char *stored;
        std::optional<int> asInteger; // nullopt: the default
        std::optional<bool> asBool;
    } cases[] = {
        {"12", 12, true},          {"-3", -3, true},          {"0", 0, false},
        {"2", 2, true},            {"0x10", 16, true},        {"$1F", 31, true},
        {"$FFFFFFFF", -1, true},   {" 5 ", 5, true},          {"true", std::nullopt, true},
        {"FALSE", std::nullopt, false}, {"yes", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt}, {"99999999999", std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt},  {"$-1", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(ini.writeString(s, k, QString::fromUtf8(c.stored)));
        EXPECT_EQ(ini.readInteger(s, k, 7), c.asInteger.value_or(7)) << c.stored;
        // Both defaults are tried because one alone could hide a mistake: if "yes" were wrongly
        // read as true, a default of true would give the same answer.
        EXPECT_EQ(ini.readBool(s, k, true), c.asBool.value_or(true)) << c.stored;
        EXPECT_EQ(ini.readBool(s, k, false), c.asBool.value_or(false)) << c.stored;
    }

    ASSERT_TRUE(ini.writeBool(s, k, true));
    EXPECT_EQ(ini.readString(s, k), QStringLiteral("1"));
    ASSERT_TRUE(ini.writeFloat(s, k, 0.1));
    // An exact comparison, so writeFloat has to store enough digits to give back the same double.
    EXPECT_EQ(ini.readFloat(s, k, 9.0), 0.1);
    ASSERT_TRUE(ini.writeString(s, k, QStringLiteral("1,5")));
    // A decimal comma is accepted as well as a point, so "1,5" reads as 1.5.
    EXPECT_EQ(ini.readFloat(s, k, 9.0), 1.5);
    ASSERT_TRUE(ini.writeString(s, k, QStringLiteral("abc")));
    EXPECT_EQ(ini.readFloat(s, k, 9.0), 9.0);
}

TEST(IniFile, DatesAreWrittenIsoAndOldFormsStillRead)
{
    IniFile ini(iniPath());
    const QString s = QStringLiteral("S");
    const TDateTime when = DateTimeUtils::encodeDateTime(2024, 2, 29, 13, 45, 10);
    ASSERT_TRUE(ini.writeDateTime(s, QStringLiteral("d"), when));
    EXPECT_EQ(ini.readString(s, QStringLiteral("d")), QStringLiteral("2024-02-29T13:45:10"));
    EXPECT_DOUBLE_EQ(ini.readDateTime(s, QStringLiteral("d"), 0), when);

    // The readings use -1.0 as the default, so rows expecting it are texts that must not parse. 30
    // February is one of them: it may not roll over into March. Missing seconds count as 0, and a
    // date or a time may stand alone.
    const struct
    {
        const char *stored;
        TDateTime expected;
    } cases[] = {
        {"2009-3-5 14:02:33", DateTimeUtils::encodeDateTime(2009, 3, 5, 14, 2, 33)},
        {"2009/3/5 14:02:33", DateTimeUtils::encodeDateTime(2009, 3, 5, 14, 2, 33)},
        {"2009-03-05 4:02", DateTimeUtils::encodeDateTime(2009, 3, 5, 4, 2, 0)},
        {"2009/3/5", DateTimeUtils::encodeDate(2009, 3, 5)},
        {"14:02:33", DateTimeUtils::encodeTime(14, 2, 33)},
        {"2009-02-30 10:00:00", -1.0},
        {"明天", -1.0},
        {"", -1.0},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(ini.writeString(s, QStringLiteral("old"), QString::fromUtf8(c.stored)));
        EXPECT_DOUBLE_EQ(ini.readDateTime(s, QStringLiteral("old"), -1.0), c.expected) << c.stored;
    }
}

TEST(IniFile, WriteCreatesTheFolderAndLeavesNoTemporaryFiles)
{
    const QString path = iniPath(QStringLiteral("a/b/c.ini"));
    IniFile ini(path);
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("S"), QStringLiteral("n"), 1)) << ini.lastError().toStdString();
    // The second write meets an existing file, so the listing below covers both creating and
    // replacing.
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("S"), QStringLiteral("n"), 2));
    EXPECT_EQ(IniFile(path).readInteger(QStringLiteral("S"), QStringLiteral("n"), 0), 2);
    // Hidden is needed to see the lock file, whose name starts with a dot. It is expected to
    // remain beside the data; any other leftover would make the list longer. The names come back
    // sorted, which fixes their order here.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".c.ini.lock"), QStringLiteral("c.ini")}));
}

TEST(IniFile, FailedOrRefusedWritesReportAndChangeNothing)
{
    // A regular file where the folder should be: the write cannot succeed.
    const QString blocker = iniPath(QStringLiteral("blocker"));
    ASSERT_TRUE(writeBytes(blocker, "x"));
    // Uses the regular file as if it were a folder.
    IniFile blocked(blocker + QStringLiteral("/s.ini"));
    EXPECT_FALSE(blocked.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(blocked.lastError().isEmpty());

    const QString path = iniPath();
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    const QByteArray before = readBytes(path);
    // Written as it is, this value would add a second [S] header and another k line, so the whole
    // write has to be refused.
    EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\r\n[S]\r\nk=evil")));
    EXPECT_FALSE(ini.lastError().isEmpty());
    EXPECT_FALSE(ini.writeString(QStringLiteral("S]\n[T"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral("k=x"), QStringLiteral("v")));
    // Compared after all three refusals: bad value, bad section name and bad key name each leave
    // the bytes alone.
    EXPECT_EQ(readBytes(path), before);

    EXPECT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("w")));
    // A successful write clears the message, so lastError does not keep reporting an earlier
    // refusal.
    EXPECT_TRUE(ini.lastError().isEmpty());
}

TEST(IniFile, SectionsKeysAndDeletion)
{
    // The exact section list below requires that no Test.ini with other sections exists
    // beforehand.
    IniFile ini(iniPath());
    ASSERT_TRUE(ini.writeString(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("1")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("3")));
    EXPECT_EQ(ini.readSections(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(ini.readSection(QStringLiteral("b")), (QStringList{QStringLiteral("z"), QStringLiteral("y")}));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("b"), QStringLiteral("Y")));

    // The key was written as z and is deleted as Z; deletion ignores case just as lookup does.
    ASSERT_TRUE(ini.deleteKey(QStringLiteral("B"), QStringLiteral("Z")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("B"), QStringLiteral("z")));
    ASSERT_TRUE(ini.eraseSection(QStringLiteral("b")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("B")));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("3"));
}

TEST(IniFile, BatchedWritesAreSeenAtOnceAndStoredOnce)
{
    IniFile ini(iniPath());
    ASSERT_TRUE(ini.writeString(QStringLiteral("Grid"), QStringLiteral("Kept"), QStringLiteral("1")));
    // Batches nest: after two beginUpdate calls the first endUpdate only closes the inner one, and
    // the second stores the changes.
    ASSERT_TRUE(ini.beginUpdate());
    ASSERT_TRUE(ini.beginUpdate());
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("Grid"), QStringLiteral("Width"), 120));
    ASSERT_TRUE(ini.endUpdate());
    // Still inside the outer batch: the reader sees it, the file does not yet.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Grid"), QStringLiteral("Width"), 0), 120);
    // A separate object sees only the file, where Width is still missing, so it returns the
    // default 0.
    EXPECT_EQ(IniFile(iniPath()).readInteger(QStringLiteral("Grid"), QStringLiteral("Width"), 0), 0);
    ASSERT_TRUE(ini.endUpdate());
    const IniFile other(iniPath());
    EXPECT_EQ(other.readInteger(QStringLiteral("Grid"), QStringLiteral("Width"), 0), 120);
    // The key stored before the batch must survive, so ending a batch may not write just the
    // batched keys.
    EXPECT_EQ(other.readString(QStringLiteral("Grid"), QStringLiteral("Kept")), QStringLiteral("1"));
}

// Run as a child process by the test below: waits for the go, then writes
// its own keys one call at a time, as a second program of the suite would.
TEST(IniFileChildProcess, WritesItsKeys)
{
    // Without the variable this is an ordinary run of the whole program, and the test skips itself
    // instead of waiting for input.
    const QString path = qEnvironmentVariable("LUMARO_INI_CHILD_FILE");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of IniFile.TwoProcessesWritingDifferentKeysLoseNothing";
    const QString prefix = qEnvironmentVariable("LUMARO_INI_CHILD_PREFIX");
    const int count = qEnvironmentVariableIntValue("LUMARO_INI_CHILD_COUNT");
    // endl flushes. Into a pipe the text could otherwise stay buffered, and the parent would wait
    // for it until its timeout.
    std::cout << "child-ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    IniFile ini(path);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(ini.writeInteger(QStringLiteral("Keys"), prefix + QString::number(i), i))
            << ini.lastError().toStdString();
}

TEST(IniFile, TwoProcessesWritingDifferentKeysLoseNothing)
{
    constexpr int kCount = 200;
    const QString path = iniPath();
    const QStringList prefixes{QStringLiteral("a"), QStringLiteral("b")};
    // QProcess cannot be copied or moved, hence the pointers. If an ASSERT leaves the test early,
    // their destructors kill children that are still running.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString &prefix : prefixes) {
        auto child = std::make_unique<QProcess>();
        // Starts from the parent's environment so that the child keeps its settings, then adds the
        // three variables it reads.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMARO_INI_CHILD_FILE"), path);
        env.insert(QStringLiteral("LUMARO_INI_CHILD_PREFIX"), prefix);
        env.insert(QStringLiteral("LUMARO_INI_CHILD_COUNT"), QString::number(kCount));
        child->setProcessEnvironment(env);
        // Errors go straight to this program's error output, while standard output stays readable
        // for the ready mark.
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=IniFileChildProcess.WritesItsKeys")});
        ASSERT_TRUE(child->waitForStarted(30000));
        children.push_back(std::move(child));
    }
    // Both children are up and waiting before either writes.
    std::vector<QByteArray> output(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        // The test framework prints lines of its own and the mark may arrive in pieces, so the
        // output is collected and searched as a whole.
        while (!output[i].contains("child-ready")) {
            ASSERT_TRUE(children[i]->waitForReadyRead(30000)) << output[i].toStdString();
            output[i] += children[i]->readAllStandardOutput();
        }
    }
    for (auto &child : children) {
        child->write("go\n");
        // No event loop runs here, so this wait is what pushes the line out to the child.
        ASSERT_TRUE(child->waitForBytesWritten(30000));
    }
    for (size_t i = 0; i < children.size(); ++i) {
        // The children are waited for in turn but run side by side, both having been released
        // above.
        ASSERT_TRUE(children[i]->waitForFinished(120000));
        output[i] += children[i]->readAllStandardOutput();
        EXPECT_EQ(children[i]->exitStatus(), QProcess::NormalExit);
        // A failed assertion in the child gives a nonzero exit code; the collected output then
        // shows which write failed.
        EXPECT_EQ(children[i]->exitCode(), 0) << output[i].toStdString();
    }

    const IniFile ini(path);
    // 200 keys for each of two prefixes make 400. A process that stored an outdated copy of the
    // file would drop keys of the other and lower this count.
    EXPECT_EQ(ini.readSection(QStringLiteral("Keys")).size(), kCount * prefixes.size());
    for (const QString &prefix : prefixes)
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(ini.readInteger(QStringLiteral("Keys"), prefix + QString::number(i), -1), i)
                << prefix.toStdString() << i;
}
