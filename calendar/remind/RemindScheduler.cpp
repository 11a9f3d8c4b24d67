/*
 * Turns the stored reminders into tables of today's firings, one per kind, and fires them as a
 * pop-up, music or a mail. A load picks the rows that take part today and works out for each which
 * repeats have already passed. CheckReminders is meant to be called again and again: it reloads
 * when the day has changed or the clock has jumped, then fires each entry that is due. BaseTime
 * and FiredCount carry the progress of an entry from one check to the next. Firing reads the
 * reminder again by id, so later edits of its text still show.
 */
#include "RemindScheduler.h"

#include "Clock.h"
#include "DataInterface.h"
#include "IRemindDisplay.h"
#include "IRemindMailSink.h"
#include "LunarCalendar.h"
#include "RemindMailCheck.h"
#include "SysSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcRemindMail, "lumaro.remind.mail")

namespace {

constexpr qint8 kJovTypeNone = JovType::kNone;

// The fields firing needs, whatever the kind.
struct RemindText
{
    QString RemindID;
    QString Title;
    QString Content;
    bool IsFrm = false;
    bool IsMusic = false;
    QString MP3FileName;
    bool IsEmail = false;
    QString JovID;
    qint8 JovType = kJovTypeNone;
};

template <typename R>
RemindText textOf(const R &r)
{
    // Filled by position, so this list has to keep the field order of RemindText; two neighbouring
    // strings in the wrong order would still compile.
    return {r.RemindID, r.Title, r.Content, r.IsFrm, r.IsMusic, r.MP3FileName, r.IsEmail, r.JovID, r.JovType};
}

// The member pointer picks the read method that matches R. FireReminder depends on an unknown id
// coming back with an empty RemindID.
template <typename R>
RemindText readRemind(IDataInterface &data, void (IDataInterface::*get)(R &, const QString &), const QString &id)
{
    // A read by id leaves the record as it was when no row has the id.
    R remind;
    (data.*get)(remind, id);
    return textOf(remind);
}

RemindText readRemind(IDataInterface &data, int kind, const QString &id)
{
    switch (kind) {
    case RemindScheduler::kTime:
        return readRemind(data, &IDataInterface::GetTimeRemind, id);
    case RemindScheduler::kDay:
        return readRemind(data, &IDataInterface::GetDayRemind, id);
    case RemindScheduler::kWeek:
        return readRemind(data, &IDataInterface::GetWeekRemind, id);
    case RemindScheduler::kMonth:
        return readRemind(data, &IDataInterface::GetMonthRemind, id);
    case RemindScheduler::kYear:
        return readRemind(data, &IDataInterface::GetYearRemind, id);
    default:
        return {};
    }
}

// BeginDT and EndDT are days; a reminder takes part on both of them.
template <typename R>
bool inDateWindow(const R &r, TDateTime today)
{
    // Zero or less means no limit on that side. dateOf drops the time, so a BeginDT of today at
    // 15:00 already counts from midnight, and an EndDT of today at 00:00 still covers the whole
    // day.
    if (r.BeginDT > 0 && DateTimeUtils::dateOf(r.BeginDT) > today)
        return false;
    if (r.EndDT > 0 && DateTimeUtils::dateOf(r.EndDT) < today)
        return false;
    return true;
}

// The day numbers run from 1 for Sunday to 7 for Saturday.
bool weekdayFlag(const TWeekRemind &r, TDateTime day)
{
    switch (DateTimeUtils::dayOfWeek(day)) {
    case 1:
        return r.Sun;
    case 2:
        return r.Mon;
    case 3:
        return r.Tues;
    case 4:
        return r.Wed;
    case 5:
        return r.Thurs;
    case 6:
        return r.Friday;
    case 7:
        return r.Sat;
    default:
        return false;
    }
}

// True from preDays days before the day up to the day itself. With preDays 3, a day on the 10th
// matches from the 7th to the 10th; on the 11th the difference is negative. Both arguments must be
// whole days.
bool withinDays(TDateTime day, TDateTime today, int preDays)
{
    const double days = day - today;
    return days >= 0 && days <= preDays;
}

// Searches the recycled contacts for the id, ignoring case. An empty id belongs to no contact and
// counts as not recycled.
bool isLinkmanRecycled(IDataInterface &data, const QString &linkmanId)
{
    if (linkmanId.isEmpty())
        return false;
    TDynLinkman recycled;
    data.GetRecycledLinkmans(recycled);
    for (const TLinkman &linkman : recycled) {
        if (linkman.LinkmanID.compare(linkmanId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A header keeps to one line whatever the reminder's title holds.
QString oneLine(const QString &text)
{
    QString line = text;
    // The pair goes first, so that a CRLF becomes one space and not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

// Brings the three kinds of line end to one before splitting; the pair has to go first or a CRLF
// would add an empty line. "a\r\nb\rc" gives three lines, and an empty text gives one empty line.
QStringList lines(const QString &text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

} // namespace

RemindScheduler::RemindScheduler(IDataInterface &data, TSysSet &settings, IRemindDisplay *display,
                                 IRemindMailSink *mail, const QString &musicFolder, NowFunction now)
    : m_data(data)
    , m_settings(settings)
    , m_display(display)
    , m_mail(mail)
    , m_musicFolder(musicFolder)
    , m_now(std::move(now))
{
    if (m_mail)
        m_mail->SetFailureHandler([this](const QString &subject, const QString &error) { MailFailed(subject, error); });
}

// The handler given to the sink holds this object, and a mail may fail long after it was queued.
// Taking the handler back requires that the sink still exists here.
RemindScheduler::~RemindScheduler()
{
    if (m_mail)
        m_mail->SetFailureHandler({});
}

// The function passed to the constructor replaces the system clock, which lets a caller set the
// time.
TDateTime RemindScheduler::now() const
{
    return m_now ? m_now() : Clock::nowDateTime();
}

// Minutes from b to a, rounded to the nearest, with halves going to the even number: 90 seconds
// give 2, 150 seconds also give 2, and -30 seconds give 0.
qint64 RemindScheduler::minutesFrom(TDateTime b, TDateTime a)
{
    // Whole milliseconds first: a half minute must be exactly half, whatever
    // the doubles make of the two moments.
    const qint64 ms = std::llround((a - b) * DateTimeUtils::kMSecsPerDay);
    constexpr qint64 kMinute = 60000;
    // Rounds down for negative values too, so that rest always lies between 0 and one minute.
    // Plain division would cut towards zero and make it negative.
    qint64 minutes = ms >= 0 ? ms / kMinute : -((-ms + kMinute - 1) / kMinute);
    const qint64 rest = ms - minutes * kMinute;
    if (rest > kMinute / 2 || (rest == kMinute / 2 && (minutes & 1)))
        ++minutes;
    return minutes;
}

qint64 RemindScheduler::msecsFrom(TDateTime b, TDateTime a)
{
    return std::llround((a - b) * DateTimeUtils::kMSecsPerDay);
}

// Completed minutes from b to a, rounded down: 59 seconds give 0, 60 give 1, and one second before
// b gives -1. Scheduling needs this instead of the nearest minute, so that the slot's own minute
// stays 0 to its end.
qint64 RemindScheduler::wholeMinutesFrom(TDateTime b, TDateTime a)
{
    constexpr qint64 kMinute = 60000;
    const qint64 ms = msecsFrom(b, a);
    return ms >= 0 ? ms / kMinute : -((-ms + kMinute - 1) / kMinute);
}

// Starts from nothing: counters are dropped and start-up reminders are scheduled again.
void RemindScheduler::LoadReminders()
{
    loadAll(true, false);
}

// For changes during the day: a reminder whose schedule is unchanged keeps its counters and does
// not repeat what it has fired.
void RemindScheduler::ReloadReminders()
{
    loadAll(false, true);
}

void RemindScheduler::loadAll(bool initial, bool keepCounters)
{
    // The old tables move aside before the new ones are built, because keepPrevious looks in them
    // for the progress made so far. Without keepCounters they are empty, and each entry starts
    // afresh.
    for (int i = 0; i < kKindCount; ++i) {
        m_previous[i] = keepCounters ? std::move(m_tables[i]) : TRemindArray();
        m_previousIndexes[i] = keepCounters ? std::move(m_indexes[i]) : QHash<QString, int>();
        m_tables[i].clear();
        m_indexes[i].clear();
    }
    // Each kind is loaded under its own guard, so an exception in one does not keep the others
    // from loading.
    const auto guarded = [](const std::function<void()> &load) {
        try {
            load();
        } catch (const std::exception &) {
            // A failing load leaves its kind empty until the next one.
        }
    };
    guarded([this] { LoadTimeReminds(); });
    guarded([this, initial] { LoadDayReminds(initial); });
    guarded([this, initial] { LoadWeekReminds(initial); });
    guarded([this, initial] { LoadMonthReminds(initial); });
    guarded([this, initial] { LoadYearReminds(initial); });
    for (int i = 0; i < kKindCount; ++i) {
        m_previous[i].clear();
        m_previousIndexes[i].clear();
    }
    // Records the day the tables hold for and restarts the gap measurement, so the next check
    // compares with this load.
    const TDateTime moment = now();
    m_loadedDay = DateTimeUtils::dateOf(moment);
    m_lastCheck = moment;
}

// An id that is already in the table is replaced in place, so a repeated row does not fire twice.
// m_indexes stores positions, so an entry must not be taken out of a table without rebuilding
// them.
void RemindScheduler::addEntry(int kind, const TRemind &entry)
{
    const int i = index(kind);
    const auto found = m_indexes[i].constFind(entry.RemindID);
    if (found != m_indexes[i].constEnd()) {
        m_tables[i][*found] = entry;
        return;
    }
    m_indexes[i].insert(entry.RemindID, int(m_tables[i].size()));
    m_tables[i].append(entry);
}

// Carries the old entry over with its BaseTime and FiredCount if the schedule is the same. Returns
// false for a new or changed reminder, which the caller then has to schedule itself.
bool RemindScheduler::keepPrevious(int kind, const TRemind &entry)
{
    const int i = index(kind);
    const auto found = m_previousIndexes[i].constFind(entry.RemindID);
    if (found == m_previousIndexes[i].constEnd())
        return false;
    const TRemind &old = m_previous[i].at(*found);
    // Slots less than a second apart count as equal, which absorbs rounding in the doubles. A
    // start-up slot is taken from the clock at each load and would always differ, so it is not
    // compared.
    const bool sameSlot = entry.StartUp || std::abs(old.SlotTime - entry.SlotTime) * 86400.0 < 1.0;
    if (old.StartUp != entry.StartUp || !sameSlot || old.RemindInterval != entry.RemindInterval
        || old.RemindCount != entry.RemindCount)
        return false;
    addEntry(kind, old);
    return true;
}

// Places a reminder with a set time into today's table, with the repeats already past counted as
// fired. Once a full minute has gone by, a reminder without an interval is left out, since its
// count times 0 is less than h. A slot still ahead gives a negative h and is entered unchanged.
void RemindScheduler::scheduleFixed(int kind, const QString &remindId, TDateTime slot, int interval, int count)
{
    TRemind entry{remindId, slot, interval, count, 0, slot, false};
    if (keepPrevious(kind, entry))
        return;
    // Whole minutes since the slot: the slot's own minute counts as not
    // passed, so a reminder saved or reloaded within it still fires.
    const qint64 h = wholeMinutesFrom(slot, now());
    // Every repeat of today has passed.
    if (qint64(count) * qint64(interval) < h)
        return;
    // Take a slot at 9:00, interval 10, count 5. At 9:25 passed is 2, so FiredCount becomes 3 and
    // BaseTime 9:20, and the next is due at 9:30. At 9:20 FiredCount is 2 and BaseTime 9:10, so
    // 9:20 itself still fires. At 9:45 FiredCount reaches 5, and the entry stays in the table
    // without firing.
    if (interval > 0 && h > 0) {
        // The repeats before the current minute count as fired; one that
        // falls on the current minute is still to come.
        const qint64 passed = h / interval;
        if (h % interval == 0) {
            entry.FiredCount = int(passed);
            entry.BaseTime = DateTimeUtils::addMinutes(slot, (passed - 1) * interval);
        } else {
            entry.FiredCount = int(passed + 1);
            entry.BaseTime = DateTimeUtils::addMinutes(slot, passed * interval);
        }
    }
    addEntry(kind, entry);
}

// Schedules a reminder tied to the program start one minute after the load. When the day changes
// there are no previous entries to keep, so it is scheduled once more for the new day.
void RemindScheduler::scheduleStartUp(int kind, const QString &remindId, int interval, int count, bool initial)
{
    const TDateTime slot = DateTimeUtils::addMinutes(now(), 1);
    TRemind entry{remindId, slot, interval, count, 0, slot, true};
    // A reload does not repeat a start-up reminder that has fired.
    if (!initial && keepPrevious(kind, entry))
        return;
    addEntry(kind, entry);
}

void RemindScheduler::LoadTimeReminds()
{
    TDynTimeRemind rows;
    m_data.GetTimeReminds(rows);
    const TDateTime moment = now();
    const TDateTime today = DateTimeUtils::dateOf(moment);
    for (const TTimeRemind &r : rows) {
        if (!isTimeRemindDay(today, r.StartDate, r.IsCnDate))
            continue;
        // A lunar StartDate holds lunar year, month and day in its date part, so only its time of
        // day can be used, placed on today.
        const TDateTime slot = r.IsCnDate ? today + DateTimeUtils::timeOf(r.StartDate) : r.StartDate;
        scheduleFixed(kTime, r.RemindID, slot, r.RemindInterval, r.RemindCount);
    }
}

// Common path of the four repeating kinds: the date window first, then the kind's own test, where
// an empty takesPart accepts each row. What remains is scheduled from the program start or at its
// time of day.
template <typename R>
void RemindScheduler::loadPeriodic(int kind, const QList<R> &rows, bool initial,
                                   const std::function<bool(const R &)> &takesPart)
{
    const TDateTime today = DateTimeUtils::dateOf(now());
    for (const R &r : rows) {
        if (!inDateWindow(r, today) || (takesPart && !takesPart(r)))
            continue;
        if (r.RemindWithWindow) {
            scheduleStartUp(kind, r.RemindID, r.RemindInterval, r.RemindCount, initial);
        } else {
            // Hours and minutes out of range are moved to the nearest valid value: hour 25 becomes
            // 23, minute -1 becomes 0.
            const TDateTime slot = today + DateTimeUtils::encodeTime(qBound(0, r.StartHour, 23), qBound(0, r.StartMinute, 59));
            scheduleFixed(kind, r.RemindID, slot, r.RemindInterval, r.RemindCount);
        }
    }
}

void RemindScheduler::LoadDayReminds(bool initial)
{
    TDynDayRemind rows;
    m_data.GetDayReminds(rows, false);
    loadPeriodic<TDayRemind>(kDay, rows, initial, {});
}

void RemindScheduler::LoadWeekReminds(bool initial)
{
    TDynWeekRemind rows;
    m_data.GetWeekReminds(rows, false);
    const TDateTime today = DateTimeUtils::dateOf(now());
    loadPeriodic<TWeekRemind>(kWeek, rows, initial, [today](const TWeekRemind &r) { return weekdayFlag(r, today); });
}

void RemindScheduler::LoadMonthReminds(bool initial)
{
    TDynMonthRemind rows;
    m_data.GetMonthReminds(rows, false);
    const TDateTime today = DateTimeUtils::dateOf(now());
    loadPeriodic<TMonthRemind>(kMonth, rows, initial, [today](const TMonthRemind &r) {
        return inMonthWindow(today, r.StartDay, r.PreDays, r.IsCnDate);
    });
}

void RemindScheduler::LoadYearReminds(bool initial)
{
    TDynYearRemind rows;
    m_data.GetYearReminds(rows, false);
    const TDateTime today = DateTimeUtils::dateOf(now());
    loadPeriodic<TYearRemind>(kYear, rows, initial, [today](const TYearRemind &r) {
        return inYearWindow(today, r.StartMonth, r.StartDay, r.PreDays, r.IsCnDate);
    });
}

// For a lunar reminder the stored date is read as lunar year, month and day. GetLunarDate packs
// month and day, so the 15th of the 8th month is 815; a code of zero or below does not match.
bool RemindScheduler::isTimeRemindDay(TDateTime today, TDateTime startDate, bool lunar)
{
    if (!lunar)
        return DateTimeUtils::dateOf(startDate) == today;
    const QDate stored = DateTimeUtils::toDate(startDate);
    const int code = LunarCalendar::GetLunarDate(today);
    return code > 0 && LunarCalendar::lunarYear(today) == stored.year() && code == stored.month() * 100 + stored.day();
}

// Tells whether startDay of this month or a later one lies at most preDays ahead. On 30 January
// with startDay 2 and preDays 3, 2 January is past, but 2 February is three days away and matches.
bool RemindScheduler::inMonthWindow(TDateTime today, int startDay, int preDays, bool lunar)
{
    if (startDay < 1 || preDays < 0)
        return false;
    // This month and the next always take part, and each further 28 days of notice, the shortest
    // month, adds one. With preDays 60 four months are tried.
    const int months = 2 + preDays / 28;
    if (!lunar) {
        const QDate day = DateTimeUtils::toDate(today);
        for (int i = 0; i < months; ++i) {
            const QDate month = QDate(day.year(), day.month(), 1).addMonths(i);
            // A day the month does not have is not reached in that month.
            if (DateTimeUtils::isValidDate(month.year(), month.month(), startDay)
                && withinDays(DateTimeUtils::encodeDate(month.year(), month.month(), startDay), today, preDays))
                return true;
        }
        return false;
    }
    const int code = LunarCalendar::GetLunarDate(today);
    if (code == 0)
        return false;
    // The last two digits of the code are the lunar day, so going back by that day less one gives
    // the first of the month. The sign does not matter for this.
    TDateTime monthStart = today - (std::abs(code) % 100 - 1);
    for (int i = 0; i < months; ++i) {
        const int length = LunarCalendar::lunarMonthDays(monthStart);
        if (length == 0)
            return false;
        // The 30th of a month of 29 days comes on its 29th, as 除夕 does.
        if (withinDays(LunarCalendar::dayOfLunarMonth(monthStart, startDay), today, preDays))
            return true;
        // Adding the length leads to the first day of the following lunar month, so a leap month
        // is visited as a month of its own.
        monthStart += length;
    }
    return false;
}

// The yearly form of the same test. On 30 December, a reminder for 1 January with preDays 3 is
// past for this year but two days away in the next, so at least two years are tried.
bool RemindScheduler::inYearWindow(TDateTime today, int startMonth, int startDay, int preDays, bool lunar)
{
    if (preDays < 0)
        return false;
    const int years = 2 + preDays / 354;
    if (!lunar) {
        const int year = DateTimeUtils::toDate(today).year();
        for (int i = 0; i < years; ++i) {
            // 29 February is reached in leap years only.
            if (DateTimeUtils::isValidDate(year + i, startMonth, startDay)
                && withinDays(DateTimeUtils::encodeDate(year + i, startMonth, startDay), today, preDays))
                return true;
        }
        return false;
    }
    // Early in January the lunar year is still the one before the calendar year, so the search has
    // to start from the lunar number. Zero means that the day has none, and nothing matches.
    const int lunarYear = LunarCalendar::lunarYear(today);
    if (lunarYear == 0)
        return false;
    for (int i = 0; i < years; ++i) {
        // The plain month (a leap month of the same number is another month);
        // a day it does not have falls on its last day, as the holidays do.
        const TDateTime day = LunarCalendar::lunarMonthDay(lunarYear + i, startMonth, startDay);
        if (!DateTimeUtils::isNoDate(day) && withinDays(day, today, preDays))
            return true;
    }
    return false;
}

// One tick. Tables are brought up to date before anything fires, so a reminder of yesterday is not
// fired from an old table.
void RemindScheduler::CheckReminders()
{
    if (!IsLoaded())
        return;
    const TDateTime moment = now();
    // Negative when the clock was set back. One minute back is let pass; two or more cause a
    // reload, as does a long gap forwards.
    const qint64 gap = minutesFrom(m_lastCheck, moment);
    // The new day is tested first because it needs fresh counters, while a jump within the day
    // must keep them.
    if (DateTimeUtils::dateOf(moment) != m_loadedDay)
        loadAll(false, false);
    else if (gap > kResumeGapMinutes || gap < -1)
        ReloadReminders();
    // Set on each tick; otherwise ordinary ticks would add up to a gap and force a reload.
    m_lastCheck = moment;
    for (int kind = kTime; kind <= kYear; ++kind) {
        try {
            CheckTable(kind);
        } catch (const std::exception &) {
            // Ends this kind's check for this tick; the counters stay advanced.
        }
    }
}

// Fires each due entry of one kind at most once per call, however many of its repeats have been
// missed.
void RemindScheduler::CheckTable(int kind)
{
    TRemindArray &table = m_tables[index(kind)];
    for (qsizetype i = 0; i < table.size(); ++i) {
        TRemind &entry = table[i];
        if (entry.FiredCount >= entry.RemindCount)
            continue;
        // Read again for each entry, since firing the one before may have taken time.
        const TDateTime moment = now();
        // Never before its moment: a pop-up that came early would be gone
        // by the time it was set for.
        const TDateTime due = dueTime(entry);
        if (msecsFrom(due, moment) < 0)
            continue;
        // Repeats keep to the slot's rhythm; a check that came late fires
        // once, counted from the last repeat at or before it.
        if (entry.RemindInterval > 0) {
            // With a due time of 9:10, interval 10 and a check at 9:34, late is 24 and BaseTime
            // becomes 9:30, so the next repeat is due at 9:40. The missed repeats count as one
            // firing.
            const qint64 late = wholeMinutesFrom(due, moment);
            entry.BaseTime = DateTimeUtils::addMinutes(due, late - late % entry.RemindInterval);
        } else {
            // Without an interval there is no rhythm to keep; the remaining count is used up one
            // per check.
            entry.BaseTime = moment;
        }
        // Counted before firing: if FireReminder throws, the same firing is not tried again on the
        // next tick.
        ++entry.FiredCount;
        // A copy, because FireReminder takes a reference and a reload during the call would
        // replace the table that holds entry. For the same reason entry is not used after the
        // call.
        const QString id = entry.RemindID;
        FireReminder(id, kind);
    }
}

TDateTime RemindScheduler::dueTime(const TRemind &entry)
{
    // The first firing at the slot, each further one an interval after the
    // one before; without an interval at the next check.
    if (entry.FiredCount == 0 || entry.RemindInterval <= 0)
        return entry.BaseTime;
    return DateTimeUtils::addMinutes(entry.BaseTime, entry.RemindInterval);
}

// The earliest firing still to come in today's tables, or no value if none is left. It may lie in
// the past when an entry is due but has not been checked yet.
std::optional<TDateTime> RemindScheduler::NextDue() const
{
    std::optional<TDateTime> next;
    for (const TRemindArray &table : m_tables) {
        for (const TRemind &entry : table) {
            // A repeat without an interval waits for the next check, whenever that is.
            if (entry.FiredCount >= entry.RemindCount || (entry.FiredCount > 0 && entry.RemindInterval <= 0))
                continue;
            const TDateTime due = dueTime(entry);
            if (!next || due < *next)
                next = due;
        }
    }
    return next;
}

// Writes the reminder's first attachment into the music folder and returns its path, or an empty
// string when there is no usable name, folder or attachment, or the write fails.
QString RemindScheduler::ExtractRemindMusic(const QString &remindId, const QString &mp3FileName)
{
    // Only the bare name of the stored text is used, in our own folder.
    QString name = mp3FileName;
    // Both separators are treated alike, so "D:\music\a.mp3" comes down to "a.mp3". A text that
    // ends in a separator leaves an empty name and is refused below.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || m_musicFolder.isEmpty())
        return QString();
    TDynAttach attachs;
    m_data.GetAttachs(attachs, remindId);
    if (attachs.isEmpty())
        return QString();
    if (!QDir().mkpath(m_musicFolder))
        return QString();
    QFile::setPermissions(m_musicFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = QDir(m_musicFolder).filePath(name);
    // Never write through a link someone placed under that name.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    if (!m_data.SaveAttachToFile(attachs.first().AttachID, path))
        return QString();
    return path;
}

// Reads the reminder and the item it is linked to at the moment of firing. A deleted reminder or
// item ends it silently, though the caller has already counted the firing.
void RemindScheduler::FireReminder(const QString &remindId, int kind)
{
    const RemindText remind = readRemind(m_data, kind, remindId);
    if (remind.RemindID.isEmpty())
        return;
    QString title = remind.Title;
    QString content = remind.Content;
    // Applies to tasks and calendar entries; the other kinds do not look at it.
    const bool skipComplete = m_settings.CompleteTaskNotRemind();
    switch (remind.JovType) {
    case JovType::kAwait: {
        TAwait item;
        m_data.GetAwait(item, remind.JovID);
        if (item.DeleteFlag)
            return;
        title = item.Title;
        content = item.Content;
        break;
    }
    case JovType::kTask:
    case JovType::kConsignTask: {
        TTask item;
        m_data.GetTask(item, remind.JovID);
        if (item.DeleteFlag || (skipComplete && item.Status == ItemStatus::kComplete))
            return;
        title = item.Title;
        content = item.Content;
        break;
    }
    case JovType::kCalendar: {
        TCalendar item;
        m_data.GetCalendar(item, remind.JovID);
        if (item.DeleteFlag || (skipComplete && item.Status == ItemStatus::kComplete))
            return;
        title = item.Title;
        content = item.Content;
        break;
    }
    // The reminder keeps its own title and content here; the contact is looked up just to keep
    // quiet once it is in the recycle bin.
    case JovType::kLinkman:
        if (isLinkmanRecycled(m_data, remind.JovID))
            return;
        break;
    case JovType::kNotandum: {
        TNotandum item;
        m_data.GetNotandum(item, remind.JovID);
        if (item.DeleteFlag)
            return;
        // Replaces the reminder's own texts only if the item was found, so a missing item does not
        // blank them.
        if (!item.NotandumID.isEmpty()) {
            title = item.Title;
            content = item.Content;
        }
        break;
    }
    case JovType::kConnectList: {
        TConnectList entry;
        m_data.GetConnectList(entry, remind.JovID);
        if (!entry.ConnectID.isEmpty()) {
            if (isLinkmanRecycled(m_data, entry.LinkmanID))
                return;
            title = entry.ConnectType;
            content = entry.Content;
        }
        break;
    }
    default:
        break;
    }

    // The three ways are independent and may all be used. Pop-up and music need a display, while
    // the mail goes out without one.
    if (remind.IsFrm && m_display)
        m_display->ShowPopup(remindId, kind, title, content);
    if (remind.IsMusic && m_display) {
        const QString path = ExtractRemindMusic(remindId, remind.MP3FileName);
        if (!path.isEmpty())
            m_display->PlayMusic(path);
    }
    if (remind.IsEmail)
        SendReminderMail(title, content);
}

// Queues the mail or reports at once why it cannot go out. Without a sink it does nothing and
// reports nothing.
void RemindScheduler::SendReminderMail(const QString &subject, const QString &body)
{
    if (!m_mail)
        return;
    TEmail account;
    m_data.GetEmailSetting(account);
    QString cause = RemindMailCheck::cause(&m_settings, account);
    TSMTPServerParam param;
    // The server is looked up only if the account check found no cause, so the first reason is the
    // one reported.
    if (cause.isEmpty() && !RemindMailCheck::server(&m_settings, param))
        cause = QStringLiteral("未设置邮件服务器");
    if (!cause.isEmpty()) {
        qCWarning(lcRemindMail).noquote() << QStringLiteral("提醒邮件“%1”未发送：%2").arg(oneLine(subject), cause);
        MailFailed(subject, cause);
        return;
    }

    auto mail = std::make_unique<TEmailEntity>();
    mail->Recipients = RemindMailCheck::recipients(account);
    mail->Body = lines(body);
    mail->Subject = oneLine(subject);
    m_mail->QueueMail(param, std::move(mail));
}

// Reached both from SendReminderMail, before anything is queued, and from the sink when a queued
// mail fails. The empty id and the kind -1 tell the display that no stored reminder stands behind
// this pop-up.
void RemindScheduler::MailFailed(const QString &subject, const QString &error)
{
    if (m_display)
        m_display->ShowPopup(QString(), -1, oneLine(subject), QStringLiteral("提醒邮件未发送：%1").arg(error));
}
