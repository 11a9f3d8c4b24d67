/*
 * Checks how the recurrence text of an event is turned into the local begin and end of its first
 * occurrence and the rule to keep. The fixture fixes the zone to Asia/Shanghai, so the expected
 * times do not depend on the machine, and restores TZ afterwards. One table holds both good and
 * refused texts.
 */
#include "GCalendarRecurrence.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// A value of 0 stands for "no time" and gets a word of its own, so that it is not mistaken for a
// date in a comparison.
QString text(TDateTime value)
{
    return value == 0 ? QStringLiteral("无") : DateTimeUtils::toIsoText(value);
}

class GCalendarRecurrenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept apart from the value, because an unset TZ and an empty one look alike through
        // qgetenv.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    QByteArray m_savedTz;
};

TEST_F(GCalendarRecurrenceTest, FirstOccurrenceAndRule)
{
    // 20:00 on 2 March in New York is 01:00 UTC and so 09:00 on 3 March here; whole days are not
    // shifted. Exceptions are put after the rule, joined by CR LF, even when they came first.
    const struct
    {
        const char *name;
        QString recurrence;
        bool ok;
        QString begin;
        QString end;
        QString rule;
    } cases[] = {
        {"zone of the event", QStringLiteral("DTSTART;TZID=America/New_York:20090302T200000\nDTEND;TZID=America/New_York:20090302T210000\nRRULE:FREQ=DAILY;COUNT=3"),
         true, QStringLiteral("2009-03-03T09:00:00"), QStringLiteral("2009-03-03T10:00:00"), QStringLiteral("RRULE:FREQ=DAILY;COUNT=3")},
        {"utc", QStringLiteral("DTSTART:20090302T010000Z\r\nDTEND:20090302T020000Z\r\nRRULE:FREQ=WEEKLY"), true,
         QStringLiteral("2009-03-02T09:00:00"), QStringLiteral("2009-03-02T10:00:00"), QStringLiteral("RRULE:FREQ=WEEKLY")},
        {"whole days", QStringLiteral("DTSTART;VALUE=DATE:20090312\nDTEND;VALUE=DATE:20090313\nRRULE:FREQ=YEARLY"), true,
         QStringLiteral("2009-03-12"), QStringLiteral("2009-03-13"), QStringLiteral("RRULE:FREQ=YEARLY")},
        // The zone's own rules and starts are not the event's.
        {"zone definition", QStringLiteral("DTSTART;TZID=Asia/Shanghai:20090302T090000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=2\n"
                                           "BEGIN:VTIMEZONE\nTZID:Asia/Shanghai\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                                           "RRULE:FREQ=YEARLY;BYMONTH=11\nEND:STANDARD\nEND:VTIMEZONE"),
         true, QStringLiteral("2009-03-02T09:00:00"), QStringLiteral("无"), QStringLiteral("RRULE:FREQ=MONTHLY;BYMONTHDAY=2")},
        {"exceptions", QStringLiteral("EXDATE:20090309T010000Z\nDTSTART:20090302T010000Z\nRRULE:FREQ=WEEKLY"), true,
         QStringLiteral("2009-03-02T09:00:00"), QStringLiteral("无"), QStringLiteral("RRULE:FREQ=WEEKLY\r\nEXDATE:20090309T010000Z")},
        {"no start", QStringLiteral("RRULE:FREQ=WEEKLY"), false, QStringLiteral("无"), QStringLiteral("无"), QString()},
        {"no rule", QStringLiteral("DTSTART:20090302T010000Z"), false, QStringLiteral("无"), QStringLiteral("无"), QString()},
        {"broken start", QStringLiteral("DTSTART:2009-03-02\nRRULE:FREQ=WEEKLY"), false, QStringLiteral("无"), QStringLiteral("无"), QString()},
    };
    for (const auto &c : cases) {
        // The three start with leftovers, so a refused text must reset them: "no rule" has a valid
        // start, yet begin still has to be 0.
        TDateTime begin = 1;
        TDateTime end = 1;
        QString rule = QStringLiteral("old");
        EXPECT_EQ(GCalendarRecurrence::read(c.recurrence, begin, end, rule), c.ok) << c.name;
        EXPECT_EQ(text(begin), c.begin) << c.name;
        EXPECT_EQ(text(end), c.end) << c.name;
        EXPECT_EQ(rule, c.rule) << c.name;
    }
}

} // namespace
