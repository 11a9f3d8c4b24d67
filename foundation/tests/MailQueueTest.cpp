#include "Clock.h"
#include "CurlSupport.h"
#include "DEncrypt.h"
#include "DefaultMailAccount.h"
#include "FakeSmtpServer.h"
#include "IniFile.h"
#include "MailComposer.h"
#include "TUniversalEmailSender.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TSMTPServerParam loopbackServer(quint16 port, bool auth = false)
{
    TSMTPServerParam param;
    param.Host = QStringLiteral("127.0.0.1");
    param.Port = port;
    param.UserName = QStringLiteral("sender@example.com");
    param.Password = QStringLiteral("口令pw");
    param.DisplayName = QStringLiteral("Lumaro时间管理");
    param.NeedAuth = auth;
    return param;
}

std::unique_ptr<TEmailEntity> mail(const QString &subject, const QStringList &recipients,
                                   const QStringList &body = {QStringLiteral("正文")})
{
    auto entity = std::make_unique<TEmailEntity>();
    entity->Subject = subject;
    entity->Recipients = recipients;
    entity->Body = body;
    return entity;
}

// A sender that ticks quickly; tests wait for its EmailFinished signals.
struct QuickSender
{
    explicit QuickSender(const TSMTPServerParam &param)
    {
        sender.SetSMTPServerParam(param);
        sender.setTickInterval(5);
    }
    TUniversalEmailSender sender;
    QSignalSpy finished{&sender, &TUniversalEmailSender::EmailFinished};
    QSignalSpy errors{&sender, &TUniversalEmailSender::OnError};

    bool waitFor(int count)
    {
        while (finished.count() < count)
            if (!finished.wait(15000))
                return false;
        return true;
    }
};

} // namespace

TEST(MailComposer, HeaderTextsNeverBreakTheHeader)
{
    struct Case
    {
        QString subject;
        bool encoded;
    };
    const Case cases[] = {
        {QStringLiteral("Plain subject"), false},
        {QStringLiteral("Lumaro时间管理测试邮件"), true},
        {QStringLiteral("Bcc: victim@example.com\r\nX-Injected: yes"), false},
        {QStringLiteral("很长的主题").repeated(20), true},
        {QStringLiteral("a").repeated(100), true},
    };
    for (const Case &c : cases) {
        MailComposer::Mail m;
        m.fromName = QStringLiteral("Lumaro时间管理");
        m.fromAddress = QStringLiteral("a@example.com");
        m.to = {QStringLiteral("b@example.com")};
        m.subject = c.subject;
        m.bodyLines = {QStringLiteral("x")};
        m.date = QDateTime(QDate(2009, 3, 1), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600);
        const QByteArray data = MailComposer::compose(m);
        const ReceivedMail received(data);
        QString expected = c.subject;
        expected.replace(QStringLiteral("\r"), QStringLiteral(" ")).replace(QStringLiteral("\n"), QStringLiteral(" "));
        EXPECT_EQ(received.header("Subject"), expected);
        EXPECT_EQ(received.rawHeader("Subject").startsWith("=?UTF-8?B?"), c.encoded);
        EXPECT_TRUE(received.rawHeader("X-Injected").isEmpty());
        EXPECT_EQ(received.rawHeader("Date"), "Sun, 01 Mar 2009 09:30:00 +0800");
        for (const QByteArray &line : data.left(data.indexOf("\r\n\r\n")).split('\n'))
            EXPECT_LE(line.size(), 79) << line.constData();
    }
}

TEST(MailComposer, BodyIsQuotedPrintableForAsciiAndBase64Otherwise)
{
    struct Case
    {
        QStringList lines;
        QByteArray encoding;
    };
    const Case cases[] = {
        {{QStringLiteral("Hello = world "), QStringLiteral("x").repeated(200), QStringLiteral(".")}, "quoted-printable"},
        {{QStringLiteral("恭喜您，邮件提醒设置成功。"), QStringLiteral("second line")}, "base64"},
    };
    for (const Case &c : cases) {
        MailComposer::Mail m;
        m.fromAddress = QStringLiteral("a@example.com");
        m.to = {QStringLiteral("b@example.com")};
        m.bodyLines = c.lines;
        m.date = QDateTime::currentDateTime();
        const QByteArray data = MailComposer::compose(m);
        const ReceivedMail received(data);
        EXPECT_EQ(received.rawHeader("Content-Transfer-Encoding"), c.encoding);
        EXPECT_EQ(received.body, c.lines.join(QStringLiteral("\r\n")));
        for (const QByteArray &line : data.split('\n'))
            EXPECT_LE(line.size(), 79);
    }
}

