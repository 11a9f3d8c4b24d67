/*
 * Checks recurrence from three sides: text read into RecurrenceInfo and expanded into occurrences,
 * rule text converted to and from RecurrencePattern, and rules accepted or refused by
 * RecurrenceRuleCheck. Most tests are tables of cases run through one loop, with SCOPED_TRACE
 * naming the case that failed. Times are built and compared on the Berlin wall clock, whose two
 * changes a year are what several cases are about. Expansion is judged by its return value as well
 * as by its list, since an empty list can be a success.
 */
#include "RecurrenceExpander.h"
#include "RecurrenceInfo.h"
#include "RecurrencePattern.h"
#include "RecurrenceRuleCheck.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

const QTimeZone &berlin()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

// "yyyy-MM-dd HH:mm" on the Berlin wall clock.
QDateTime at(const char *text)
{
    // The parsed value only supplies a date and a time. The zone is attached in the next step, so
    // the text is read as Berlin time and not as the machine's local time.
    const QDateTime wall = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    return QDateTime(wall.date(), wall.time(), berlin());
}

// Midnight in Berlin at the start of the given ISO date, used for the limits of a range.
QDateTime day(const char *text)
{
    return QDateTime(QDate::fromString(QLatin1String(text), Qt::ISODate), QTime(0, 0), berlin());
}

// Start times as text in the format at() reads. Converting to Berlin first makes the texts
// comparable whatever zone an occurrence is expressed in.
QStringList wallClocks(const QList<Occurrence> &occurrences)
{
    QStringList texts;
    for (const Occurrence &o : occurrences)
        texts.append(o.start.toTimeZone(berlin()).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return texts;
}

struct ExpansionCase
{
    const char *name;
    // Recurrence text as stored: a rule with or without its RRULE: prefix, and optional EXDATE
    // lines separated by either kind of line break.
    const char *info;
    const char *start;
    const char *finish;
    // The range is matched against the whole occurrence, not just its start: one from 2 January
    // 23:00 to 3 January 01:00 belongs to a range that begins on 3 January.
    const char *from;
    const char *to; // exclusive
    QStringList starts;
    QList<int> indexes; // empty: not checked
    // What expand must return. It is false both for text that is no rule and for a rule that can
    // have no occurrence.
    bool ok = true;
};

} // namespace

