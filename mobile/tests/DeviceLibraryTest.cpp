/*
 * Runs the exported PcSuite calls against a store in a folder under the test home and checks both
 * the reply texts and what the store keeps. The fixture opens the store once and hands its folder
 * to the exports, so a test can write through an export and look through the store, or the other
 * way round. Later tests go up a layer: DeviceService dispatches calls by name, DeviceFiles maps
 * device paths to the host, and DeviceServer takes framed calls from local sockets. The server
 * test waits with QTest::qWaitFor, which lets events be processed meanwhile.
 */
#include "DeviceCallFrame.h"
#include "DeviceRecordText.h"
#include "DeviceServer.h"
#include "DeviceService.h"
#include "DeviceStore.h"
#include "PoomLogic.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTest>
#include <QtEndian>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Keeps the store open for the whole test while the exports are called with the same folder, so
// each side must see what the other wrote.
class DeviceLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a store
        // that did not open.
        folder = QDir(currentTestHome()).filePath(QStringLiteral("device"));
        ASSERT_TRUE(store.open(folder, true)) << qPrintable(store.error());
    }

    // Calls an export without input and turns its output bytes into text. Bytes that are no valid
    // text become a null string, which then fails the caller's comparison or parse.
    QString reply(PoomLogic::Export function)
    {
        const DeviceReply r = function(folder, {});
        EXPECT_EQ(r.status, DeviceCallStatus::Replied);
        return DeviceRecordText::fromBytes(r.output).value_or(QString());
    }

    // Reads a reply that must hold exactly one record; "Oid" is the key a record starts with. On
    // another count it notes a failure and returns the first record or an empty one, so the caller
    // never indexes into an empty list.
    DeviceRecord only(PoomLogic::Export function)
    {
        const auto records = DeviceRecordText::readReply(reply(function), "Oid");
        EXPECT_TRUE(records && records->size() == 1);
        return records && !records->isEmpty() ? records->first() : DeviceRecord();
    }

    // The id an Add or Edit answered with; 0 when it answered nothing.
    qint32 write(PoomLogic::Export function, const QString &record)
    {
        // NoReply is an accepted outcome here, so edits of a gone item can be tried without a
        // noted failure. Any other status than Replied fails the test.
        const DeviceReply r = function(folder, DeviceRecordText::toBytes(record));
        if (r.status == DeviceCallStatus::NoReply)
            return 0;
        EXPECT_EQ(r.status, DeviceCallStatus::Replied);
        // -1 stands for output that is not a four-byte id. It differs from the 0 of no reply and
        // fails the callers' checks for an id above 0.
        return DeviceRecordText::decodeId(r.output).value_or(-1);
    }

    QString folder;
    DeviceStore store;
};

} // namespace

TEST_F(DeviceLibraryTest, AnEmptyStoreAnswersACountOfNothing)
{
    // An empty kind still gets a full reply with count and end mark, so a reader can tell no items
    // from no answer.
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetContact), QStringLiteral("Num=0|&|[End]"));
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetTask), QStringLiteral("Num=0|&|[End]"));
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetAppointment), QStringLiteral("Num=0|&|[End]"));
    EXPECT_EQ(reply(&PoomLogic::PcSuiteGetSimContact), QStringLiteral("Num=0|&|[End]"));
}

// A device whose store is damaged or gone is not an empty device.
TEST_F(DeviceLibraryTest, AStoreThatCannotBeOpenedFailsTheCall)
{
    const QString other = QDir(currentTestHome()).filePath(QStringLiteral("broken"));
    QDir().mkpath(other);
    // The folder exists but holds no store file yet.
    EXPECT_EQ(PoomLogic::PcSuiteGetContact(other, {}).status, DeviceCallStatus::Failed);
    QFile garbage(DeviceStore::storePath(other));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Now there is a file at the store's path, so the calls must fail for its content and not for
    // its absence.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_EQ(PoomLogic::PcSuiteGetTask(other, {}).status, DeviceCallStatus::Failed);
    EXPECT_EQ(PoomLogic::PcSuiteAddTask(other, DeviceRecordText::toBytes("subject=a|&|")).status,
              DeviceCallStatus::Failed);
}

