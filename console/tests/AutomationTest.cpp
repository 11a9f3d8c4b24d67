/*
 * Checks the automation objects that hand tasks, appointments and notes to other programs, first
 * by direct calls and then over the session bus. An object's Init methods copy the current items
 * into a snapshot, the Get methods read it by index and the Final methods empty it, while the Show
 * methods pass a group name to a callback. The bus tests run the server inside the test process,
 * so calls to it are waited for with the event loop running. A blocking wait would keep the server
 * from answering.
 */
#include "ConsoleTestSupport.h"

#include "AutomationServer.h"
#include "TWidgetDBAccess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QProcess>
#include <QTest>

namespace {

// Task and calendar status codes at which an item no longer counts as open.
bool isOpen(qint8 status)
{
    return status != ItemStatus::kComplete && status != ItemStatus::kSuspended;
}

class AutomationTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        IDataInterface &data = realData();
        ASSERT_TRUE(data.OpenDataFolder(makeAccount(QStringLiteral("自动化"))));
        QString error;
        // Imports an older data set into the new, opened account. The tests depend on it to hold
        // open and closed tasks as well as items of the other kinds, and they assert this where it
        // matters.
        ASSERT_TRUE(data.Upgrade31Data(QStringLiteral(LUMARO_LEGACY31_FIXTURE), error, {})) << error.toStdString();
    }

    // The callback refers to this fixture, so an object or server that holds it must not call it
    // after the test is over.
    TWidgetDBAccess::ShowGroup recordShows()
    {
        return [this](const QString &group) { shown << group; };
    }

    // The group names asked for, in the order of the calls.
    QStringList shown;
};

// Takes the count and get methods as member pointers, so it can read any list whose methods have
// these signatures. The titles come back in index order.
QStringList titlesOf(TWidgetDBAccess &object, int (TWidgetDBAccess::*count)(),
                     QString (TWidgetDBAccess::*get)(int, QString &, QString &, double &, QString &))
{
    QStringList titles;
    const int n = (object.*count)();
    for (int i = 0; i < n; ++i) {
        QString title, content, project;
        double begin = 0;
        (object.*get)(i, title, content, begin, project);
        titles << title;
    }
    return titles;
}

} // namespace

