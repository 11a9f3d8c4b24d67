#include "DataFixture.h"

#include "Clock.h"
#include "wqjTools.h"

#include <QVariant>

namespace {

template <typename... T>
QString fields(const T &...values)
{
    QStringList list;
    ((list << QVariant::fromValue(values).toString()), ...);
    return list.join(QLatin1Char('|'));
}

TDateTime day(int y, int m, int d, int hour = 0, int minute = 0)
{
    return DateTimeUtils::encodeDateTime(y, m, d, hour, minute);
}

// The operations of one reminder kind, so that one test serves all five.
template <typename R>
struct RemindOps;

template <>
struct RemindOps<TTimeRemind>
{
    static constexpr quint8 kType = RemindType::kTime;
    static constexpr const char *kTable = "TimeRemind";
    static constexpr auto init = &IDataInterface::InitTimeRemind;
    static constexpr auto get = &IDataInterface::GetTimeRemind;
    static constexpr auto save = &IDataInterface::SaveTimeRemind;
    static constexpr auto remove = &IDataInterface::DeleteTimeRemind;
    static void list(TDM &dm, TDynTimeRemind &list) { dm.GetTimeReminds(list); }
    static void fill(TTimeRemind &r)
    {
        r.StartDate = day(2024, 6, 1, 8, 30);
        r.IsCnDate = true;
    }
    static QString own(const TTimeRemind &r) { return fields(r.StartDate, r.IsCnDate); }
};

template <>
struct RemindOps<TDayRemind>
{
    static constexpr quint8 kType = RemindType::kDay;
    static constexpr const char *kTable = "DayRemind";
    static constexpr auto init = &IDataInterface::InitDayRemind;
    static constexpr auto get = &IDataInterface::GetDayRemind;
    static constexpr auto save = &IDataInterface::SaveDayRemind;
    static constexpr auto remove = &IDataInterface::DeleteDayRemind;
    static void list(TDM &dm, TDynDayRemind &list) { dm.GetDayReminds(list, true); }
    static void fill(TDayRemind &) {}
    static QString own(const TDayRemind &) { return QString(); }
};

template <>
struct RemindOps<TWeekRemind>
{
    static constexpr quint8 kType = RemindType::kWeek;
    static constexpr const char *kTable = "WeekRemind";
    static constexpr auto init = &IDataInterface::InitWeekRemind;
    static constexpr auto get = &IDataInterface::GetWeekRemind;
    static constexpr auto save = &IDataInterface::SaveWeekRemind;
    static constexpr auto remove = &IDataInterface::DeleteWeekRemind;
    static void list(TDM &dm, TDynWeekRemind &list) { dm.GetWeekReminds(list, true); }
    static void fill(TWeekRemind &r)
    {
        r.Mon = r.Wed = r.Friday = r.Sun = true;
    }
    static QString own(const TWeekRemind &r) { return fields(r.Mon, r.Tues, r.Wed, r.Thurs, r.Friday, r.Sat, r.Sun); }
};

template <>
struct RemindOps<TMonthRemind>
{
    static constexpr quint8 kType = RemindType::kMonth;
    static constexpr const char *kTable = "MonthRemind";
    static constexpr auto init = &IDataInterface::InitMonthRemind;
    static constexpr auto get = &IDataInterface::GetMonthRemind;
    static constexpr auto save = &IDataInterface::SaveMonthRemind;
    static constexpr auto remove = &IDataInterface::DeleteMonthRemind;
    static void list(TDM &dm, TDynMonthRemind &list) { dm.GetMonthReminds(list, true); }
    static void fill(TMonthRemind &r)
    {
        r.StartDay = 31;
        r.PreDays = 2;
        r.IsCnDate = true;
    }
    static QString own(const TMonthRemind &r) { return fields(r.StartDay, r.PreDays, r.IsCnDate); }
};

template <>
struct RemindOps<TYearRemind>
{
    static constexpr quint8 kType = RemindType::kYear;
    static constexpr const char *kTable = "YearRemind";
    static constexpr auto init = &IDataInterface::InitYearRemind;
    static constexpr auto get = &IDataInterface::GetYearRemind;
    static constexpr auto save = &IDataInterface::SaveYearRemind;
    static constexpr auto remove = &IDataInterface::DeleteYearRemind;
    static void list(TDM &dm, TDynYearRemind &list) { dm.GetYearReminds(list, true); }
    static void fill(TYearRemind &r)
    {
        r.StartMonth = 8;
        r.StartDay = 15;
        r.PreDays = 3;
        r.IsCnDate = true;
    }
    static QString own(const TYearRemind &r) { return fields(r.StartMonth, r.StartDay, r.PreDays, r.IsCnDate); }
};

template <typename R>
QString describe(const R &r)
{
    QString text = fields(r.RemindID, r.RemindInterval, r.RemindCount, r.Title, r.Content, r.IsFrm, r.IsMusic,
                          r.MP3FileName, r.IsEmail, r.JovID, int(r.JovType))
        + QLatin1Char('#') + RemindOps<R>::own(r);
    if constexpr (requires { r.BeginDT; })
        text += QLatin1Char('#') + fields(r.RemindWithWindow, r.StartHour, r.StartMinute, r.BeginDT, r.EndDT);
    return text;
}

template <typename R>
R filledRemind(TDM &dm, const QString &jovId = QString(), qint8 jovType = JovType::kNone)
{
    R r;
    (dm.*RemindOps<R>::init)(r);
    r.RemindInterval = 5;
    r.RemindCount = 3;
    r.Title = QStringLiteral("交周报");
    r.Content = QStringLiteral("周五下班前\r\n发给部门");
    r.IsFrm = false;
    r.IsMusic = true;
    r.MP3FileName = QStringLiteral("/home/me/音乐/铃声.mp3");
    r.IsEmail = true;
    r.JovID = jovId;
    r.JovType = jovType;
    if constexpr (requires { r.BeginDT; }) {
        r.RemindWithWindow = true;
        r.StartHour = 7;
        r.StartMinute = 45;
        r.BeginDT = day(2024, 1, 1);
        r.EndDT = day(2024, 12, 31, 23, 59);
    }
    RemindOps<R>::fill(r);
    return r;
}

} // namespace

