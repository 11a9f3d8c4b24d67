#include "Messages.h"
#include "SuiteEvent.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

namespace {

class Receiver : public QObject
{
public:
    QList<int> messages;
    QVariant lastW, lastL;

protected:
    bool event(QEvent *e) override
    {
        const int msg = SuiteEvent::messageOf(e);
        if (msg < 0)
            return QObject::event(e);
        auto *se = static_cast<SuiteEvent *>(e);
        messages << msg;
        lastW = se->wParam();
        lastL = se->lParam();
        return true;
    }
};

} // namespace

TEST(SuiteEvent, PostedMessagesArriveInOrderFromTheEventLoop)
{
    Receiver r;
    SuiteEvent::post(&r, WM_CHILD_CREATED);
    SuiteEvent::post(&r, WM_RELOAD_REMINDERS, 1, QStringLiteral("路径"));
    EXPECT_TRUE(r.messages.isEmpty());
    QCoreApplication::sendPostedEvents(&r);
    EXPECT_EQ(r.messages, (QList<int>{WM_CHILD_CREATED, WM_RELOAD_REMINDERS}));
    EXPECT_EQ(r.lastL.toString(), QStringLiteral("路径"));
}

TEST(SuiteEvent, SentMessageIsHandledAtOnce)
{
    Receiver r;
    EXPECT_TRUE(SuiteEvent::send(&r, WM_ATTACH_CLOSED, QStringLiteral("{id}"), QStringLiteral("/tmp/a")));
    EXPECT_EQ(r.messages, QList<int>{WM_ATTACH_CLOSED});
    EXPECT_EQ(SuiteEvent::typeFor(WM_ATTACH_CLOSED), QEvent::Type(QEvent::User + 5024));
}
