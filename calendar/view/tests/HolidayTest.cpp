#include "HolidayCommands.h"
#include "HolidayPlacement.h"
#include "LumaroApplication.h"
#include "SchedulerEventModel.h"
#include "ScriptedMessageService.h"
#include "TDM.h"
#include "TFmFeastEdit.h"
#include "../../remind/tests/RemindTestAccount.h"

#include <QComboBox>
#include <QMap>
#include <QSet>

#include <optional>

#include <gtest/gtest.h>

namespace {

TFeastDay Feast(const char *name, int month, int day, bool lunar)
{
    TFeastDay holiday;
    holiday.Name = QString::fromUtf8(name);
    holiday.Month = month;
    holiday.Day = day;
    holiday.IsCnDate = lunar;
    return holiday;
}

QStringList Dates(const QList<SchedulerEvent> &rows)
{
    QStringList dates;
    for (const SchedulerEvent &row : rows)
        dates << row.start.date().toString(Qt::ISODate);
    return dates;
}

QStringList DatesNamed(const SchedulerEventModel &model, const QString &name)
{
    QList<SchedulerEvent> rows;
    for (const SchedulerEvent &event : model.events()) {
        if (event.caption == name)
            rows << event;
    }
    QStringList dates = Dates(rows);
    dates.sort();
    return dates;
}

} // namespace

TEST(HolidayPlacementTest, PlacesEachYearOfTheRange)
{
    const struct
    {
        TFeastDay holiday;
        QStringList dates; // 2024 to 2026
    } cases[] = {
        {Feast("国庆节", 10, 1, false), {"2024-10-01", "2025-10-01", "2026-10-01"}},
        {Feast("闰日", 2, 29, false), {"2024-02-29"}},
        {Feast("春节", 1, 1, true), {"2024-02-10", "2025-01-29", "2026-02-17"}},
        {Feast("中秋节", 8, 15, true), {"2024-09-17", "2025-10-06", "2026-09-25"}},
        // 12/8 of the lunar year begun in 2023 falls in January 2024; that of 2026 in 2027.
        {Feast("腊八", 12, 8, true), {"2024-01-18", "2025-01-07", "2026-01-26"}},
        // The 12th months ending 2025 and 2026 have 29 days: 除夕 is their last day.
        {Feast("除夕", 12, 30, true), {"2024-02-09", "2025-01-28", "2026-02-16"}},
        {Feast("无效", 13, 1, false), {}},
        {Feast("无效", 0, 1, true), {}},
    };
    for (const auto &c : cases) {
        const QList<SchedulerEvent> rows = Holidays::Rows(c.holiday, QDate(2024, 3, 1), QDate(2026, 2, 1));
        EXPECT_EQ(Dates(rows), c.dates) << c.holiday.Name.toStdString();
        for (const SchedulerEvent &row : rows) {
            EXPECT_TRUE(row.allDay);
            EXPECT_EQ(row.caption, c.holiday.Name);
            EXPECT_EQ(row.finish, row.start.addDays(1));
            EXPECT_EQ(row.start.time(), QTime(0, 0));
            EXPECT_TRUE(Holidays::IsHoliday(row));
        }
    }
}

TEST(HolidayPlacementTest, LunarDayMissingInItsMonthFallsOnTheMonthsLastDay)
{
    for (int year = 2024; year <= 2030; ++year) {
        const QDate newYear = Holidays::DateIn(Feast("春节", 1, 1, true), year + 1);
        EXPECT_EQ(Holidays::DateIn(Feast("除夕", 12, 30, true), year), newYear.addDays(-1)) << year;
        EXPECT_EQ(Holidays::DateIn(Feast("", 12, 31, true), year), newYear.addDays(-1)) << year;
    }
}

