/*
 * Checks how the scheduler's model stores events, announces and refuses changes, and works out
 * what a range shows. Each model test fills a model of its own, so nothing passes from one to the
 * next. Events go in through post, which may write to the event it is given; splitOccurrence turns
 * one day of a series into an event of its own, and eventsIn gives back the shown list in order of
 * start. Spies and hooks are set after the preparing posts where those must not be counted or
 * refused.
 */
#include "SchedulerEventModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 1, day), QTime(hour, minute));
}

// The id doubles as the caption, which occurrences still carry although their own id is empty, so
// describe can name them. hour must stay below 23, as the finish is an hour later on the same day.
SchedulerEvent plain(const QString &id, int day, int hour)
{
    SchedulerEvent e;
    e.id = id;
    e.caption = id;
    e.start = at(day, hour);
    e.finish = at(day, hour + 1);
    return e;
}

// Starts on 1 January at 09:00 and has no end, so the occurrence with index n falls on day n + 1:
// index 1 is 2 January, the one split in the tests below.
SchedulerEvent dailyPattern(const QString &id)
{
    SchedulerEvent e = plain(id, 1, 9);
    e.type = SchedulerEventType::Pattern;
    e.recurrenceInfo = QStringLiteral("RRULE:FREQ=DAILY");
    return e;
}

// Gives each event as caption, type number and start, in list order, so one comparison covers them
// all. Types print as 0 plain, 2 occurrence, 3 exception: "p 3 02 15:00" is an exception of p on
// the 2nd.
QStringList describe(const QList<SchedulerEvent> &events)
{
    QStringList texts;
    for (const SchedulerEvent &e : events)
        texts.append(QStringLiteral("%1 %2 %3").arg(e.caption).arg(static_cast<int>(e.type)).arg(e.start.toString(
                         QStringLiteral("dd HH:mm"))));
    return texts;
}

} // namespace

// The shown finish is the later of the stored finish and start plus 60 seconds: a finish 30
// seconds on shows as 60, an hour stays an hour. The second check in the loop holds that finish
// itself is not rewritten.
TEST(SchedulerEvent, ShortOrBackwardEventsAreShownOneMinuteLong)
{
    const QDateTime start = at(1, 9);
    struct Case
    {
        const char *name;
        QDateTime finish;
        QDateTime shown;
    } cases[] = {
        {"same time", start, start.addSecs(60)},
        {"finish before start", start.addSecs(-3600), start.addSecs(60)},
        {"thirty seconds", start.addSecs(30), start.addSecs(60)},
        {"one minute", start.addSecs(60), start.addSecs(60)},
        {"an hour", start.addSecs(3600), start.addSecs(3600)},
        {"no finish", QDateTime(), start.addSecs(60)},
    };
    for (const Case &c : cases) {
        SchedulerEvent e;
        e.start = start;
        e.finish = c.finish;
        EXPECT_EQ(e.shownFinish(), c.shown) << c.name;
        EXPECT_EQ(e.finish, c.finish) << c.name;
    }
}

TEST(SchedulerEvent, StoredTypeNumbersOutOfRangeReadAsPlain)
{
    const std::pair<int, SchedulerEventType> cases[] = {
        {0, SchedulerEventType::None},      {1, SchedulerEventType::Pattern}, {3, SchedulerEventType::Exception},
        {4, SchedulerEventType::Custom},    {5, SchedulerEventType::None},    {7, SchedulerEventType::None},
        {-1, SchedulerEventType::None},
    };
    for (const auto &[value, type] : cases)
        EXPECT_EQ(SchedulerEventTypeFromInt(value), type) << value;
}