TEST(MailComposer, AddressesThatCouldBreakAHeaderAreRefused)
{
    const QStringList good = {QStringLiteral("a@b"), QStringLiteral("first.last+tag@example.com")};
    const QStringList bad = {QString(), QStringLiteral("no-at-sign"), QStringLiteral("@example.com"),
                             QStringLiteral("a@"), QStringLiteral("a@b@c"), QStringLiteral("a b@example.com"),
                             QStringLiteral("a@example.com\r\nRCPT TO:<x@y>"), QStringLiteral("<a@example.com>"),
                             QStringLiteral("a@example.com,b@example.com"), QStringLiteral("用户@example.com")};
    for (const QString &a : good)
        EXPECT_TRUE(MailComposer::isValidAddress(a)) << qPrintable(a);
    for (const QString &a : bad)
        EXPECT_FALSE(MailComposer::isValidAddress(a)) << qPrintable(a);
}

TEST(MailSecurity, OnlyLoopbackGoesWithoutTls)
{
    const QStringList loopback = {QStringLiteral("127.0.0.1"), QStringLiteral("127.8.9.10"), QStringLiteral("::1"),
                                  QStringLiteral("[::1]"), QStringLiteral("localhost"), QStringLiteral("::ffff:127.0.0.1")};
    const QStringList remote = {QStringLiteral("smtp.example.com"), QStringLiteral("10.0.0.1"),
                                QStringLiteral("128.0.0.1"), QStringLiteral("::2"), QStringLiteral("localhost.evil.com"),
                                QStringLiteral("0.0.0.0")};
    for (const QString &h : loopback)
        EXPECT_TRUE(CurlSupport::isLoopbackHost(h)) << qPrintable(h);
    for (const QString &h : remote)
        EXPECT_FALSE(CurlSupport::isLoopbackHost(h)) << qPrintable(h);
}