TEST(HolidayPlacementTest, ComputedHolidaysOfAYear)
{
    const struct
    {
        int year;
        const char *mother;
        const char *father;
        const char *term; // name=date
    } cases[] = {
        {2024, "2024-05-12", "2024-06-16", "冬至=2024-12-21"},
        {2025, "2025-05-11", "2025-06-15", "清明=2025-04-04"},
        {2026, "2026-05-10", "2026-06-21", "立春=2026-02-04"},
    };
    for (const auto &c : cases) {
        QMap<QString, QStringList> byName;
        for (const TFeastDay &holiday : Holidays::ComputedHolidays(c.year)) {
            EXPECT_TRUE(holiday.FeastID.isEmpty());
            byName[holiday.Name] << QDate(c.year, holiday.Month, holiday.Day).toString(Qt::ISODate);
        }
        EXPECT_EQ(byName.take(QStringLiteral("母亲节")), QStringList{QLatin1String(c.mother)});
        EXPECT_EQ(byName.take(QStringLiteral("父亲节")), QStringList{QLatin1String(c.father)});
        EXPECT_EQ(byName.size(), 24) << c.year;
        const QStringList term = QString::fromUtf8(c.term).split(QLatin1Char('='));
        EXPECT_EQ(byName.value(term[0]), QStringList{term[1]});
        for (const QStringList &dates : std::as_const(byName))
            EXPECT_EQ(dates.size(), 1);
    }
}

TEST(HolidayPlacementTest, LoadShowsEveryYearOfTheRangeWithDistinctIds)
{
    SchedulerEventModel model;
    TFeastDay stored = Feast("春节", 1, 1, true);
    stored.FeastID = QStringLiteral("{F1}");
    Holidays::LoadHolidays(model, {stored}, QDate(2024, 12, 1), QDate(2025, 1, 31));

    EXPECT_EQ(DatesNamed(model, QStringLiteral("母亲节")), (QStringList{"2024-05-12", "2025-05-11"}));
    EXPECT_EQ(DatesNamed(model, QStringLiteral("春节")), (QStringList{"2024-02-10", "2025-01-29"}));
    EXPECT_EQ(model.events().size(), 2 * (2 + 24) + 2);
    QSet<QString> ids;
    for (const SchedulerEvent &event : model.events()) {
        EXPECT_FALSE(event.id.isEmpty());
        ids.insert(event.id);
        EXPECT_EQ(Holidays::FeastIdOf(event), event.caption == QStringLiteral("春节") ? stored.FeastID : QString());
    }
    EXPECT_EQ(ids.size(), model.events().size());
}

TEST(HolidayPlacementTest, PlacingAgainMovesTheShownRows)
{
    SchedulerEventModel model;
    TFeastDay holiday = Feast("纪念日", 2, 29, false);
    holiday.FeastID = QStringLiteral("{F2}");
    Holidays::PlaceHoliday(model, holiday, QDate(2024, 1, 1), QDate(2026, 12, 31));
    ASSERT_EQ(DatesNamed(model, QStringLiteral("纪念日")), QStringList{"2024-02-29"});
    const QString id = model.events().first().id;

    holiday.Name = QStringLiteral("改名");
    holiday.Day = 28;
    Holidays::PlaceHoliday(model, holiday, QDate(2024, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(DatesNamed(model, QStringLiteral("改名")), (QStringList{"2024-02-28", "2025-02-28", "2026-02-28"}));
    EXPECT_EQ(model.events().size(), 3);
    EXPECT_NE(model.find(id), nullptr);
}

class HolidayCommandTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        dm.CloseDatabase();
        static int accounts = 0;
        ASSERT_TRUE(dm.OpenDataFolder(createRemindAccount(QStringLiteral("资料%1").arg(++accounts))));
    }
    void TearDown() override { dm.CloseDatabase(); }

    // An editor that fills in the holiday, or cancels when given none.
    static Holidays::FeastEditor Editor(std::optional<TFeastDay> result)
    {
        return [result](TFeastDay &holiday, QWidget *) {
            if (!result)
                return false;
            const QString id = holiday.FeastID;
            holiday = *result;
            holiday.FeastID = id;
            return true;
        };
    }

    TDM &dm = TDM::instance();
    ScriptedMessageService boxes;
    SchedulerEventModel model;
    const QDate from{2025, 1, 1};
    const QDate to{2025, 12, 31};
};