// --- One test set for all five kinds ---------------------------------------------

template <typename R>
class RemindKindTest : public DataFixture
{
};

using RemindKinds = ::testing::Types<TTimeRemind, TDayRemind, TWeekRemind, TMonthRemind, TYearRemind>;
TYPED_TEST_SUITE(RemindKindTest, RemindKinds);

TYPED_TEST(RemindKindTest, InitSaveReadListAndDelete)
{
    using R = TypeParam;
    using Ops = RemindOps<R>;
    TDM &dm = this->dm;

    R fresh;
    (dm.*Ops::init)(fresh);
    EXPECT_EQ(fresh.RemindID.size(), 38);
    EXPECT_EQ(fresh.RemindCount, 1);
    EXPECT_TRUE(fresh.IsFrm);
    EXPECT_FALSE(fresh.IsMusic || fresh.IsEmail);
    EXPECT_EQ(fresh.JovType, JovType::kNone);
    EXPECT_TRUE(fresh.JovID.isEmpty() && fresh.Title.isEmpty());
    if constexpr (requires { fresh.StartDay; })
        EXPECT_EQ(fresh.StartDay, 1);
    if constexpr (requires { fresh.StartMonth; })
        EXPECT_EQ(fresh.StartMonth, 1);

    R saved = filledRemind<R>(dm);
    QString errMsg;
    ASSERT_TRUE((dm.*Ops::save)(saved, errMsg)) << qPrintable(errMsg);
    R expected = saved;
    expected.MP3FileName = QStringLiteral("铃声.mp3"); // the bare name only
    R read;
    (dm.*Ops::get)(read, saved.RemindID);
    EXPECT_EQ(describe(read), describe(expected));

    saved.Title = QStringLiteral("改过的标题");
    ASSERT_TRUE((dm.*Ops::save)(saved, errMsg));
    (dm.*Ops::get)(read, saved.RemindID);
    EXPECT_EQ(read.Title, saved.Title);

    QList<R> list;
    Ops::list(dm, list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].RemindID, saved.RemindID);
    EXPECT_EQ(list[0].Title, saved.Title);
    EXPECT_TRUE(list[0].MP3FileName.isEmpty());

    // The sound file is an attachment of the reminder and goes with it.
    TAttach sound;
    dm.InitAttach(sound);
    sound.ForeignID = saved.RemindID;
    sound.FileName = QStringLiteral("/home/me/音乐/铃声.mp3");
    sound.AttachLink = AttachLink::kLink;
    ASSERT_TRUE(dm.SaveAttach(sound, errMsg));
    EXPECT_TRUE((dm.*Ops::remove)(saved.RemindID, errMsg)) << qPrintable(errMsg);
    EXPECT_TRUE(errMsg.isEmpty());
    EXPECT_EQ(this->value(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(Ops::kTable))), QStringLiteral("0"));
    EXPECT_EQ(this->value(QStringLiteral("SELECT count(*) FROM att.Attach")), QStringLiteral("0"));

    // Gone: a read leaves the record as it was.
    R untouched = expected;
    (dm.*Ops::get)(untouched, saved.RemindID);
    EXPECT_EQ(describe(untouched), describe(expected));
    EXPECT_TRUE(this->errors.isEmpty()) << qPrintable(this->errors.join(QLatin1Char('\n')));
}