TEST(MailQueue, ChineseMailArrivesThroughTheQueue)
{
    FakeSmtpServer server(QStringLiteral("sender@example.com"), QStringLiteral("口令pw"));
    QuickSender q(loopbackServer(server.port(), true));
    auto entity = mail(QStringLiteral("Lumaro时间管理测试邮件"), {QStringLiteral(" to@example.com "), QString()},
                       {QStringLiteral("恭喜您，邮件提醒设置成功。")});
    entity->CC = {QStringLiteral("cc@example.com")};
    q.sender.AddEmail(std::move(entity));
    ASSERT_TRUE(q.waitFor(1));

    EXPECT_EQ(q.finished.at(0).at(0).toString(), QStringLiteral("Lumaro时间管理测试邮件"));
    EXPECT_EQ(q.finished.at(0).at(1).toString(), QString());
    EXPECT_EQ(q.errors.count(), 0);
    ASSERT_EQ(server.messages().size(), 1);
    const FakeSmtpServer::Message m = server.messages().first();
    EXPECT_EQ(m.from, QStringLiteral("sender@example.com"));
    EXPECT_EQ(m.recipients, (QStringList{QStringLiteral("to@example.com"), QStringLiteral("cc@example.com")}));
    const ReceivedMail received(m.data);
    EXPECT_EQ(received.header("Subject"), QStringLiteral("Lumaro时间管理测试邮件"));
    EXPECT_TRUE(received.header("From").contains(QStringLiteral("Lumaro时间管理")));
    EXPECT_TRUE(received.rawHeader("From").endsWith("<sender@example.com>"));
    EXPECT_EQ(received.rawHeader("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(received.body, QStringLiteral("恭喜您，邮件提醒设置成功。"));
}

TEST(MailQueue, RefusalsAreReportedNotSent)
{
    struct Case
    {
        const char *name;
        bool auth;
        QString password;
        QStringList recipients;
        QString expectedError;
    };
    const Case cases[] = {
        {"no recipients", false, QString(), {QString(), QStringLiteral("  ")}, QStringLiteral("Not assigned any recipients.")},
        {"wrong password", true, QStringLiteral("wrong"), {QStringLiteral("to@example.com")},
         QStringLiteral("Authenticated failure")},
        {"recipient refused", false, QString(), {QStringLiteral("nobody@example.com")}, QStringLiteral("550 5.1.1")},
        {"injected recipient", false, QString(), {QStringLiteral("to@example.com>\r\nDATA")},
         QStringLiteral("邮件地址无效")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpServer server(c.auth ? QStringLiteral("sender@example.com") : QString(), QStringLiteral("口令pw"));
        server.refuseRecipient(QStringLiteral("nobody@example.com"));
        TSMTPServerParam param = loopbackServer(server.port(), c.auth);
        param.Password = c.password;
        QuickSender q(param);
        q.sender.AddEmail(mail(QStringLiteral("主题"), c.recipients));
        ASSERT_TRUE(q.waitFor(1));
        const QString error = q.finished.at(0).at(1).toString();
        EXPECT_TRUE(error.contains(c.expectedError)) << qPrintable(error);
        ASSERT_EQ(q.errors.count(), 1);
        EXPECT_TRUE(q.errors.at(0).at(0).toString().startsWith(
            QStringLiteral("Send email failure, Subject: 主题, Recipients: ")));
        EXPECT_TRUE(q.errors.at(0).at(0).toString().endsWith(QStringLiteral(", Error: ") + error));
        EXPECT_TRUE(server.messages().isEmpty());
        EXPECT_EQ(q.sender.QueueCount(), 0) << "a failed mail is dropped";
    }
}

TEST(MailQueue, RecipientsGoInBatchesWithCopiesOnTheFirstOnly)
{
    FakeSmtpServer server;
    TSMTPServerParam param = loopbackServer(server.port());
    param.MaxRecipients = 2;
    auto entity = mail(QStringLiteral("batches"), {QStringLiteral("r1@x.org"), QStringLiteral("r2@x.org"),
                                                    QStringLiteral("r3@x.org"), QStringLiteral("r4@x.org"),
                                                    QStringLiteral("r5@x.org")});
    entity->CC = {QStringLiteral("c1@x.org"), QStringLiteral("c2@x.org")};
    ASSERT_TRUE(entity->Send(param)) << qPrintable(entity->Error);

    const QList<FakeSmtpServer::Message> messages = server.messages();
    ASSERT_EQ(messages.size(), 3);
    const QStringList expected[] = {
        {QStringLiteral("r1@x.org"), QStringLiteral("r2@x.org"), QStringLiteral("c1@x.org"), QStringLiteral("c2@x.org")},
        {QStringLiteral("r3@x.org"), QStringLiteral("r4@x.org")},
        {QStringLiteral("r5@x.org")}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(messages[i].recipients, expected[i]);
        EXPECT_EQ(!ReceivedMail(messages[i].data).rawHeader("Cc").isEmpty(), i == 0);
    }
}

// Ticks are made by hand here: the sender's own thread waits an hour.
TEST(MailQueue, OneMailPerTickInOrderNotBeforeTheSendTime)
{
    FakeSmtpServer server;
    auto sender = std::make_unique<TUniversalEmailSender>();
    sender->setTickInterval(3600 * 1000);
    sender->SetSMTPServerParam(loopbackServer(server.port()));
    for (const char *subject : {"one", "two", "three", "dropped"})
        sender->AddEmail(mail(QString::fromLatin1(subject), {QStringLiteral("to@example.com")}));

    Clock::setNow(QDateTime(QDate(2009, 3, 1), QTime(8, 0)));
    sender->SetSendAtTime(true, DateTimeUtils::encodeTime(9, 0));
    sender->SendNext();
    EXPECT_EQ(sender->QueueCount(), 4) << "nothing before the send time";
    Clock::setNow(QDateTime(QDate(2009, 3, 1), QTime(9, 0)));
    for (int tick = 1; tick <= 3; ++tick) {
        sender->SendNext();
        EXPECT_EQ(sender->QueueCount(), 4 - tick);
        EXPECT_EQ(server.messages().size(), tick);
    }
    QStringList subjects;
    for (const auto &m : server.messages())
        subjects << ReceivedMail(m.data).header("Subject");
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));

    sender.reset();
    EXPECT_EQ(server.messages().size(), 3) << "destroying the sender drops what is queued";
}

TEST(DefaultMailAccount, EmptyUntilTheDeploymentFillsIt)
{
    TSMTPServerParam param;
    param.Host = QStringLiteral("unchanged");
    EXPECT_FALSE(DefaultMailAccount::Load(param)) << "the shipped file names no account";
    const QByteArray shipped = qgetenv("LUMARO_SHARE_DIR");
    QTemporaryDir share;
    qputenv("LUMARO_SHARE_DIR", share.path().toUtf8());
    EXPECT_FALSE(DefaultMailAccount::Load(param));
    EXPECT_EQ(param.Host, QStringLiteral("unchanged"));
    EXPECT_TRUE(DefaultMailAccount::NotConfiguredText().contains(QStringLiteral("MailAccount.ini")));

    IniFile ini(DefaultMailAccount::FileName());
    ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Host"), QStringLiteral("mail.example.com"));
    ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("UserName"), QStringLiteral("robot@example.com"));
    ini.writeString(QStringLiteral("MailAccount"), QStringLiteral("Password"), ScrambleText(QStringLiteral("pw")));
    EXPECT_TRUE(DefaultMailAccount::Load(param));
    EXPECT_EQ(param.Host, QStringLiteral("mail.example.com"));
    EXPECT_EQ(param.Port, 25);
    EXPECT_EQ(param.Password, QStringLiteral("pw"));
    EXPECT_EQ(param.DisplayName, QStringLiteral("Lumaro时间管理"));
    EXPECT_TRUE(param.NeedAuth);
    qputenv("LUMARO_SHARE_DIR", shipped);
}