TEST_F(DeviceLibraryTest, ContactsAddGetAndEdit)
{
    // Body is 600 characters long so that a cut would show, and Spouse is sent to see that its
    // value does not come back.
    const qint32 id = write(&PoomLogic::PcSuiteAddContact,
                            "Birthday=31121.000000|&|Anniversary=949998.000000|&|CompanyName=华东|&|"
                            "FirstName=伟|&|LastName=张|&|FileAs=张伟|&|Body=" + QString(600, QChar(u'文')) + "|&|Spouse=不收|&|ReCreate=0|&|");
    ASSERT_GT(id, 0);
    DeviceRecord contact = only(&PoomLogic::PcSuiteGetContact);
    EXPECT_EQ(contact.integer("Oid"), id);
    EXPECT_EQ(contact.text("Birthday"), QStringLiteral("31121.000000"));
    EXPECT_EQ(contact.text("Anniversary"), QStringLiteral("949998.000000"));
    EXPECT_EQ(contact.text("CompanyName"), QStringLiteral("华东"));
    EXPECT_EQ(contact.text("FirstName"), QStringLiteral("伟"));
    EXPECT_EQ(contact.text("LastName"), QStringLiteral("张"));
    // Long values stay whole and do not swallow the next segment.
    EXPECT_EQ(contact.text("Body").size(), 600);
    EXPECT_EQ(contact.text("YomiCompanyName"), QString());
    EXPECT_EQ(contact.text("Spouse"), QString());
    // Nine fields went in and 51 come out: the reply is no echo of the input but carries a
    // contact's own set of fields.
    EXPECT_EQ(contact.segments().size(), 51);

    // Birthday and Anniversary 0 (or missing) keep what the device had.
    EXPECT_EQ(write(&PoomLogic::PcSuiteEditContact,
                    QStringLiteral("Oid=%1|&|Birthday=0.000000|&|FileAs=张伟伟|&|ReCreate=0|&|").arg(id)),
              id);
    contact = only(&PoomLogic::PcSuiteGetContact);
    EXPECT_EQ(contact.text("Birthday"), QStringLiteral("31121.000000"));
    EXPECT_EQ(contact.text("Anniversary"), QStringLiteral("949998.000000"));
    EXPECT_EQ(contact.text("FileAs"), QStringLiteral("张伟伟"));
    // Unlike the two dates, a text field left out of an edit is cleared: CompanyName was 华东 and is
    // empty now. An edit must therefore send the texts it wants to keep.
    EXPECT_EQ(contact.text("CompanyName"), QString());
}

TEST_F(DeviceLibraryTest, EditOfAGoneItemRecreatesOnlyWhenAsked)
{
    // The first task stays for the in-place update at the end. The second is removed through the
    // store, so its id was given out but has no item behind it.
    const qint32 first = write(&PoomLogic::PcSuiteAddTask, "subject=甲|&|ReCreate=0|&|");
    const qint32 second = write(&PoomLogic::PcSuiteAddTask, "subject=乙|&|ReCreate=0|&|");
    // Ids rise with each add, which lets the loop below spot a reused id by comparing with the
    // highest one so far.
    ASSERT_GT(second, first);
    ASSERT_TRUE(store.remove(second));

    struct Case
    {
        const char *name;
        QString record;
        // False means the edit gives NoReply, which write() turns into 0.
        bool answered;
    };
    // Re-creation does not hang on the exact text 1, as 01 asks for it too. A record without an id
    // is treated like one whose item is gone.
    const Case cases[] = {
        {"gone, no re-create", QStringLiteral("Oid=%1|&|subject=丙|&|ReCreate=0|&|").arg(second), false},
        {"gone, re-create 1", QStringLiteral("Oid=%1|&|subject=丙|&|ReCreate=1|&|").arg(second), true},
        {"gone, re-create 01", QStringLiteral("Oid=%1|&|subject=丁|&|ReCreate=01|&|").arg(second), true},
        {"no id at all, no re-create", QStringLiteral("subject=戊|&|ReCreate=0|&|"), false},
    };
    // Starts at the removed id, so an item that took that id back would fail. If the first two ids
    // were 1 and 2, 丙 must get more than 2 and 丁 more than 丙.
    qint32 last = second;
    for (const Case &c : cases) {
        const qint32 id = write(&PoomLogic::PcSuiteEditTask, c.record);
        if (!c.answered) {
            EXPECT_EQ(id, 0) << c.name;
            continue;
        }
        // A new item, never with an id given out before.
        EXPECT_GT(id, last) << c.name;
        last = id;
    }
    // An item that still exists is updated in place, re-create or not.
    EXPECT_EQ(write(&PoomLogic::PcSuiteEditTask, QStringLiteral("Oid=%1|&|subject=己|&|ReCreate=1|&|").arg(first)),
              first);
    const auto tasks = DeviceRecordText::readReply(reply(&PoomLogic::PcSuiteGetTask), "Oid");
    ASSERT_TRUE(tasks);
    // Two adds, one removal and two re-creations: 2 - 1 + 2 = 3. The list is in id order, so the
    // edited first task leads, and the refused edits left nothing.
    ASSERT_EQ(tasks->size(), 3);
    EXPECT_EQ(tasks->at(0).text("subject"), QStringLiteral("己"));
    EXPECT_EQ(tasks->at(1).text("subject"), QStringLiteral("丙"));
    EXPECT_EQ(tasks->at(2).text("subject"), QStringLiteral("丁"));
}