// Deleting a reminder clears its owner's reminder columns, but only while the
// owner still points at that reminder.
TYPED_TEST(RemindKindTest, DeleteClearsTheOwnerThatPointsAtIt)
{
    using R = TypeParam;
    using Ops = RemindOps<R>;
    TDM &dm = this->dm;
    const struct
    {
        qint8 jovType;
        const char *table;
        const char *key;
    } owners[] = {
        {JovType::kAwait, "Await", "AwaitID"},      {JovType::kTask, "Task", "TaskID"},
        {JovType::kConsignTask, "Task", "TaskID"},   {JovType::kCalendar, "Calendar", "CalendarID"},
        {JovType::kLinkman, "Linkman", "LinkmanID"}, {JovType::kNotandum, "Notandum", "NotandumID"},
        {JovType::kConnectList, "ConnectList", "ConnectID"},
    };
    for (const auto &o : owners) {
        SCOPED_TRACE(o.table);
        const QString table = QLatin1String(o.table);
        const QString key = QLatin1String(o.key);
        const QString owner = CreateGUIDString();
        const R current = filledRemind<R>(dm, owner, o.jovType);
        const R stale = filledRemind<R>(dm, owner, o.jovType);
        QString errMsg;
        ASSERT_TRUE((dm.*Ops::save)(current, errMsg));
        ASSERT_TRUE((dm.*Ops::save)(stale, errMsg));
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("INSERT INTO %1 (%2, RemindType, RemindID) VALUES (?, ?, ?)").arg(table, key),
                                        {owner, int(Ops::kType), current.RemindID}));
        const QString ownerState = QStringLiteral("SELECT coalesce(RemindType, 'null') || ' ' || coalesce(RemindID, 'null') FROM %1 WHERE %2 = ?")
                                       .arg(table, key);

        EXPECT_TRUE((dm.*Ops::remove)(stale.RemindID, errMsg)) << qPrintable(errMsg);
        EXPECT_EQ(this->value(ownerState, {owner}), QString::number(Ops::kType) + QLatin1Char(' ') + current.RemindID);

        EXPECT_TRUE((dm.*Ops::remove)(current.RemindID, errMsg)) << qPrintable(errMsg);
        EXPECT_EQ(this->value(ownerState, {owner}), QStringLiteral("null null"));
    }
}

// --- Active today ---------------------------------------------------------------------

using RemindListTest = DataFixture;

