/*
 * Tests the desktop's calls to the device at three levels. The fixture tests run the desktop
 * classes against a device service in the same process, whose presence they switch to imitate a
 * lost device. The next test starts the real device program and talks to it through a local
 * socket, and the last one uses a bare socket server that never answers. All files lie below the
 * test home, and the socket names carry a fresh UUID so that runs do not meet.
 */
#include "DeviceRecordText.h"
#include "DeviceStore.h"
#include "InProcessDeviceLink.h"
#include "SocketDeviceLink.h"
#include "TestHome.h"
#include "WMFileSync.h"
#include "WMOutLookContact.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The assertion leaves only this helper, not the test that called it; the test goes on with the
// failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DesktopBridgeTest : public ::testing::Test
{
protected:
    // Prepares a device that can answer: a store in its folder, and the library file in the
    // windows folder, without which the calls below fail. Its content does not matter to these
    // tests, only that it is there.
    void SetUp() override
    {
        folder = QDir(currentTestHome()).filePath(QStringLiteral("device"));
        DeviceStore store;
        ASSERT_TRUE(store.open(folder, true));
        ASSERT_TRUE(link.service().files().makeFolder("\\windows\\"));
        ASSERT_TRUE(link.service().files().write("\\windows\\libQuorrin.so", "library"));
    }

    // Must stay declared before link, since members are initialised in order of declaration and
    // link takes folder in its initialiser.
    QString folder = QDir(currentTestHome()).filePath(QStringLiteral("device"));
    InProcessDeviceLink link{folder};
};

} // namespace

TEST_F(DesktopBridgeTest, ResultsSayWhatHappened)
{
    WMOutLookContact device(link);
    DeviceTextResult got = device.GetContact();
    EXPECT_EQ(got.status, DeviceTextResult::Status::Ok);
    // Having no contacts is a successful read with a count of 0. The text arrives without the end
    // mark.
    EXPECT_EQ(got.text, QStringLiteral("Num=0|&|"));

    const DeviceWriteResult added = device.AddTask("subject=报告|&|ReCreate=0|&|");
    EXPECT_EQ(added.status, DeviceWriteResult::Status::Stored);
    EXPECT_GT(added.id, 0);
    const DeviceWriteResult edited =
        device.EditTask(QStringLiteral("Oid=%1|&|subject=报告二|&|ReCreate=0|&|").arg(added.id));
    EXPECT_EQ(edited.status, DeviceWriteResult::Status::Stored);
    EXPECT_EQ(edited.id, added.id);
    // This test never stored a task with Oid 999. The device answers, so the result is NotStored
    // and not NoLink, and the id stays 0.
    const DeviceWriteResult gone = device.EditTask("Oid=999|&|subject=x|&|ReCreate=0|&|");
    EXPECT_EQ(gone.status, DeviceWriteResult::Status::NotStored);
    EXPECT_EQ(gone.id, 0);

    // Without the library on the device nothing is stored and nothing read.
    QFile::remove(link.service().files().hostPath("\\windows\\libquorrin.so"));
    EXPECT_EQ(device.AddContact("FileAs=张伟|&|ReCreate=0|&|").status, DeviceWriteResult::Status::NotStored);
    EXPECT_EQ(device.GetAppointment().status, DeviceTextResult::Status::Failed);

    // The library is still missing at this point, so these checks also show that an absent device
    // is reported ahead of an absent library.
    link.service().setPresence(DeviceService::Presence::NoDevice);
    EXPECT_EQ(device.AddContact("FileAs=张伟|&|ReCreate=0|&|").status, DeviceWriteResult::Status::NoLink);
    EXPECT_EQ(device.GetTask().status, DeviceTextResult::Status::NoLink);
}

