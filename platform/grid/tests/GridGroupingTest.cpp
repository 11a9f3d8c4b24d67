/*
 * Builds small record stores, lets GridGrouping order and group them, and compares the resulting
 * record numbers and group nodes. A store holds the values, the column descriptions say how to
 * sort and group, and build() combines them; its last argument lists the columns to sort by.
 * Positions in the order and record numbers are different things, linked by recordAt() and
 * positionOf(). The columns are copied into the list given to build(), so a changed setting takes
 * effect with the next build().
 */
#include "DateTimeUtils.h"
#include "GridGrouping.h"
#include "GridRecordStore.h"

#include <gtest/gtest.h>

namespace {

// Turns the order, a list of record numbers, into the texts a user would read from top to bottom.
QStringList orderedTexts(const GridGrouping &grouping, const GridRecordStore &store, int column)
{
    QStringList texts;
    for (int record : grouping.order())
        texts.append(store.value(record, column).toString());
    return texts;
}

// Makes a store with a single column and one record per text. An empty text is written as an
// invalid QVariant, so it stands for a cell without a value and not for an empty string.
GridRecordStore storeOf(const QStringList &texts)
{
    GridRecordStore store(1);
    for (const QString &text : texts)
        store.setValue(store.append(), 0, text.isEmpty() ? QVariant() : QVariant(text));
    return store;
}

} // namespace

// The names read a ming, bai xue, li si, wang wu, zhang san, zhao liu. By character code 张 would
// come first and 阿 last, so a plain string comparison fails this test.
TEST(GridSorting, ChineseTextSortsInPinyinOrderEmptyFirst)
{
    const GridRecordStore store = storeOf({QStringLiteral("张三"), QStringLiteral("阿明"), QString(),
                                           QStringLiteral("赵六"), QStringLiteral("李四"), QStringLiteral("王五"),
                                           QStringLiteral("白雪")});
    GridColumn column = GridColumn::text(QStringLiteral("ColName"), QStringLiteral("姓名"));
    GridGrouping grouping;

    column.sortOrder = GridSortOrder::Ascending;
    grouping.build(store, {column}, {0});
    EXPECT_EQ(orderedTexts(grouping, store, 0),
              (QStringList{QString(), QStringLiteral("阿明"), QStringLiteral("白雪"), QStringLiteral("李四"),
                           QStringLiteral("王五"), QStringLiteral("张三"), QStringLiteral("赵六")}));

    // The empty cell has no fixed place at the top: it counts as the smallest value and moves to
    // the end when the order is reversed.
    column.sortOrder = GridSortOrder::Descending;
    grouping.build(store, {column}, {0});
    EXPECT_EQ(orderedTexts(grouping, store, 0).first(), QStringLiteral("赵六"));
    EXPECT_EQ(orderedTexts(grouping, store, 0).last(), QString());
}

// Records 0 to 3 hold 3, 1, 3, 2. Ascending, that gives 1, 3, 0, 2: the two records with value 3
// tie, and 0 stays before 2.
TEST(GridSorting, EqualKeysKeepRecordOrderAndChangedValuesResort)
{
    GridRecordStore store(2);
    const double values[] = {3, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        const int r = store.append();
        store.setValue(r, 0, values[i]);
        store.setValue(r, 1, i);
    }
    GridColumn number = GridColumn::of(GridColumnKind::Number, QStringLiteral("ColN"), QStringLiteral("N"));
    number.sortOrder = GridSortOrder::Ascending;
    const QList<GridColumn> columns{number, GridColumn::hidden(QStringLiteral("ColI"))};
    GridGrouping grouping;
    grouping.build(store, columns, {0});
    EXPECT_EQ(grouping.order(), (std::vector<int>{1, 3, 0, 2}));

    // Record 1 goes from the smallest value to the largest, so it moves from the first place to
    // the last and the others close up.
    store.setValue(1, 0, 9.0);
    // The write went straight to the store, so the grouping has to be told before the next
    // build(). The argument is the column, not the record that changed.
    grouping.invalidate(0);
    grouping.build(store, columns, {0});
    EXPECT_EQ(grouping.order(), (std::vector<int>{3, 0, 2, 1}));
    // The reverse of order(): from a record number to its place.
    EXPECT_EQ(grouping.positionOf(1), 3);
}

