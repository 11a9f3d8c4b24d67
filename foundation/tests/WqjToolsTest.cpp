#include "AppFolders.h"
#include "Clock.h"
#include "LegacyCodec.h"
#include "ScopedEnv.h"
#include "TestHome.h"
#include "wqjTools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString homePath(const QString &relative)
{
    return QDir(currentTestHome()).filePath(relative);
}

} // namespace

// ---- Text ----

TEST(WqjToolsText, PinyinInitialsOfMixedText)
{
    const struct
    {
        QString text;
        QString initials;
    } cases[] = {
        {QStringLiteral("XM项目abc"), QStringLiteral("XMXMabc")},
        {QStringLiteral("项目Plan计划"), QStringLiteral("XMPlanJH")},
        {QStringLiteral("阿欧额"), QStringLiteral("AOE")},             // vowel initials that do occur
        {QStringLiteral("亍项"), QStringLiteral("X")},                 // level-2 character: nothing
        {QStringLiteral("，项！"), QStringLiteral("X")},               // full-width symbols: nothing
        {QStringLiteral("a\U0001F600b\U00020000"), QStringLiteral("ab")}, // outside GB2312
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetPinyinInitials(c.text), c.initials) << c.text.toStdString();
}

TEST(WqjToolsText, EveryLevelOneCharacterHasOneInitialNeverIUV)
{
    for (int area = 16; area <= 55; ++area)
        for (int position = 1; position <= (area == 55 ? 89 : 94); ++position) {
            const QByteArray gb = QByteArray(1, char(area + 160)) + char(position + 160);
            const QString initial = GetPinyinInitials(LegacyCodec::decode(gb));
            ASSERT_EQ(initial.size(), 1) << area * 100 + position;
            EXPECT_TRUE(initial.at(0).isUpper());
            EXPECT_FALSE(QStringLiteral("IUV").contains(initial)) << area * 100 + position;
        }
}

