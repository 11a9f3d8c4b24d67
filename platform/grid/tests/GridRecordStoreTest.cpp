/*
 * Fills record stores with chosen values and checks that cells come back unchanged while records
 * are appended, overwritten, removed, copied and cleared. Every test also checks isPooled(): a
 * column whose values repeat is expected to stay pooled and one whose values nearly all differ to
 * turn plain, and both forms must give the same answers. Where QVariant's equality could hide a
 * difference, expectExactly does the comparing. Each test builds its own stores, so none depends
 * on another.
 */
#include "GridRecordStore.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Same type, same value, and for texts the same null-ness; doubles by their
// bits.
void expectExactly(const QVariant &actual, const QVariant &expected, const std::string &where)
{
    SCOPED_TRACE(where);
    // The type comes first because QVariant equality converts between numbers: QVariant(1) ==
    // QVariant(1.0) holds. A mismatch leaves only this helper, so the caller goes on to its next
    // cell.
    ASSERT_EQ(actual.typeId(), expected.typeId());
    EXPECT_EQ(actual.isNull(), expected.isNull());
    if (expected.typeId() == QMetaType::Double) {
        const double a = actual.toDouble();
        const double e = expected.toDouble();
        // NaN differs from itself and 0.0 equals -0.0, so == alone would fail the first and miss
        // the second: two NaNs pass, and equal values must also agree in sign.
        EXPECT_TRUE((std::isnan(a) && std::isnan(e)) || (a == e && std::signbit(a) == std::signbit(e)));
    } else if (expected.typeId() == QMetaType::QString) {
        // A null and an empty QString compare equal, and QVariant::isNull() does not look into the
        // string it holds, so the texts are asked directly.
        EXPECT_EQ(actual.toString().isNull(), expected.toString().isNull());
        EXPECT_EQ(actual.toString(), expected.toString());
    } else {
        EXPECT_EQ(actual, expected);
    }
}

// Values that compare or convert alike but are not the same cell value.
QList<QVariant> lookAlikes()
{
    // There are 26 values, found again by index. The empty variant, the null int and the null
    // string differ in type.
    return {QVariant(),
            QVariant(1),
            QVariant(1.0),
            QVariant(true),
            QVariant(1u),
            QVariant(qlonglong(1)),
            QVariant(qulonglong(1)),
            QVariant(QStringLiteral("1")),
            QVariant(0),
            QVariant(false),
            QVariant(0.0),
            QVariant(-0.0),
            QVariant(std::nan("")),
            QVariant(QString()),
            QVariant(QStringLiteral("")),
            QVariant(QMetaType::fromType<int>()),
            // Texts alike in their first characters or their length.
            QVariant(QStringLiteral("项目甲乙丙")),
            QVariant(QStringLiteral("项目甲乙丁")),
            QVariant(QStringLiteral("abcd")),
            QVariant(QStringLiteral("abce")),
            QVariant(QStringLiteral("abc")),
            QVariant(QString(QStringLiteral("abc")) + QChar(0)),
            QVariant(QDate(2024, 1, 1)),
            QVariant(QDate()),
            QVariant(QStringList{QStringLiteral("甲")}),
            QVariant(QStringList{QStringLiteral("甲")})};
}

} // namespace

TEST(GridRecordStore, EveryCellKeepsItsExactValueAndType)
{
    const QList<QVariant> values = lookAlikes();
    GridRecordStore store(2);
    // Each value three times, interleaved, in both columns (the second in the
    // reverse order), appended and set.
    for (int round = 0; round < 3; ++round) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (round == 1) {
                const int r = store.append();
                store.setValue(r, 0, values[i]);
                store.setValue(r, 1, values[values.size() - 1 - i]);
            } else {
                store.append(QList<QVariant>{values[i], values[values.size() - 1 - i]});
            }
        }
    }
    ASSERT_TRUE(store.isPooled(0));
    for (int r = 0; r < store.count(); ++r) {
        // Each round appended the list once in order, so the row modulo its length names the
        // source: row 53 is 53 % 26 = 1, from the third round.
        const qsizetype i = r % values.size();
        expectExactly(store.value(r, 0), values[i], "row " + std::to_string(r));
        expectExactly(store.value(r, 1), values[values.size() - 1 - i], "row " + std::to_string(r) + " second");
    }
}

