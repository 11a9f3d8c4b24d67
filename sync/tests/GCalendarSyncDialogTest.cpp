/*
 * Runs the two sync dialogs against the base fixture's local calendar service and checks what a
 * user sees: bars, status line, buttons and message boxes. The account is stored first and reaches
 * the dialogs through a static settings pointer; box texts collect in a scripted message service.
 * For the slow-service tests, follow() hooks the run's HTTP session and starts a ticker, so that
 * requests, ticks and a click on 取消 land in one list that shows their order. It has to be called
 * before btnOk starts the run.
 */
#include "GCalendarSyncFixture.h"
#include "LumaroApplication.h"
#include "MemorySecretStore.h"
#include "ScriptedMessageService.h"
#include "SysSet.h"
#include "TFmGCalendarSyncDown.h"
#include "TFmGCalendarSyncUp.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace {

// The account is kept as the settings dialog keeps it: the name in the
// settings file, the password in the keyring.
class GCalendarSyncDialogTest : public GCalendarSyncFixture
{
protected:
    void SetUp() override
    {
        GCalendarSyncFixture::SetUp();
        LumaroApplication::setDataInterface(&dm);
        keepAccount(kUser, kPassword);
    }
    void TearDown() override
    {
        // The static pointer refers to an object this test owns; left set, it would dangle once
        // the test object is destroyed.
        TFmGCalendarSyncBase::setSettings(nullptr);
        LumaroApplication::setDataInterface(nullptr);
        GCalendarSyncFixture::TearDown();
    }

    void keepAccount(const QString &user, const QString &password)
    {
        {
            TSysSet writer(&keyring);
            writer.BeginUpdate();
            writer.SetGCalendarUser(user);
            writer.SetGCalendarPassword(password);
            writer.EndUpdate();
        }
        // A second call destroys the object the dialogs' static pointer refers to, so setSettings
        // has to follow at once.
        settings = std::make_unique<TSysSet>(&keyring);
        TFmGCalendarSyncBase::setSettings(settings.get());
    }

    // Notes what happens during a run of dialog in order: each request's
    // start and end ("cut" when it ended without an answer), a tick of a
    // timer of the dialog's thread while a request waits (one a request),
    // with the status line then, and a click on 取消 when cancelAt says so.
    void follow(TFmGCalendarSyncBase &dialog, const std::function<bool(int requests)> &cancelAt)
    {
        // The session exists only while a run does, so it is hooked at the first progress report
        // that finds one. That report comes before the login, which is why the login can be the
        // first entry in order.
        dialog.onProgress = [this, &dialog](int, int) {
            HttpSession *session = dialog.run() ? dialog.run()->session() : nullptr;
            if (!session || session->onRequestStart)
                return;
            session->onRequestStart = [this](const HttpRequest &r) {
                // Counted at the start, so cancelAt gets the number of the request now in flight:
                // in a download the login is 1, the calendar list 2 and the first feed 3.
                ++requests;
                order << QStringLiteral("start ") + QString::fromLatin1(r.method) + QLatin1Char(' ')
                        + r.url.path(QUrl::FullyEncoded);
            };
            session->onRequestEnd = [this](const HttpRequest &r, bool answered) {
                order << (answered ? QStringLiteral("end ") : QStringLiteral("cut ")) + QString::fromLatin1(r.method)
                        + QLatin1Char(' ') + r.url.path(QUrl::FullyEncoded);
                if (afterRequest)
                    afterRequest(requests);
            };
        };
        // Ten milliseconds is far below the 100 ms or more that a delayed answer takes, so a tick
        // falls into the wait.
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [this, &dialog, cancelAt] {
            // Just the first timeout after a start gets past this: it appends a tick, the last
            // entry is then no longer a start, and later timeouts return until the next request
            // begins.
            if (order.isEmpty() || !order.last().startsWith(QLatin1String("start ")))
                return;
            order << QStringLiteral("tick");
            statuses << dialog.lblStatus->text();
            EXPECT_TRUE(dialog.btnCancel->isEnabled());
            EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消"));
            if (cancelAt(requests)) {
                // Noted before the click, so that what the click sets off comes after it in order.
                // Status text and button are checked before the event loop turns again, so the
                // click itself must have changed them.
                order << QStringLiteral("取消");
                dialog.btnCancel->click();
                EXPECT_EQ(dialog.lblStatus->text(), QStringLiteral("正在取消…"));
                EXPECT_FALSE(dialog.btnCancel->isEnabled());
            }
        });
        ticker.start();
    }

    // Declared before settings, which is built on its address, so that it is destroyed after it.
    MemorySecretStore keyring;
    std::unique_ptr<TSysSet> settings;
    ScriptedMessageService boxes;
    QTimer ticker;
    QStringList order;
    QStringList statuses;
    int requests = 0;
    std::function<void(int requests)> afterRequest;
};