TEST(Recurrence, ExpandsEveryRuleFormOnTheWallClock)
{
    // Some values worth tracing: 2023 has 365 days, so a daily series begun on 1 January 2023 has
    // index 365 on 1 January 2024. An exception at 08:00 UTC in January is 09:00 in Berlin and
    // removes that day. With COUNT=3 and one exception only two occurrences remain, as the removed
    // one still uses up a count. On 31 March 2024 the clock jumps from 02:00 to 03:00, so 02:30
    // becomes 03:30, and the next day is back at 02:30.
    const ExpansionCase cases[] = {
        {"daily", "RRULE:FREQ=DAILY", "2024-01-01 09:00", "2024-01-01 10:00", "2024-01-01", "2024-01-04",
         {"2024-01-01 09:00", "2024-01-02 09:00", "2024-01-03 09:00"}, {0, 1, 2}, true},
        {"every third day, four times", "RRULE:FREQ=DAILY;INTERVAL=3;COUNT=4", "2024-01-30 09:00",
         "2024-01-30 10:00", "2024-01-01", "2024-03-01",
         {"2024-01-30 09:00", "2024-02-02 09:00", "2024-02-05 09:00", "2024-02-08 09:00"}, {}, true},
        {"every other week on three days", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR", "2024-01-01 09:00",
         "2024-01-01 10:00", "2024-01-01", "2024-01-22",
         {"2024-01-01 09:00", "2024-01-03 09:00", "2024-01-05 09:00", "2024-01-15 09:00", "2024-01-17 09:00",
          "2024-01-19 09:00"}, {}, true},
        {"weekly without days keeps the start's day", "FREQ=WEEKLY", "2024-01-03 09:00", "2024-01-03 10:00",
         "2024-01-01", "2024-01-15", {"2024-01-03 09:00", "2024-01-10 09:00"}, {}, true},
        {"a start off the rule is no occurrence", "RRULE:FREQ=WEEKLY;BYDAY=MO", "2024-01-03 09:00",
         "2024-01-03 10:00", "2024-01-01", "2024-01-16", {"2024-01-08 09:00", "2024-01-15 09:00"}, {}, true},
        {"31st skips the short months", "RRULE:FREQ=MONTHLY;BYMONTHDAY=31", "2024-01-31 09:00",
         "2024-01-31 10:00", "2024-01-01", "2024-06-01", {"2024-01-31 09:00", "2024-03-31 09:00", "2024-05-31 09:00"},
         {0, 1, 2}, true},
        {"until includes its day", "RRULE:FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=15;UNTIL=20240515T235959",
         "2024-01-15 09:00", "2024-01-15 10:00", "2024-01-01", "2025-01-01",
         {"2024-01-15 09:00", "2024-03-15 09:00", "2024-05-15 09:00"}, {}, true},
        {"until given as a day only", "RRULE:FREQ=DAILY;UNTIL=20240103", "2024-01-01 09:00", "2024-01-01 10:00",
         "2024-01-01", "2024-02-01", {"2024-01-01 09:00", "2024-01-02 09:00", "2024-01-03 09:00"}, {}, true},
        {"second Tuesday", "RRULE:FREQ=MONTHLY;BYDAY=2TU", "2024-01-09 09:00", "2024-01-09 10:00", "2024-01-01",
         "2024-04-01", {"2024-01-09 09:00", "2024-02-13 09:00", "2024-03-12 09:00"}, {}, true},
        {"last Friday, three times", "RRULE:FREQ=MONTHLY;BYDAY=-1FR;COUNT=3", "2024-01-01 09:00",
         "2024-01-01 10:00", "2024-01-01", "2025-01-01", {"2024-01-26 09:00", "2024-02-23 09:00", "2024-03-29 09:00"}, {}, true},
        {"last Friday written with a set position", "RRULE:FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", "2024-01-01 09:00",
         "2024-01-01 10:00", "2024-02-01", "2024-03-01", {"2024-02-23 09:00"}, {}, true},
        {"29 February only in leap years", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", "2024-02-29 09:00",
         "2024-02-29 10:00", "2024-01-01", "2033-01-01", {"2024-02-29 09:00", "2028-02-29 09:00", "2032-02-29 09:00"},
         {0, 1, 2}, true},
        {"yearly on the last Sunday of March", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", "2024-03-31 09:00",
         "2024-03-31 10:00", "2024-01-01", "2027-01-01",
         {"2024-03-31 09:00", "2025-03-30 09:00", "2026-03-29 09:00"}, {}, true},
        {"spring change keeps 09:00", "RRULE:FREQ=DAILY", "2024-03-30 09:00", "2024-03-30 10:00", "2024-03-30",
         "2024-04-02", {"2024-03-30 09:00", "2024-03-31 09:00", "2024-04-01 09:00"}, {}, true},
        {"a wall clock the spring change skips moves on by the gap", "RRULE:FREQ=DAILY", "2024-03-30 02:30",
         "2024-03-30 02:45", "2024-03-30", "2024-04-02", {"2024-03-30 02:30", "2024-03-31 03:30", "2024-04-01 02:30"},
         {0, 1, 2}, true},
        {"autumn change keeps 09:00", "RRULE:FREQ=WEEKLY;BYDAY=SA,SU,MO", "2024-10-26 09:00", "2024-10-26 10:00",
         "2024-10-26", "2024-10-29", {"2024-10-26 09:00", "2024-10-27 09:00", "2024-10-28 09:00"}, {}, true},
        {"an exception takes its day out, the index stays",
         "RRULE:FREQ=DAILY\r\nEXDATE:20240102T090000", "2024-01-01 09:00", "2024-01-01 10:00", "2024-01-01",
         "2024-01-04", {"2024-01-01 09:00", "2024-01-03 09:00"}, {0, 2}, true},
        {"exception in UTC", "RRULE:FREQ=DAILY\nEXDATE:20240103T080000Z", "2024-01-01 09:00", "2024-01-01 10:00",
         "2024-01-01", "2024-01-04", {"2024-01-01 09:00", "2024-01-02 09:00"}, {}, true},
        {"exceptions count towards the count", "RRULE:FREQ=DAILY;COUNT=3\nEXDATE;VALUE=DATE:20240102",
         "2024-01-01 09:00", "2024-01-01 10:00", "2024-01-01", "2024-02-01", {"2024-01-01 09:00", "2024-01-03 09:00"}, {}, true},
        {"range late in an old series", "RRULE:FREQ=DAILY", "2023-01-01 09:00", "2023-01-01 10:00", "2024-01-01",
         "2024-01-03", {"2024-01-01 09:00", "2024-01-02 09:00"}, {365, 366}, true},
        {"an occurrence running into the range", "RRULE:FREQ=DAILY", "2024-01-01 23:00", "2024-01-02 01:00",
         "2024-01-03", "2024-01-04", {"2024-01-02 23:00", "2024-01-03 23:00"}, {}, true},
        {"not a rule", "RRULE:FREQ=SOMETIMES", "2024-01-01 09:00", "2024-01-01 10:00", "2024-01-01", "2024-02-01",
         {}, {}, false},
        {"a rule without any occurrence", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "2024-01-01 09:00",
         "2024-01-01 10:00", "2024-01-01", "2025-01-01", {}, {}, false},
    };
    for (const ExpansionCase &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Occurrence> occurrences;
        // The series takes its zone from the start it is given, so the rule repeats a Berlin wall
        // clock and not a fixed number of seconds.
        const bool ok = RecurrenceExpander::expand(RecurrenceInfo::fromText(QLatin1String(c.info)), at(c.start),
                                                   at(c.finish), day(c.from), day(c.to), occurrences);
        EXPECT_EQ(ok, c.ok);
        // Joined into one string, so that a failure prints both lists whole.
        EXPECT_EQ(wallClocks(occurrences).join(QStringLiteral(", ")).toStdString(),
                  c.starts.join(QStringLiteral(", ")).toStdString());
        // The same wall clock must also be the same instant in the zone.
        for (int i = 0; i < occurrences.size() && i < c.starts.size(); ++i)
            EXPECT_EQ(occurrences.at(i).start, at(c.starts.at(i).toLatin1().constData()));
        // An index is the place in the series before exceptions are taken out: with the second day
        // removed, the remaining ones are 0 and 2.
        if (!c.indexes.isEmpty()) {
            QList<int> indexes;
            for (const Occurrence &o : occurrences)
                indexes.append(o.index);
            EXPECT_EQ(indexes, c.indexes);
        }
        const qint64 length = at(c.start).secsTo(at(c.finish));
        for (const Occurrence &o : occurrences) {
            // Times of day can only be subtracted within one date: from 23:00 to 01:00 would give
            // minus 22 hours instead of two. For the rest, the length on the wall clock must equal
            // that of the first occurrence, also when the start was moved by the spring gap.
            if (o.start.date() == o.finish.date() && length < 86400) {
                EXPECT_EQ(o.start.time().secsTo(o.finish.time()), length) << qPrintable(o.start.toString());
            }
        }
    }
}

