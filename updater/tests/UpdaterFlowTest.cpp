/*
 * Runs the whole updater window against a local HTTP server and a temporary installation, from the
 * version check to the restart of the sidebar. The fixture publishes a signed package, hands the
 * form its services and records the message boxes, the started programs and the log. run() builds
 * the form, waits for its finished signal and keeps what the widgets showed. Tests change the
 * server's answers or the fixture's limits before run(), because services() reads them at that
 * moment.
 */
#include "TFmMain.h"
#include "UpdateDownload.h"
#include "UpdateTestKit.h"

#include "FakeHttpServer.h"
#include "ScriptedMessageService.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace UpdateTestKit;

namespace {

// The versions come from the fixture: 0.1 from the VERSION file that SetUp() writes, 0.2 from the
// default of publish().
const QString kQuestion = QStringLiteral("检测到有可用更新，是否进行更新？\n\n当前版本：0.1\n新版本：0.2");

void writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// The update server: the information file, its signature and the package,
// each replaceable by another answer.
struct UpdateServer
{
    QByteArray info;
    QByteArray signature;
    QByteArray package;
    QMap<QByteArray, FakeHttpServer::Response> answers; // by path

    // The handler reads the members above, and as the last member the server is destroyed first,
    // while they still exist. Entries in answers win over the normal files, so a test can replace
    // one reply and leave the rest.
    FakeHttpServer server{[this](const FakeHttpServer::Request &request) {
        if (answers.contains(request.target))
            return answers.value(request.target);
        FakeHttpServer::Response response;
        // A null signature leads to a 404, as if the file were not on the server; an empty but
        // non-null one would be sent as an empty body.
        if (request.target == "/File/Update/Update4.txt")
            response.body = info;
        else if (request.target == "/File/Update/Update4.txt.sig" && !signature.isNull())
            response.body = signature;
        else if (request.target == "/File/Update/Update4.zip")
            response.body = package;
        else
            response.status = 404;
        return response;
    }};
};

class UpdaterFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = currentTestHome() + QStringLiteral("/install");
        writeFile(folder + QStringLiteral("/Corvane"), "main program 0.1", true);
        // Sivane is in the installation but not in the package, so an update has to leave it alone
        // and still be able to start it.
        writeFile(folder + QStringLiteral("/Sivane"), "sidebar 0.1", true);
        writeFile(folder + QStringLiteral("/VERSION"), "0.1\n");
        writeFile(folder + QStringLiteral("/Help/index.htm"), "help 0.1");
        publish(makeZip({{QStringLiteral("Corvane"), "main program 0.2", true},
                         {QStringLiteral("VERSION"), "0.2\n"},
                         {QStringLiteral("Help/index.htm"), "help 0.2"}}));
    }

    // Puts a package on the server with its signed information file.
    void publish(const QByteArray &package, const QString &version = QStringLiteral("0.2"))
    {
        web.package = package;
        web.info = infoFile(version, package, {QStringLiteral("一、新增日历视图"), QStringLiteral("二、修正提醒")});
        // The signature covers this exact text, so a test that changes web.info must sign it again
        // unless a bad signature is what it wants.
        web.signature = release.sign(web.info);
    }

    TFmMain::Services services()
    {
        TFmMain::Services s;
        s.settings.server = web.server.base();
        // The tests sign with their own key, so the form gets that one instead of the key the
        // settings file would give.
        s.settings.publicKey = release.publicKey();
        s.settings.connectTimeoutMs = 2000;
        s.settings.stallMs = stallMs;
        s.settings.infoTimeoutSeconds = infoTimeoutSeconds;
        s.installFolder = folder;
        // The main program counts as not running throughout, so only the question about the
        // sidebar can come up.
        s.closer.isRunning = [this](ProgramCloser::Program p) {
            return p == ProgramCloser::Program::Sidebar ? sidebarRuns : false;
        };
        // The sidebar is gone as soon as the message is sent. That is why the clock below can
        // stand still and pause() can do nothing: no wait has to run out.
        s.closer.sendClose = [this](ProgramCloser::Program) { sidebarRuns = false; };
        s.closer.now = [] { return qint64(0); };
        s.closer.pause = [](int) {};
        s.startProgram = [this](const QString &program, const QStringList &arguments) {
            // Records the command line and reports success without starting a process.
            started << (QStringList{program} + arguments).join(u' ');
            return true;
        };
        s.log = [this](const QString &text) { logged << text; };
        return s;
    }

    // Runs the updater until its flow ends.
    void run(bool hide, const std::function<void(TFmMain &)> &prepare = {})
    {
        // The spy is connected only after the form exists, so the flow must begin in the event
        // loop that wait() runs. This also gives prepare its chance to change the form before
        // anything is fetched.
        TFmMain form(hide, services());
        if (prepare)
            prepare(form);
        QSignalSpy finished(&form, &TFmMain::finished);
        // A failure here leaves only run(), and the calling test goes on with the values of the
        // run before.
        ASSERT_TRUE(finished.wait(30000)) << "the updater did not end";
        // The form ends with this function, so what the tests look at later is copied out now.
        notes = form.mmoInfo()->toPlainText();
        progressAtEnd = form.pgb1()->value();
        versionLine = form.lblVersion()->text();
        EXPECT_FALSE(form.isVisible());
    }

    QString folder;
    KeyPair release;
    UpdateServer web;
    ScriptedMessageService messages;
    bool sidebarRuns = false;
    QStringList started;
    QStringList logged;
    QString notes;
    QString versionLine;
    int progressAtEnd = -1;
    // Short, so that the cases with a stalled server end after half a second instead of the 30
    // seconds of the default settings.
    long stallMs = 500;
    long infoTimeoutSeconds = 120;
};

} // namespace