TEST_F(DeviceLibraryTest, TasksFromTheDesktopCarryNoReminder)
{
    const qint32 id = write(&PoomLogic::PcSuiteAddTask,
                            "subject=报告|&|category=工作|&|startdate=46000.000000|&|duedate=0|&|"
                            "datecompleted=46001.000000|&|complete=-1|&|body=内容|&|ReCreate=0|&|");
    ASSERT_GT(id, 0);
    // Looks into the store itself, since the input has no reminderset field and the 0 must come
    // from the add.
    const auto stored = store.find(DeviceStore::Kind::Task, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("reminderset"), QStringLiteral("0"));
    const DeviceRecord task = only(&PoomLogic::PcSuiteGetTask);
    EXPECT_EQ(task.text("startdate"), QStringLiteral("46000.000000"));
    // duedate=0 went in; 949998.000000 is how a reply says "no date".
    EXPECT_EQ(task.text("duedate"), QStringLiteral("949998.000000"));
    // The completion date sent, 46001, is not reported back, although complete=-1 is.
    EXPECT_EQ(task.text("datecompleted"), QStringLiteral("949998.000000"));
    EXPECT_EQ(task.text("complete"), QStringLiteral("-1"));
    EXPECT_EQ(task.segments().size(), 8);
}

TEST_F(DeviceLibraryTest, CalendarItemsNeverReportADuration)
{
    // The times are days with a fraction: 0.437500 - 0.375000 = 0.0625 of a day, or 90 minutes, so
    // the duration sent agrees with start and end and is still not reported.
    ASSERT_GT(write(&PoomLogic::PcSuiteAddAppointment,
                    "subject=例会|&|location=三楼|&|start=46000.375000|&|duration=90|&|end=46000.437500|&|"
                    "alldayevent=0|&|ReCreate=0|&|"),
              0);
    const DeviceRecord item = only(&PoomLogic::PcSuiteGetAppointment);
    EXPECT_EQ(item.text("location"), QStringLiteral("三楼"));
    // The field must be present and empty; the empty text below would not prove by itself that the
    // key is there.
    EXPECT_TRUE(item.has("duration"));
    EXPECT_EQ(item.text("duration"), QString());
    EXPECT_EQ(item.text("alldayevent"), QStringLiteral("0"));
    EXPECT_EQ(item.segments().size(), 9);
}

// Empty slots are passed over and the book is read to the end of its range.
TEST_F(DeviceLibraryTest, SimBookSkipsEmptySlots)
{
    // Of slots 1 to 5, slot 3 is never set and is skipped. Slot 5 has a number but no name and
    // still counts as an entry, which makes four.
    ASSERT_TRUE(store.setSimRange(1, 5));
    store.setSimEntry({1, "王芳", "139"});
    store.setSimEntry({2, "陈强", "137"});
    store.setSimEntry({4, "赵敏", "136"});
    store.setSimEntry({5, "", "135"});
    // A SIM record starts with simname, so the key has to be written even when the name is empty,
    // or slot 5 would not be found.
    const auto entries = DeviceRecordText::readReply(reply(&PoomLogic::PcSuiteGetSimContact), "simname");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 4);
    // Index 2 is slot 4, as the empty slot 3 leaves no gap in the list.
    EXPECT_EQ(entries->at(2).text("simname"), QStringLiteral("赵敏"));
    EXPECT_EQ(entries->at(3).text("simnum"), QStringLiteral("135"));
}

