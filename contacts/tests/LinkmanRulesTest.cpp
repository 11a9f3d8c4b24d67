/*
 * Checks the rules behind contact filtering, grouping and mail links as plain functions, without a
 * database or widgets. The letter, date and mailto tests run through tables of inputs and expected
 * results and print the failing row's input or kind. The date functions take today as an argument,
 * so the expected ranges do not depend on the clock.
 */
#include "DateTimeUtils.h"
#include "LinkmanListRules.h"
#include "LinkmanLinks.h"

#include <gtest/gtest.h>

using namespace LinkmanListRules;

namespace {

TEST(LinkmanLetterTest, FirstLetterOrPinyinInitialOfNameOrDisplayName)
{
    struct Case
    {
        const char *name;
        const char *displayName;
        char letter;
        bool listed;
    };
    // A row is listed if either name starts with the letter or with a character of that pinyin
    // initial: 123 with 王五 comes under W. A first character without a known initial does not pass
    // the test on to the second, so 䶮明 is not under M, and É does not count as E.
    const Case cases[] = {
        {"张三", "张三", 'Z', true},
        {"张三", "张三", 'S', false},      // only the first character counts
        {"zoe", "", 'Z', true},
        {"Zack", "Zack", 'z', true},       // letter case aside
        {"Bob", "赵先生", 'Z', true},        // through the display name's initial
        {"Bob", "赵先生", 'B', true},
        {"䶮", "", 'Y', false},            // no known initial: only under 全部
        {"䶮明", "", 'M', false},
        {"", "", 'A', false},
        {"123", "王五", 'W', true},
        {"Élise", "", 'E', false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(matchesLetter(QString::fromUtf8(c.name), QString::fromUtf8(c.displayName), QLatin1Char(c.letter)),
                  c.listed)
            << c.name << " / " << c.displayName << " under " << c.letter;
    }
}

TEST(LinkmanDateFilterTest, LastConnectRanges)
{
    using D = DateTimeUtils;
    const TDateTime today = D::encodeDate(2024, 5, 31); // a Friday
    struct Case
    {
        int kind;
        TDateTime from;
        TDateTime to;
        bool never;
    };
    // Dates count in days, so 1.0 / 86400000.0 is one millisecond and kind 1 ends just before
    // Monday 3 June. Kind 0 covers seven days up to the midnight after today. Kinds 2 to 7 have no
    // lower bound and end 15 days, then 1, 2, 3, 6 and 12 months back; a missing 31st becomes the
    // month's last day, as in 29 February 2024.
    const Case cases[] = {
        {0, D::encodeDate(2024, 5, 25), D::encodeDate(2024, 6, 1), false},
        {1, D::encodeDate(2024, 5, 27), D::encodeDate(2024, 6, 3) - 1.0 / 86400000.0, false},
        {2, 0, D::encodeDate(2024, 5, 16), false},
        {3, 0, D::encodeDate(2024, 4, 30), false}, // clamped to April's length
        {4, 0, D::encodeDate(2024, 3, 31), false},
        {5, 0, D::encodeDate(2024, 2, 29), false},
        {6, 0, D::encodeDate(2023, 11, 30), false},
        {7, 0, D::encodeDate(2023, 5, 31), false},
        {8, 0, 0, true},
    };
    for (const Case &c : cases) {
        const DateFilter f = lastConnectFilter(c.kind, today);
        EXPECT_DOUBLE_EQ(f.fromDate, c.from) << c.kind;
        // The tolerance absorbs rounding from the subtracted millisecond, yet is finer than the
        // millisecond itself, which is about 1.2e-8 days.
        EXPECT_NEAR(f.toDate, c.to, 1e-9) << c.kind;
        EXPECT_EQ(f.flag, c.never) << c.kind;
    }
    // A Sunday still belongs to the week that began on the Monday before.
    EXPECT_DOUBLE_EQ(lastConnectFilter(1, D::encodeDate(2024, 6, 2)).fromDate, D::encodeDate(2024, 5, 27));
}

TEST(LinkmanDateFilterTest, OpenItemRanges)
{
    using D = DateTimeUtils;
    // The last day of the year makes each bounded range cross into 2025 and forces the two-month
    // step to shorten 31 to 28 February.
    const TDateTime today = D::encodeDate(2024, 12, 31);
    struct Case
    {
        int kind;
        TDateTime from;
        TDateTime to;
        bool open;
    };
    // Kind 4 starts on the very day kind 3 ends, 28 February 2025. Kind 5 carries no dates and is
    // told apart by its flag alone.
    const Case cases[] = {
        {0, today, D::encodeDate(2025, 1, 7), false},
        {1, today, D::encodeDate(2025, 1, 14), false},
        {2, today, D::encodeDate(2025, 1, 31), false},
        {3, today, D::encodeDate(2025, 2, 28), false},
        {4, D::encodeDate(2025, 2, 28), 2958465.99999, false},
        {5, 0, 0, true},
    };
    for (const Case &c : cases) {
        const DateFilter f = openItemsFilter(c.kind, today);
        EXPECT_DOUBLE_EQ(f.fromDate, c.from) << c.kind;
        EXPECT_DOUBLE_EQ(f.toDate, c.to) << c.kind;
        EXPECT_EQ(f.flag, c.open) << c.kind;
    }
}

// Kinds 13 and -1 give the same empty list as kind 0, so a caller cannot tell an unknown kind from
// no grouping. The comparison also fixes the order of the columns, company before department and
// province before city.
TEST(LinkmanGroupingTest, ColumnsOfEveryKind)
{
    EXPECT_TRUE(groupColumns(0).isEmpty());
    EXPECT_EQ(groupColumns(3), QStringList({QStringLiteral("ColCompanyName"), QStringLiteral("ColDepartName")}));
    EXPECT_EQ(groupColumns(10), QStringList({QStringLiteral("ColCompanyProvince"), QStringLiteral("ColCompanyCity")}));
    EXPECT_EQ(groupColumns(11), QStringList({QStringLiteral("ColStar")}));
    EXPECT_TRUE(groupColumns(13).isEmpty());
    EXPECT_TRUE(groupColumns(-1).isEmpty());
}

TEST(MailtoLinkTest, CheckedEncodedAndJoined)
{
    struct Case
    {
        QStringList addresses;
        const char *link;
    };
    // An address with a query part, a space or a line break is dropped whole instead of being
    // escaped, and the others are still joined with commas. In accepted addresses % becomes %25
    // and # becomes %23, so neither is read as an escape or a fragment. Other scripts are written
    // as percent-encoded UTF-8 on both sides of the @, so 张 gives %E5%BC%A0.
    const Case cases[] = {
        {{QStringLiteral("a@example.com")}, "mailto:a@example.com"},
        {{QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}, "mailto:a@example.com,b@example.com"},
        {{QStringLiteral("a@example.com?subject=x")}, ""},
        {{QStringLiteral("a@example.com&cc=evil@example.com"), QStringLiteral("b@example.com")}, "mailto:b@example.com"},
        {{QStringLiteral("a b@example.com")}, ""},
        {{QStringLiteral("a@example.com\r\nBcc:x@example.com")}, ""},
        {{QStringLiteral("a%b#c@example.com")}, "mailto:a%25b%23c@example.com"},
        {{QStringLiteral("张三@例子.中国")}, "mailto:%E5%BC%A0%E4%B8%89@%E4%BE%8B%E5%AD%90.%E4%B8%AD%E5%9B%BD"},
        {{QString()}, ""},
    };
    // The encoded form is compared because a readable form of the URL could hide which characters
    // were escaped. An empty URL encodes to an empty string, which is what rows without a usable
    // address expect.
    for (const Case &c : cases)
        EXPECT_EQ(LinkmanLinks::mailtoUrl(c.addresses).toEncoded().toStdString(), std::string(c.link)) << c.addresses.join(QLatin1Char('|')).toStdString();
}

} // namespace