TEST(SchedulerEventModel, ChangesInsideAnUpdateAreAnnouncedOnce)
{
    SchedulerEventModel model;
    QSignalSpy changed(&model, &SchedulerEventModel::changed);

    // Updates nest. The first endUpdate closes just the inner one, so the removal of b still falls
    // inside the outer one and the count stays at 0 until that closes too.
    model.beginUpdate();
    model.beginUpdate();
    for (const char *id : {"a", "b", "c"}) {
        SchedulerEvent e = plain(QLatin1String(id), 1, 9);
        ASSERT_TRUE(model.post(e));
    }
    model.endUpdate();
    EXPECT_TRUE(model.remove(QStringLiteral("b")));
    EXPECT_EQ(changed.count(), 0);
    model.endUpdate();
    EXPECT_EQ(changed.count(), 1);

    model.beginUpdate();
    model.endUpdate();
    EXPECT_EQ(changed.count(), 1);
    model.endUpdate(); // unpaired: ignored

    // Outside an update a post is announced at once, which also shows that the unpaired end left
    // the nesting at zero.
    SchedulerEvent d = plain(QStringLiteral("d"), 2, 9);
    model.post(d);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.events().size(), 3);
}

TEST(SchedulerEventModel, NewEventsGetAGuid)
{
    SchedulerEventModel model;
    SchedulerEvent e = plain(QString(), 1, 9);
    ASSERT_TRUE(model.post(e));
    // 32 hex digits, 4 hyphens and 2 braces. post writes the id back into the caller's event,
    // which is how the caller learns it.
    EXPECT_EQ(e.id.size(), 38);
    EXPECT_TRUE(e.id.startsWith(QLatin1Char('{')));
    ASSERT_NE(model.find(e.id), nullptr);
}

TEST(SchedulerEventModel, RefusedPostKeepsThePreviousState)
{
    SchedulerEventModel model;
    SchedulerEvent stored = plain(QStringLiteral("a"), 1, 9);
    ASSERT_TRUE(model.post(stored));

    QSignalSpy changed(&model, &SchedulerEventModel::changed);
    // The hook changes the event before refusing it, so the test would notice if that change
    // reached the stored event. The posts then cover both ways in: moved has a stored id and would
    // replace, fresh has a new one and would be added.
    model.setBeforePost([](SchedulerEvent &e) {
        e.caption = QStringLiteral("touched by the hook");
        return false;
    });
    SchedulerEvent moved = stored;
    moved.start = at(5, 9);
    EXPECT_FALSE(model.post(moved));
    SchedulerEvent fresh = plain(QStringLiteral("b"), 1, 9);
    EXPECT_FALSE(model.post(fresh));

    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.events().size(), 1);
    EXPECT_EQ(*model.find(QStringLiteral("a")), stored);
    EXPECT_EQ(moved.start, at(5, 9));
}

TEST(SchedulerEventModel, HookMayGiveTheStoredIdButNeverADuplicate)
{
    SchedulerEventModel model;
    SchedulerEvent other = plain(QStringLiteral("taken"), 1, 9);
    model.post(other);
    QString nextId = QStringLiteral("stored-1");
    // Set after taken is stored, or that event would get the hook's id as well. Capturing nextId
    // by reference lets the test change the id the hook gives without a new hook.
    model.setBeforePost([&nextId](SchedulerEvent &e) {
        e.id = nextId;
        return true;
    });

    SchedulerEvent e = plain(QString(), 2, 9);
    ASSERT_TRUE(model.post(e));
    EXPECT_EQ(e.id, QStringLiteral("stored-1"));
    ASSERT_NE(model.find(QStringLiteral("stored-1")), nullptr);

    nextId = QStringLiteral("taken");
    SchedulerEvent clash = e;
    EXPECT_FALSE(model.post(clash));
    EXPECT_EQ(model.find(QStringLiteral("taken"))->caption, QStringLiteral("taken"));
    EXPECT_EQ(model.events().size(), 2);
}

