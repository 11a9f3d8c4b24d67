#include "DataFixture.h"

#include "schema/AccountSchema.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "legacy/JetStagingWriter.h"
#include "TempFiles.h"
#include "TestHome.h"
#include "legacy/Update31Data.h"
#include "StatementWatch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMap>

// The import of 3.1-format data files, mostly over the shared fixture
// sample-a.dat (its README beside it lists what a correct import adds).
namespace {

QString fixturePath()
{
    return QStringLiteral(LUMARO_LEGACY31_FIXTURE);
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return DateTimeUtils::encodeDateTime(year, month, day, hour, minute, 0);
}

struct Report
{
    int stepCount;
    int step;
    int recordCount;
    int recordNo;
    QString text;
};

class Import31Test : public DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        ASSERT_TRUE(QFileInfo::exists(fixturePath())) << "missing fixture " << qPrintable(fixturePath());
    }

    TDataProgressEvent recorder()
    {
        return [this](int stepCount, int step, int recordCount, int recordNo, QString &text) {
            reports.append({stepCount, step, recordCount, recordNo, text});
        };
    }

    bool import(const QString &path, QString &errMsg)
    {
        reports.clear();
        return dm.Upgrade31Data(path, errMsg, recorder());
    }

    void importFixture()
    {
        QString errMsg;
        ASSERT_TRUE(import(fixturePath(), errMsg)) << qPrintable(errMsg);
        EXPECT_TRUE(errMsg.isEmpty());
    }

    // The first row of a query on the account; a failure when there is none.
    std::unique_ptr<SqlQuery> row(const QString &sql, const QVariantList &params = {})
    {
        std::unique_ptr<SqlQuery> q = dm.OpenQuery(sql, params);
        if (!q || !q->next()) {
            ADD_FAILURE() << "no row: " << qPrintable(sql);
            q = std::make_unique<SqlQuery>(dm.connection(),
                                           QStringLiteral("SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"));
            q->next();
        }
        return q;
    }

    int count(const QString &sql, const QVariantList &params = {}) { return value(sql, params).toInt(); }

    // Rows of every account table.
    QMap<QString, int> tableCounts()
    {
        QMap<QString, int> counts;
        for (const AccountSchema::Table &t : AccountSchema::tables()) {
            const QString name = AccountSchema::qualifiedName(t);
            counts.insert(name, count(QStringLiteral("SELECT count(*) FROM %1").arg(name)));
        }
        return counts;
    }

    static QStringList workFolders()
    {
        return QDir(TempFiles::folder())
            .entryList({QStringLiteral("Upgrade31-*")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QByteArray attachContents(const QString &attachId)
    {
        const QString path = QDir(currentTestHome()).filePath(QStringLiteral("attach.out"));
        EXPECT_TRUE(dm.SaveAttachToFile(attachId, path));
        return readFile(path);
    }

    QList<Report> reports;
};

// --- The whole fixture ----------------------------------------------------------

TEST_F(Import31Test, AddsEveryKindWithTheRightCounts)
{
    importFixture();
    const struct
    {
        const char *sql;
        int expected;
    } cases[] = {
        {"SELECT count(*) FROM TimeRemind", 3},
        {"SELECT count(*) FROM DayRemind", 2},
        {"SELECT count(*) FROM WeekRemind", 2},
        {"SELECT count(*) FROM MonthRemind", 2},
        {"SELECT count(*) FROM YearRemind", 2},
        {"SELECT count(*) FROM NotePaper WHERE AutoCirle = 0", 2},
        {"SELECT count(*) FROM NotePaper WHERE AutoCirle = 1", 4},
        {"SELECT count(*) FROM ACDay", 1},
        {"SELECT count(*) FROM ACWeek", 1},
        {"SELECT count(*) FROM ACMonth", 1},
        {"SELECT count(*) FROM ACYear", 1},
        {"SELECT count(*) FROM Diary", 1},
        {"SELECT count(*) FROM Knowledge", 4},
        {"SELECT count(*) FROM LinkmanType", 5},
        {"SELECT count(*) FROM Linkman", 4},
        {"SELECT count(*) FROM MK66", 7},
        {"SELECT count(*) FROM Project WHERE ProjectType = 1", 3},
        {"SELECT count(*) FROM Project", 3},
        {"SELECT count(*) FROM Await", 3},
        {"SELECT count(*) FROM Task WHERE IsConsign = 0", 3},
        {"SELECT count(*) FROM Task WHERE IsConsign = 1", 2},
        {"SELECT count(*) FROM Calendar", 3},
        {"SELECT count(*) FROM att.Attach", 10},
        {"SELECT count(*) FROM att.Attach WHERE AttachLink = 2", 10},
        {"SELECT count(*) FROM Notandum", 0},
        {"SELECT count(*) FROM ConnectList", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(count(QString::fromUtf8(c.sql)), c.expected) << c.sql;
    bool matched = false;
    ASSERT_TRUE(dm.CheckUserPassword(QStringLiteral("xiaoyu2007"), matched));
    EXPECT_TRUE(matched);
    EXPECT_TRUE(workFolders().isEmpty()) << qPrintable(workFolders().join(' '));
}

// The import saves its records one at a time; none of the statements it runs
// on the account reads a whole table, but for the account's one row of
// settings. A completed project saved passes its completion on to the tasks
// and calendar items of its subtree, found through their indexes.
TEST_F(Import31Test, PerRecordStatementsScanNoTable)
{
    StatementWatch watch(dm.connection());
    importFixture();
    QStringList scanning;
    for (const QString &line : watch.statementsThatScan()) {
        if (!line.endsWith(QLatin1String(": SCAN UserInfo")))
            scanning << line;
    }
    EXPECT_TRUE(scanning.isEmpty()) << qPrintable(scanning.join(u'\n'));
    EXPECT_TRUE(watch.statements().filter(QStringLiteral("UPDATE Task SET Status = 4")).size() > 0);
}

TEST_F(Import31Test, ReportsTenStepsAndTheRecordsOfEachStep)
{
    importFixture();
    QList<Report> steps;
    for (const Report &r : std::as_const(reports)) {
        if (r.stepCount != 0)
            steps << r;
        else
            EXPECT_GT(r.recordCount, 0);
    }
    const QStringList texts = {"分析备份的数据库文件", "校验数据库", "升级用户信息", "升级提醒", "升级工作篮",
                               "升级日记", "升级知识", "升级人脉",
                               "升级项目、待办事项、工作任务、委托任务、日程",
                               "升级项目、待办事项、工作任务、委托任务、日程"};
    ASSERT_EQ(steps.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(steps[i].stepCount, 10);
        EXPECT_EQ(steps[i].step, i + 1);
        EXPECT_EQ(steps[i].recordCount, 0);
        EXPECT_EQ(steps[i].text, texts[i]);
    }
    // Step 4 reports the five reminder tables as 1 to 5 of 6; the contact
    // step counts its groups and then its contacts.
    QList<int> reminderReports;
    QList<QPair<int, int>> contactReports;
    for (const Report &r : std::as_const(reports)) {
        if (r.stepCount == 0 && r.text == texts[3])
            reminderReports << r.recordNo;
        if (r.stepCount == 0 && r.text == texts[7])
            contactReports << qMakePair(r.recordCount, r.recordNo);
    }
    EXPECT_EQ(reminderReports, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(contactReports, (QList<QPair<int, int>>{{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}));
}

TEST_F(Import31Test, RemindersKeepTheirKindDatesAndOwner)
{
    Clock::setNow(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    importFixture();

    // Not linked to an item.
    auto q = row(QStringLiteral("SELECT StartDate, JovType, IsMusic, RemindInterval, RemindCount, RemindID "
                                "FROM TimeRemind WHERE Title = ?"),
                 {QStringLiteral("跨年倒计时")});
    EXPECT_DOUBLE_EQ(q->real(0), at(2007, 12, 31, 23, 30));
    EXPECT_EQ(q->integer(1), JovType::kNone);
    EXPECT_EQ(q->integer(2), 1);
    EXPECT_EQ(q->integer(3), 5);
    EXPECT_EQ(q->integer(4), 3);
    TDynAttach music;
    dm.GetAttachs(music, q->text(5));
    ASSERT_EQ(music.size(), 1);
    EXPECT_EQ(music[0].FileName, QStringLiteral("新年快乐.mp3"));
    EXPECT_EQ(sha256(attachContents(music[0].AttachID)),
              QStringLiteral("d08fbc7427e9f113bcd6e398bc436660460495ded9db8786ceb7b75f3f8611c9"));

    q = row(QStringLiteral("SELECT StartHour, StartMinute, RemindWithWindow, RemindInterval, JovType FROM DayRemind "
                           "WHERE Title = ?"),
            {QStringLiteral("喝水休息")});
    EXPECT_EQ(q->integer(0), 10);
    EXPECT_EQ(q->integer(1), 0);
    EXPECT_EQ(q->integer(2), 1);
    EXPECT_EQ(q->integer(3), 60);
    EXPECT_EQ(q->integer(4), JovType::kNone);
    q = row(QStringLiteral("SELECT Mon, Tues, Wed, Thurs, Friday, Sat, Sun FROM WeekRemind WHERE Title = ?"),
            {QStringLiteral("晨会准备")});
    const int monWedFri[] = {1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(q->integer(i), monWedFri[i]) << i;
    q = row(QStringLiteral("SELECT StartDay, PreDays FROM MonthRemind WHERE Title = ?"), {QStringLiteral("交房贷")});
    EXPECT_EQ(q->integer(0), 15);
    EXPECT_EQ(q->integer(1), 2);
    q = row(QStringLiteral("SELECT StartMonth, StartDay, PreDays, IsCnDate FROM YearRemind WHERE Title LIKE ?"),
            {QStringLiteral("爸爸生日%")});
    EXPECT_EQ(q->integer(0), 8);
    EXPECT_EQ(q->integer(1), 20);
    EXPECT_EQ(q->integer(2), 3);
    EXPECT_EQ(q->integer(3), 1);

    // Linked to items: the item names the reminder, the reminder its owner.
    const struct
    {
        const char *table;
        const char *key;
        const char *title;
        quint8 remindType;
        qint8 jovType;
        const char *check; // on the reminder row
        QVariantList expected;
    } linked[] = {
        {"Await", "AwaitID", "联系装修公司报价", RemindType::kTime, JovType::kAwait,
         "SELECT StartDate FROM TimeRemind WHERE RemindID = ?", {at(2007, 6, 10, 9, 0)}},
        {"Await", "AwaitID", "整理年度总结材料", RemindType::kDay, JovType::kAwait,
         "SELECT StartHour, StartMinute FROM DayRemind WHERE RemindID = ?", {17, 30}},
        {"Task", "TaskID", "编写用户培训计划", RemindType::kWeek, JovType::kTask,
         "SELECT Mon, Tues, Wed, Thurs, Friday, Sat, Sun, StartHour FROM WeekRemind WHERE RemindID = ?",
         {0, 1, 0, 1, 0, 0, 0, 14}},
        {"Task", "TaskID", "请李梅准备市场调研报告", RemindType::kMonth, JovType::kConsignTask,
         "SELECT StartDay FROM MonthRemind WHERE RemindID = ?", {1}},
        {"Calendar", "CalendarID", "需求评审会", RemindType::kTime, JovType::kCalendar,
         "SELECT StartDate FROM TimeRemind WHERE RemindID = ?", {at(2007, 3, 15, 13, 30)}},
        {"Calendar", "CalendarID", "妈妈生日聚餐", RemindType::kYear, JovType::kCalendar,
         "SELECT StartMonth, StartDay, PreDays FROM YearRemind WHERE RemindID = ?", {8, 18, 7}},
    };
    const QString remindTables[] = {"TimeRemind", "DayRemind", "WeekRemind", "MonthRemind", "YearRemind"};
    for (const auto &c : linked) {
        auto item = row(QStringLiteral("SELECT %1, RemindType, RemindID FROM %2 WHERE Title = ?")
                            .arg(QString::fromLatin1(c.key), QString::fromLatin1(c.table)),
                        {QString::fromUtf8(c.title)});
        EXPECT_EQ(item->integer(1), c.remindType) << c.title;
        const QString remindId = item->text(2);
        const QString itemId = item->text(0);
        auto owner = row(QStringLiteral("SELECT JovID, JovType FROM %1 WHERE RemindID = ?")
                             .arg(remindTables[c.remindType - 1]),
                         {remindId});
        EXPECT_EQ(owner->text(0), itemId) << c.title;
        EXPECT_EQ(owner->integer(1), c.jovType) << c.title;
        auto r = row(QString::fromLatin1(c.check), {remindId});
        for (int i = 0; i < c.expected.size(); ++i) {
            if (c.expected[i].typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(r->real(i), c.expected[i].toDouble()) << c.title;
            else
                EXPECT_EQ(r->integer(i), c.expected[i].toInt()) << c.title << " column " << i;
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Await WHERE Title = ? AND RemindType = 0 AND "
                                   "coalesce(RemindID, '') = ''"),
                    {QStringLiteral("给妈妈买生日礼物")}),
              1);
}

TEST_F(Import31Test, NotePapersKeepTheirRules)
{
    importFixture();
    const auto idOf = [&](const char *title) {
        return value(QStringLiteral("SELECT NotePaperID FROM NotePaper WHERE Title = ?"), {QString::fromUtf8(title)});
    };
    auto q = row(QStringLiteral("SELECT CollectDate, OrderIndex, Content FROM NotePaper WHERE Title = ?"),
                 {QStringLiteral("周末去紫金山拍日出")});
    EXPECT_DOUBLE_EQ(q->real(0), at(2007, 4, 2, 7, 10));
    EXPECT_EQ(q->integer(1), 1);
    EXPECT_TRUE(q->text(2).contains("\r\n"));
    EXPECT_EQ(value(QStringLiteral("SELECT Content FROM NotePaper WHERE Title = ?"), {QStringLiteral("买菜清单")}),
              QStringLiteral("西红柿\r\n鸡蛋\r\n青菜\r\n豆腐"));
    TDynAttach attachs;
    dm.GetAttachs(attachs, idOf("周末去紫金山拍日出"));
    ASSERT_EQ(attachs.size(), 1);
    EXPECT_EQ(attachs[0].FileName, QStringLiteral("紫金山路线.txt"));

    TNotePaper note;
    TAutoNotePaperInfo rule;
    rule.AutoKind = AutoKind::kDay; // which rule table to read
    dm.GetAutoNotePaper(idOf("每天背十个英语单词"), note, rule);
    EXPECT_EQ(rule.AutoKind, AutoKind::kDay);
    EXPECT_EQ(rule.DayInv, 1);
    EXPECT_DOUBLE_EQ(rule.LastDate, at(2007, 6, 30));
    rule.AutoKind = AutoKind::kWeek; // which rule table to read
    dm.GetAutoNotePaper(idOf("每周一三五晨跑五公里"), note, rule);
    EXPECT_EQ(rule.AutoKind, AutoKind::kWeek);
    EXPECT_EQ(rule.WeekInv, 1);
    EXPECT_TRUE(rule.Mon && rule.Wed && rule.Friday);
    EXPECT_FALSE(rule.Tues || rule.Thurs || rule.Sat || rule.Sun);
    rule.AutoKind = AutoKind::kMonth; // which rule table to read
    dm.GetAutoNotePaper(idOf("每月十五日交水电费"), note, rule);
    EXPECT_EQ(rule.AutoKind, AutoKind::kMonth);
    EXPECT_TRUE(rule.MonthIsDay);
    EXPECT_EQ(rule.MonthDays, 15);
    rule.AutoKind = AutoKind::kYear; // which rule table to read
    dm.GetAutoNotePaper(idOf("每年春节给长辈拜年"), note, rule);
    EXPECT_EQ(rule.AutoKind, AutoKind::kYear);
    EXPECT_EQ(rule.YearMonths, 1);
    EXPECT_EQ(rule.YearDays, 1);
    EXPECT_TRUE(rule.YearIsCnDate);
    EXPECT_TRUE(note.AutoCirle);
}

TEST_F(Import31Test, DiaryAndKnowledgeKeepRichTextMemosAndAttachments)
{
    importFixture();
    TDynDiary diaries;
    dm.GetDiaries(diaries);
    ASSERT_EQ(diaries.size(), 1);
    EXPECT_DOUBLE_EQ(diaries[0].DiaryDT, at(2007, 5, 28, 22, 15));
    EXPECT_EQ(diaries[0].Title, QStringLiteral("系统终于上线了"));
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce(Content, '') FROM Diary")), QString());
    EXPECT_EQ(sha256(row(QStringLiteral("SELECT FormatContent FROM Diary"))->blob(0)),
              QStringLiteral("bd209ee8064bbc9bad8b08b677faa10184f59b6ec0815e5776b9dbedef41c30b"));

    const auto idOf = [&](const char *title) {
        return value(QStringLiteral("SELECT KnowledgeID FROM Knowledge WHERE Title = ?"), {QString::fromUtf8(title)});
    };
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce(ParentID, '') FROM Knowledge WHERE Title = ?"),
                    {QStringLiteral("工作资料")}),
              QString());
    EXPECT_EQ(value(QStringLiteral("SELECT ParentID FROM Knowledge WHERE Title = ?"), {QStringLiteral("数据库设计规范")}),
              idOf("工作资料"));
    EXPECT_EQ(value(QStringLiteral("SELECT ParentID FROM Knowledge WHERE Title = ?"), {QStringLiteral("家常菜谱：红烧肉")}),
              idOf("生活百科"));
    auto q = row(QStringLiteral("SELECT Content, IsPutup, DocType, length(FormatContent) FROM Knowledge WHERE Title = ?"),
                 {QStringLiteral("数据库设计规范")});
    EXPECT_EQ(q->text(0).size(), 20508);
    EXPECT_EQ(sha256(q->text(0).toUtf8()), QStringLiteral("384febb58308a1d05cbe3ad784ee6168782c53c590cc0651d2bb9595f1f0850b"));
    EXPECT_NE(q->integer(1), 0);
    EXPECT_EQ(q->integer(2), 0);
    EXPECT_EQ(q->integer(3), 780);

    TDynAttach attachs;
    dm.GetAttachs(attachs, idOf("数据库设计规范"));
    ASSERT_EQ(attachs.size(), 1);
    EXPECT_EQ(attachs[0].FileName, QStringLiteral("规范示意图.png"));
    EXPECT_EQ(attachs[0].AttachLink, AttachLink::kInDatabase);
    const QByteArray png = attachContents(attachs[0].AttachID);
    EXPECT_EQ(png.size(), 20327);
    EXPECT_EQ(sha256(png), QStringLiteral("117b7ef0415f2f08af4fb3fe9036fa31db1159e06d2ae442ea68675127aa2d90"));

    // An old full path keeps only its file name.
    const QString jobId = value(QStringLiteral("SELECT TaskID FROM Task WHERE Title = ?"), {QStringLiteral("完成数据库迁移脚本")});
    dm.GetAttachs(attachs, jobId);
    ASSERT_EQ(attachs.size(), 1);
    EXPECT_EQ(attachs[0].FileName, QStringLiteral("迁移脚本.sql"));
    EXPECT_EQ(attachContents(attachs[0].AttachID).size(), 62);
}

TEST_F(Import31Test, ContactsGroupsAndProfileItems)
{
    importFixture();
    QStringList codes;
    std::unique_ptr<SqlQuery> q = dm.OpenQuery(QStringLiteral("SELECT LevelIndex, TypeName FROM LinkmanType ORDER BY LevelIndex"));
    ASSERT_TRUE(q);
    QStringList groupNames;
    while (q->next()) {
        codes << q->text(0);
        groupNames << q->text(1);
    }
    EXPECT_EQ(codes, (QStringList{"00000001", "0000000100000001", "0000000100000002", "00000002", "00000003"}));
    EXPECT_EQ(groupNames, (QStringList{"同事", "研发部", "市场部", "朋友", "客户"}));

    const auto contact = [&](const char *name) {
        TLinkman linkman;
        dm.GetLinkman(linkman, value(QStringLiteral("SELECT LinkmanID FROM Linkman WHERE Name = ?"), {QString::fromUtf8(name)}));
        QFile::remove(linkman.FormatContent);
        return linkman;
    };
    const TLinkman wang = contact("王建国");
    EXPECT_EQ(wang.DisplayName, QStringLiteral("王建国"));
    EXPECT_EQ(wang.Sex, LinkmanSex::kMale);
    EXPECT_DOUBLE_EQ(wang.Birthday, at(1978, 5, 12));
    EXPECT_EQ(wang.HomeAddress, QStringLiteral("南京市玄武区北京东路18号3栋502室"));
    EXPECT_EQ(wang.CompanyAddress, QStringLiteral("南京市鼓楼区广州路200号星河大厦12层"));
    EXPECT_EQ(wang.PersonEmail, QStringLiteral("wangjg@home.example.cn"));
    EXPECT_EQ(wang.CompanyEmail, QStringLiteral("wang.jianguo@xinghe.example.com"));
    EXPECT_EQ(wang.HomePhone, QStringLiteral("025-84561234"));
    EXPECT_EQ(wang.HomePhone2, QStringLiteral("13905150001"));
    EXPECT_EQ(wang.OtherPhone, QString());
    EXPECT_EQ(wang.MainPhone, QStringLiteral("025-83330000"));
    EXPECT_EQ(wang.CompanyPhone, QStringLiteral("025-83331234"));
    EXPECT_EQ(wang.QQ, QStringLiteral("10086001"));
    EXPECT_EQ(wang.Skype, QStringLiteral("wangjg.im"));
    EXPECT_EQ(wang.CompanyName, QStringLiteral("星河软件有限公司"));
    EXPECT_EQ(wang.HeadShip, QStringLiteral("技术总监"));
    EXPECT_EQ(wang.Content.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(wang.Content.endsWith(QStringLiteral("\r\n为人稳重，喜欢喝龙井茶。")));
    EXPECT_EQ(wang.TypeName, QStringLiteral("研发部\r\n"));
    EXPECT_EQ(wang.TypeID, value(QStringLiteral("SELECT TypeID FROM LinkmanType WHERE TypeName = ?"), {QStringLiteral("研发部")})
                               + QStringLiteral("\r\n"));
    TDynAttach attachs;
    dm.GetAttachs(attachs, wang.LinkmanID);
    ASSERT_EQ(attachs.size(), 1);
    EXPECT_EQ(attachs[0].FileName, QStringLiteral("王建国名片.png"));

    const TLinkman li = contact("李梅");
    EXPECT_EQ(li.Sex, LinkmanSex::kFemale);
    EXPECT_TRUE(li.IsCnBirthday);
    EXPECT_DOUBLE_EQ(li.Birthday, at(1983, 8, 15));
    EXPECT_FALSE(li.PersonEmail.isEmpty() || li.CompanyEmail.isEmpty() || li.OtherEmail.isEmpty());
    EXPECT_EQ(li.Content, QStringLiteral("负责华东区市场推广。"));
    EXPECT_EQ(li.TypeName, QStringLiteral("市场部\r\n"));

    const TLinkman chen = contact("陈晓东");
    EXPECT_TRUE(DateTimeUtils::isNoDate(chen.Birthday));
    EXPECT_EQ(chen.TypeName, QStringLiteral("朋友\r\n"));

    const TLinkman zhao = contact("赵丽华");
    EXPECT_EQ(zhao.HomePhone, QStringLiteral("021-58881234"));
    EXPECT_EQ(zhao.CompanyPhone, QStringLiteral("021-58880000"));
    EXPECT_EQ(zhao.CompanyFax, QStringLiteral("021-58880001"));
    for (const QString &empty : {zhao.HomePhone2, zhao.OtherPhone, zhao.MainPhone, zhao.BusinessPhone2, zhao.OtherFax})
        EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(zhao.TypeName, QStringLiteral("客户\r\n"));

    const struct
    {
        const char *name;
        int items;
    } profile[] = {{"王建国", 4}, {"李梅", 1}, {"陈晓东", 0}, {"赵丽华", 2}};
    for (const auto &p : profile) {
        TDynMk66 items;
        dm.GetMk66s(items, contact(p.name).LinkmanID);
        EXPECT_EQ(items.size(), p.items) << p.name;
    }
    TDynMk66 items;
    dm.GetMk66s(items, wang.LinkmanID);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items[0].MkName, QStringLiteral("爱好"));
    EXPECT_EQ(items[0].MkValue, QStringLiteral("钓鱼、围棋"));
}

TEST_F(Import31Test, ProjectsKeepTheirTreeAndItemsTheirProjectsAndContacts)
{
    importFixture();
    const auto project = [&](const char *name) {
        return row(QStringLiteral("SELECT ProjectID, LevelIndex, Status, CompletePercent, ProjectType FROM Project "
                                  "WHERE ProjectName = ?"),
                   {QString::fromUtf8(name)});
    };
    auto goal = project("二〇〇七年度工作目标");
    auto upgrade = project("客户管理系统升级");
    auto house = project("新房装修");
    EXPECT_EQ(goal->text(1), QStringLiteral("00000001"));
    EXPECT_EQ(upgrade->text(1), QStringLiteral("0000000100000001"));
    EXPECT_EQ(house->text(1), QStringLiteral("00000002"));
    EXPECT_EQ(upgrade->integer(2), 5);
    EXPECT_EQ(upgrade->integer(3), 100);
    EXPECT_EQ(goal->integer(2), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT Analyse FROM Project WHERE ProjectName = ?"),
                    {QStringLiteral("二〇〇七年度工作目标")})
                  .contains("\r\n"),
              true);
    TDynAttach attachs;
    dm.GetAttachs(attachs, upgrade->text(0));
    ASSERT_EQ(attachs.size(), 1);
    EXPECT_EQ(attachs[0].FileName, QStringLiteral("需求说明书.txt"));

    const struct
    {
        const char *table;
        const char *title;
        QString projectId;
    } owners[] = {
        {"Await", "联系装修公司报价", house->text(0)},
        {"Await", "给妈妈买生日礼物", QString()},
        {"Await", "整理年度总结材料", goal->text(0)},
        {"Task", "完成数据库迁移脚本", upgrade->text(0)},
        {"Task", "学习新版报表工具", QString()},
        {"Task", "请王建国审核接口设计", upgrade->text(0)},
        {"Calendar", "需求评审会", upgrade->text(0)},
        {"Calendar", "和陈晓东去看建材市场", house->text(0)},
    };
    for (const auto &o : owners) {
        EXPECT_EQ(value(QStringLiteral("SELECT coalesce(ProjectID, '') FROM %1 WHERE Title = ?").arg(o.table),
                        {QString::fromUtf8(o.title)}),
                  o.projectId)
            << o.title;
    }
    auto task = row(QStringLiteral("SELECT LinkmanName, Status, CompletePercent FROM Task WHERE Title = ?"),
                    {QStringLiteral("编写用户培训计划")});
    EXPECT_EQ(task->text(0), QStringLiteral("王建国\r\n李梅\r\n"));
    EXPECT_EQ(task->integer(1), 1);
    EXPECT_EQ(task->integer(2), 60);
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce(LinkmanID, '') FROM Task WHERE Title = ?"), {QStringLiteral("学习新版报表工具")}),
              QString());
    EXPECT_EQ(value(QStringLiteral("SELECT DegreeLevel FROM Task WHERE Title = ?"), {QStringLiteral("学习新版报表工具")}),
              QStringLiteral("-1"));
    auto calendar = row(QStringLiteral("SELECT BeginDT, EndDT, LinkmanName FROM Calendar WHERE Title = ?"),
                        {QStringLiteral("需求评审会")});
    EXPECT_DOUBLE_EQ(calendar->real(0), at(2007, 3, 15, 14, 0));
    EXPECT_DOUBLE_EQ(calendar->real(1), at(2007, 3, 15, 16, 0));
    EXPECT_EQ(calendar->text(2), QStringLiteral("王建国\r\n李梅\r\n"));
}

// --- Beside the account's own data ---------------------------------------------

TEST_F(Import31Test, TheAccountsOwnTreesStayAndImportedRootsComeAfterThem)
{
    TProject own;
    dm.InitProject(1, own);
    own.ProjectName = QStringLiteral("我的项目");
    own.LevelIndex = QStringLiteral("00000001");
    own.Status = ItemStatus::kInProgress;
    QString errMsg;
    ASSERT_TRUE(dm.SaveProject(own, errMsg)) << qPrintable(errMsg);
    TProject ownChild;
    dm.InitProject(1, ownChild);
    ownChild.ProjectName = QStringLiteral("我的子项目");
    ownChild.LevelIndex = QStringLiteral("0000000100000001");
    ASSERT_TRUE(dm.SaveProject(ownChild, errMsg)) << qPrintable(errMsg);
    TTask ownTask;
    dm.InitTask(false, ownTask);
    ownTask.Title = QStringLiteral("我的任务");
    ownTask.ProjectID = ownChild.ProjectID;
    ownTask.Status = ItemStatus::kInProgress;
    ASSERT_TRUE(dm.SaveTask(ownTask, errMsg)) << qPrintable(errMsg);
    TLinkmanType ownGroup;
    dm.InitLinkmanType(ownGroup);
    ownGroup.TypeName = QStringLiteral("家人");
    ownGroup.LevelIndex = QStringLiteral("00000001");
    ASSERT_TRUE(dm.SaveLinkmanType(ownGroup, errMsg)) << qPrintable(errMsg);

    importFixture();

    // The imported completed project sits below 0000000200000001 now; the
    // user's open task below 0000000100000001 stays open.
    EXPECT_EQ(value(QStringLiteral("SELECT LevelIndex FROM Project WHERE ProjectID = ?"), {own.ProjectID}),
              QStringLiteral("00000001"));
    EXPECT_EQ(value(QStringLiteral("SELECT LevelIndex FROM Project WHERE ProjectID = ?"), {ownChild.ProjectID}),
              QStringLiteral("0000000100000001"));
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM Task WHERE TaskID = ?"), {ownTask.TaskID}),
              QString::number(ItemStatus::kInProgress));
    const struct
    {
        const char *sql;
        const char *name;
        const char *code;
    } codes[] = {
        {"SELECT LevelIndex FROM Project WHERE ProjectName = ?", "二〇〇七年度工作目标", "00000002"},
        {"SELECT LevelIndex FROM Project WHERE ProjectName = ?", "客户管理系统升级", "0000000200000001"},
        {"SELECT LevelIndex FROM Project WHERE ProjectName = ?", "新房装修", "00000003"},
        {"SELECT LevelIndex FROM LinkmanType WHERE TypeName = ?", "家人", "00000001"},
        {"SELECT LevelIndex FROM LinkmanType WHERE TypeName = ?", "同事", "00000002"},
        {"SELECT LevelIndex FROM LinkmanType WHERE TypeName = ?", "市场部", "0000000200000002"},
        {"SELECT LevelIndex FROM LinkmanType WHERE TypeName = ?", "客户", "00000004"},
    };
    for (const auto &c : codes)
        EXPECT_EQ(value(QString::fromUtf8(c.sql), {QString::fromUtf8(c.name)}), QString::fromUtf8(c.code)) << c.name;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Project")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LinkmanType")), 6);
}