TEST_F(AutomationTest, SnapshotsHoldTheOpenItemsAndFailOutsideTheirBounds)
{
    IDataInterface &data = realData();
    TWidgetDBAccess object(data, recordShows());
    // Nothing has been filled yet. A snapshot starts empty and is not read from the data on
    // demand.
    EXPECT_EQ(object.GetTaskCount(), 0);
    EXPECT_EQ(object.GetNotepaperCount(), 0);

    TDynTask allTasks;
    // The last argument brings in closed tasks too. The loop below sorts them out by status, which
    // gives an expected list that does not rely on the object's own filter.
    data.GetTasks(allTasks, QString(), false, 0, 0, false, true);
    QStringList openTasks;
    bool anyClosed = false;
    for (const TTask &task : std::as_const(allTasks)) {
        if (isOpen(task.Status))
            openTasks << task.Title;
        anyClosed = anyClosed || !isOpen(task.Status);
    }
    // With no closed task in the data, the comparison below would pass even if nothing were
    // filtered.
    ASSERT_TRUE(anyClosed);
    object.InitTask();
    EXPECT_EQ(titlesOf(object, &TWidgetDBAccess::GetTaskCount, &TWidgetDBAccess::GetTask), openTasks);

    const int count = object.GetTaskCount();
    // The first index beyond each end of the list.
    for (const int index : {count, -1}) {
        // The title is filled beforehand to show that a failed call leaves its output arguments
        // alone.
        QString title = QStringLiteral("不变"), content, project;
        double begin = 0;
        EXPECT_TRUE(object.GetTask(index, title, content, begin, project).isEmpty());
        EXPECT_EQ(object.lastError(), QStringLiteral("List index out of bounds (%1)").arg(index));
        EXPECT_EQ(title, QStringLiteral("不变"));
    }

    // The entry's fields as the list has them.
    QString title, content, project;
    double begin = 0;
    const QString id = object.GetTask(0, title, content, begin, project);
    // A successful call clears the error left by the failures above.
    EXPECT_TRUE(object.lastError().isEmpty());
    TTask first;
    // Reads the same task from the data by the returned id, so the id is checked together with the
    // fields.
    data.GetTask(first, id);
    EXPECT_EQ(title, first.Title);
    EXPECT_EQ(content, first.Content);
    EXPECT_EQ(begin, first.BeginDT);
    EXPECT_EQ(project, first.ProjectName);

    // One row per remaining kind of item, with its fill, count and empty methods and the number
    // the data itself reports.
    struct Kind
    {
        void (TWidgetDBAccess::*init)();
        int (TWidgetDBAccess::*count)();
        void (TWidgetDBAccess::*final)();
        qsizetype expected;
    };
    TDynTask delegated;
    data.GetTasks(delegated, QString(), true, 0, 0, false, false);
    TDynCalendar calendars;
    data.GetCalendars(calendars, QString(), 0, 0, false, false, true);
    TDynAwait awaits;
    data.GetAwaits(awaits, QString());
    TDynNotePaper papers;
    data.GetNotePapers(papers);
    const Kind kinds[] = {
        {&TWidgetDBAccess::InitDelegation, &TWidgetDBAccess::GetDelegationCount, &TWidgetDBAccess::FinalDelegation,
         delegated.size()},
        {&TWidgetDBAccess::InitCalendar, &TWidgetDBAccess::GetCalendarCount, &TWidgetDBAccess::FinalCalendar,
         calendars.size()},
        {&TWidgetDBAccess::InitAwait, &TWidgetDBAccess::GetAwaitCount, &TWidgetDBAccess::FinalAwait, awaits.size()},
        {&TWidgetDBAccess::InitNotePaper, &TWidgetDBAccess::GetNotepaperCount, &TWidgetDBAccess::FinalNotepaper,
         papers.size()},
    };
    for (const Kind &kind : kinds) {
        // An empty list would let the count check pass without a working fill.
        ASSERT_GT(kind.expected, 0);
        (object.*kind.init)();
        EXPECT_EQ((object.*kind.count)(), kind.expected);
        (object.*kind.final)();
        EXPECT_EQ((object.*kind.count)(), 0);
    }
}

TEST_F(AutomationTest, EveryObjectHasSnapshotsOfItsOwn)
{
    TWidgetDBAccess first(realData(), recordShows());
    TWidgetDBAccess second(realData(), recordShows());
    first.InitAwait();
    second.InitAwait();
    const int count = first.GetAwaitCount();
    ASSERT_GT(count, 0);
    // Emptying one object must leave the other's copy of the same items untouched.
    first.FinalAwait();
    EXPECT_EQ(first.GetAwaitCount(), 0);
    EXPECT_EQ(second.GetAwaitCount(), count);
}