TEST_F(GCalendarSyncDialogTest, BothDialogsShowTheirTextsAndControls)
{
    TFmGCalendarSyncDown down;
    EXPECT_EQ(down.windowTitle(), QStringLiteral("同步Google日历数据到本地"));
    EXPECT_EQ(down.chkReCreate->text(), QStringLiteral("如果本地被删除则重新创建"));
    EXPECT_EQ(down.rbAll->text(), QStringLiteral("同步所有数据"));
    EXPECT_EQ(down.rbSpeDate->text(), QStringLiteral("同步指定日期额数据"));
    EXPECT_EQ(down.btnOk->text(), QStringLiteral("开始同步"));
    EXPECT_EQ(down.btnCancel->text(), QStringLiteral("关闭"));
    // isHidden() is asked because the dialog was never shown: isVisible() would be false for its
    // children whether they were hidden or not.
    EXPECT_TRUE(down.grp3->isHidden());

    TFmGCalendarSyncUp up;
    EXPECT_EQ(up.windowTitle(), QStringLiteral("同步本地数据到Google日历"));
    EXPECT_EQ(up.chkOptions->text(), QStringLiteral("如果Google日历中被删除则重新创建"));
    EXPECT_EQ(up.chkWorkLog->text(), QStringLiteral("工作任务"));
    EXPECT_EQ(up.chkTask->text(), QStringLiteral("委托任务"));
    EXPECT_EQ(up.chkCalendar->text(), QStringLiteral("日程"));
    for (QCheckBox *kind : {up.chkWorkLog, up.chkTask, up.chkCalendar})
        EXPECT_EQ(kind->checkState(), Qt::Checked);
    // Object names and members are shifted in the upload dialog: the object named grp3 is the box
    // of kinds, while the member grp3, hidden outside a run, is named grp4. A lookup by name and a
    // use of the member give different boxes.
    EXPECT_EQ(up.findChild<QGroupBox *>(QStringLiteral("grp3")), up.grpKinds);
    EXPECT_EQ(up.findChild<QGroupBox *>(QStringLiteral("grp4")), up.grp3);
    EXPECT_TRUE(up.grp3->isHidden());
}

