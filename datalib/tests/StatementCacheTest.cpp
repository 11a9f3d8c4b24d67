// Prepared statements are kept for reuse; a reused one must behave like a new one.
#include "DataFixture.h"

class StatementCacheTest : public DataFixture
{
};

TEST_F(StatementCacheTest, ReusedStatementKeepsNoOldValues)
{
    const QString sql = QStringLiteral("SELECT coalesce(?, 'null') || '|' || coalesce(?, 'null')");
    EXPECT_EQ(value(sql, {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a|b"));
    EXPECT_EQ(value(sql, {QStringLiteral("c")}), QStringLiteral("c|null"));
    EXPECT_EQ(value(sql), QStringLiteral("null|null"));
}

TEST_F(StatementCacheTest, SchemaChangesAreSeenByTheSameTexts)
{
    const QString columns = QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('FeastDay')");
    const QString pragma = QStringLiteral("PRAGMA main.table_info(FeastDay)");
    const auto pragmaColumns = [&] {
        QStringList names;
        std::unique_ptr<SqlQuery> q = dm.OpenQuery(pragma);
        while (q && q->next())
            names << q->text(1);
        return names.join(QLatin1Char(','));
    };
    const QString before = value(columns);
    EXPECT_EQ(pragmaColumns(), before);
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("ALTER TABLE FeastDay ADD COLUMN Extra TEXT")));
    EXPECT_EQ(value(columns), before + QStringLiteral(",Extra"));
    EXPECT_EQ(pragmaColumns(), before + QStringLiteral(",Extra"));

    // A kept insert meets the new layout too.
    const QString insert = QStringLiteral("INSERT INTO FeastDay (FeastID, Name) VALUES (?, ?)");
    ASSERT_TRUE(dm.ExecuteStatement(insert, {QStringLiteral("{F1}"), QStringLiteral("春节")}));
    ASSERT_TRUE(dm.ExecuteStatement(QStringLiteral("ALTER TABLE FeastDay DROP COLUMN Extra")));
    ASSERT_TRUE(dm.ExecuteStatement(insert, {QStringLiteral("{F2}"), QStringLiteral("元宵节")}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM FeastDay")), QStringLiteral("2"));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
}