TEST(Recurrence, TextKeepsRuleExceptionsAndUnknownLines)
{
    const QString text = QStringLiteral("RRULE:FREQ=DAILY;COUNT=5\r\nEXDATE:20240102T090000,20240104T080000Z\r\n"
                                        "X-OTHER:kept");
    RecurrenceInfo info = RecurrenceInfo::fromText(text);
    EXPECT_EQ(info.rule(), QStringLiteral("FREQ=DAILY;COUNT=5"));
    EXPECT_EQ(info.exceptions().size(), 2);
    // Reading and writing must give back the same characters, including the UTC mark on one
    // exception and the line of an unknown kind.
    EXPECT_EQ(info.toText(), text);

    info.addException(at("2024-01-03 09:00"));
    // Adding the same exception twice leaves one entry. It joins the existing EXDATE line at its
    // end, in local form without a Z, and the unknown line stays last.
    info.addException(at("2024-01-03 09:00"));
    EXPECT_EQ(info.toText(), QStringLiteral("RRULE:FREQ=DAILY;COUNT=5\r\n"
                                            "EXDATE:20240102T090000,20240104T080000Z,20240103T090000\r\nX-OTHER:kept"));
}

TEST(Recurrence, PatternAndRuleTextConvertBothWays)
{
    using P = RecurrencePattern;
    const QDate start(2024, 1, 9); // a Tuesday
    // Each case states only what differs from the default pattern for the start date. That default
    // is weekly, which is why the weekly case sets no frequency.
    auto make = [&](auto change) {
        P p = P::defaultFor(start);
        change(p);
        return p;
    };
    struct Case
    {
        const char *rule;
        P pattern;
    };
    const Case cases[] = {
        {"FREQ=DAILY", make([](P &p) { p.frequency = P::Frequency::Daily; })},
        {"FREQ=DAILY;INTERVAL=3;COUNT=4", make([](P &p) {
             p.frequency = P::Frequency::Daily;
             p.interval = 3;
             p.range = P::Range::Count;
             p.count = 4;
         })},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,SU", make([](P &p) {
             p.interval = 2;
             // Weekdays are a set of bits, one for each day, so the order in which they are
             // combined does not show in the rule; the text lists them from Monday to Sunday.
             p.weekdays = P::weekdayBit(Qt::Monday) | P::weekdayBit(Qt::Wednesday) | P::weekdayBit(Qt::Sunday);
         })},
        {"FREQ=MONTHLY;BYMONTHDAY=31", make([](P &p) {
             p.frequency = P::Frequency::Monthly;
             p.dayOfMonth = 31;
         })},
        {"FREQ=MONTHLY;BYDAY=2TU;UNTIL=20240630T235959", make([](P &p) {
             p.frequency = P::Frequency::Monthly;
             p.dayMode = P::DayMode::NthWeekday;
             p.weekOfMonth = 2;
             p.weekday = Qt::Tuesday;
             p.range = P::Range::Until;
             // The pattern holds a plain date for the end. The rule text extends it to 23:59:59,
             // so that an occurrence late on 30 June is still included.
             p.until = QDate(2024, 6, 30);
         })},
        {"FREQ=MONTHLY;INTERVAL=3;BYDAY=-1FR", make([](P &p) {
             p.frequency = P::Frequency::Monthly;
             p.interval = 3;
             p.dayMode = P::DayMode::NthWeekday;
             // kLast is written as -1, which here gives -1FR, the last Friday of the month.
             p.weekOfMonth = P::kLast;
             p.weekday = Qt::Friday;
         })},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", make([](P &p) {
             p.frequency = P::Frequency::Yearly;
             p.month = 2;
             p.dayOfMonth = 29;
         })},
        {"FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;COUNT=2", make([](P &p) {
             p.frequency = P::Frequency::Yearly;
             p.month = 3;
             p.dayMode = P::DayMode::NthWeekday;
             p.weekOfMonth = P::kLast;
             p.weekday = Qt::Sunday;
             p.range = P::Range::Count;
             p.count = 2;
         })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(c.pattern.toRule().toStdString(), c.rule);
        P read;
        ASSERT_TRUE(P::fromRule(QLatin1String(c.rule), start, read));
        // Equality also covers fields the rule does not mention. After reading a daily rule, for
        // example, the weekdays must still match the default for the start date, so fromRule has
        // to fill them from the start it is given.
        EXPECT_EQ(read, c.pattern);
    }
}