// A good signed package, fetched over a redirect on the same server, is
// shown, asked about, put in place and the sidebar started again.
TEST_F(UpdaterFlowTest, InstallsAGoodSignedPackage)
{
    FakeHttpServer::Response moved;
    moved.status = 302;
    // A Location without a host is resolved against the address just asked, so the redirect stays
    // on the same server and is allowed.
    moved.headers = {{"Location", "/File/Update/release-0.2.zip"}};
    web.answers.insert("/File/Update/Update4.zip", moved);
    FakeHttpServer::Response package;
    package.body = web.package;
    web.answers.insert("/File/Update/release-0.2.zip", package);
    sidebarRuns = true;

    // Even in hidden mode an available update is asked about. No answers are queued, so the test
    // relies on the message service agreeing when it has no script.
    run(true);

    EXPECT_EQ(messages.texts(), (QStringList{kQuestion, QStringLiteral("侧边栏正在运行，升级需要关闭侧边栏，是否自动关闭"),
                                             QStringLiteral("升级完成")}));
    EXPECT_EQ(notes, QStringLiteral("一、新增日历视图\n二、修正提醒"));
    EXPECT_EQ(versionLine, QStringLiteral("当前版本：0.1　　新版本：0.2"));
    EXPECT_EQ(progressAtEnd, 100);
    const QMap<QString, QByteArray> after = snapshot(folder);
    EXPECT_EQ(after.value(QStringLiteral("Corvane")), QByteArray("100755:main program 0.2"));
    EXPECT_EQ(after.value(QStringLiteral("VERSION")), QByteArray("100644:0.2\n"));
    EXPECT_EQ(after.value(QStringLiteral("Help/index.htm")), QByteArray("100644:help 0.2"));
    EXPECT_EQ(TFmMain::installedVersion(folder), QStringLiteral("0.2"));
    // A single entry without arguments: the sidebar that was closed for the update is started
    // again, and nothing else.
    EXPECT_EQ(started, QStringList{folder + QStringLiteral("/Sivane")});
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Update")));
    EXPECT_TRUE(logged.isEmpty()) << qPrintable(logged.join(u'\n'));
}