TEST(GridRecordStore, MostlyDistinctColumnTurnsPlainKeepingEveryValue)
{
    GridRecordStore store(3);
    const int rows = 5000;
    store.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        // Column 0 never repeats. Column 1 mixes the ints 0 to 4 with the doubles 0.0 to 4.0, ten
        // values that must not merge. Column 2 uses integer division, so rows 0 to 6 hold 45000.0
        // and row 7 holds 45001.0.
        store.append(QList<QVariant>{QStringLiteral("任务%1").arg(i), i % 3 == 0 ? QVariant(i % 5) : QVariant(double(i % 5)),
                                     45000.0 + i / 7});
    }
    EXPECT_FALSE(store.isPooled(0));
    EXPECT_TRUE(store.isPooled(1));
    EXPECT_TRUE(store.isPooled(2)); // 715 days
    for (int i = 0; i < rows; ++i) {
        ASSERT_EQ(store.value(i, 0), QVariant(QStringLiteral("任务%1").arg(i)));
        expectExactly(store.value(i, 1), i % 3 == 0 ? QVariant(i % 5) : QVariant(double(i % 5)), std::to_string(i));
        ASSERT_EQ(store.value(i, 2), QVariant(45000.0 + i / 7));
    }

    // Values set one by one into a short list turn its column plain as well.
    GridRecordStore small(1);
    for (int i = 0; i < 10; ++i)
        small.append();
    // The column holds at most ten values at a time, yet 3000 different ones pass through it. The
    // last write to row r is n = 2990 + r, for row 3 n = 2993.
    for (int n = 0; n < 3000; ++n)
        small.setValue(n % 10, 0, QStringLiteral("第%1次").arg(n));
    EXPECT_FALSE(small.isPooled(0));
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(small.value(r, 0), QVariant(QStringLiteral("第%1次").arg(2990 + r)));
}

// A pooled column with more than 256 and then more than 65,536 distinct values
// keeps every record's value as its index grows wider, also across removals.
TEST(GridRecordStore, PooledColumnWithManyDistinctValuesKeepsThemAll)
{
    GridRecordStore store(1);
    const int rows = 600000;
    // Nine records share a value, so the last one is 599999 / 9 = 66666 and the column ends with
    // 66,667 distinct values, which still repeat often enough to stay pooled.
    for (int i = 0; i < rows; ++i)
        store.append(QList<QVariant>{i / 9});
    ASSERT_TRUE(store.isPooled(0));
    store.remove({0, 299, 300, rows - 1});
    ASSERT_EQ(store.count(), rows - 4);
    for (int r = 0; r < store.count(); ++r) {
        // Translates a row back to its number before the removal. Losing row 0 shifts the rows up
        // to 298 by one, and losing 299 and 300 shifts the later ones by three: row 297 was 298,
        // row 298 was 301, whose value is 301 / 9 = 33.
        const int was = r < 298 ? r + 1 : r + 3;
        ASSERT_EQ(store.value(r, 0), QVariant(was / 9)) << r;
    }
}