TEST_F(RemindListTest, PeriodicListsKeepTheRemindersActiveToday)
{
    Clock::setNow(QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    const struct
    {
        const char *title;
        TDateTime begin;
        TDateTime end;
        bool active;
    } cases[] = {
        {"无期限", 0, 0, true},
        {"已开始无结束", day(2024, 5, 1), 0, true},
        {"今天开始无结束", day(2024, 5, 10, 9, 0), 0, true},
        {"仅今天", day(2024, 5, 10), day(2024, 5, 10), true},
        {"今晚结束", day(2024, 5, 1), day(2024, 5, 10, 20, 0), true},
        {"明天开始", day(2024, 5, 11), 0, false},
        {"明天开始有结束", day(2024, 5, 11), day(2024, 6, 1), false},
        {"昨天结束", day(2024, 4, 1), day(2024, 5, 9, 23, 59), false},
    };
    QStringList all;
    QStringList active;
    for (const auto &c : cases) {
        TDayRemind dayRemind = filledRemind<TDayRemind>(dm);
        TMonthRemind monthRemind = filledRemind<TMonthRemind>(dm);
        dayRemind.Title = monthRemind.Title = QString::fromUtf8(c.title);
        dayRemind.BeginDT = monthRemind.BeginDT = c.begin;
        dayRemind.EndDT = monthRemind.EndDT = c.end;
        QString errMsg;
        ASSERT_TRUE(dm.SaveDayRemind(dayRemind, errMsg));
        ASSERT_TRUE(dm.SaveMonthRemind(monthRemind, errMsg));
        all << dayRemind.Title;
        if (c.active)
            active << dayRemind.Title;
    }
    const auto titles = [](const auto &list) {
        QStringList t;
        for (const auto &r : list)
            t << r.Title;
        return t;
    };
    TDynDayRemind days;
    dm.GetDayReminds(days, false);
    EXPECT_EQ(titles(days), active);
    dm.GetDayReminds(days, true);
    EXPECT_EQ(titles(days), all);
    TDynMonthRemind months;
    dm.GetMonthReminds(months, false);
    EXPECT_EQ(titles(months), active);
    dm.GetMonthReminds(months, true);
    EXPECT_EQ(titles(months), all);
}

TEST_F(RemindListTest, UnsetDatesAreStoredAsNoDate)
{
    TWeekRemind week = filledRemind<TWeekRemind>(dm);
    week.EndDT = 0;
    TTimeRemind once = filledRemind<TTimeRemind>(dm);
    once.StartDate = 0;
    QString errMsg;
    ASSERT_TRUE(dm.SaveWeekRemind(week, errMsg));
    ASSERT_TRUE(dm.SaveTimeRemind(once, errMsg));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM WeekRemind WHERE EndDT IS NULL")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TimeRemind WHERE StartDate IS NULL")), QStringLiteral("1"));
    TTimeRemind read;
    dm.GetTimeRemind(read, once.RemindID);
    EXPECT_EQ(read.StartDate, DateTimeUtils::kNoDate);
}

// --- Owner changes -------------------------------------------------------------------

using RemindOwnerTest = DataFixture;

TEST_F(RemindOwnerTest, SetRemindOwnerTurnsTheBackReference)
{
    const TWeekRemind week = filledRemind<TWeekRemind>(dm, QStringLiteral("{OLD}"), JovType::kAwait);
    QString errMsg;
    ASSERT_TRUE(dm.SaveWeekRemind(week, errMsg));
    const QString owner = QStringLiteral("SELECT JovType || ' ' || JovID FROM WeekRemind");

    EXPECT_TRUE(dm.SetRemindOwner(week.RemindID, QStringLiteral("{NEW}"), RemindType::kNone, JovType::kTask, errMsg));
    EXPECT_TRUE(dm.SetRemindOwner(CreateGUIDString(), QStringLiteral("{NEW}"), RemindType::kWeek, JovType::kTask, errMsg));
    EXPECT_EQ(value(owner), QStringLiteral("2 {OLD}"));

    EXPECT_TRUE(dm.SetRemindOwner(week.RemindID, QStringLiteral("{NEW}"), RemindType::kWeek, JovType::kCalendar, errMsg));
    EXPECT_EQ(value(owner), QStringLiteral("5 {NEW}"));
}

TEST_F(RemindOwnerTest, DeleteRemindOfAnyKindForTheItemCascades)
{
    const TDayRemind daily = filledRemind<TDayRemind>(dm);
    QString errMsg;
    ASSERT_TRUE(dm.SaveDayRemind(daily, errMsg));
    EXPECT_TRUE(dm.deleteRemind(RemindType::kNone, daily.RemindID, errMsg));
    EXPECT_TRUE(dm.deleteRemind(9, daily.RemindID, errMsg));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM DayRemind")), QStringLiteral("1"));
    EXPECT_TRUE(dm.deleteRemind(RemindType::kDay, daily.RemindID, errMsg));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM DayRemind")), QStringLiteral("0"));
}