TEST(Recurrence, RulesFromElsewhereReadOrAreRefused)
{
    using P = RecurrencePattern;
    // A Tuesday. Rules that name no day borrow from it: weekly becomes BYDAY=TU, monthly the 9th,
    // yearly 9 January.
    const QDate start(2024, 1, 9);
    struct Case
    {
        const char *rule;
        bool read;
        QString written; // the rule the dialog would write back
    };
    // The rules that read are put into the pattern's own form: an interval of 1 is dropped, a set
    // position of -1 on one weekday becomes -1FR, and an end at 08:00 UTC becomes the end of that
    // day. The refused ones say something the pattern has no field for, such as two weekdays or
    // two days in a month, or are no rules at all.
    const Case cases[] = {
        {"FREQ=WEEKLY", true, QStringLiteral("FREQ=WEEKLY;BYDAY=TU")},
        {"FREQ=MONTHLY", true, QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=9")},
        {"FREQ=YEARLY", true, QStringLiteral("FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=9")},
        {"FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", true, QStringLiteral("FREQ=MONTHLY;BYDAY=-1FR")},
        {"FREQ=DAILY;UNTIL=20240105T080000Z", true, QStringLiteral("FREQ=DAILY;UNTIL=20240105T235959")},
        {"FREQ=DAILY;INTERVAL=1", true, QStringLiteral("FREQ=DAILY")},
        {"FREQ=HOURLY", false, {}},
        {"FREQ=DAILY;BYHOUR=9", false, {}},
        {"FREQ=MONTHLY;BYDAY=MO,TU", false, {}},
        {"FREQ=MONTHLY;BYDAY=5MO", false, {}},
        {"FREQ=WEEKLY;BYDAY=1MO", false, {}},
        {"FREQ=MONTHLY;BYMONTHDAY=1,15", false, {}},
        {"nonsense", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // The target begins with values from an unrelated date, 5 May 1999. Anything fromRule
        // forgets to fill in would show up in the written rule as a leftover of that date.
        P read = P::defaultFor(QDate(1999, 5, 5));
        const P before = read;
        EXPECT_EQ(P::fromRule(QLatin1String(c.rule), start, read), c.read);
        if (c.read) {
            EXPECT_EQ(read.toRule().toStdString(), c.written.toStdString());
        } else {
            // A refused rule must leave the target as it was, with nothing half read into it.
            EXPECT_EQ(read, before);
        }
    }
}

// Expands the same series twice, once by the default path and once by walking each step, and
// requires equal results. The default path may take shortcuts only as long as this holds, so a new
// shortcut should get a rule here that makes use of it.
TEST(Recurrence, RepeatedPeriodsAgreeWithEveryStep)
{
    const char *rules[] = {
        "RRULE:FREQ=DAILY",
        "RRULE:FREQ=DAILY;INTERVAL=3;COUNT=40",
        "RRULE:FREQ=DAILY;INTERVAL=2;UNTIL=20240410T235959",
        "RRULE:FREQ=DAILY;UNTIL=20240103",
        "RRULE:FREQ=WEEKLY",
        "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO",
        "RRULE:FREQ=WEEKLY;INTERVAL=3;BYDAY=SU,TU,SA;COUNT=25",
        "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU;WKST=SU",
        "RRULE:FREQ=WEEKLY;BYDAY=FR;UNTIL=20240301T080000",
        "RRULE:FREQ=WEEKLY;BYDAY=WE,TH\nEXDATE:20240125T180000,20240327T180000",
    };
    // The second start is the day before the spring change of 2023, so its next day falls into the
    // skipped hour. The third is late in the evening of the 2024 change day.
    const char *starts[] = {"2024-01-03 18:00", "2023-03-25 02:30", "2024-03-31 23:30"};
    // A plain winter month, a month around the spring change, and a span of a year that holds both
    // changes. Some combinations end before the series starts; expansion must succeed there too,
    // with nothing found.
    const std::pair<const char *, const char *> ranges[] = {
        {"2024-01-01", "2024-02-01"}, {"2024-03-20", "2024-04-20"}, {"2023-12-31", "2025-01-01"}};
    for (const char *rule : rules) {
        for (const char *start : starts) {
            for (const auto &[from, to] : ranges) {
                SCOPED_TRACE(std::string(rule) + " from " + start + " in " + from);
                const RecurrenceInfo info = RecurrenceInfo::fromText(QLatin1String(rule));
                const QDateTime begin = at(start);
                QList<Occurrence> shortest, everyStep;
                // The length of 5400 seconds is 90 minutes, so an occurrence at 23:30 ends at
                // 01:00 on the next day and can reach into a range from the evening before.
                EXPECT_TRUE(RecurrenceExpander::expand(info, begin, begin.addSecs(5400), day(from), day(to), shortest));
                EXPECT_TRUE(RecurrenceExpander::expand(info, begin, begin.addSecs(5400), day(from), day(to),
                                                       everyStep, nullptr, RecurrenceExpander::Path::EveryStep));
                EXPECT_EQ(shortest, everyStep);
            }
        }
    }
}

TEST(Recurrence, RulesThatWouldHoldTheCalendarAreRefusedWithoutExpanding)
{
    // 301 day values in 625 characters. Days 1 and 2 are both valid, so it is the sheer size of
    // the rule that must be refused.
    const QString longRule = QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=") + QStringLiteral("1,").repeated(300)
        + QStringLiteral("2");
    // The check gets no start date here, so a rule is also refused if it fails from only some
    // starts. Every second month with the 31st would work from August, but from January an
    // interval of 2 visits only odd months, and none of those is in the list. Other rules
    // contradict themselves from any start: the first Monday of a month falls on the 1st to the
    // 7th, so it cannot also be on the 8th to the 14th.
    const QString refused[] = {
        QStringLiteral("FREQ=SECONDLY;BYSECOND=60"),
        QStringLiteral("FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30"),
        QStringLiteral("FREQ=SECONDLY"),
        QStringLiteral("FREQ=MINUTELY;INTERVAL=5"),
        QStringLiteral("FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30"),
        QStringLiteral("FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30"),
        QStringLiteral("FREQ=MONTHLY;BYMONTH=4,6,9,11;BYMONTHDAY=31"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-30"),
        QStringLiteral("FREQ=DAILY;BYHOUR=9,17"),
        QStringLiteral("FREQ=DAILY;BYMINUTE=0,30"),
        QStringLiteral("FREQ=WEEKLY;BYSECOND=1"),
        QStringLiteral("FREQ=YEARLY;BYYEARDAY=100"),
        QStringLiteral("FREQ=YEARLY;BYWEEKNO=20"),
        QStringLiteral("FREQ=MONTHLY;BYMONTH=13"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=6MO"),
        QStringLiteral("FREQ=WEEKLY;BYDAY=2MO"),
        QStringLiteral("FREQ=DAILY;INTERVAL=0"),
        QStringLiteral("FREQ=DAILY;COUNT=-3"),
        longRule,
        // Set positions beyond what a period of the frequency can hold.
        QStringLiteral("FREQ=MONTHLY;BYSETPOS=366"),
        QStringLiteral("FREQ=MONTHLY;BYSETPOS=-366;BYDAY=MO"),
        QStringLiteral("FREQ=MONTHLY;BYSETPOS=32;BYDAY=MO,TU,WE,TH,FR,SA,SU"),
        QStringLiteral("FREQ=WEEKLY;BYSETPOS=8;BYDAY=MO,TU,WE,TH,FR,SA,SU"),
        QStringLiteral("FREQ=DAILY;BYSETPOS=2"),
        QStringLiteral("FREQ=YEARLY;BYSETPOS=367"),
        // Periods that stay empty, or empty for decades.
        QStringLiteral("FREQ=MONTHLY;BYSETPOS=2"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6"),
        QStringLiteral("FREQ=MONTHLY;BYSETPOS=2;BYMONTHDAY=1,2,3,4,5,6,7;BYDAY=MO"),
        QStringLiteral("FREQ=YEARLY;BYSETPOS=2"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=1,2,3,4,11,12;BYDAY=TH;BYSETPOS=108;INTERVAL=11"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=1MO;BYMONTHDAY=8,9,10,11,12,13,14"),
        QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1;BYDAY=5MO"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=-5MO;BYMONTHDAY=-1"),
        QStringLiteral("FREQ=YEARLY;BYDAY=-1MO;BYMONTHDAY=1;BYMONTH=1"),
        QStringLiteral("FREQ=MONTHLY;INTERVAL=2;BYMONTH=2,4,6,8,10,12;BYMONTHDAY=31"),
        QStringLiteral("FREQ=DAILY;BYMONTH=2;BYMONTHDAY=29;BYDAY=MO"),
        QStringLiteral("FREQ=WEEKLY;INTERVAL=104;BYMONTH=8"),
        // Forms libical cannot walk: it never finds them or loses count.
        QStringLiteral("FREQ=DAILY;BYMONTHDAY=-8"),
        QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=3,-29;BYSETPOS=-1"),
        QStringLiteral("FREQ=DAILY;INTERVAL=7;BYDAY=TU"),
        QStringLiteral("FREQ=WEEKLY;BYMONTHDAY=1"),
        QStringLiteral("FREQ=WEEKLY;BYDAY=MO,MO;BYSETPOS=2"),
    };
    for (const QString &rule : refused) {
        // Cut to 60 characters to keep the trace readable for the very long rule.
        SCOPED_TRACE(rule.left(60).toStdString());
        // An empty string means the rule is taken; otherwise the string says why it is not.
        EXPECT_FALSE(RecurrenceRuleCheck::failure(rule).isEmpty());
        // The list begins with an entry in it, so that the check for emptiness below proves that a
        // refusal clears what the caller passed in.
        QList<Occurrence> occurrences{{0, at("2024-01-01 09:00"), at("2024-01-01 10:00")}};
        QString error;
        EXPECT_FALSE(RecurrenceExpander::expand(RecurrenceInfo::fromText(QStringLiteral("RRULE:") + rule),
                                                at("2024-01-01 09:00"), at("2024-01-01 10:00"), day("2024-01-01"),
                                                day("2024-02-01"), occurrences, &error));
        EXPECT_TRUE(occurrences.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Recurrence, EveryRuleTheDialogWritesAndCommonRulesFromElsewhereAreTaken)
{
    using P = RecurrencePattern;
    // Rules chosen close to the limits of what is refused. 30 February does not exist, but with
    // March also listed the rule has a date each year. A 53rd Monday or a 29 February that is a
    // Monday is rare, yet it does come round. Repeated values such as MO,MO are harmless as long
    // as no set position counts on the second one.
    QStringList rules{
        QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"),
        QStringLiteral("FREQ=WEEKLY;WKST=SU;BYDAY=SU,SA"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1"),
        QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=5SU"),
        QStringLiteral("FREQ=YEARLY;BYDAY=20MO"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=2,3;BYMONTHDAY=30"),
        QStringLiteral("FREQ=DAILY;UNTIL=20240105T080000Z"),
        QStringLiteral("FREQ=DAILY;BYDAY=MO,WE"),
        QStringLiteral("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR,SA"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11,12;BYMONTHDAY=10,20,28;COUNT=36"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"),
        QStringLiteral("FREQ=MONTHLY;BYDAY=MO;BYSETPOS=4"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=3;BYDAY=SU;BYSETPOS=-1"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;BYDAY=MO"),
        QStringLiteral("FREQ=YEARLY;BYDAY=53MO"),
        QStringLiteral("FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=29"),
        QStringLiteral("FREQ=YEARLY;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8"),
        QStringLiteral("FREQ=WEEKLY;BYDAY=MO,MO"),
        QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=1,1;BYSETPOS=1,1"),
    };
    const P::Frequency frequencies[] = {P::Frequency::Daily, P::Frequency::Weekly, P::Frequency::Monthly,
                                        P::Frequency::Yearly};
    // Adds the rules the dialog can write: each frequency with each month, day and kind of end,
    // once by day of the month and once by weekday. The year 2000 used below is a leap year, so a
    // yearly 29 February stays in and 30 February is skipped.
    for (P::Frequency frequency : frequencies) {
        for (int month = 1; month <= 12; ++month) {
            for (int dayOfMonth = 1; dayOfMonth <= 31; ++dayOfMonth) {
                // The dialog takes a yearly day only when the month can hold it.
                if (frequency == P::Frequency::Yearly && !QDate(2000, month, dayOfMonth).isValid())
                    continue;
                for (P::Range range : {P::Range::NoEnd, P::Range::Count, P::Range::Until}) {
                    // Capped at 28 so that the date is valid in each month; the real day is put in
                    // below. The end date for Range::Until is left as the default chose it.
                    P p = P::defaultFor(QDate(2024, month, std::min(dayOfMonth, 28)));
                    p.frequency = frequency;
                    // Odd days try the smallest interval, even days 999. With monthly rules 999
                    // moves on by three months within the year, so from February it also reaches
                    // May and August, which have a 31st.
                    p.interval = dayOfMonth % 2 ? 1 : 999;
                    // The shift is 0 to 6, so the mask goes from all seven days down to a single
                    // one and does not become empty, even for day 31, which shifts by 3.
                    p.weekdays = 0x7f >> (dayOfMonth % 7);
                    p.dayOfMonth = dayOfMonth;
                    p.month = month;
                    p.range = range;
                    p.count = 999;
                    p.dayMode = P::DayMode::DayOfMonth;
                    rules << p.toRule();
                    p.dayMode = P::DayMode::NthWeekday;
                    // Gives weeks 1 to 4 or the last: day 7 becomes week 2, day 10 the last week.
                    // The weekday below runs from 1 to 7 in the same way, so day 6 gives Sunday.
                    p.weekOfMonth = dayOfMonth % 5 == 0 ? P::kLast : dayOfMonth % 5;
                    p.weekday = 1 + dayOfMonth % 7;
                    rules << p.toRule();
                }
            }
        }
    }
    // Compared with an empty text rather than tested for emptiness, so that a failure prints the
    // reason given.
    for (const QString &rule : std::as_const(rules))
        EXPECT_EQ(RecurrenceRuleCheck::failure(rule).toStdString(), "") << rule.toStdString();
}

// A rule that takes its day or month from the series' start is judged from
// that start; without one it must hold from every start.
TEST(Recurrence, RulesThatTakeTheirDayFromTheStartAreJudgedFromIt)
{
    struct Case
    {
        const char *rule;
        // A null date stands for an unknown start, and the rule must then hold from all of them.
        QDate start;
        bool taken;
    };
    // Monthly in February works from the 10th but not from the 30th, a day February lacks, and so
    // not from an unknown start either. An interval of 12 months stays in the month it began in:
    // from January it does not reach February, from February it does so each year.
    const Case cases[] = {
        {"FREQ=MONTHLY;BYMONTH=2", QDate(2024, 2, 10), true},
        {"FREQ=MONTHLY;BYMONTH=2", QDate(2024, 1, 30), false},
        {"FREQ=MONTHLY;BYMONTH=2", QDate(), false},
        {"FREQ=YEARLY;BYMONTH=2", QDate(2024, 3, 31), false},
        {"FREQ=YEARLY", QDate(2024, 2, 29), true},
        {"FREQ=YEARLY", QDate(), true},
        {"FREQ=YEARLY;BYMONTHDAY=30", QDate(2024, 2, 1), false},
        {"FREQ=YEARLY;BYMONTHDAY=30", QDate(2024, 3, 1), true},
        {"FREQ=MONTHLY;INTERVAL=12;BYMONTH=2;BYMONTHDAY=1", QDate(2024, 2, 1), true},
        {"FREQ=MONTHLY;INTERVAL=12;BYMONTH=2;BYMONTHDAY=1", QDate(2024, 1, 1), false},
        {"FREQ=WEEKLY;INTERVAL=2;BYMONTH=2", QDate(2024, 2, 5), true},
        // A day earlier each year: out of February by 2053, and back in it
        // some 300 years later.
        {"FREQ=WEEKLY;INTERVAL=52;BYMONTH=2", QDate(2024, 2, 5), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " from " + c.start.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(RecurrenceRuleCheck::failure(QLatin1String(c.rule), c.start).isEmpty(), c.taken);
    }
}

// The rules the check takes that libical spends longest on, each from the
// start that costs it most: a year of each expands in full.
TEST(Recurrence, TheSlowestRulesTakenExpandAYear)
{
    struct Case
    {
        const char *rule;
        const char *start;
        QStringList occurrences;
    };
    // 2100 is not a leap year, so after 29 February 2096 the next one is in 2104, and a search
    // begun just before has an unusually long way to go. The second case ends on 15 January 2096,
    // too early for the leap day; in the third, that day is a Wednesday and not a Monday. Both
    // must succeed with an empty list.
    const Case cases[] = {
        {"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=29", "2095-10-01 09:00", {"2096-02-29 09:00"}},
        {"FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=29", "2095-01-15 09:00", {}},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;BYDAY=MO", "2095-04-30 09:00", {}},
        {"FREQ=WEEKLY;BYMONTH=11;BYDAY=TU", "2024-01-25 09:00",
         {"2024-11-05 09:00", "2024-11-12 09:00", "2024-11-19 09:00", "2024-11-26 09:00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const QDateTime start = at(c.start);
        QList<Occurrence> occurrences;
        QString error;
        // The range runs from the start itself to the same day a year later, so the series is
        // expanded from its very beginning.
        EXPECT_TRUE(RecurrenceExpander::expand(RecurrenceInfo::fromText(QStringLiteral("RRULE:") + c.rule), start,
                                               start.addSecs(3600), start, start.addYears(1), occurrences, &error))
            << qPrintable(error);
        EXPECT_EQ(wallClocks(occurrences), c.occurrences);
    }
}

TEST(Recurrence, ManyExceptionsInAnyOrderTakeOutTheirDaysOnTheSeriesClock)
{
    // Days of 2024 from 10 January on, newest first, in two lines; a UTC
    // value late on 2 January is 3 January in Berlin.
    QStringList later, utc;
    // The T is quoted because it is literal text in the format; the digits after it are copied as
    // they are. The loop gives 357 days, from 31 December back to 10 January.
    for (QDate d(2024, 12, 31); d >= QDate(2024, 1, 10); d = d.addDays(-1))
        later << d.toString(QStringLiteral("yyyyMMdd'T'090000"));
    utc << QStringLiteral("20240102T233000Z") << QStringLiteral("20240105T080000Z");
    // The last two values are malformed on purpose. They must be passed over without spoiling the
    // valid ones on the same line.
    const QString text = QStringLiteral("RRULE:FREQ=DAILY\r\nEXDATE:") + later.join(QLatin1Char(','))
        + QStringLiteral("\r\nEXDATE:") + utc.join(QLatin1Char(',')) + QStringLiteral(",20240107,2024x107,2024");
    const RecurrenceInfo info = RecurrenceInfo::fromText(text);
    // The three extra ones are the two UTC values and the date without a time; the malformed ones
    // are not counted.
    EXPECT_EQ(info.exceptions().size(), later.size() + 3);
    QList<Occurrence> occurrences;
    ASSERT_TRUE(RecurrenceExpander::expand(info, at("2024-01-01 09:00"), at("2024-01-01 10:00"), day("2024-01-01"),
                                           day("2025-01-03"), occurrences));
    EXPECT_EQ(wallClocks(occurrences),
              (QStringList{"2024-01-01 09:00", "2024-01-02 09:00", "2024-01-04 09:00", "2024-01-06 09:00",
                           "2024-01-08 09:00", "2024-01-09 09:00", "2025-01-01 09:00", "2025-01-02 09:00"}));

    // A day taken out later is looked up as well as the ones read.
    RecurrenceInfo changed = info;
    changed.addException(at("2024-01-08 09:00"));
    // Exceptions are looked up by day on the series clock: one added for 09:00 also excludes 18:00
    // on that date, but not the following day.
    EXPECT_TRUE(changed.isExcluded(at("2024-01-08 18:00")));
    EXPECT_FALSE(changed.isExcluded(at("2024-01-09 09:00")));
}

// When a range holds more than the limit, expand returns false and sets the error, yet keeps what
// it found so far. That differs from a refused rule, which leaves the list empty.
TEST(Recurrence, OneRangeGetsABoundedNumberOfOccurrences)
{
    QList<Occurrence> occurrences;
    QString error;
    // A daily series over a century and a half.
    EXPECT_FALSE(RecurrenceExpander::expand(RecurrenceInfo::fromText(QStringLiteral("RRULE:FREQ=DAILY")),
                                            at("1950-01-01 09:00"), at("1950-01-01 10:00"), day("1950-01-01"),
                                            day("2100-01-01"), occurrences, &error));
    EXPECT_EQ(occurrences.size(), 20000);
    // The list is cut at its late end: 1 January 1950 plus 19999 days is 3 October 2004, so the
    // first 20000 days are there without a gap.
    EXPECT_EQ(wallClocks(occurrences).constLast(), QStringLiteral("2004-10-03 09:00"));
    EXPECT_FALSE(error.isEmpty());
}