TEST_F(AutomationTest, SnapshotsOfAllObjectsShareOneBudget)
{
    auto budget = std::make_shared<SnapshotBudget>();
    TWidgetDBAccess first(realData(), recordShows(), nullptr, budget);
    first.InitAwait();
    const int count = first.GetAwaitCount();
    ASSERT_GT(count, 0);
    // Only one snapshot exists at this point, so the used amount is its size in characters.
    const qint64 oneSnapshot = budget->used;
    ASSERT_GT(oneSnapshot, 0);
    // Room for one and a half snapshots. If one takes 100 characters the limit is 150, so a second
    // one, making 200, has to be refused.
    budget->limit = oneSnapshot + oneSnapshot / 2;
    {
        // The inner block ends this object's life before the budget is checked again.
        TWidgetDBAccess second(realData(), recordShows(), nullptr, budget);
        second.InitAwait();
        EXPECT_EQ(second.lastError(), QStringLiteral("快照的内容超过上限：所有自动化对象的快照合计最多 %1 个字符，"
                                                     "请先清空不用的快照")
                                          .arg(oneSnapshot + oneSnapshot / 2));
        // A refused fill leaves the snapshot empty, not partly filled.
        EXPECT_EQ(second.GetAwaitCount(), 0);
        // A refill replaces what the object held; emptying gives it back.
        first.InitAwait();
        // Were the old content counted next to the new, this refill would need two snapshots'
        // worth and fail.
        EXPECT_TRUE(first.lastError().isEmpty());
        first.FinalAwait();
        // The room given back by the first object is now enough for the second, and the first is
        // refused in its turn.
        second.InitAwait();
        EXPECT_TRUE(second.lastError().isEmpty());
        EXPECT_EQ(second.GetAwaitCount(), count);
        first.InitAwait();
        EXPECT_FALSE(first.lastError().isEmpty());
    }
    // An object that goes gives back all it held.
    EXPECT_EQ(budget->used, 0);
    first.InitAwait();
    EXPECT_EQ(first.GetAwaitCount(), count);
}

TEST_F(AutomationTest, ShowMethodsAskForTheirModulesGroup)
{
    TWidgetDBAccess object(realData(), recordShows());
    object.ShowNotepaper();
    object.ShowTask();
    object.ShowDelegation();
    object.ShowCalendar();
    object.ShowAwait();
    EXPECT_EQ(shown, (QStringList{"nbpInBox", "nbpTask", "nbpDelegation", "nbpCalendar", "nbpAwait"}));
}