TEST(GridRecordStore, RemovesRecordsInAnyOrderFromPooledAndPlainColumns)
{
    struct Case
    {
        const char *name;
        QList<int> remove;
    };
    // Valid rows are 0 to 1999. The second case names four different rows in six entries, so 1996
    // records must remain; the third removes row 5 alone.
    const Case cases[] = {
        {"first and last", {0, 1999}},
        {"out of order with repeats", {7, 3, 1500, 3, 7, 1200}},
        {"invalid ones ignored", {-1, 2000, 5, 99999}},
        {"nothing valid", {-3, 2000}},
        {"a run", {10, 11, 12, 13, 14}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridRecordStore store(2);
        std::vector<std::pair<QVariant, QVariant>> expected;
        std::vector<quint64> ids;
        for (int i = 0; i < 2000; ++i) {
            store.append(QList<QVariant>{i % 4 ? QVariant(i % 3) : QVariant(), QStringLiteral("行%1").arg(i)});
            expected.emplace_back(store.value(i, 0), store.value(i, 1));
            ids.push_back(store.id(i));
        }
        ASSERT_TRUE(store.isPooled(0));
        ASSERT_FALSE(store.isPooled(1));
        store.remove(c.remove);
        std::vector<int> kept;
        for (int i = 0; i < 2000; ++i) {
            if (!c.remove.contains(i))
                kept.push_back(i);
        }
        ASSERT_EQ(store.count(), int(kept.size()));
        for (int r = 0; r < store.count(); ++r) {
            const int was = kept[size_t(r)];
            ASSERT_EQ(store.id(r), ids[size_t(was)]);
            expectExactly(store.value(r, 0), expected[size_t(was)].first, std::to_string(r));
            ASSERT_EQ(store.value(r, 1), expected[size_t(was)].second);
            ASSERT_EQ(store.indexOfId(ids[size_t(was)]), r);
        }
        for (int gone : c.remove) {
            if (gone >= 0 && gone < 2000) {
                EXPECT_EQ(store.indexOfId(ids[size_t(gone)]), -1);
            }
        }
    }
}

TEST(GridRecordStore, SetValueReplacesOneCellOfPooledAndPlainColumns)
{
    GridRecordStore store(2);
    for (int i = 0; i < 1500; ++i)
        store.append(QList<QVariant>{QStringLiteral("项目甲"), QStringLiteral("标题%1").arg(i)});
    ASSERT_TRUE(store.isPooled(0));
    ASSERT_FALSE(store.isPooled(1));

    store.setValue(3, 0, 2);
    store.setValue(4, 0, 2.0);
    store.setValue(5, 0, QVariant());
    store.setValue(6, 0, store.value(3, 0)); // a value of the column itself
    store.setValue(3, 1, QStringLiteral("改过的标题"));
    store.setValue(4, 1, QVariant());
    // Rows end at 1499 and columns at 1, so both calls miss the store by one and must change
    // nothing, adding neither a record nor a column.
    store.setValue(1500, 0, QStringLiteral("没有这一行"));
    store.setValue(0, 2, QStringLiteral("没有这一列"));

    expectExactly(store.value(2, 0), QStringLiteral("项目甲"), "untouched");
    expectExactly(store.value(3, 0), 2, "int");
    expectExactly(store.value(4, 0), 2.0, "double");
    expectExactly(store.value(5, 0), QVariant(), "emptied");
    expectExactly(store.value(6, 0), 2, "copied");
    EXPECT_EQ(store.value(3, 1), QVariant(QStringLiteral("改过的标题")));
    EXPECT_FALSE(store.value(4, 1).isValid());
    EXPECT_EQ(store.value(5, 1), QVariant(QStringLiteral("标题5")));
    EXPECT_EQ(store.count(), 1500);
    EXPECT_FALSE(store.value(0, 2).isValid());
}

TEST(GridRecordStore, PooledValuesStayPutWhileRecordsAreAdded)
{
    GridRecordStore store(1);
    store.append(QList<QVariant>{QStringLiteral("项目甲")});
    const QVariant &first = store.value(0, 0);
    // Adds 300 further distinct values, each twice, making 301 with the first: enough to pass 256
    // while the column stays pooled.
    for (int i = 0; i < 600; ++i)
        store.append(QList<QVariant>{QStringLiteral("项目%1").arg(i % 300)});
    ASSERT_TRUE(store.isPooled(0));
    EXPECT_EQ(&store.value(0, 0), &first);
    EXPECT_EQ(first, QVariant(QStringLiteral("项目甲")));

    // A copy holds the same values and changes on its own.
    GridRecordStore copy = store;
    copy.append(QList<QVariant>{QStringLiteral("项目乙")});
    copy.setValue(0, 0, QStringLiteral("项目丙"));
    EXPECT_EQ(copy.value(1, 0), QVariant(QStringLiteral("项目0")));
    EXPECT_EQ(copy.value(601, 0), QVariant(QStringLiteral("项目乙")));
    EXPECT_EQ(copy.value(0, 0), QVariant(QStringLiteral("项目丙")));
    EXPECT_EQ(store.value(0, 0), QVariant(QStringLiteral("项目甲")));
    EXPECT_EQ(store.count(), 601);
}

TEST(GridRecordStore, ClearStartsOverWithGrowingIdsAndShortRecordsFilledEmpty)
{
    GridRecordStore store(3);
    for (int i = 0; i < 2000; ++i)
        store.append(QList<QVariant>{QStringLiteral("{%1}").arg(i), i % 2});
    ASSERT_FALSE(store.isPooled(0));
    const quint64 lastId = store.id(store.count() - 1);

    // Clearing is expected to return a plain column to the pooled form while the ids go on, so an
    // id remembered from before cannot match a later record.
    store.clear();
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(store.isPooled(0));
    EXPECT_EQ(store.indexOfId(lastId), -1);

    const int r = store.append(QList<QVariant>{QStringLiteral("甲")});
    // Four values for three columns: the last is dropped, while the one-value record above gets
    // empty cells in columns 1 and 2.
    const int s = store.append(QList<QVariant>{1, 2, 3, 4});
    EXPECT_GT(store.id(r), lastId);
    EXPECT_GT(store.id(s), store.id(r));
    EXPECT_EQ(store.value(r, 0), QVariant(QStringLiteral("甲")));
    EXPECT_FALSE(store.value(r, 1).isValid());
    EXPECT_FALSE(store.value(r, 2).isValid());
    EXPECT_EQ(store.value(s, 2), QVariant(3));
    EXPECT_FALSE(store.value(s, 3).isValid());
    EXPECT_EQ(store.columnCount(), 3);

    // Changing the number of columns discards the records, here the two just added.
    store.setColumnCount(1);
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.columnCount(), 1);
}
