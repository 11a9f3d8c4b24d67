/*
 * Opens, reopens, hides and closes a small view against a recording host and compares the host's
 * call list with the expected sequence. The view's own overrides write into the same list, so
 * their place among the host's notifications is checked too. Where order matters, the list is
 * compared after posted events have been delivered to the view.
 */
#include "RecordingViewHost.h"
#include "TFmMDIChildBase.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The host is borrowed and must outlive the view; each test therefore declares it before the
// pointer to the view.
class TestView : public TFmMDIChildBase
{
    Q_OBJECT
public:
    explicit TestView(RecordingViewHost *host)
        : m_host(host)
    {
        setWindowTitle(QStringLiteral("待办事项"));
    }

protected:
    void FormCreate() override { m_host->calls << QStringLiteral("own create"); }
    void LoadView() override
    {
        m_host->calls << QStringLiteral("load");
        // This count is the source of "count 3" in the list and of the 3 in the status text.
        SendRecordCount(3);
    }

private:
    RecordingViewHost *m_host;
};

} // namespace

TEST(ViewProtocol, OpeningAViewAnnouncesItInTheWrittenOrder)
{
    RecordingViewHost host;
    QPointer<TestView> view;
    TFmMDIChildBase::Open(view, &host);
    QCoreApplication::sendPostedEvents(view);

    EXPECT_EQ(host.calls, (QStringList{"created 待办事项", "own create", "activated 待办事项", "shown 待办事项", "load",
                                       "count 3"}));
    EXPECT_EQ(host.activeView(), view.data());
    EXPECT_EQ(host.caption, QStringLiteral("Lumaro时间管理-待办事项"));
    EXPECT_EQ(host.statusText, QStringLiteral("记录数：3   "));
    EXPECT_EQ(view->ShownCaption(), QStringLiteral("待办事项"));
    delete view;
}

TEST(ViewProtocol, ReopeningAVisibleViewOnlySaysShownAHiddenOneIsActivatedFirst)
{
    RecordingViewHost host;
    QPointer<TestView> view;
    TFmMDIChildBase::Open(view, &host);
    QCoreApplication::sendPostedEvents(view);
    host.calls.clear();

    TFmMDIChildBase::Open(view, &host);
    EXPECT_EQ(host.calls, QStringList{"shown 待办事项"});

    host.calls.clear();
    view->hide();
    // Changing the title while hidden shows that reopening reads the current caption and does not
    // reuse the one announced at creation.
    view->setWindowTitle(QStringLiteral("工作任务"));
    TFmMDIChildBase::Open(view, &host);
    QCoreApplication::sendPostedEvents(view);
    EXPECT_EQ(host.calls, (QStringList{"activated 工作任务", "shown 工作任务"}));
    delete view;
}

TEST(ViewProtocol, EscapeKeepsTheViewAndClosingDestroysIt)
{
    RecordingViewHost host;
    QPointer<TestView> view;
    TFmMDIChildBase::Open(view, &host);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(view->isVisible());

    view->close();
    // Deferred deletes are not carried out by a plain processing of events outside an event loop,
    // so the type is named here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
}

#include "ViewProtocolTest.moc"
