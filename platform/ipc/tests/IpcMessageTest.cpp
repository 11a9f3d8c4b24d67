/*
 * Lets IpcEndpoint and IpcClient talk to each other inside one process. The endpoint is served by
 * the test thread's event loop, so a send that waits for an answer goes through runBeside() on a
 * second thread, while posts are made directly and served afterwards by serveUntil(). Both helpers
 * stop serving after 20 seconds.
 */
#include "IpcClient.h"
#include "IpcEndpoint.h"
#include "RuntimeFolderTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const QString kClass = QStringLiteral("TFmOperatotMain");

class IpcMessageTest : public RuntimeFolderTest
{
protected:
    // Runs a blocking call on a thread of its own while this thread's event
    // loop serves the endpoint, as two programs would.
    template <class Call>
    static bool runBeside(Call call)
    {
        // Polled here while the sender thread writes it. ok needs no atomic, as it is read only
        // after join().
        std::atomic<bool> done = false;
        bool ok = false;
        std::thread sender([&] {
            ok = call();
            done = true;
        });
        const QDeadlineTimer deadline(20000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Joined even after the deadline: destroying a joinable std::thread ends the program, and
        // the thread still uses the locals of this call.
        sender.join();
        return ok;
    }

    // Returns nothing on a timeout; the expectation that follows in the test shows whether the
    // condition was met.
    static void serveUntil(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(20000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

} // namespace

TEST_F(IpcMessageTest, SendWaitsForTheHandlersAnswer)
{
    IpcEndpoint endpoint(kClass);
    QList<IpcMessage> received;
    endpoint.setHandler([&](const IpcMessage &m) {
        received << m;
        return m.wParam + m.lParam;
    });
    ASSERT_TRUE(endpoint.listen()) << endpoint.error().toStdString();

    qint64 result = 0;
    EXPECT_TRUE(runBeside([&] { return IpcClient::send(kClass, {2116, 40, -2}, &result); }));
    // The handler's sum, 40 + (-2), carried back to the sender.
    EXPECT_EQ(result, 38);
    EXPECT_EQ(received, (QList<IpcMessage>{{2116, 40, -2}}));
}

TEST_F(IpcMessageTest, PostReturnsAtOnceAndMessagesArriveInOrder)
{
    IpcEndpoint endpoint(kClass);
    QList<qint32> received;
    endpoint.setHandler([&](const IpcMessage &m) {
        received << m.message;
        return 0;
    });
    ASSERT_TRUE(endpoint.listen());

    // Nobody serves the endpoint while the posts go out: they must not wait.
    EXPECT_TRUE(IpcClient::post(kClass, {2115, 0, 0}));
    EXPECT_TRUE(IpcClient::post(kClass, {2116, 0, 0}));
    // Waits for the count alone, so a wrong order fails the comparison below instead of running
    // into the deadline.
    serveUntil([&] { return received.size() == 2; });
    EXPECT_EQ(received, (QList<qint32>{2115, 2116}));
}

TEST_F(IpcMessageTest, APeerOfAnotherUserIsDroppedUnread)
{
    IpcEndpoint endpoint(kClass);
    bool handled = false;
    endpoint.setHandler([&](const IpcMessage &) {
        handled = true;
        return 1;
    });
    endpoint.setPeerCheck([](qintptr) { return false; });
    // In place before listen(), so no refusal can come too early to be counted.
    QSignalSpy refused(&endpoint, &IpcEndpoint::peerRefused);
    ASSERT_TRUE(endpoint.listen());

    EXPECT_FALSE(runBeside([&] { return IpcClient::send(kClass, {2116, 0, 0}, nullptr, 5000); }));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(handled);
}

TEST_F(IpcMessageTest, NobodyListeningFailsAndOneListenerPerClass)
{
    EXPECT_FALSE(IpcClient::isListening(kClass));
    EXPECT_FALSE(IpcClient::send(kClass, {2116, 0, 0}, nullptr, 1000));
    EXPECT_FALSE(IpcClient::post(kClass, {2116, 0, 0}, 1000));

    // A socket file left by a program that died does not keep a new one out.
    QFile stale(IpcEndpoint::serverPath(kClass));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    // first stays alive while second tries: the leftover plain file gives way, a live listener
    // does not.
    IpcEndpoint first(kClass);
    ASSERT_TRUE(first.listen()) << first.error().toStdString();
    IpcEndpoint second(kClass);
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(IpcClient::isListening(kClass));
}