// --- Files that are refused --------------------------------------------------------

TEST_F(Import31Test, BadFilesAreRefusedAndChangeNothing)
{
    const QByteArray good = readFile(fixturePath());
    ASSERT_EQ(good.size(), 737290);
    QByteArray lowerCase = good;
    lowerCase.replace(0, 10, "venkobaked");
    QByteArray oneByte = good;
    oneByte[9] = 'D';
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message; // the whole message, or nullptr: any
    } cases[] = {
        {"header in lower case", lowerCase, "非法的数据文件"},
        {"header differs in one byte", oneByte, "非法的数据文件"},
        {"shorter than the header", good.left(5), "非法的数据文件"},
        {"header only", good.left(10), nullptr},
        {"first page only", good.left(10 + 4096), nullptr},
        {"cut in the middle", good.left(10 + 90 * 4096), nullptr},
        {"last page missing", good.left(good.size() - 4096), nullptr},
        {"last byte missing", good.left(good.size() - 1), nullptr},
    };
    const QMap<QString, int> before = tableCounts();
    QString passwordBefore;
    dm.GetUserPassword(passwordBefore);
    for (const auto &c : cases) {
        const QString path = QDir(currentTestHome()).filePath(QStringLiteral("bad.dat"));
        writeFile(path, c.bytes);
        QString errMsg;
        EXPECT_FALSE(import(path, errMsg)) << c.name;
        EXPECT_FALSE(errMsg.isEmpty()) << c.name;
        if (c.message) {
            EXPECT_EQ(errMsg, QString::fromUtf8(c.message)) << c.name;
        }
        EXPECT_EQ(tableCounts(), before) << c.name;
        QString password;
        dm.GetUserPassword(password);
        EXPECT_EQ(password, passwordBefore) << c.name;
        EXPECT_TRUE(workFolders().isEmpty()) << c.name;
        EXPECT_EQ(dm.transactionDepth(), 0) << c.name;
    }
    QString errMsg;
    EXPECT_FALSE(import(QDir(currentTestHome()).filePath(QStringLiteral("none.dat")), errMsg));
    EXPECT_FALSE(errMsg.isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(Import31Test, FailedSavesFailTheImportAndRollBackEverything)
{
    // A diary that cannot be stored: the import must not end as a success.
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("DROP TABLE Diary")));
    const QMap<QString, int> before = [&] {
        QMap<QString, int> counts;
        for (const char *t : {"TimeRemind", "NotePaper", "Knowledge", "Linkman", "Project", "Task", "att.Attach"})
            counts.insert(t, count(QStringLiteral("SELECT count(*) FROM %1").arg(t)));
        return counts;
    }();
    QString errMsg;
    EXPECT_FALSE(import(fixturePath(), errMsg));
    EXPECT_TRUE(errMsg.contains(QStringLiteral("日记 1 条"))) << qPrintable(errMsg);
    EXPECT_TRUE(errMsg.contains(QStringLiteral("撤销"))) << qPrintable(errMsg);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(it.key())), it.value()) << qPrintable(it.key());
    bool matched = true;
    ASSERT_TRUE(dm.CheckUserPassword(QStringLiteral("xiaoyu2007"), matched));
    EXPECT_FALSE(matched);
    EXPECT_TRUE(workFolders().isEmpty());
}