TEST_F(GCalendarSyncDialogTest, ADownloadCannotBeClosedAndEndsWithTheSummary)
{
    // The password went to the keyring, not into the settings file.
    QFile file(TSysSet::FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("密码")));
    EXPECT_EQ(keyring.secrets.size(), 1);

    server->addEvent(kUser, GCalendarTestServer::Event{{}, QStringLiteral("周会"), {}, {}, QStringLiteral("2009-03-01"), {}, {}, 1});
    server->addEvent(kWork, GCalendarTestServer::Event{{}, QStringLiteral("评审"), {}, {}, QStringLiteral("2009-03-02"), {}, {}, 1});
    TFmGCalendarSyncDown dialog;
    dialog.show();
    QList<int> overall;
    dialog.onProgress = [&](int o, int) {
        // Reports with a negative first argument are left out. The value is read from the bar and
        // not from the argument, so the bar must have moved before onProgress is called.
        if (o >= 0)
            overall << dialog.pgb1->value();
        // 关闭 has become 取消; the window itself cannot be closed.
        EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消"));
        EXPECT_TRUE(dialog.grp3->isVisible());
        // Two ways out are tried: close(), as from the title bar, and reject(), which Esc calls in
        // a QDialog. Neither may end the dialog while the run is going on.
        EXPECT_FALSE(dialog.close());
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
    };
    dialog.btnOk->click();
    EXPECT_EQ(overall, (QList<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增2日程，更新0日程")});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dialog.grp3->isHidden());
}

TEST_F(GCalendarSyncDialogTest, AnUploadSendsTheChosenKindsAndAFailureSaysSo)
{
    addTask(QStringLiteral("工作"), false, 0, 0);
    addCalendar(QStringLiteral("日程"), DateTimeUtils::encodeDateTime(2009, 3, 2, 9, 0),
                DateTimeUtils::encodeDateTime(2009, 3, 2, 10, 0));
    TFmGCalendarSyncUp dialog;
    dialog.chkWorkLog->setChecked(false);
    EXPECT_TRUE(dialog.RunSync());
    EXPECT_EQ(eventTitles(kUser), QStringList{QStringLiteral("日程")});

    keepAccount(kUser, QStringLiteral("旧密码"));
    TFmGCalendarSyncUp refused;
    EXPECT_FALSE(refused.RunSync());
    // The texts of both runs add up here. A success shows one box; a refused login shows two, the
    // reason and then the counts reached before it, which start from zero again in the new run.
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("Google日历数据同步完成，新增0任务，更新0任务，新增1日程，更新0日程"),
                           QStringLiteral("和Google日历同步出错，下列信息供参考：登陆Google日历出错，请确认你是否设置正确了Google日历用户名和密码"),
                           QStringLiteral("Google日历数据同步失败，出错前已完成：新增0任务，更新0任务，新增0日程，更新0日程")}));
    EXPECT_TRUE(refused.btnOk->isEnabled());
}

// Each answer of the service takes a while: the dialog's event loop turns
// meanwhile, its status line says what it waits for, and 取消 cuts the read
// in flight and ends the run with nothing more asked.
TEST_F(GCalendarSyncDialogTest, ASlowServiceLeavesTheDialogLiveAndCancelEndsTheDownload)
{
    server->addEvent(kUser, GCalendarTestServer::Event{{}, QStringLiteral("周会"), {}, {}, QStringLiteral("2009-03-01"), {}, {}, 1});
    server->addEvent(kWork, GCalendarTestServer::Event{{}, QStringLiteral("评审"), {}, {}, QStringLiteral("2009-03-02"), {}, {}, 1});
    server->delayMs = 150;
    // The feed takes longer than a cancelled read may go on.
    afterRequest = [this](int requests) {
        // Request 2 is the calendar list. Raising the delay once it has ended leaves login and
        // list at 150 ms and makes request 3, the feed, take 2500 ms.
        if (requests == 2)
            server->delayMs = 2500;
    };
    TFmGCalendarSyncDown dialog;
    dialog.show();
    follow(dialog, [](int requests) { return requests == 3; });
    dialog.btnOk->click();

    const QString feed = QStringLiteral("GET /calendar/feeds/me%40example.com/private/full");
    // The last entry is a cut and no start follows it, so the second calendar was not asked for
    // after the cancel.
    EXPECT_EQ(order, (QStringList{QStringLiteral("start POST /accounts/ClientLogin"), QStringLiteral("tick"),
                                  QStringLiteral("end POST /accounts/ClientLogin"),
                                  QStringLiteral("start GET /calendar/feeds/default/owncalendars/full"), QStringLiteral("tick"),
                                  QStringLiteral("end GET /calendar/feeds/default/owncalendars/full"),
                                  QStringLiteral("start ") + feed, QStringLiteral("tick"), QStringLiteral("取消"),
                                  QStringLiteral("cut ") + feed}));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("正在连接…"), QStringLiteral("正在读取日历列表…"),
                                     QStringLiteral("正在下载第1个日历…")}));
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Google日历数据同步已取消，取消前已完成：新增0任务，更新0任务，新增0日程，更新0日程")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Calendar")), 0);
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("关闭"));
    EXPECT_TRUE(dialog.lblStatus->isHidden());
}