// Whatever is wrong with the information, the package or the server, the
// installation stays exactly as it was and the user learns that the update
// failed, never that the suite is up to date.
TEST_F(UpdaterFlowTest, ABadUpdateLeavesTheInstallationAsItWas)
{
    const QString infoUrl = web.server.base() + QStringLiteral("/File/Update/Update4.txt");
    const QString packageUrl = web.server.base() + QStringLiteral("/File/Update/Update4.zip");
    const QString networkError = QStringLiteral("升级文件出错:%1,请确认你的网络设置是否正确");
    const KeyPair stranger;
    FakeHttpServer::Response html;
    html.body = "<html><body>维护中</body></html>";
    // The start of the information file, then nothing more.
    FakeHttpServer::Response stalledInfo;
    stalledInfo.body = "[UpdateInfo]";
    // Twelve bytes are sent and 4000 announced, so the client keeps waiting for the rest. The same
    // reply serves the case for the stall limit and the one for the overall time limit.
    stalledInfo.announcedLength = 4000;
    stalledInfo.stall = true;
    struct Case
    {
        const char *what;
        std::function<void()> change;
        QStringList texts; // the boxes; a text ending in "…" is a beginning
        std::function<void(TFmMain &)> prepare = {};
    };
    // Marks an expected text as a beginning, for messages whose tail is not spelled out here; the
    // loop below takes the mark off before comparing.
    const auto beginsWith = [](const QString &text) -> QString { return text + QStringLiteral("…"); };
    const QList<Case> cases = {
        {"signed by another key", [&] { web.signature = stranger.sign(web.info); },
         {QStringLiteral("无法检查更新：升级信息的签名不正确")}},
        {"no signature", [&] { web.signature = QByteArray(); },
         {QStringLiteral("无法检查更新：无法取得升级信息的签名（服务器返回错误（HTTP 404））")}},
        {"an HTML page instead of the information", [&] { web.answers.insert("/File/Update/Update4.txt", html); },
         {QStringLiteral("无法检查更新：升级信息的签名不正确")}},
        {"signed but without a version",
         [&] {
             web.info = "[UpdateInfo]\nSize=3\n";
             // Signed afresh with the right key, so the signature passes and the missing version
             // has to cause the refusal.
             web.signature = release.sign(web.info);
         },
         {QStringLiteral("无法检查更新：升级信息不完整")}},
        {"a package of another hash",
         [&] {
             QByteArray other = web.package;
             // Flipping one bit in the middle keeps the size as announced, so the size check
             // passes and only the hash can tell.
             other[other.size() / 2] = char(other.at(other.size() / 2) ^ 1);
             web.package = other;
         },
         {kQuestion, QStringLiteral("升级包有误，没有安装：升级包的校验值不对，文件可能已损坏或被改动")}},
        {"a package shorter than named",
         [&] { web.package.chop(1); },
         {kQuestion, beginsWith(QStringLiteral("升级包有误，没有安装：升级包的大小不对"))}},
        {"a package longer than named", [&] { web.package.append('x'); },
         {kQuestion, QStringLiteral("升级文件出错:%1,服务器返回的数据过大").arg(packageUrl)}},
        {"an information file over its cap",
         [&] {
             // The signature is valid for all of these 300 KiB, yet the expected error is the
             // download's: the transfer is cut off by size before the signature matters.
             web.info = "[UpdateInfo]\nVersion=0.2\n[VersionInfo]\n" + QByteArray(300 * 1024, 'x');
             web.signature = release.sign(web.info);
         },
         {QStringLiteral("升级文件出错:%1,服务器返回的数据过大").arg(infoUrl)}},
        {"a server that trickles the information past the time limit",
         [&] {
             // The stall limit is moved far away so that it cannot fire first; the one second
             // allowed for the whole file then ends the transfer.
             stallMs = 60000;
             infoTimeoutSeconds = 1;
             web.answers.insert("/File/Update/Update4.txt", stalledInfo);
         },
         {networkError.arg(infoUrl)}},
        {"an HTML page instead of the package", [&] { web.answers.insert("/File/Update/Update4.zip", html); },
         {kQuestion, beginsWith(QStringLiteral("升级包有误，没有安装：升级包的大小不对"))}},
        {"an entry that climbs out",
         [&] { publish(makeZip({{QStringLiteral("Corvane"), "new"}, {QStringLiteral("../evil.txt"), "evil"}})); },
         {kQuestion, beginsWith(QStringLiteral("升级包有误，没有安装：压缩文件“%1/Update/Update.zip”中的“../evil.txt”指向压缩文件以外的位置").arg(folder))}},
        {"an absolute entry",
         [&] { publish(makeZip({{QStringLiteral("/tmp/evil.txt"), "evil"}})); },
         {kQuestion, beginsWith(QStringLiteral("升级包有误，没有安装：压缩文件“%1/Update/Update.zip”中的“/tmp/evil.txt”是绝对路径").arg(folder))}},
        {"a link entry",
         [&] { publish(makeZip({{QStringLiteral("Corvane"), "/etc/passwd", false, true}})); },
         {kQuestion, beginsWith(QStringLiteral("升级包有误，没有安装：压缩文件“%1/Update/Update.zip”中的“Corvane”是链接").arg(folder))}},
        {"a backslash entry",
         [&] { publish(makeZip({{QStringLiteral("Help\\index.htm"), "x"}})); },
         {kQuestion, beginsWith(QStringLiteral("升级包有误，没有安装：压缩文件“%1/Update/Update.zip”中的“Help\\index.htm”含有反斜杠").arg(folder))}},
        {"an entry in the work folder",
         [&] { publish(makeZip({{QStringLiteral("Update/Backup/Corvane"), "x"}})); },
         {kQuestion, QStringLiteral("升级包有误，没有安装：升级包中的“Update/Backup/Corvane”位于升级程序的工作文件夹中")}},
        {"an oversized entry",
         [&] { publish(makeZip({{QStringLiteral("Corvane"), QByteArray(4096, 'z')}})); },
         {kQuestion, beginsWith(QStringLiteral("升级包有误，没有安装：压缩文件“%1/Update/Update.zip”中的“Corvane”过大").arg(folder))},
         [](TFmMain &form) { form.installer().maxEntrySize = 1024; }},
        {"a server that stalls in the package",
         [&] {
             FakeHttpServer::Response stall;
             stall.body = web.package.left(10);
             // Ten bytes arrive and the full size is announced, so the size looks right at the
             // start and the half-second stall limit has to end the download.
             stall.announcedLength = web.package.size();
             stall.stall = true;
             web.answers.insert("/File/Update/Update4.zip", stall);
         },
         {kQuestion, networkError.arg(packageUrl)}},
        {"a server that stalls in the information",
         [&] { web.answers.insert("/File/Update/Update4.txt", stalledInfo); },
         {networkError.arg(infoUrl)}},
        {"a redirect to another server",
         [&] {
             FakeHttpServer::Response moved;
             moved.status = 302;
             moved.headers = {{"Location", "http://127.0.0.2:1/File/Update/Update4.zip"}};
             web.answers.insert("/File/Update/Update4.zip", moved);
         },
         {kQuestion, QStringLiteral("升级文件出错:%1,拒绝重定向到其他服务器：http://127.0.0.2:1/File/Update/Update4.zip")
                         .arg(packageUrl)}},
        {"the sidebar may not be closed",
         [&] { sidebarRuns = true; },
         {kQuestion, QStringLiteral("侧边栏正在运行，升级需要关闭侧边栏，是否自动关闭"), QStringLiteral("已放弃升级，升级失败")},
         [&](TFmMain &) {
             // Answers are used in the order they are queued: Yes to the update, then No to
             // closing the sidebar.
             messages.answer(QMessageBox::Yes);
             messages.answer(QMessageBox::No);
         }},
        {"no update wanted", [] {}, {kQuestion}, [&](TFmMain &) { messages.answer(QMessageBox::No); }},
    };
    // Taken once for the whole table; SetUp() writes the same files before each case, so it stays
    // the right picture to compare with.
    const QMap<QString, QByteArray> before = snapshot(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have changed the package, the information or its signature, so the
        // good set is published again. SetUp() does not touch the extra answers, the limits or the
        // records, which are reset one by one below.
        SetUp();
        web.answers.clear();
        sidebarRuns = false;
        stallMs = 500;
        infoTimeoutSeconds = 120;
        messages.clear();
        logged.clear();
        // Must come after the resets, which would undo it, and before run(), which copies the
        // limits and the key into the form.
        c.change();
        run(false, c.prepare);
        const QStringList texts = messages.texts();
        // Stops the test on a different number of boxes, since the loop below uses one index for
        // both lists.
        ASSERT_EQ(texts.size(), c.texts.size()) << qPrintable(texts.join(u'|'));
        for (int i = 0; i < texts.size(); ++i) {
            if (c.texts.at(i).endsWith(QStringLiteral("…")))
                EXPECT_TRUE(texts.at(i).startsWith(c.texts.at(i).chopped(1))) << qPrintable(texts.at(i));
            else
                EXPECT_EQ(texts.at(i), c.texts.at(i));
        }
        EXPECT_EQ(snapshot(folder), before);
        // This holds even where the package arrived in full and was refused afterwards: the bar
        // must not be left showing progress.
        EXPECT_EQ(progressAtEnd, 0) << "no progress shown for work that did not go through";
        // Where ../evil.txt would land if it were unpacked relative to the installation folder.
        EXPECT_FALSE(QFileInfo::exists(currentTestHome() + QStringLiteral("/evil.txt")));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Update")));
        EXPECT_TRUE(started.isEmpty());
    }
}