TEST(AutomationBus, OnlyALocalSessionBusIsUsed)
{
    struct Case
    {
        const char *address;
        // An address may list several alternatives separated by semicolons. One that is not a unix
        // socket makes the whole list unacceptable, since the connection could end up there, and
        // an empty address is not accepted either.
        bool local;
    } const cases[] = {
        {"unix:path=/run/user/1000/bus", true},
        {"unix:abstract=/tmp/dbus-x,guid=1;unix:path=/tmp/b", true},
        {"tcp:host=localhost,port=5555", false},
        {"unix:path=/tmp/a;tcp:host=10.0.0.1,port=1", false},
        {"nonce-tcp:host=localhost,port=1", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutomationServer::isLocalBusAddress(QString::fromLatin1(c.address)), c.local) << c.address;
}

TEST_F(AutomationTest, ANetworkBusIsRefused)
{
    // The variable belongs to the whole process and later tests connect through it, so it is put
    // back at the end.
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "tcp:host=127.0.0.1,port=1");
    AutomationServer server(realData(), recordShows(), nullptr, QStringLiteral("Corvane.Test.Refused"));
    QString error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_FALSE(server.isRunning());
    // A refusal has to come with a text for the user, not just a false result.
    EXPECT_FALSE(error.isEmpty());
    // An unset variable reads as empty, so it is removed again instead of being set to an empty
    // value.
    if (previous.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
}

// Over the session bus, from a client process and from two connections of the test itself.
class AutomationBusTest : public AutomationTest
{
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        // Skipping here keeps the test body from running, but TearDown still runs and then resets
        // a server that was never made.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no session bus (the test runner gives one)";
        // The process id keeps test programs that run at the same time from claiming one service
        // name.
        service = QStringLiteral("Corvane.Test.P%1").arg(QCoreApplication::applicationPid());
        server = std::make_unique<AutomationServer>(realData(), recordShows(), nullptr, service);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        // The server uses the data and the callback of this fixture, so it goes before the base
        // class takes its part down.
        server.reset();
        AutomationTest::TearDown();
    }

    // Runs the client program while this process serves it; its lines.
    QStringList runClient(const QStringList &calls)
    {
        QProcess client;
        client.start(QStringLiteral(LUMARO_AUTOMATION_CLIENT), QStringList{service} + calls);
        // The client blocks on each of its calls until this process answers. qWaitFor keeps the
        // event loop running meanwhile, whereas QProcess::waitForFinished would leave both sides
        // waiting.
        EXPECT_TRUE(QTest::qWaitFor([&client] { return client.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        // The client writes line breaks inside texts as \r and \n, so each line here belongs to
        // one call.
        return QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QDBusMessage callAndWait(QDBusConnection &bus, const QString &path, const QString &interface,
                             const QString &method)
    {
        // Sent asynchronously because the server lives in this same process and needs the event
        // loop to answer.
        QDBusPendingCall pending =
            bus.asyncCall(QDBusMessage::createMethodCall(service, path, interface, method));
        EXPECT_TRUE(QTest::qWaitFor([&pending] { return pending.isFinished(); }, 30000));
        return pending.reply();
    }

    QString service;
    std::unique_ptr<AutomationServer> server;
};

TEST_F(AutomationBusTest, AClientProcessReadsItsObjectAndIsAnsweredBeforeTheWindowShows)
{
    TDynTask allTasks;
    // Without closed tasks this time, which is the set that InitTask takes.
    realData().GetTasks(allTasks, QString(), false, 0, 0, false, false);
    const int count = int(allTasks.size());
    ASSERT_GT(count, 0);
    const QStringList lines = runClient({QStringLiteral("GetTaskCount"), QStringLiteral("InitTask"),
                                         QStringLiteral("GetTaskCount"), QStringLiteral("GetTask:0"),
                                         QStringLiteral("GetTask:%1").arg(count), QStringLiteral("GetTask:-1"),
                                         QStringLiteral("ShowAwait")});
    // Seven calls and the line for Create.
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Create = /WidgetDBAccess/")));
    EXPECT_EQ(lines[1], QStringLiteral("GetTaskCount = 0"));
    EXPECT_EQ(lines[3], QStringLiteral("GetTaskCount = %1").arg(count));
    // Repeats the client's way of writing line breaks, so that titles and contents can be
    // compared.
    const auto oneLine = [](QString text) {
        return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    };
    EXPECT_EQ(lines[4], QStringLiteral("GetTask:0 = %1|%2|%3|%4|%5")
                            .arg(allTasks[0].TaskID, oneLine(allTasks[0].Title), oneLine(allTasks[0].Content))
                            .arg(QVariant(allTasks[0].BeginDT).toString(), allTasks[0].ProjectName));
    // An index error travels as a general D-Bus failure that carries the same text lastError()
    // gives in a direct call.
    EXPECT_EQ(lines[5], QStringLiteral("GetTask:%1 ! org.freedesktop.DBus.Error.Failed: List index out of bounds (%1)")
                            .arg(count));
    EXPECT_EQ(lines[6], QStringLiteral("GetTask:-1 ! org.freedesktop.DBus.Error.Failed: List index out of bounds (-1)"));
    EXPECT_EQ(lines[7], QStringLiteral("ShowAwait = "));
    // The show request runs after the answer, from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !shown.isEmpty(); }, 10000));
    EXPECT_EQ(shown, QStringList{QStringLiteral("nbpAwait")});
    // Released by the client: nothing stays behind.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server->objectCount() == 0; }, 10000));
}

TEST_F(AutomationBusTest, AnObjectAnswersItsOwnClientOnlyAndGoesWhenTheClientLeaves)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // Connections opened under names of their own appear on the bus as separate clients, although
    // both belong to this process.
    QDBusConnection owner = QDBusConnection::connectToBus(address, QStringLiteral("automation-owner"));
    QDBusConnection other = QDBusConnection::connectToBus(address, QStringLiteral("automation-other"));
    ASSERT_TRUE(owner.isConnected());
    ASSERT_TRUE(other.isConnected());
    const QDBusMessage created = callAndWait(owner, QStringLiteral("/WidgetDBAccess"),
                                             QStringLiteral("Corvane.WidgetDBAccessFactory"), QStringLiteral("Create"));
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(server->objectCount(), 1);

    const QString interface = QStringLiteral("Corvane.IWidgetDBAccess");
    EXPECT_EQ(callAndWait(owner, path, interface, QStringLiteral("InitAwait")).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage stranger = callAndWait(other, path, interface, QStringLiteral("GetAwaitCount"));
    EXPECT_EQ(stranger.type(), QDBusMessage::ErrorMessage);
    // The other connection knows the right path, so it is the caller's identity that decides. The
    // owner's next call still works.
    EXPECT_EQ(stranger.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    const QDBusMessage mine = callAndWait(owner, path, interface, QStringLiteral("GetAwaitCount"));
    ASSERT_EQ(mine.type(), QDBusMessage::ReplyMessage);
    EXPECT_GT(mine.arguments().value(0).toInt(), 0);

    // A connection closes when its last reference is gone. The local copy is therefore replaced by
    // an unconnected one before the named one is dropped.
    owner = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("automation-owner"));
    // No Release was sent. The server has to notice by itself that the client left the bus.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server->objectCount() == 0; }, 10000));
    other = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("automation-other"));
}

TEST_F(AutomationBusTest, ObjectsPerClientAndInAllAreLimited)
{
    // At most two objects per client and three in all.
    server->setObjectLimits(2, 3);
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection first = QDBusConnection::connectToBus(address, QStringLiteral("automation-first"));
    QDBusConnection second = QDBusConnection::connectToBus(address, QStringLiteral("automation-second"));
    ASSERT_TRUE(first.isConnected());
    ASSERT_TRUE(second.isConnected());
    const auto create = [this](QDBusConnection &bus) {
        return callAndWait(bus, QStringLiteral("/WidgetDBAccess"), QStringLiteral("Corvane.WidgetDBAccessFactory"),
                           QStringLiteral("Create"));
    };
    // Both limits are reported with this one text.
    const QString refused = QStringLiteral("自动化对象已达上限：每个客户端最多 2 个，所有客户端合计最多 3 个，请先释放不用的对象");
    EXPECT_EQ(create(first).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage kept = create(first);
    ASSERT_EQ(kept.type(), QDBusMessage::ReplyMessage);
    // The first client already holds two, so its own limit stops this one while the total still
    // has room.
    QDBusMessage third = create(first);
    EXPECT_EQ(third.errorName(), QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
    EXPECT_EQ(third.errorMessage(), refused);
    EXPECT_EQ(create(second).type(), QDBusMessage::ReplyMessage);
    // The second client holds just one, but with the first client's two the total of three is
    // reached.
    EXPECT_EQ(create(second).errorMessage(), refused);
    EXPECT_EQ(server->objectCount(), 3);
    // A released object makes room again.
    const QString path = kept.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(callAndWait(first, path, QStringLiteral("Corvane.IWidgetDBAccess"), QStringLiteral("Release")).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([this] { return server->objectCount() == 2; }, 10000));
    // After the release the total is two, so the second client gets its second object and the
    // count is back at three.
    const QDBusMessage made = create(second);
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage);

    // A snapshot past the budget fails over the bus with an error of its own.
    server->setSnapshotLimit(0);
    // With a limit of zero, any snapshot that holds text is too large.
    const QDBusMessage filled = callAndWait(second, made.arguments().value(0).value<QDBusObjectPath>().path(),
                                            QStringLiteral("Corvane.IWidgetDBAccess"), QStringLiteral("InitAwait"));
    // This error name differs from the general failure of an index error, so a client can tell the
    // two apart without reading the text.
    EXPECT_EQ(filled.errorName(), QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
    EXPECT_TRUE(filled.errorMessage().startsWith(QStringLiteral("快照的内容超过上限"))) << filled.errorMessage().toStdString();

    first = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("automation-first"));
    second = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("automation-second"));
    // The three remaining objects were not released, so they must go with their connections.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server->objectCount() == 0; }, 10000));
}