// --- The rules on old texts ----------------------------------------------------------

TEST(Import31Rules, MonthAndDayTexts)
{
    const struct
    {
        const char *text;
        int month;
        int day;
    } cases[] = {
        {"一", 1, 1},   {"九", 9, 9},     {"十", 10, 10},   {"十一", 11, 11}, {"十二", 12, 12},
        {"十五", 1, 15}, {"廿十", 1, 20}, {"廿一", 1, 21}, {"卅十", 1, 30}, {"卅一", 1, 31},
        {"3", 3, 3},    {" 15", 15, 15}, {"abc", 1, 1},    {"", 1, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TDMUpdate::monthFromText(QString::fromUtf8(c.text)), c.month) << c.text;
        EXPECT_EQ(TDMUpdate::dayFromText(QString::fromUtf8(c.text)), c.day) << c.text;
    }
}

TEST(Import31Rules, OneTimeReminderStart)
{
    Clock::setNow(QDateTime(QDate(2026, 4, 1), QTime(12, 34, 56)));
    const struct
    {
        int year;
        const char *month;
        const char *day;
        int hour;
        int minute;
        TDateTime expected; // 0: now
    } cases[] = {
        {2007, "十二", "卅一", 23, 30, at(2007, 12, 31, 23, 30)},
        {2007, "六", "十", 9, 0, at(2007, 6, 10, 9, 0)},
        {2007, "3", "15", 13, 30, at(2007, 3, 15, 13, 30)},
        {2007, "2", "卅十", 8, 0, 0},
        {2007, "四", "卅一", 8, 0, 0},
        {2008, "二", "廿九", 7, 5, at(2008, 2, 29, 7, 5)},
        {2007, "二", "廿九", 7, 5, 0},
        {2007, "一", "一", 24, 0, 0},
    };
    for (const auto &c : cases) {
        const TDateTime start = TDMUpdate::timeRemindStart(c.year, QString::fromUtf8(c.month), QString::fromUtf8(c.day),
                                                           c.hour, c.minute);
        EXPECT_DOUBLE_EQ(start, c.expected == 0 ? Clock::nowDateTime() : c.expected) << c.month << "/" << c.day;
    }
}