TEST(WqjToolsText, MatchWildcard)
{
    const QString as(20000, QLatin1Char('a'));
    const struct
    {
        QString text;
        QString mask;
        bool match;
    } cases[] = {
        {QString(), QStringLiteral("*"), true},
        {QString(), QString(), true},
        {QStringLiteral("a"), QString(), false},
        {QString(), QStringLiteral("?"), false},
        {QStringLiteral("abc"), QStringLiteral("a?c"), true},
        {QStringLiteral("ABC"), QStringLiteral("a?c"), false},
        {QStringLiteral("a"), QStringLiteral("a*"), true},
        {QStringLiteral("a"), QStringLiteral("a**"), true},
        {QStringLiteral("abc"), QStringLiteral("*b"), false},
        {QStringLiteral("abcbc"), QStringLiteral("*bc"), true},
        {QStringLiteral("mississippi"), QStringLiteral("m*iss*ppi"), true},
        {QStringLiteral("mississippi"), QStringLiteral("m*iss*ppix"), false},
        {QStringLiteral("项目计划.rtf"), QStringLiteral("项?计*.rtf"), true},
        {QStringLiteral("\U0001F600x"), QStringLiteral("?x"), true},
        // Would take forever with naive backtracking.
        {as, QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b"), false},
        {as + QLatin1Char('b'), QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchWildcard(c.text, c.mask), c.match) << c.text.left(20).toStdString() << " / " << c.mask.toStdString();
}

TEST(WqjToolsText, SplitAndCut)
{
    const struct
    {
        QString text;
        QString separator;
        QStringList pieces;
    } splits[] = {
        {QString(), QStringLiteral(";"), {}},
        {QStringLiteral(";"), QStringLiteral(";"), {QString(), QString()}},
        {QStringLiteral("a;b;"), QStringLiteral(";"), {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {QStringLiteral("甲::乙"), QStringLiteral("::"), {QStringLiteral("甲"), QStringLiteral("乙")}},
        {QStringLiteral("a;b"), QString(), {QStringLiteral("a;b")}},
    };
    for (const auto &c : splits)
        EXPECT_EQ(SplitString(c.text, c.separator), c.pieces) << c.text.toStdString();

    const struct
    {
        QString text;
        QString separator;
        QString before;
        QString after;
        QString afterLast;
    } cuts[] = {
        {QStringLiteral("a\\b\\c"), QStringLiteral("\\"), QStringLiteral("a"), QStringLiteral("b\\c"), QStringLiteral("c")},
        {QStringLiteral("abc"), QStringLiteral(";"), QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("ab"), QStringLiteral("ab"), QStringLiteral("ab")},
        {QStringLiteral("a;"), QStringLiteral(";"), QStringLiteral("a"), QString(), QString()},
        {QStringLiteral("项目-计划-甲"), QStringLiteral("-"), QStringLiteral("项目"), QStringLiteral("计划-甲"), QStringLiteral("甲")},
    };
    for (const auto &c : cuts) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GetTextBefore(c.text, c.separator), c.before);
        EXPECT_EQ(GetTextAfter(c.text, c.separator), c.after);
        EXPECT_EQ(GetTextAfterLast(c.text, c.separator), c.afterLast);
    }
}

TEST(WqjToolsText, AppendDistinctValuesDisregardsLetterCase)
{
    const QStringList presets{QStringLiteral("VIP"), QStringLiteral("电话")};
    const struct
    {
        const char *what;
        QStringList values;
        QStringList merged;
    } cases[] = {
        {"nothing stored", {}, presets},
        {"other case of a preset", {QStringLiteral("vip"), QStringLiteral("Vip")}, presets},
        {"new values in the order read", {QStringLiteral("疲惫"), QStringLiteral("电话"), QStringLiteral("Alpha")},
         {QStringLiteral("VIP"), QStringLiteral("电话"), QStringLiteral("疲惫"), QStringLiteral("Alpha")}},
        {"a value twice in other case", {QStringLiteral("Alpha"), QStringLiteral("ALPHA")},
         {QStringLiteral("VIP"), QStringLiteral("电话"), QStringLiteral("Alpha")}},
        {"blank values", {QString(), QStringLiteral("  "), QStringLiteral("x")},
         {QStringLiteral("VIP"), QStringLiteral("电话"), QStringLiteral("x")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppendDistinctValues(presets, c.values), c.merged) << c.what;
}

TEST(WqjToolsText, BlankAndInteger)
{
    const struct
    {
        QString text;
        bool blank;
        bool integer;
    } cases[] = {
        {QString(), true, false},
        {QStringLiteral(" \t \r\n"), true, false},
        {QStringLiteral(" x "), false, false},
        {QStringLiteral("\u3000"), false, false}, // a full-width space is text
        {QStringLiteral("42"), false, true},
        {QStringLiteral("-2147483648"), false, true},
        {QStringLiteral("+7"), false, true},
        {QStringLiteral("2147483648"), false, false},
        {QStringLiteral("1.5"), false, false},
        {QStringLiteral("12a"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsBlank(c.text), c.blank);
        EXPECT_EQ(IsInteger(c.text), c.integer);
    }
}

// ---- Time and ids ----

TEST(WqjToolsTime, UtcToLocalFollowsTheRulesOfThatDate)
{
    const struct
    {
        const char *zone;
        QDate utcDate;
        QTime utcTime;
        QDate localDate;
        QTime localTime;
    } cases[] = {
        {"Europe/Berlin", {2026, 3, 29}, {0, 30}, {2026, 3, 29}, {1, 30}},
        {"Europe/Berlin", {2026, 3, 29}, {1, 30}, {2026, 3, 29}, {3, 30}},
        {"Europe/Berlin", {2026, 10, 25}, {0, 30}, {2026, 10, 25}, {2, 30}},
        {"Europe/Berlin", {2026, 10, 25}, {1, 30}, {2026, 10, 25}, {2, 30}},
        {"Europe/Berlin", {2026, 1, 15}, {23, 15}, {2026, 1, 16}, {0, 15}},
        {"Europe/Berlin", {2026, 7, 15}, {12, 0}, {2026, 7, 15}, {14, 0}},
        {"Asia/Shanghai", {2026, 7, 15}, {12, 0}, {2026, 7, 15}, {20, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.utcDate.toString(Qt::ISODate).toStdString() + " "
                     + c.utcTime.toString().toStdString());
        ScopedEnv tz("TZ", c.zone);
        const TDateTime local = UTCToLocalTime(DateTimeUtils::fromQDateTime(QDateTime(c.utcDate, c.utcTime, Qt::UTC)));
        EXPECT_EQ(DateTimeUtils::toDate(local), c.localDate);
        EXPECT_EQ(DateTimeUtils::toTime(local), c.localTime);
    }
}

TEST(WqjToolsTime, BiasIsThatOfToday)
{
    ScopedEnv tz("TZ", "Europe/Berlin");
    Clock::setNow(QDateTime(QDate(2026, 1, 15), QTime(12, 0)));
    EXPECT_EQ(GetTimeZoneBias(), -60);
    Clock::setNow(QDateTime(QDate(2026, 7, 15), QTime(12, 0)));
    EXPECT_EQ(GetTimeZoneBias(), -120);
}

TEST(WqjToolsIds, GuidTextForm)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString id = CreateGUIDString();
        ASSERT_EQ(id.size(), 38);
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500);
}

// ---- Files and folders ----

TEST(WqjToolsFiles, UniqueNamesUnderContentionExistAndDiffer)
{
    // A fixed clock gives every caller the same tick.
    Clock::setNow(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    const QString backups = homePath(QStringLiteral("bak")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString temp = GetTempDirectory();
    ASSERT_TRUE(temp.endsWith(QLatin1Char('/')));
    constexpr int kThreads = 6;
    constexpr int kEach = 40;
    std::vector<QStringList> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                names[size_t(t)] << (i % 2 ? GetUniqueFileName(backups, QStringLiteral("Bak_"), QStringLiteral(".zip"))
                                           : GetUniqueTempFileName(QStringLiteral(".rtf")));
        });
    for (auto &th : threads)
        th.join();
    QSet<QString> all;
    for (const QStringList &list : names)
        for (const QString &name : list) {
            ASSERT_TRUE(QFileInfo(name).isFile()) << name.toStdString();
            EXPECT_TRUE((name.startsWith(temp + QLatin1Char('~')) && name.endsWith(QStringLiteral(".rtf")))
                        || (name.startsWith(backups + QStringLiteral("Bak_")) && name.endsWith(QStringLiteral(".zip"))))
                << name.toStdString();
            all.insert(name);
        }
    EXPECT_EQ(all.size(), kThreads * kEach);
}

TEST(WqjToolsFiles, WriteTruncatesOrAppendsUtf8)
{
    const QString path = homePath(QStringLiteral("out.txt"));
    EXPECT_EQ(WriteTextToFile(QStringLiteral("旧内容"), path, false), 9);
    EXPECT_EQ(WriteTextToFile(QStringLiteral("甲"), path, false), 3);
    EXPECT_EQ(WriteTextToFile(QStringLiteral("乙"), path, true), 3);
    EXPECT_EQ(readFile(path), QStringLiteral("甲乙").toUtf8());

    QString error;
    EXPECT_EQ(WriteTextToFile(QStringLiteral("x"), homePath(QStringLiteral("no/such/folder/f.txt")), false, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST(WqjToolsFiles, FindFilesAndSubFolders)
{
    const QString root = homePath(QStringLiteral("icons"));
    for (const char *name : {"a.ico", "b.ICO", "note.txt", ".hidden.ico", "sub/c.ico", ".git/d.ico"})
        writeFile(QDir(root).filePath(QLatin1String(name)), "x");

    QStringList found;
    FindFiles(found, root, QStringLiteral("*.ico"), true);
    EXPECT_EQ(found, QStringList({root + QStringLiteral("/a.ico"), root + QStringLiteral("/b.ICO"),
                                  root + QStringLiteral("/sub/c.ico")}));
    found.clear();
    FindFiles(found, root, QStringLiteral("*.*"), false);
    EXPECT_EQ(found.size(), 3);

    QStringList folders;
    ListSubFolders(folders, root);
    EXPECT_EQ(folders, QStringList{root + QStringLiteral("/sub")});
}

TEST(WqjToolsFiles, CopyFolder)
{
    const QString source = homePath(QStringLiteral("src"));
    const QString target = homePath(QStringLiteral("dst"));
    writeFile(source + QStringLiteral("/a.txt"), "a");
    writeFile(source + QStringLiteral("/文件/b.txt"), "b");
    writeFile(source + QStringLiteral("/.hidden"), "h");

    ASSERT_TRUE(CopyFolder(source, target, false));
    EXPECT_EQ(readFile(target + QStringLiteral("/a.txt")), "a");
    EXPECT_EQ(readFile(target + QStringLiteral("/文件/b.txt")), "b");
    EXPECT_EQ(readFile(target + QStringLiteral("/.hidden")), "h");

    // Confirming mode keeps what is there already; the plain mode replaces it.
    writeFile(target + QStringLiteral("/a.txt"), "mine");
    EXPECT_FALSE(CopyFolder(source, target, true));
    EXPECT_EQ(readFile(target + QStringLiteral("/a.txt")), "mine");
    EXPECT_TRUE(CopyFolder(source, target, false));
    EXPECT_EQ(readFile(target + QStringLiteral("/a.txt")), "a");

    EXPECT_FALSE(CopyFolder(source, source + QStringLiteral("/文件/copy"), false));
    EXPECT_FALSE(CopyFolder(source, source, false));
    EXPECT_FALSE(QFileInfo::exists(source + QStringLiteral("/文件/copy")));
}

TEST(WqjToolsFiles, RenameFolderNeverReplaces)
{
    writeFile(homePath(QStringLiteral("old/a.txt")), "a");
    QDir().mkpath(homePath(QStringLiteral("taken")));
    EXPECT_FALSE(RenameFolder(homePath(QStringLiteral("old")), homePath(QStringLiteral("taken"))));
    EXPECT_TRUE(RenameFolder(homePath(QStringLiteral("old")), homePath(QStringLiteral("new"))));
    EXPECT_EQ(readFile(homePath(QStringLiteral("new/a.txt"))), "a");
}

TEST(WqjToolsFiles, DeleteFolderRefusesRootAndHomes)
{
    // Homes nested in the test folder, so that a folder holding one can be tried safely.
    const QString outer = homePath(QStringLiteral("outer"));
    const QString suiteHome = outer + QStringLiteral("/Lumaro");
    const QString userHome = homePath(QStringLiteral("user"));
    writeFile(suiteHome + QStringLiteral("/keep"), "k");
    writeFile(userHome + QStringLiteral("/keep"), "k");
    ScopedEnv home("HOME", QFile::encodeName(userHome));
    ScopedEnv lumaroHome("LUMARO_HOME", QFile::encodeName(suiteHome));
    AppFolders::reset();

    for (const QString &path : QStringList{QString(), QStringLiteral("  "), QStringLiteral("/"), QStringLiteral("/."), suiteHome,
                                suiteHome + QLatin1Char('/'), outer, userHome, userHome + QStringLiteral("/../user")})
        EXPECT_FALSE(DeleteFolder(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(suiteHome + QStringLiteral("/keep")));
    EXPECT_TRUE(QFileInfo::exists(userHome + QStringLiteral("/keep")));
    AppFolders::reset();
}

TEST(WqjToolsFiles, DeleteFolderRemovesTreeButNotLinkTargets)
{
    const QString outside = homePath(QStringLiteral("outside"));
    const QString doomed = homePath(QStringLiteral("doomed"));
    writeFile(outside + QStringLiteral("/keep"), "k");
    writeFile(doomed + QStringLiteral("/sub/readonly.txt"), "r");
    QFile::setPermissions(doomed + QStringLiteral("/sub/readonly.txt"), QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, doomed + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(outside, homePath(QStringLiteral("alias"))));

    EXPECT_FALSE(DeleteFolder(homePath(QStringLiteral("alias"))));
    EXPECT_TRUE(DeleteFolder(doomed));
    EXPECT_FALSE(QFileInfo::exists(doomed));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep")));
}

TEST(WqjToolsFiles, VersionOfOwnBinariesOnly)
{
    const QString self = GetModuleFileNameString();
    ASSERT_TRUE(self.startsWith(GetAppPath()));
    const QString version = GetVersionInfoValue(self, QStringLiteral("FileVersion"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)*$")).match(version).hasMatch()) << version.toStdString();
    EXPECT_EQ(GetVersionInfoValue(self, QStringLiteral("ProductVersion")), version);
    EXPECT_EQ(GetVersionInfoValue(self, QStringLiteral("CompanyName")), QString());
    EXPECT_EQ(GetVersionInfoValue(GetAppPath() + QStringLiteral("no-such-file"), QStringLiteral("FileVersion")), QString());
    writeFile(homePath(QStringLiteral("other")), "x");
    EXPECT_EQ(GetVersionInfoValue(homePath(QStringLiteral("other")), QStringLiteral("FileVersion")), QString());
}

// ---- Files in use ----

namespace {

enum class Hold { FlockExclusive, FlockShared, PosixReadLock, OpenForWriting, OpenForReading };

// A child process that holds the file in one way until it goes out of scope.
class HoldingProcess
{
public:
    HoldingProcess(const QString &fileName, Hold how)
    {
        const QByteArray path = QFile::encodeName(fileName);
        int ready[2];
        int release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls from here on.
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.constData(), how == Hold::OpenForWriting ? O_WRONLY : O_RDONLY);
            bool ok = fd >= 0;
            struct flock lock = {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            if (ok && how == Hold::FlockExclusive)
                ok = ::flock(fd, LOCK_EX) == 0;
            if (ok && how == Hold::FlockShared)
                ok = ::flock(fd, LOCK_SH) == 0;
            if (ok && how == Hold::PosixReadLock)
                ok = ::fcntl(fd, F_SETLK, &lock) == 0;
            const char state = ok ? '1' : '0';
            (void)!::write(ready[1], &state, 1);
            char dummy;
            (void)!::read(release[0], &dummy, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char state = '0';
        m_ready = m_pid > 0 && ::read(ready[0], &state, 1) == 1 && state == '1';
        ::close(ready[0]);
    }
    ~HoldingProcess()
    {
        if (m_release >= 0)
            ::close(m_release);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    bool ready() const { return m_ready; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_ready = false;
};

} // namespace

TEST(WqjToolsFileInUse, HeldByAnotherProcess)
{
    const QString path = homePath(QStringLiteral("report.docx"));
    writeFile(path, "doc");
    const struct
    {
        Hold how;
        bool inUse;
    } cases[] = {
        {Hold::FlockExclusive, true}, {Hold::FlockShared, true},      {Hold::PosixReadLock, true},
        {Hold::OpenForWriting, true}, {Hold::OpenForReading, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.how));
        FileUse use = FileUse::Missing;
        {
            HoldingProcess holder(path, c.how);
            ASSERT_TRUE(holder.ready());
            EXPECT_EQ(IsFileInUse(path, use), c.inUse);
            EXPECT_EQ(use, c.inUse ? FileUse::InUse : FileUse::Free);
            EXPECT_TRUE(IsFileOpenElsewhere(path));
        }
        EXPECT_FALSE(IsFileInUse(path, use));
        EXPECT_EQ(use, FileUse::Free);
        EXPECT_FALSE(IsFileOpenElsewhere(path));
    }
}

TEST(WqjToolsFileInUse, MissingOrUnreadableIsNotInUse)
{
    FileUse use = FileUse::InUse;
    EXPECT_FALSE(IsFileInUse(homePath(QStringLiteral("missing.doc")), use));
    EXPECT_EQ(use, FileUse::Missing);
    EXPECT_FALSE(IsFileInUse(QString()));

    const QString path = homePath(QStringLiteral("secret.doc"));
    writeFile(path, "s");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    ::chmod(QFile::encodeName(currentTestHome()).constData(), 0711);
    bool inUse = true;
    bool readableAnyway = false;
    // Root reads everything; a thread of its own drops to nobody for the file checks.
    std::thread([&] {
        if (::geteuid() == 0)
            ::setfsuid(65534);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd >= 0) {
            readableAnyway = true;
            ::close(fd);
            return;
        }
        inUse = IsFileInUse(path, use);
    }).join();
    if (readableAnyway)
        GTEST_SKIP() << "cannot make a file unreadable here";
    EXPECT_FALSE(inUse);
    EXPECT_EQ(use, FileUse::CannotOpen);
}

// ---- Network ----

TEST(WqjToolsNetwork, IsLocalHost)
{
    const struct
    {
        QString host;
        bool local;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("  "), true},
        {QStringLiteral("."), true},
        {QStringLiteral("LocalHost"), true},
        {QStringLiteral("127.0.0.1"), true},
        {QStringLiteral("0.0.0.0"), true},
        {GetComputerNameString().toUpper(), true},
        {GetLocalIP(), true},
        {QStringLiteral("203.0.113.77"), false},
        {QStringLiteral("example.invalid"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsLocalHost(c.host), c.local) << c.host.toStdString();
}