TEST_F(DeviceLibraryTest, TheServiceAnswersOnlyWithTheLibraryOnTheDevice)
{
    DeviceService service(folder);
    const DeviceCall get{"PcSuiteGetContact", {}};
    // The service looks for the library among the device's files before it runs an export, so the
    // same call gives NoLibrary here and Replied once the file is there.
    EXPECT_EQ(service.handle(get).status, DeviceCallStatus::NoLibrary);
    ASSERT_TRUE(service.files().makeFolder("\\Windows\\"));
    // The file holds plain text and the call is still answered: its presence counts, not its
    // content. WINDOWS names the folder made as Windows one line above.
    ASSERT_TRUE(service.files().write("\\WINDOWS\\libQuorrin.so", "not code"));
    EXPECT_EQ(service.handle(get).status, DeviceCallStatus::Replied);
    // With the library in place, a name it does not export fails the call instead of reporting
    // NoLibrary.
    EXPECT_EQ(service.handle({"PcSuiteFormatDevice", {}}).status, DeviceCallStatus::Failed);

    // Offline, the device can still be enumerated but exports have no link. With NoDevice even the
    // enumeration gets none.
    service.setPresence(DeviceService::Presence::Offline);
    EXPECT_EQ(service.handle({DeviceCallFrame::kEnumerate, {}}).status, DeviceCallStatus::Replied);
    EXPECT_EQ(service.handle(get).status, DeviceCallStatus::NoLink);
    service.setPresence(DeviceService::Presence::NoDevice);
    EXPECT_EQ(service.handle({DeviceCallFrame::kEnumerate, {}}).status, DeviceCallStatus::NoLink);
}

TEST_F(DeviceLibraryTest, DevicePathsAreCaseFoldedAndConfined)
{
    // Either slash works, and letter case does not matter: the file written as Data.TXT is found
    // as data.txt and read as DATA.txt.
    DeviceFiles files(folder);
    ASSERT_TRUE(files.makeFolder("\\windows"));
    EXPECT_EQ(files.kind("/WINDOWS/"), DeviceFiles::Kind::Folder);
    EXPECT_TRUE(files.write("\\Windows\\Data.TXT", "abc"));
    EXPECT_EQ(files.kind("\\windows\\data.txt"), DeviceFiles::Kind::File);
    EXPECT_EQ(files.read("/windows/DATA.txt"), QByteArray("abc"));

    // All three climb above the device's root. In the second, the first ".." leads from windows to
    // the root and the next one leaves it. hostPath answers with an empty string and the write is
    // refused.
    const char *outside[] = {"\\..\\DeviceStore.db", "\\windows\\..\\..\\x", "/windows/../../../etc/passwd"};
    for (const char *path : outside) {
        EXPECT_EQ(files.hostPath(path), QString()) << path;
        EXPECT_FALSE(files.write(path, "x")) << path;
    }
    // A link inside the tree that points out of it leads nowhere.
    ASSERT_TRUE(QFile::link(currentTestHome(), files.root() + "/windows/out"));
    // This path has no "..", so a check of its text alone would pass it; the link on the host has
    // to be taken into account. The next line looks in the link's target, where a refused write
    // must leave nothing.
    EXPECT_FALSE(files.write("\\windows\\out\\escaped.txt", "x"));
    EXPECT_FALSE(QFile::exists(currentTestHome() + "/escaped.txt"));
    // No folder to put it in.
    EXPECT_FALSE(files.write("\\missing\\a.txt", "x"));
}