TEST(Import31Rules, WeekdayLines)
{
    const struct
    {
        const char *lines;
        std::array<bool, 7> days;
    } cases[] = {
        {"星期一\r\n星期日\r\n", {true, false, false, false, false, false, true}},
        {"星期一\r\n星期三\r\n星期五\r\n", {true, false, true, false, true, false, false}},
        {"星期二\n星期四", {false, true, false, true, false, false, false}},
        {"星期六星期日\r\n周一\r\n", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDMUpdate::weekDaysFromLines(QString::fromUtf8(c.lines)), c.days) << c.lines;
}

TEST(Import31Rules, OldCodesBecomeTreeCodes)
{
    const struct
    {
        const char *old;
        int segment;
        const char *code;
    } cases[] = {
        {"0001", 4, "00000001"},
        {"00010002", 4, "0000000100000002"},
        {"0102", 2, "0000000100000002"},
        {"01", 2, "00000001"},
        {"010", 2, "000000010000000"},
        {"", 4, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDMUpdate::treeCodeOf(QString::fromLatin1(c.old), c.segment), QString::fromLatin1(c.code)) << c.old;
}

TEST(Import31Rules, SexTexts)
{
    const struct
    {
        const char *text;
        quint8 sex;
    } cases[] = {{"男", 1}, {"man", 1}, {"MAN", 1}, {"女", 2}, {"Woman", 2}, {"", 0}, {"男性", 0}, {"m", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ParseSexText(QString::fromUtf8(c.text)), c.sex) << c.text;
}

// --- A staging file of an older 3.1 layout -------------------------------------------

class Import31StagingTest : public Import31Test
{
protected:
    using Kind = JetColumnKind;

    void addTable(JetStagingWriter &writer, const QString &name, const QList<JetColumn> &columns,
                  const QList<QVariantList> &rows)
    {
        writer.beginTable(JetTableInfo{name, quint32(rows.size()), columns});
        for (const QVariantList &r : rows)
            writer.addRow(r);
    }

    // The tables of an early 3.1 file: no optional column, no rule table.
    QString writeOldLayout()
    {
        const QString path = QDir(currentTestHome()).filePath(QStringLiteral("old-layout.db"));
        JetStagingWriter writer(path);
        QString error;
        EXPECT_TRUE(writer.create(error)) << qPrintable(error);
        const QList<JetColumn> reminder = {{"LinkID", Kind::Integer}, {"RemindID", Kind::Integer}};
        addTable(writer, "UserInfo", {{"UserPassword", Kind::Text}}, {{QString()}});
        for (const char *t : {"TimeRemind", "DayRemind", "WeekRemind", "MonthRemind", "YearRemind"})
            addTable(writer, t, reminder, {});
        addTable(writer, "RemindLink",
                 {{"LinkID", Kind::Integer}, {"LinkType", Kind::Integer}, {"RemindID", Kind::Integer}}, {});
        addTable(writer, "NotePaper",
                 {{"NotePaperID", Kind::Integer}, {"NotePaperTitle", Kind::Text}, {"NotePaperContent", Kind::Memo}},
                 {{7, QStringLiteral("旧便笺"), QStringLiteral("内容")}});
        addTable(writer, "Diary", {{"DiaryDate", Kind::DateTime}, {"DiartFormat", Kind::Blob}},
                 {{at(2006, 1, 2, 3, 4), QByteArray("{\\rtf1 old}")}});
        addTable(writer, "DocIndex",
                 {{"IndexID", Kind::Integer}, {"ParentIndexID", Kind::Integer}, {"IndexName", Kind::Text},
                  {"ImageIndex", Kind::Integer}, {"OrderIndex", Kind::Integer}, {"Content", Kind::Memo},
                  {"Format", Kind::Blob}, {"IsPutup", Kind::Boolean}, {"LevelID", Kind::Text}},
                 {});
        addTable(writer, "DocAttach", {{"IndexID", Kind::Integer}, {"AttachName", Kind::Text}, {"AttachFile", Kind::Blob}},
                 {});
        addTable(writer, "LinkmanType", {{"TypeID", Kind::Text}, {"TypeName", Kind::Text}},
                 {{"01", QStringLiteral("甲")}, {"0101", QStringLiteral("甲一")}, {"0102", QStringLiteral("甲二")},
                  {"02", QStringLiteral("乙")}});
        // One contact in group 01 and in a group 07 that the file does not have.
        QList<JetColumn> linkman = {{"LmID", Kind::Integer}, {"TypeID", Kind::Memo}, {"LmBirthday", Kind::DateTime}};
        QVariantList zhang = {1, QStringLiteral("07\r\n01\r\n"), QVariant()};
        for (const char *c : {"LmName", "LmSex", "LmNativePlace", "LmInterest", "LmIsCnDate", "LmAiName", "LmStart",
                              "LmShengxiao", "LmFolk", "LmBloodType", "LmSeminary", "LmSpeciality", "LmWebSite", "LmQQ",
                              "LmMsn", "LmIM", "LmCompany", "LmDepart", "LmBusiness", "LmWorkthrough", "LmContent"}) {
            linkman.append({QString::fromLatin1(c), Kind::Text});
            zhang << (QByteArray(c) == "LmName" ? QStringLiteral("张三") : QString());
        }
        addTable(writer, "LinkmanInfo", linkman, {zhang});
        for (const char *t : {"LinkmanAddress", "LinkmanEmail", "LinkmanPhone"})
            addTable(writer, t, {{"LmID", Kind::Integer}}, {});
        addTable(writer, "MK66", {{"LmID", Kind::Integer}, {"MkID", Kind::Integer}}, {});
        addTable(writer, "Project", {{"ProjectID", Kind::Text}}, {});
        for (const char *t : {"Await", "JobRecord", "Calendar"})
            addTable(writer, t, {{"ProjectID", Kind::Text}}, {});
        // A delegated task naming contact 1 and a contact 9 that the file does not have.
        QList<JetColumn> task;
        for (const char *c : {"TaskID", "Status", "CopPercent", "DegreeLevel", "RemindLinkID"})
            task.append({QString::fromLatin1(c), Kind::Integer});
        for (const char *c : {"BegTime", "IntendTime", "ComTime"})
            task.append({QString::fromLatin1(c), Kind::DateTime});
        for (const char *c : {"ProjectID", "Environment", "Energy", "DescMemo", "Content", "LinkmanID"})
            task.append({QString::fromLatin1(c), Kind::Text});
        task.append({QStringLiteral("FormatContent"), Kind::Blob});
        addTable(writer, "Task", task,
                 {{1, 1, 0, -1, 0, QVariant(), QVariant(), QVariant(), QString(), QString(), QString(),
                   QStringLiteral("请张三"), QString(), QStringLiteral("9\r\n1\r\n"), QByteArray()}});
        addTable(writer, "AllAttach",
                 {{"ForeignID", Kind::Integer}, {"AttachType", Kind::Integer}, {"AttachName", Kind::Text},
                  {"AttachFile", Kind::Blob}},
                 {});
        EXPECT_TRUE(writer.commit(error)) << qPrintable(error);
        return path;
    }

    bool importStaged(const QString &path, QString &errMsg)
    {
        dm.BeginTrans();
        bool done = false;
        {
            TDMUpdate update(dm, {});
            done = update.importStaged(path, errMsg);
            workFolder = update.workFolder();
        }
        if (done)
            dm.CommitTrans();
        else
            dm.RollbackTrans();
        return done;
    }

    QString workFolder;
};

TEST_F(Import31StagingTest, AnOlderLayoutWithoutOptionalColumnsImports)
{
    Clock::setNow(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    const QString path = writeOldLayout();
    QString errMsg;
    ASSERT_TRUE(importStaged(path, errMsg)) << qPrintable(errMsg);
    EXPECT_FALSE(QFileInfo::exists(workFolder));

    // OrderIndex was the id, CollectDate the time of the import, not recurring.
    auto q = dm.OpenQuery(QStringLiteral("SELECT OrderIndex, CollectDate, AutoCirle, Content FROM NotePaper WHERE Title = ?"),
                          {QStringLiteral("旧便笺")});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->integer(0), 7);
    EXPECT_DOUBLE_EQ(q->real(1), Clock::nowDateTime());
    EXPECT_EQ(q->integer(2), 0);
    EXPECT_EQ(q->text(3), QStringLiteral("内容"));
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce(Title, '') FROM Diary")), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT length(FormatContent) FROM Diary")), QStringLiteral("11"));

    // Ids that name nothing imported are left out, not turned into empty lines.
    auto linkman = dm.OpenQuery(QStringLiteral("SELECT LinkmanID, TypeName FROM Linkman WHERE Name = ?"), {QStringLiteral("张三")});
    ASSERT_TRUE(linkman && linkman->next());
    EXPECT_EQ(linkman->text(1), QStringLiteral("甲\r\n"));
    auto task = dm.OpenQuery(QStringLiteral("SELECT LinkmanID, LinkmanName, IsConsign FROM Task WHERE Title = ?"),
                             {QStringLiteral("请张三")});
    ASSERT_TRUE(task && task->next());
    EXPECT_EQ(task->text(0), linkman->text(0) + QStringLiteral("\r\n"));
    EXPECT_EQ(task->text(1), QStringLiteral("张三\r\n"));
    EXPECT_EQ(task->integer(2), 1);

    // Groups without order numbers are numbered under each parent in code order.
    const struct
    {
        const char *name;
        const char *code;
        int order;
    } groups[] = {{"甲", "00000001", 1}, {"甲一", "0000000100000001", 1}, {"甲二", "0000000100000002", 2}, {"乙", "00000002", 2}};
    for (const auto &g : groups) {
        auto r = dm.OpenQuery(QStringLiteral("SELECT LevelIndex, OrderIndex FROM LinkmanType WHERE TypeName = ?"),
                              {QString::fromUtf8(g.name)});
        ASSERT_TRUE(r && r->next()) << g.name;
        EXPECT_EQ(r->text(0), QString::fromLatin1(g.code)) << g.name;
        EXPECT_EQ(r->integer(1), g.order) << g.name;
    }
}