// "已升级到最新版本" only for a good file that names no later version;
// with "-Hide" nothing at all is said, and errors go to the log.
TEST_F(UpdaterFlowTest, UpToDateAndTheSilentCheck)
{
    // The same package under the version already installed: 0.1 is not newer than 0.1, so there is
    // nothing to offer.
    publish(web.package, QStringLiteral("0.1"));
    run(false);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("已升级到最新版本")});

    messages.clear();
    run(true);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(u'|'));

    // Signed by a throwaway key, so the information is refused although its text is unchanged.
    web.signature = KeyPair().sign(web.info);
    run(true);
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(u'|'));
    // The log holds just this one line, so the two earlier runs, which found nothing newer, wrote
    // nothing to it. The text is the one a visible run would show in a box.
    EXPECT_EQ(logged, QStringList{QStringLiteral("无法检查更新：升级信息的签名不正确")});
}

// Plain HTTP goes to loopback only; an address elsewhere must be https, and
// nothing is fetched from it.
TEST_F(UpdaterFlowTest, RefusesPlainHttpToAnotherHost)
{
    // run() always uses services() unchanged, so this test builds its own form, with the server
    // address replaced before the constructor sees it.
    TFmMain form(false, [&] {
        TFmMain::Services s = services();
        s.settings.server = QStringLiteral("http://192.0.2.1");
        return s;
    }());
    QSignalSpy finished(&form, &TFmMain::finished);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("无法检查更新：升级服务器必须使用加密连接（https）：http://192.0.2.1/File/Update/Update4.txt")});
}

TEST(UpdaterSwitch, HideIsASwitchInAnyCase)
{
    // Exactly one leading - or / followed by the whole word counts. A second dash, a longer word
    // or no lead at all makes it an ordinary argument.
    for (const char *yes : {"-Hide", "/hide", "-HIDE"})
        EXPECT_TRUE(TFmMain::isHideSwitch(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"Hide", "--Hide", "-Hidden", "-"})
        EXPECT_FALSE(TFmMain::isHideSwitch(QString::fromLatin1(no))) << no;
}