TEST_F(HolidayCommandTest, NewAndOpenStoreAndShowAtOnce)
{
    EXPECT_FALSE(Holidays::NewFeast(dm, model, from, to, nullptr, Editor(std::nullopt)));
    EXPECT_TRUE(model.events().isEmpty());

    ASSERT_TRUE(Holidays::NewFeast(dm, model, from, to, nullptr, Editor(Feast("中秋节", 8, 15, true))));
    TDynFeastDay stored;
    dm.GetFeastDays(stored);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(DatesNamed(model, QStringLiteral("中秋节")), QStringList{"2025-10-06"});

    const SchedulerEvent row = model.events().first();
    ASSERT_TRUE(Holidays::OpenFeast(dm, model, row, from, to, nullptr, Editor(Feast("国庆节", 10, 1, false))));
    EXPECT_EQ(DatesNamed(model, QStringLiteral("国庆节")), QStringList{"2025-10-01"});
    TFeastDay reread;
    dm.GetFeastDay(reread, stored.first().FeastID);
    EXPECT_EQ(reread.Name, QStringLiteral("国庆节"));
    EXPECT_FALSE(reread.IsCnDate);

    // A computed holiday has nothing stored to open.
    Holidays::LoadHolidays(model, {}, from, to);
    for (const SchedulerEvent &event : model.events()) {
        if (event.caption == QStringLiteral("母亲节")) {
            EXPECT_FALSE(Holidays::OpenFeast(dm, model, event, from, to, nullptr, Editor(Feast("x", 1, 1, false))));
        }
    }
    EXPECT_TRUE(boxes.requests().isEmpty());
}

TEST_F(HolidayCommandTest, DeleteAsksFirst)
{
    ASSERT_TRUE(Holidays::NewFeast(dm, model, QDate(2024, 1, 1), QDate(2025, 12, 31), nullptr,
                                   Editor(Feast("春节", 1, 1, true))));
    ASSERT_EQ(model.events().size(), 2);
    const SchedulerEvent row = model.events().first();
    const QString id = Holidays::FeastIdOf(row);

    boxes.answer(QMessageBox::No);
    EXPECT_FALSE(Holidays::DeleteFeast(dm, model, row, nullptr));
    EXPECT_TRUE(dm.FeastDayExists(id));
    EXPECT_EQ(model.events().size(), 2);

    boxes.answer(QMessageBox::Yes);
    EXPECT_TRUE(Holidays::DeleteFeast(dm, model, row, nullptr));
    EXPECT_FALSE(dm.FeastDayExists(id));
    EXPECT_TRUE(model.events().isEmpty());
    EXPECT_EQ(boxes.texts(), (QStringList{"是否删除选中的信息", "是否删除选中的信息"}));
}

TEST(FeastEditTest, ChecksAndRoundTrip)
{
    const struct
    {
        int month;
        int day;
        const char *failure;
    } checks[] = {{-1, -1, "请选择月份"}, {-1, 3, "请选择月份"}, {0, -1, "请选择日期"}, {11, 30, ""}};
    for (const auto &c : checks)
        EXPECT_EQ(TFmFeastEdit::CheckFeast(c.month, c.day), QString::fromUtf8(c.failure)) << c.month << ' ' << c.day;

    TFmFeastEdit dialog;
    TFeastDay fresh;
    fresh.Month = -1;
    fresh.Day = -1;
    dialog.setFeast(fresh);
    EXPECT_EQ(dialog.cbbMonth()->currentIndex(), -1);
    EXPECT_EQ(dialog.cbbDay()->currentIndex(), -1);

    TFeastDay holiday = Feast("腊八", 12, 8, true);
    holiday.Description = QStringLiteral("喝粥");
    holiday.FeastID = QStringLiteral("{F3}");
    dialog.setFeast(holiday);
    TFeastDay read;
    read.FeastID = holiday.FeastID;
    dialog.readFeast(read);
    EXPECT_EQ(read.Name, holiday.Name);
    EXPECT_EQ(read.Month, 12);
    EXPECT_EQ(read.Day, 8);
    EXPECT_TRUE(read.IsCnDate);
    EXPECT_EQ(read.Description, holiday.Description);
}