TEST_F(Import31StagingTest, AMissingTableOrColumnStopsTheImportWithItsName)
{
    const struct
    {
        const char *damage;
        QStringList mentioned;
    } cases[] = {
        // A column read by name from the rows.
        {"DROP TABLE Await; CREATE TABLE Await(ProjectID TEXT, BegTime REAL); INSERT INTO Await VALUES('0001', 39000)",
         {"Await", "缺少列", "ComTime"}},
        // A column the statement itself names.
        {"ALTER TABLE MK66 DROP COLUMN MkID", {"MK66", "MkID"}},
        {"DROP TABLE Calendar", {"Calendar", "缺少表"}},
    };
    for (const auto &c : cases) {
        const QString path = writeOldLayout();
        {
            SqlConnection db;
            db.open(path);
            for (const QString &statement : QString::fromLatin1(c.damage).split(QStringLiteral("; ")))
                db.exec(statement);
        }
        QString errMsg;
        EXPECT_FALSE(importStaged(path, errMsg)) << c.damage;
        for (const QString &text : c.mentioned)
            EXPECT_TRUE(errMsg.contains(text)) << c.damage << ": " << qPrintable(errMsg);
        // Rolled back: what came before the failing step is gone too.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM NotePaper")), 0) << c.damage;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LinkmanType")), 0) << c.damage;
        EXPECT_FALSE(QFileInfo::exists(workFolder)) << c.damage;
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A recurring note paper whose rule never ran (LastDate empty) keeps no date,
// not the time of the import; one that ran keeps its date.
TEST_F(Import31StagingTest, ARuleWithoutLastDateKeepsNoDate)
{
    Clock::setNow(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    const QString path = writeOldLayout();
    {
        SqlConnection db;
        db.open(path);
        db.exec(QStringLiteral("ALTER TABLE NotePaper ADD COLUMN AutoCirle INTEGER"));
        db.exec(QStringLiteral("INSERT INTO NotePaper (NotePaperID, NotePaperTitle, AutoCirle) VALUES "
                               "(21, '每天未运行', 1), (22, '每天已运行', 1), (23, '每周未运行', 1)"));
        db.exec(QStringLiteral("CREATE TABLE ACDay(ACID INTEGER PRIMARY KEY, NotePaperID INTEGER, LastDate REAL)"));
        SqlQuery day(db, QStringLiteral("INSERT INTO ACDay VALUES (1, 21, NULL), (2, 22, ?)"));
        day.bindAll({at(2007, 6, 30)});
        day.exec();
        db.exec(QStringLiteral("CREATE TABLE ACWeek(ACID INTEGER PRIMARY KEY, NotePaperID INTEGER, WeekInv INTEGER, "
                               "Mon INTEGER, Tues INTEGER, Wed INTEGER, Thurs INTEGER, Friday INTEGER, Sat INTEGER, "
                               "Sun INTEGER, LastDate REAL)"));
        db.exec(QStringLiteral("INSERT INTO ACWeek VALUES (1, 23, 1, 1, 0, 0, 0, 0, 0, 0, NULL)"));
    }
    QString errMsg;
    ASSERT_TRUE(importStaged(path, errMsg)) << qPrintable(errMsg);

    const struct
    {
        const char *title;
        quint8 kind;
        TDateTime lastDate;
    } cases[] = {
        {"每天未运行", AutoKind::kDay, DateTimeUtils::kNoDate},
        {"每天已运行", AutoKind::kDay, at(2007, 6, 30)},
        {"每周未运行", AutoKind::kWeek, DateTimeUtils::kNoDate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString id = value(QStringLiteral("SELECT NotePaperID FROM NotePaper WHERE Title = ?"),
                                 {QString::fromUtf8(c.title)});
        ASSERT_FALSE(id.isEmpty());
        TNotePaper note;
        TAutoNotePaperInfo rule;
        rule.AutoKind = c.kind; // which rule table to read
        dm.GetAutoNotePaper(id, note, rule);
        EXPECT_TRUE(note.AutoCirle);
        EXPECT_EQ(rule.AutoKind, c.kind);
        EXPECT_DOUBLE_EQ(rule.LastDate, c.lastDate);
    }
}

} // namespace