// "No date" clears a date: the store keeps none, and reports its own "no date".
TEST_F(DeviceLibraryTest, NoDateIsKeptAsNone)
{
    const qint32 id = write(&PoomLogic::PcSuiteAddAppointment,
                            "subject=会|&|start=46000.500000|&|end=46000.750000|&|alldayevent=0|&|ReCreate=0|&|");
    ASSERT_GT(id, 0);
    // The item had a real end before, so the edit has something to clear.
    EXPECT_EQ(write(&PoomLogic::PcSuiteEditAppointment,
                    QStringLiteral("Oid=%1|&|subject=会|&|start=46000.500000|&|end=949998.000000|&|ReCreate=0|&|")
                        .arg(id)),
              id);
    const auto stored = store.find(DeviceStore::Kind::Calendar, id);
    ASSERT_TRUE(stored);
    // The store holds an empty end, not 949998; the reply puts that number in again.
    EXPECT_EQ(stored->value("end"), QString());
    const DeviceRecord item = only(&PoomLogic::PcSuiteGetAppointment);
    EXPECT_EQ(item.text("start"), QStringLiteral("46000.500000"));
    EXPECT_EQ(item.text("end"), QStringLiteral("949998.000000"));
}

// A record with more fields than any record has is refused whole: nothing is
// added, and a record at the limit still goes in.
TEST_F(DeviceLibraryTest, ARecordWithTooManyFieldsAddsNothing)
{
    // Builds a record of exactly `fields` segments. subject is the first, so the loop starts at 1:
    // recordWith(3) gives subject, x1 and x2.
    const auto recordWith = [](qsizetype fields) {
        DeviceRecord record;
        record.append("subject", "开会");
        for (qsizetype i = 1; i < fields; ++i)
            record.append(QStringLiteral("x%1").arg(i), "1");
        return DeviceRecordText::toBytes(DeviceRecordText::writeRecord(record));
    };
    struct Case
    {
        const char *shape;
        QByteArray input;
        DeviceCallStatus status;
        // Adds up over the cases, because they share one store.
        int tasksAfter;
    };
    // Only real fields count towards the limit: the second record has 300,000 empty segments but
    // one field, and goes in.
    const Case cases[] = {
        {"one field too many", recordWith(DeviceRecordText::kMaxFieldsPerRecord + 1), DeviceCallStatus::NoReply, 0},
        {"300,000 separators", DeviceRecordText::toBytes("subject=a|&|" + QStringLiteral("|&|").repeated(300000)),
         DeviceCallStatus::Replied, 1},
        {"at the limit", recordWith(DeviceRecordText::kMaxFieldsPerRecord), DeviceCallStatus::Replied, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        // Calls the export directly, since write() would fold the status into an id.
        EXPECT_EQ(PoomLogic::PcSuiteAddTask(folder, c.input).status, c.status);
        const auto tasks = DeviceRecordText::readReply(reply(&PoomLogic::PcSuiteGetTask), "Oid");
        ASSERT_TRUE(tasks);
        EXPECT_EQ(tasks->size(), c.tasksAfter);
    }
}

// Peers that send too much between them, stop in the middle of a frame,
// send a frame that cannot be one or come in too many are dropped; the
// device answers the next peer and writes nothing from an unfinished frame.
TEST_F(DeviceLibraryTest, TheServerHoldsLittleForPeersThatSendTooMuchOrStall)
{
    DeviceService service(folder);
    ASSERT_TRUE(service.files().makeFolder("\\windows\\"));
    // Small limits make each case quick to reach. heldBytes is a total over all peers, not an
    // allowance for each.
    DeviceServer::Limits limits;
    limits.heldBytes = 4000;
    limits.stallMs = 1000;
    limits.peers = 3;
    DeviceServer server(service, QStringLiteral("QuorrinDeviceLimits"), limits);
    ASSERT_TRUE(server.listen()) << qPrintable(server.error());

    // The caller owns the socket, and letting go of it closes the connection.
    const auto connectPeer = [] {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(DeviceCallFrame::serverPath(QStringLiteral("QuorrinDeviceLimits")));
        EXPECT_TRUE(socket->waitForConnected(5000));
        return socket;
    };
    // A frame that writes a file on the device, cut after `sent` bytes.
    const auto writeFrame = [](const char *name, qsizetype size, qsizetype sent) {
        // The whole frame is encoded before the cut, so its length prefix still announces the full
        // size and the server has to wait for the rest. Acting on the cut frame would leave a
        // file, which the end of the test looks for.
        const QByteArray frame = DeviceCallFrame::encodeCall(
            {DeviceCallFrame::kWriteFile, DeviceCallFrame::writeFileInput(name, QByteArray(size, 'x'))});
        return frame.left(sent);
    };
    // Five seconds leave room for the one-second stall limit to run out.
    const auto dropped = [](QLocalSocket &socket) {
        return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000);
    };
    // Two calls in one write: each gets its reply, in turn.
    const auto answers = [&] {
        const std::unique_ptr<QLocalSocket> socket = connectPeer();
        const QByteArray call = DeviceCallFrame::encodeCall({DeviceCallFrame::kEnumerate, {}});
        socket->write(call + call);
        QByteArray buffer;
        int replied = 0;
        const bool answered = QTest::qWaitFor(
            [&] {
                // Replies may come in pieces, so the buffer grows from poll to poll and takeReply
                // takes each finished frame out of it.
                buffer += socket->readAll();
                DeviceReply reply;
                while (DeviceCallFrame::takeReply(buffer, reply) == DeviceCallFrame::Take::Done)
                    replied += reply.status == DeviceCallStatus::Replied ? 1 : 0;
                return replied == 2;
            },
            5000);
        return answered;
    };

    struct Case
    {
        const char *shape;
        QList<QByteArray> sends; // one peer each, in this order
        // True: the peer must go within the wait. False: it must still be connected when it is
        // checked.
        QList<bool> droppedPeers;
    };
    // The length prefix is four bytes, high byte first. One above kMaxBody rules the frame out by
    // its prefix alone.
    QByteArray tooLong(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(DeviceCallFrame::kMaxBody + 1), tooLong.data());
    // With 4000 bytes allowed, 4500 from one peer are too many. Of two peers with 2500 each, the
    // first fits and the second brings the total to 5000, so the second goes. Four peers with 50
    // bytes hold only 200, but the fourth is one more than the three allowed.
    const Case cases[] = {
        {"one unfinished frame over the total", {writeFrame("\\windows\\a.txt", 9000, 4500)}, {true}},
        {"two unfinished frames over the total together",
         {writeFrame("\\windows\\b.txt", 3000, 2500), writeFrame("\\windows\\c.txt", 3000, 2500)},
         {false, true}},
        {"a frame longer than any may be", {tooLong + QByteArray(100, 'x')}, {true}},
        {"a peer that stops in the middle of a frame", {writeFrame("\\windows\\d.txt", 100, 50)}, {true}},
        {"more peers than are served at once",
         QList<QByteArray>(4, writeFrame("\\windows\\e.txt", 100, 50)),
         {false, false, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shape);
        // A peer left from the case before would count against this case's limits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.peerCount() == 0; }, 5000));
        std::vector<std::unique_ptr<QLocalSocket>> peers;
        for (qsizetype i = 0; i < c.sends.size(); ++i) {
            peers.push_back(connectPeer());
            peers.back()->write(c.sends.at(i));
            peers.back()->flush();
            // Each peer's bytes are in, or the peer is gone, before the next
            // one sends.
            const qint64 before = server.heldBytes();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return server.heldBytes() > before || peers.back()->state() != QLocalSocket::ConnectedState; },
                5000));
        }
        // Kept peers stand before dropped ones in the lists, and that order matters: waiting for a
        // drop can outlast the one-second stall limit, after which a kept peer would be gone too.
        for (qsizetype i = 0; i < c.sends.size(); ++i) {
            if (c.droppedPeers.at(i))
                EXPECT_TRUE(dropped(*peers[i])) << "peer " << i;
            else
                EXPECT_EQ(peers[i]->state(), QLocalSocket::ConnectedState) << "peer " << i;
        }
        EXPECT_LE(server.heldBytes(), limits.heldBytes);
        // A peer kept for its unfinished frame is dropped in the end too,
        // nothing it held is left, and the device answers the next peer.
        for (const auto &peer : peers)
            EXPECT_TRUE(dropped(*peer));
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.heldBytes() == 0 && server.peerCount() == 0; }, 5000));
        EXPECT_TRUE(answers());
    }
    const QString windows = service.files().hostPath("\\windows\\");
    // QDir takes an empty path as the current directory, so the check below would look in the
    // wrong place.
    ASSERT_FALSE(windows.isEmpty());
    const QStringList written = QDir(windows).entryList(QDir::Files);
    EXPECT_TRUE(written.isEmpty()) << qPrintable(written.join(", "));
}