TEST(SchedulerEventModel, DeletingAPatternTakesItsExceptionsWithIt)
{
    SchedulerEventModel model;
    SchedulerEvent pattern = dailyPattern(QStringLiteral("p"));
    model.post(pattern);
    SchedulerEvent lone = plain(QStringLiteral("lone"), 1, 12);
    model.post(lone);
    const auto exception = model.splitOccurrence(QStringLiteral("p"), {1, at(2, 9), at(2, 10)});
    ASSERT_TRUE(exception);

    QStringList order;
    QObject::connect(&model, &SchedulerEventModel::beforeDelete,
                     [&order](const SchedulerEvent &e) { order.append(QStringLiteral("before ") + e.caption); });
    QObject::connect(&model, &SchedulerEventModel::eventDeleted, [&order](const SchedulerEvent &e) {
        order.append(QStringLiteral("deleted ") + e.caption + QLatin1Char(' ') + QString::number(int(e.type)));
    });
    QSignalSpy changed(&model, &SchedulerEventModel::changed);
    EXPECT_TRUE(model.remove(QStringLiteral("p")));
    // Both beforeDelete signals come before the first eventDeleted, and the exception (type 3)
    // goes before its pattern (type 1). The captions are equal because the exception took that of
    // its series. Two events gone still make one changed.
    EXPECT_EQ(order.join(QStringLiteral(", ")).toStdString(), "before p, before p, deleted p 3, deleted p 1");
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(model.events().size(), 1);
    EXPECT_EQ(model.events().first().id, QStringLiteral("lone"));
    EXPECT_FALSE(model.remove(QStringLiteral("p")));
}

TEST(SchedulerEventModel, ARangeShowsOccurrencesExceptionsAndPlainEvents)
{
    SchedulerEventModel model;
    SchedulerEvent pattern = dailyPattern(QStringLiteral("p"));
    model.post(pattern);
    SchedulerEvent lone = plain(QStringLiteral("lone"), 2, 12);
    model.post(lone);
    SchedulerEvent elsewhere = plain(QStringLiteral("elsewhere"), 9, 12);
    model.post(elsewhere);

    QSignalSpy changed(&model, &SchedulerEventModel::changed);
    // The split stores two things, the new exception and the pattern with an EXDATE for the old
    // start, yet announces one change.
    auto exception = model.splitOccurrence(QStringLiteral("p"), {1, at(2, 9), at(2, 10)});
    ASSERT_TRUE(exception);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(exception->parentId, QStringLiteral("p"));
    EXPECT_EQ(exception->recurrenceIndex, 1);
    EXPECT_EQ(model.find(QStringLiteral("p"))->recurrenceInfo,
              QStringLiteral("RRULE:FREQ=DAILY\r\nEXDATE:20240102T090000"));

    exception->start = at(2, 15);
    exception->finish = at(2, 16);
    ASSERT_TRUE(model.post(*exception));

    // The range ends at the midnight that begins the 4th. The exception moved to 15:00 stands in
    // for the occurrence of the 2nd, lone comes before it at 12:00, and elsewhere on the 9th is
    // left out.
    EXPECT_EQ(describe(model.eventsIn(at(1, 0), at(4, 0))).join(QStringLiteral(", ")).toStdString(),
              "p 2 01 09:00, lone 0 02 12:00, p 3 02 15:00, p 2 03 09:00");
    // Splitting the same day again changes nothing.
    EXPECT_FALSE(model.splitOccurrence(QStringLiteral("p"), {1, at(2, 9), at(2, 10)}));
    EXPECT_FALSE(model.splitOccurrence(QStringLiteral("lone"), {0, at(2, 12), at(2, 13)}));
}

TEST(SchedulerEventModel, EqualStartsKeepTheModelsOrderAndOccurrencesCarryTheirSeries)
{
    // A plain event at an occurrence's start, posted before and after the series.
    for (const bool plainFirst : {true, false}) {
        SCOPED_TRACE(plainFirst ? "plain first" : "series first");
        SchedulerEventModel model;
        SchedulerEvent series = dailyPattern(QStringLiteral("p"));
        series.location = QStringLiteral("会议室");
        SchedulerEvent lone = plain(QStringLiteral("lone"), 2, 9);
        if (plainFirst)
            model.post(lone);
        model.post(series);
        if (!plainFirst)
            model.post(lone);

        const QList<SchedulerEvent> shown = model.eventsIn(at(2, 0), at(3, 0));
        ASSERT_EQ(shown.size(), 2);
        // With equal starts the order of posting decides, the occurrence taking the place of its
        // series. It has no id of its own; parentId and recurrenceIndex tell which one it is.
        const SchedulerEvent &occurrence = shown.at(plainFirst ? 1 : 0);
        EXPECT_EQ(shown.at(plainFirst ? 0 : 1).id, QStringLiteral("lone"));
        EXPECT_TRUE(occurrence.id.isEmpty());
        EXPECT_EQ(occurrence.parentId, QStringLiteral("p"));
        EXPECT_EQ(occurrence.type, SchedulerEventType::Occurrence);
        EXPECT_TRUE(occurrence.recurrenceInfo.isEmpty());
        EXPECT_EQ(occurrence.recurrenceIndex, 1);
        EXPECT_EQ(occurrence.location, series.location);
        EXPECT_EQ(occurrence.start, at(2, 9));
        EXPECT_EQ(occurrence.finish, at(2, 10));
    }
}