// An insert in flight when 取消 comes is let finish and its event is mapped;
// nothing is sent after it.
TEST_F(GCalendarSyncDialogTest, CancelLetsTheUploadInFlightFinishAndSendsNothingMore)
{
    for (int i = 1; i <= 3; ++i)
        addCalendar(QStringLiteral("日程%1").arg(i), DateTimeUtils::encodeDateTime(2009, 3, i, 9, 0),
                    DateTimeUtils::encodeDateTime(2009, 3, i, 10, 0));
    server->delayMs = 100;
    TFmGCalendarSyncUp dialog;
    dialog.show();
    // An upload fetches no calendar list, so request 2 inserts 日程1 and request 3 inserts 日程2: the
    // cancel falls into the second of three inserts.
    follow(dialog, [](int requests) { return requests == 3; });
    dialog.btnOk->click();

    const QString insert = QStringLiteral("POST /calendar/feeds/default/private/full");
    EXPECT_EQ(order, (QStringList{QStringLiteral("start POST /accounts/ClientLogin"), QStringLiteral("tick"),
                                  QStringLiteral("end POST /accounts/ClientLogin"), QStringLiteral("start ") + insert,
                                  QStringLiteral("tick"), QStringLiteral("end ") + insert, QStringLiteral("start ") + insert,
                                  QStringLiteral("tick"), QStringLiteral("取消"), QStringLiteral("end ") + insert}));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("正在连接…"), QStringLiteral("正在上传第1个日程（共3个）…"),
                                     QStringLiteral("正在上传第2个日程（共3个）…")}));
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Google日历数据同步已取消，取消前已完成：新增0任务，更新0任务，新增2日程，更新0日程")});
    EXPECT_EQ(eventTitles(kUser), (QStringList{QStringLiteral("日程1"), QStringLiteral("日程2")}));
    // Both events have their row, the one in flight during the cancel too, so a later upload
    // updates them instead of inserting them again.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GCalendarSync")), 2);
}

// The service goes away half-way: the message says why in Chinese, and
// neither bar claims the run was done.
TEST_F(GCalendarSyncDialogTest, AServiceGoneHalfWayIsNamedAndTheBarsStayShort)
{
    server->addEvent(kUser, GCalendarTestServer::Event{{}, QStringLiteral("周会"), {}, {}, QStringLiteral("2009-03-01"), {}, {}, 1});
    server->addEvent(kWork, GCalendarTestServer::Event{{}, QStringLiteral("评审"), {}, {}, QStringLiteral("2009-03-02"), {}, {}, 1});
    TFmGCalendarSyncDown dialog;
    dialog.onProgress = [this](int overall, int) {
        // 75 is reported after the first calendar is stored and before the second feed is read.
        // Destroying the server here makes the next connection fail; the reset in TearDown then
        // finds an empty pointer and does nothing.
        if (overall == 75)
            server.reset();
    };
    EXPECT_FALSE(dialog.RunSync());
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("和Google日历同步出错，下列信息供参考：读取Google日历“家庭 日历@group.example.com”出错："
                                          "无法连接到服务器：连接被拒绝"),
                           QStringLiteral("Google日历数据同步失败，出错前已完成：新增0任务，更新0任务，新增1日程，更新0日程")}));
    EXPECT_EQ(dialog.pgb1->value(), 75);
    EXPECT_EQ(dialog.pgb2->value(), 0);
}

} // namespace