TEST_F(DesktopBridgeTest, LinkTestIsTrueOnlyWhenADeviceAnswered)
{
    WMFileSync files(link);
    EXPECT_TRUE(files.CheckConnect());
    link.service().setPresence(DeviceService::Presence::NoDevice);
    EXPECT_FALSE(files.CheckConnect());
    // Nothing listens under a name made from a new UUID, so this covers a missing server, where
    // the check above covers a service without a device.
    SocketDeviceLink nobody(QUuid::createUuid().toString(QUuid::Id128), 2000);
    EXPECT_FALSE(WMFileSync(nobody).CheckConnect());
}

TEST_F(DesktopBridgeTest, CopyToTheDevice)
{
    WMFileSync files(link);
    const QString source = QDir(currentTestHome()).filePath("Quorrin.dll");
    writeFile(source, QByteArray(10000, 'q'));
    const QString empty = QDir(currentTestHome()).filePath("empty.bin");
    writeFile(empty, QByteArray());
    DeviceFiles &device = link.service().files();

    // A folder gets the file name appended.
    EXPECT_TRUE(files.CopyFileToPhone(source, "\\windows\\"));
    EXPECT_EQ(device.read("\\windows\\quorrin.dll").size(), 10000);
    // A folder is recognised without its final backslash and in other capitals. Only the success
    // of the copy is checked.
    EXPECT_TRUE(files.CopyFileToPhone(source, "\\Windows"));
    // A path that does not exist is the file written.
    EXPECT_TRUE(files.CopyFileToPhone(source, "\\windows\\lib.bin"));
    EXPECT_EQ(device.kind("\\windows\\lib.bin"), DeviceFiles::Kind::File);
    // An existing file is replaced, not extended by a name.
    EXPECT_TRUE(files.CopyFileToPhone(empty, "\\windows\\lib.bin"));
    EXPECT_EQ(device.kind("\\windows\\lib.bin"), DeviceFiles::Kind::File);
    // The 10000 bytes copied before must be gone. Together with the kind check this shows that the
    // file was emptied and not deleted.
    EXPECT_EQ(device.read("\\windows\\lib.bin"), QByteArray());
    EXPECT_EQ(device.kind("\\windows\\lib.bin\\empty.bin"), DeviceFiles::Kind::None);
    EXPECT_TRUE(files.IsFileExists("\\WINDOWS\\LIB.BIN"));

    // No source, a source folder, no device: nothing is written.
    EXPECT_FALSE(files.CopyFileToPhone(source + ".missing", "\\windows\\missing.dll"));
    EXPECT_FALSE(files.IsFileExists("\\windows\\missing.dll"));
    EXPECT_FALSE(files.CopyFileToPhone(currentTestHome(), "\\windows\\"));
    // Taken after the refused copies and compared once the device is back, so it covers just the
    // copy made while offline. QDir also counts "." and "..", which cancels out in the comparison.
    const int before = QDir(device.hostPath("\\windows")).count();
    link.service().setPresence(DeviceService::Presence::Offline);
    EXPECT_FALSE(files.CopyFileToPhone(source, "\\windows\\other.dll"));
    // The folder exists, but without an answer from the device it is reported as absent.
    EXPECT_FALSE(files.IsFileExists("\\windows\\"));
    link.service().setPresence(DeviceService::Presence::Connected);
    EXPECT_EQ(QDir(device.hostPath("\\windows")).count(), before);
}

