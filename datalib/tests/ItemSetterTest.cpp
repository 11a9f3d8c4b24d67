// Setters of one planning field, status changes, value lists and memos.

#include "Clock.h"
#include "ItemFixture.h"

#include <cmath>

namespace {

qint8 kindOf(Family family)
{
    constexpr qint8 kinds[] = {JovType::kAwait, JovType::kTask, JovType::kConsignTask, JovType::kCalendar};
    return kinds[int(family)];
}

class ItemSetterTest : public ItemFixture, public ::testing::WithParamInterface<Family>
{
};

TEST_P(ItemSetterTest, EachSetterChangesItsColumnOnly)
{
    const Family family = GetParam();
    const QString id = save(family, {.title = QStringLiteral("事"), .degreeLevel = DegreeLevel::kNeither,
                                     .environment = QStringLiteral("办公室"), .labelTag = QStringLiteral("旧")});
    addProject(QStringLiteral("P1"), QStringLiteral("项目"), QStringLiteral("001"));
    QString err;
    const qint8 kind = kindOf(family);
    ASSERT_TRUE(dm.SetItemDegreeLevel(id, DegreeLevel::kNotSet, kind, err)) << qPrintable(err);
    ASSERT_TRUE(dm.SetItemProject(id, QStringLiteral("P1"), kind, err));
    ASSERT_TRUE(dm.SetItemLabelTag(id, QStringLiteral("新"), kind, err));
    ASSERT_TRUE(dm.SetItemEnergy(id, QStringLiteral("高"), kind, err));
    ASSERT_TRUE(dm.SetItemEnvironment(id, QStringLiteral("家"), kind, err));
    const ItemSpec read = this->read(family, id);
    EXPECT_EQ(read.degreeLevel, DegreeLevel::kNotSet);
    EXPECT_EQ(read.projectId, QStringLiteral("P1"));
    EXPECT_EQ(read.labelTag, QStringLiteral("新"));
    EXPECT_EQ(read.energy, QStringLiteral("高"));
    EXPECT_EQ(read.environment, QStringLiteral("家"));
    EXPECT_EQ(read.title, QStringLiteral("事"));
    // A missing row is no error.
    EXPECT_TRUE(dm.SetItemEnergy(QStringLiteral("nobody"), QStringLiteral("低"), kind, err));
}

INSTANTIATE_TEST_SUITE_P(AllFamilies, ItemSetterTest, ::testing::ValuesIn(kAllFamilies),
                         [](const auto &info) { return std::string(familyName(info.param)); });

using ItemSetterErrorTest = ItemFixture;

TEST_F(ItemSetterErrorTest, UnknownKindsAreRefusedWithErrMsgUntouched)
{
    const QString id = save(Family::Await, {.title = QStringLiteral("事")});
    QString err = QStringLiteral("原样");
    for (qint8 kind : {qint8(0), qint8(1), qint8(6), qint8(9)})
        EXPECT_FALSE(dm.SetItemLabelTag(id, QStringLiteral("x"), kind, err)) << int(kind);
    EXPECT_FALSE(dm.SetItemStatus(id, ItemStatus::kComplete, JovType::kAwait, err));
    EXPECT_EQ(err, QStringLiteral("原样"));
    EXPECT_FALSE(dm.SetItemStatus(QStringLiteral("nobody"), ItemStatus::kComplete, JovType::kTask, err));
    EXPECT_FALSE(err.isEmpty());
}

struct StatusCase
{
    qint8 status;
    int percentBefore;
    bool endSet;
    int percentAfter;
    bool beginIsNow;
    bool endIsNowPlusHour;
};

class ItemStatusTest : public ItemFixture, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(ItemStatusTest, StatusSetsPercentAndDates)
{
    const StatusCase c = GetParam();
    Clock::setNow(QDateTime(QDate(2024, 3, 10), QTime(10, 0)));
    const TDateTime now = Clock::nowDateTime();
    for (Family family : {Family::Task, Family::Calendar}) {
        const QString id = save(family, {.title = QStringLiteral("事"), .endDT = c.endSet ? march(20) : 0});
        ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("UPDATE %1 SET CompletePercent = ?")
                                            .arg(family == Family::Task ? "Task" : "Calendar"),
                                        {c.percentBefore}));
        QString err;
        ASSERT_TRUE(dm.SetItemStatus(id, c.status, kindOf(family), err)) << qPrintable(err);
        const char *table = family == Family::Task ? "Task" : "Calendar";
        const char *key = family == Family::Task ? "TaskID" : "CalendarID";
        const QString where = QStringLiteral(" FROM %1 WHERE %2 = ?").arg(table, key);
        EXPECT_EQ(value(QStringLiteral("SELECT CompletePercent") + where, {id}).toInt(), c.percentAfter);
        EXPECT_EQ(value(QStringLiteral("SELECT Status") + where, {id}).toInt(), c.status);
        const double begin = value(QStringLiteral("SELECT COALESCE(BeginDT, 0)") + where, {id}).toDouble();
        const double end = value(QStringLiteral("SELECT COALESCE(EndDT, 0)") + where, {id}).toDouble();
        EXPECT_EQ(std::abs(begin - now) < 1e-6, c.beginIsNow) << familyName(family);
        if (c.endIsNowPlusHour)
            EXPECT_NEAR(end, now + 1.0 / 24, 1e-6);
        else
            EXPECT_EQ(end, c.endSet ? march(20) : 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemStatusTest,
                         ::testing::Values(StatusCase{ItemStatus::kComplete, 30, false, 100, true, true},
                                           StatusCase{ItemStatus::kComplete, 30, true, 100, false, false},
                                           StatusCase{ItemStatus::kPaused, 100, false, 99, false, false},
                                           StatusCase{ItemStatus::kPaused, 0, false, 1, false, false},
                                           StatusCase{ItemStatus::kInProgress, 0, false, 1, true, false},
                                           StatusCase{ItemStatus::kNotStarted, 60, false, 0, false, false}));

using ValueListTest = ItemFixture;

TEST_F(ValueListTest, LabelsOfEveryKindOnceInPinyinOrderRecycledToo)
{
    save(Family::Await, {.title = QStringLiteral("a"), .labelTag = QStringLiteral("中文")});
    const QString recycled = save(Family::Task, {.title = QStringLiteral("b"), .labelTag = QStringLiteral("Abc")});
    ASSERT_TRUE(setRecycled(Family::Task, recycled, true));
    save(Family::Calendar, {.title = QStringLiteral("c"), .labelTag = QStringLiteral("ABC")});
    save(Family::Calendar, {.title = QStringLiteral("d"), .labelTag = QStringLiteral("")});
    save(Family::ConsignTask, {.title = QStringLiteral("e"), .labelTag = QStringLiteral("北京")});
    QString values;
    dm.GetDistinctLabelTag(values);
    ASSERT_TRUE(values.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = values.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << qPrintable(values);
    EXPECT_EQ(lines.filter(QStringLiteral("abc"), Qt::CaseInsensitive).size(), 1);
    EXPECT_LT(lines.indexOf(QStringLiteral("北京")), lines.indexOf(QStringLiteral("中文")));
}

using NotandumTest = ItemFixture;

TEST_F(NotandumTest, MemoOfDeletedProjectListedWithoutIt)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目"), QStringLiteral("001"));
    addProject(QStringLiteral("P2"), QStringLiteral("子项目"), QStringLiteral("001001"));
    QString err;
    auto add = [&](const QString &title, const QString &projectId) {
        TNotandum n;
        dm.InitNotandum(n);
        n.Title = title;
        n.ProjectID = projectId;
        EXPECT_TRUE(dm.SaveNotandum(n, err)) << qPrintable(err);
        return n.NotandumID;
    };
    add(QStringLiteral("子"), QStringLiteral("P2"));
    const QString orphan = add(QStringLiteral("孤"), QStringLiteral("GONE"));
    const QString recycled = add(QStringLiteral("收"), QStringLiteral("P1"));
    ASSERT_TRUE(dm.RecycleNotandum(recycled));

    TDynNotandum list;
    dm.GetNotandums(list, QStringLiteral("P1"));
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("子")});
    dm.GetNotandums(list, QString());
    ASSERT_EQ(titles(list), (QStringList{QStringLiteral("子"), QStringLiteral("孤")}));
    for (const TNotandum &n : list) {
        if (n.NotandumID == orphan)
            EXPECT_TRUE(n.ProjectID.isEmpty());
        else
            EXPECT_EQ(n.ProjectName, QStringLiteral("子项目"));
    }
    TNotandum read;
    dm.GetNotandum(read, orphan);
    EXPECT_EQ(read.ProjectID, QStringLiteral("GONE"));
    EXPECT_TRUE(read.ProjectName.isEmpty());
    dm.GetRecycledNotandums(list);
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("收")});

    ASSERT_TRUE(dm.DeleteNotandum(orphan, err)) << qPrintable(err);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Notandum WHERE NotandumID = ?"), {orphan}), "0");
}

} // namespace