TEST(SchedulerEventModel, RefusedSplitChangesNothing)
{
    for (const SchedulerEventType refused : {SchedulerEventType::Exception, SchedulerEventType::Pattern}) {
        SchedulerEventModel model;
        SchedulerEvent pattern = dailyPattern(QStringLiteral("p"));
        model.post(pattern);
        // Installed after the pattern is posted, since the second case refuses patterns. Refusing
        // either half of the split must leave the whole undone: no exception left behind, no
        // EXDATE in the pattern.
        model.setBeforePost([refused](SchedulerEvent &e) { return e.type != refused; });
        EXPECT_FALSE(model.splitOccurrence(QStringLiteral("p"), {1, at(2, 9), at(2, 10)}));
        ASSERT_EQ(model.events().size(), 1);
        EXPECT_EQ(model.events().first(), pattern);
    }
}

TEST(SchedulerEventModel, ASeriesWhoseRuleCannotBeExpandedShowsOnlyItsFirstOccurrence)
{
    SchedulerEventModel model;
    SchedulerEvent daily = dailyPattern(QStringLiteral("daily"));
    model.post(daily);
    SchedulerEvent lone = plain(QStringLiteral("lone"), 3, 12);
    model.post(lone);
    const char *const hostile[] = {"RRULE:FREQ=SECONDLY", "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30",
                                   "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", "", "RRULE:FREQ=SOMETIMES"};
    QStringList ids;
    for (const char *rule : hostile) {
        SchedulerEvent series = plain(QStringLiteral("s%1").arg(ids.size()), 2, 8);
        series.type = SchedulerEventType::Pattern;
        series.recurrenceInfo = QLatin1String(rule);
        model.post(series);
        ids << series.id;
    }
    // A series with its first day taken out shows nothing.
    SchedulerEvent excluded = plain(QStringLiteral("excluded"), 2, 8);
    excluded.type = SchedulerEventType::Pattern;
    excluded.recurrenceInfo = QStringLiteral("RRULE:FREQ=SECONDLY\r\nEXDATE:20240102T080000");
    model.post(excluded);
    ids << excluded.id;
    EXPECT_EQ(model.unreadableSeries(), ids);

    // A month: the series that can be read repeats, the others stand once on their day.
    const QList<SchedulerEvent> month = model.eventsIn(at(1, 0), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(month.size(), 31 + 1 + 5);
    EXPECT_EQ(describe(model.eventsIn(at(2, 0), at(4, 0))).join(QStringLiteral(", ")).toStdString(),
              "s0 2 02 08:00, s1 2 02 08:00, s2 2 02 08:00, s3 2 02 08:00, s4 2 02 08:00, daily 2 02 09:00, "
              "daily 2 03 09:00, lone 0 03 12:00");
    // 3 to 30 January is 28 daily occurrences plus lone; the five stood on the 2nd and do not come
    // back.
    EXPECT_TRUE(model.eventsIn(at(3, 0), at(31, 0)).size() == 28 + 1);

    // Given a rule that reads, the series repeats again.
    SchedulerEvent mended = *model.find(QStringLiteral("s0"));
    // Posting under the same id replaces the series. Weekly from the 2nd gives the 9th.
    mended.recurrenceInfo = QStringLiteral("RRULE:FREQ=WEEKLY");
    model.post(mended);
    EXPECT_FALSE(model.unreadableSeries().contains(QStringLiteral("s0")));
    EXPECT_EQ(describe(model.eventsIn(at(9, 0), at(10, 0))).join(QStringLiteral(", ")).toStdString(),
              "s0 2 09 08:00, daily 2 09 09:00");
}