// Expected tree: 工作 with records 0, 2 and 3, split into 甲 (0 and 3) and 乙 (2); 家庭 with records 1
// and 4, both under 乙.
TEST(GridGrouping, TwoLevelsSplitIntoNestedGroupsWithCounts)
{
    GridRecordStore store(3);
    const struct
    {
        const char *project;
        const char *label;
        const char *title;
    } rows[] = {{"工作", "甲", "t1"}, {"家庭", "乙", "t2"}, {"工作", "乙", "t3"},
                {"工作", "甲", "t4"}, {"家庭", "乙", "t5"}};
    for (const auto &row : rows) {
        const int r = store.append();
        store.setValue(r, 0, QString::fromUtf8(row.project));
        store.setValue(r, 1, QString::fromUtf8(row.label));
        store.setValue(r, 2, QString::fromUtf8(row.title));
    }
    GridColumn project = GridColumn::text(QStringLiteral("ColProject"), QStringLiteral("项目"));
    project.groupIndex = 0;
    GridColumn label = GridColumn::text(QStringLiteral("ColLabel"), QStringLiteral("标签"));
    label.groupIndex = 1;
    GridGrouping grouping;
    // No sort columns are given; the group columns order the records by themselves, in pinyin
    // order, although their sort order was not set.
    grouping.build(store, {project, label, GridColumn::text(QStringLiteral("ColTitle"), QStringLiteral("标题"))}, {});

    ASSERT_EQ(grouping.topGroups().size(), 2);
    // The nodes of all levels lie in one flat list. topGroups(), children, leafGroupAt() and
    // groupByKey() deal in indexes into it, so a node is fetched by index and two nodes are
    // compared by index.
    const GridGroupNode &work = grouping.groups()[size_t(grouping.topGroups()[0])]; // gong zuo before jia ting
    const GridGroupNode &home = grouping.groups()[size_t(grouping.topGroups()[1])];
    EXPECT_EQ(store.value(grouping.recordAt(home.begin), 0).toString(), QStringLiteral("家庭"));
    EXPECT_EQ(home.recordCount(), 2);
    EXPECT_EQ(work.recordCount(), 3);
    ASSERT_EQ(work.children.size(), 2);
    const GridGroupNode &workA = grouping.groups()[size_t(work.children[0])];
    EXPECT_EQ(workA.recordCount(), 2);
    EXPECT_EQ(workA.level, 1);
    // leafGroupAt() takes a place in the order, not a record number. The second place of this
    // group holds record 3, and the answer is the innermost group, not 工作 above it.
    EXPECT_EQ(grouping.leafGroupAt(workA.begin + 1), work.children[0]);
    // Inside a group the records keep their order.
    EXPECT_EQ(store.value(grouping.recordAt(workA.begin), 2).toString(), QStringLiteral("t1"));
    EXPECT_EQ(store.value(grouping.recordAt(workA.begin + 1), 2).toString(), QStringLiteral("t4"));
    EXPECT_EQ(grouping.groupByKey(workA.key), work.children[0]);
}

// Record 2 has no date and forms the first group, records 3 and 0 share 1 May, and record 1 is
// alone on 2 May. Grouping by the full value would give four groups, since the two times on 1 May
// differ.
TEST(GridGrouping, DatesGroupByDayAndNoDateIsItsOwnEmptyGroup)
{
    GridRecordStore store(1);
    const TDateTime values[] = {DateTimeUtils::encodeDateTime(2024, 5, 1, 18, 0),
                                DateTimeUtils::encodeDateTime(2024, 5, 2, 9, 0), DateTimeUtils::kNoDate,
                                DateTimeUtils::encodeDateTime(2024, 5, 1, 8, 30)};
    for (TDateTime value : values)
        store.setValue(store.append(), 0, value);
    GridColumn begin = GridColumn::of(GridColumnKind::DateTime, QStringLiteral("ColBeginDT"), QStringLiteral("开始时间"));
    begin.groupIndex = 0;
    GridGrouping grouping;
    grouping.build(store, {begin}, {});

    ASSERT_EQ(grouping.topGroups().size(), 3);
    // Maps a place among the top groups to its node and returns a copy of it.
    const auto group = [&](int i) { return grouping.groups()[size_t(grouping.topGroups()[i])]; };
    EXPECT_EQ(group(0).recordCount(), 1);
    EXPECT_EQ(grouping.recordAt(group(0).begin), 2); // no date first
    EXPECT_EQ(group(1).recordCount(), 2);
    // Within the day, by time.
    EXPECT_EQ(grouping.recordAt(group(1).begin), 3);
    // The heading leaves out the time, so the records of 18:00 and 08:30 can stand under the same
    // text.
    EXPECT_EQ(begin.groupTextOf(store.value(0, 0)), QStringLiteral("2024-05-01"));
    EXPECT_EQ(begin.textOf(store.value(2, 0)), QString());
}