// The device program serves its folder over the user's local socket.
TEST(DeviceProgram, ServesTheDesktopOverTheLocalSocket)
{
    const QString folder = QDir(currentTestHome()).filePath("phone");
    QProcess seed;
    // This first run fills the folder and exits. The serving run below is a separate process, so
    // the contacts it returns have to come from the folder.
    seed.start(QStringLiteral(QUORRIN_DEVICE_PROGRAM), {"--folder", folder, "--seed"});
    ASSERT_TRUE(seed.waitForFinished(30000));
    ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().constData();

    const QString server = QStringLiteral("LumaroTestDevice-") + QUuid::createUuid().toString(QUuid::Id128);
    QProcess device;
    device.start(QStringLiteral(QUORRIN_DEVICE_PROGRAM), {"--folder", folder, "--server", server});
    ASSERT_TRUE(device.waitForStarted());
    // The program's first output is taken as the sign that it is ready. Connecting right after the
    // process has started could come before the server listens.
    ASSERT_TRUE(device.waitForReadyRead(30000)) << device.readAllStandardError().constData();

    SocketDeviceLink link(server);
    WMFileSync files(link);
    EXPECT_TRUE(files.CheckConnect());
    WMOutLookContact contacts(link);
    // The library is not on the device yet.
    EXPECT_EQ(contacts.GetContact().status, DeviceTextResult::Status::Failed);
    const QString library = QDir(currentTestHome()).filePath("libQuorrin.so");
    writeFile(library, "library");
    EXPECT_TRUE(files.CopyFileToPhone(library, "\\windows\\"));

    const DeviceTextResult got = contacts.GetContact();
    ASSERT_EQ(got.status, DeviceTextResult::Status::Ok);
    const auto records = DeviceRecordText::readReply(got.text, "Oid");
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ(records->at(0).text("FileAs"), QStringLiteral("张伟"));
    // The separator inside Body is left unescaped. As readSegments() reads this text, Body is "a",
    // the piece "b" is skipped for want of "=", and ReCreate still reads "0".
    const DeviceWriteResult added = contacts.AddContact("FileAs=王五|&|Body=a|&|b|&|ReCreate=0|&|");
    EXPECT_EQ(added.status, DeviceWriteResult::Status::Stored);

    device.terminate();
    // The process must be gone before the next calls, or they might still reach it.
    ASSERT_TRUE(device.waitForFinished(30000));
    EXPECT_FALSE(files.CheckConnect());
    EXPECT_EQ(contacts.GetTask().status, DeviceTextResult::Status::NoLink);

    QProcess dump;
    // A new process reads the folder after the server has ended, so finding the added contact
    // shows that it was stored on disk.
    dump.start(QStringLiteral(QUORRIN_DEVICE_PROGRAM), {"--folder", folder, "--dump"});
    ASSERT_TRUE(dump.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(dump.readAllStandardOutput()).contains(QStringLiteral("FileAs=王五")));
}

// A device that takes the call and never answers holds its caller only until
// the link is aborted from another thread.
TEST(SocketDeviceLink, AnAbortEndsACallThatIsNeverAnswered)
{
    const QString server = QStringLiteral("LumaroTestSilent-") + QUuid::createUuid().toString(QUuid::Id128);
    QLocalServer silent;
    // Access options take effect only when set before listen().
    silent.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(silent.listen(DeviceCallFrame::serverPath(server)));
    SocketDeviceLink link(server);
    // Starts as Replied with some output, since a default DeviceReply is already NoLink and the
    // check at the end would then pass without call() having returned anything.
    DeviceReply reply{DeviceCallStatus::Replied, "x"};
    // The thread writes reply through the reference, so this thread must not read it before
    // join().
    std::thread caller([&] { reply = link.call({QStringLiteral("PcSuiteGetContact"), {}}); });
    // The call is in: the device has it and says nothing.
    ASSERT_TRUE(silent.waitForNewConnection(30000));
    QLocalSocket *taken = silent.nextPendingConnection();
    ASSERT_TRUE(taken);
    // Bytes may already have arrived before the first wait, so their count is checked first. A
    // timeout or a closed connection makes waitForReadyRead() false and ends the loop.
    while (taken->bytesAvailable() == 0 && taken->waitForReadyRead(30000)) {
    }
    EXPECT_GT(taken->bytesAvailable(), 0);
    // Called while the other thread is blocked in call(). If it did not end that call, join()
    // below would keep waiting.
    link.abort();
    caller.join();
    EXPECT_EQ(reply.status, DeviceCallStatus::NoLink);
    // Every later call gives up at once.
    EXPECT_EQ(link.call({QStringLiteral("PcSuiteGetTask"), {}}).status, DeviceCallStatus::NoLink);
}