// A column that keeps its distinct values once each sorts and groups exactly
// like one that keeps a value per record: 1 and 1.0 are one key, empty cells
// come first, and values no record holds any more change nothing.
TEST(GridSorting, PooledAndPlainColumnsSortAlike)
{
    // Mixed types on purpose: 1.0 and 1 must tie, the string "2" must sort as a number, and the
    // two kinds of empty text, QString() and QVariant(), are both present below.
    const QList<QVariant> numbers = {3, 1.0, QVariant(), 1, 2.5, QStringLiteral("2"), -1, QVariant(0.0), 2.5};
    const QList<QVariant> texts = {QStringLiteral("赵六"), QStringLiteral("阿明"), QString(), 1, QStringLiteral("1"),
                                   QVariant(), QStringLiteral("阿明"), QStringLiteral("白雪")};
    const int rows = 3000;
    // Columns 0 and 1 pooled; 2 and 3 hold the same values but were made
    // plain by distinct values written first.
    GridRecordStore store(4);
    // 3000 different values in columns 2 and 3 push them out of the pooled form; columns 0 and 1
    // start out empty.
    for (int r = 0; r < rows; ++r)
        store.append(QList<QVariant>{QVariant(), QVariant(), r * 0.5, QStringLiteral("行%1").arg(r)});
    for (int r = 0; r < rows; ++r) {
        store.setValue(r, 0, QStringLiteral("旧值%1").arg(r % 50)); // left unused in the pool
        // 7 shares no factor with the 9 numbers, nor 5 with the 8 texts, so all values turn up.
        // The pairs repeat after 72 rows, which gives many ties on both columns.
        const QVariant number = numbers[(r * 7) % numbers.size()];
        const QVariant text = texts[(r * 5) % texts.size()];
        store.setValue(r, 0, number);
        store.setValue(r, 1, text);
        store.setValue(r, 2, number);
        store.setValue(r, 3, text);
    }
    // Without these two checks the comparison below could pass with both sides stored the same
    // way. The second also shows that a plain column stays plain after it is refilled with few
    // distinct values.
    ASSERT_TRUE(store.isPooled(0) && store.isPooled(1));
    ASSERT_FALSE(store.isPooled(2) || store.isPooled(3));

    GridColumn number = GridColumn::of(GridColumnKind::Number, QStringLiteral("ColN"), QStringLiteral("数"));
    GridColumn text = GridColumn::text(QStringLiteral("ColT"), QStringLiteral("名"));
    for (GridSortOrder order : {GridSortOrder::Ascending, GridSortOrder::Descending}) {
        number.sortOrder = text.sortOrder = order;
        const QList<GridColumn> columns{number, text, number, text};
        GridGrouping pooled;
        // Sorts by number, then text, and leaves remaining ties in record order. With so many
        // ties, one key ranked differently in either form would change the list.
        pooled.build(store, columns, {0, 1});
        GridGrouping plain;
        plain.build(store, columns, {2, 3});
        EXPECT_EQ(pooled.order(), plain.order());
    }
    number.sortOrder = GridSortOrder::Ascending;
    GridGrouping grouping;
    grouping.build(store, {number, text, number, text}, {0});
    const std::vector<int> &order = grouping.order();
    // Empty first, then -1, 0.0, 1 with 1.0, "2", 2.5, 3.
    EXPECT_FALSE(store.value(order.front(), 0).isValid());
    EXPECT_EQ(store.value(order.back(), 0), QVariant(3));
    QList<double> keys;
    // Equal neighbours are folded into one entry. A value whose records were not all together
    // would appear twice in the list and fail the comparison.
    for (int r : order) {
        const QVariant &v = store.value(r, 0);
        if (v.isValid() && (keys.isEmpty() || keys.last() != v.toDouble()))
            keys.append(v.toDouble());
    }
    EXPECT_EQ(keys, (QList<double>{-1, 0, 1, 2, 2.5, 3}));
}
