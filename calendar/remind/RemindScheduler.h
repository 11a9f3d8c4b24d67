#pragma once

#include "DateTimeUtils.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class IDataInterface;
class IRemindDisplay;
class IRemindMailSink;
class TSysSet;

// One entry of a schedule table.
struct TRemind
{
    QString RemindID;
    // The moment from which the minutes to the next firing are counted.
    TDateTime BaseTime = 0;
    int RemindInterval = 0;
    int RemindCount = 0;
    // Firings done, or counted as done, since the entry was scheduled.
    int FiredCount = 0;
    // The slot the entry was scheduled for (for a start-up entry: the load
    // time plus a minute); a reload keeps an entry whose slot is unchanged.
    TDateTime SlotTime = 0;
    bool StartUp = false;
};
using TRemindArray = QList<TRemind>;

// The schedule of today's reminders, one table per kind, and their firing.
// No timers: whoever owns it loads it and calls CheckReminders at the start
// of every minute and at NextDue. A reminder fires at its moment or at the
// first check after it, never before.
//
// A load rebuilds the tables from the stored reminders, so a reminder that
// was moved or removed no longer fires at its old slot. An entry whose slot,
// interval and count are unchanged keeps its counters across a reload, so a
// reload just after a slot neither repeats nor swallows a firing. A check
// that finds a new day, or a clock that jumped (the machine slept), reloads
// first; a new day starts from empty tables.
class RemindScheduler
{
public:
    enum Kind { kTime = 1, kDay = 2, kWeek = 3, kMonth = 4, kYear = 5 };
    static constexpr int kKindCount = 5;
    // A gap between two checks longer than this means the machine slept.
    static constexpr int kResumeGapMinutes = 5;

    using NowFunction = std::function<TDateTime()>;

    // display and mail may be null (nothing shown, played or sent).
    // musicFolder is a private folder that music files are written to.
    RemindScheduler(IDataInterface &data, TSysSet &settings, IRemindDisplay *display, IRemindMailSink *mail,
                    const QString &musicFolder, NowFunction now = {});
    ~RemindScheduler();
    RemindScheduler(const RemindScheduler &) = delete;
    RemindScheduler &operator=(const RemindScheduler &) = delete;

    // The start-up load: every kind, each on its own (a failing load is skipped).
    void LoadReminders();
    // The same on a running schedule (the reminders were changed).
    void ReloadReminders();
    bool IsLoaded() const { return m_loadedDay != 0; }

    // The five due checks in kind order, after a reload when the day changed
    // or the clock jumped.
    void CheckReminders();
    // The earliest moment at which an entry falls due; none when nothing is
    // left to fire (a repeat without an interval is due at the next check).
    std::optional<TDateTime> NextDue() const;

    void LoadTimeReminds();
    void LoadDayReminds(bool initial);
    void LoadWeekReminds(bool initial);
    void LoadMonthReminds(bool initial);
    void LoadYearReminds(bool initial);
    void CheckTable(int kind);

    void FireReminder(const QString &remindId, int kind);
    // Queues the mail through the user's server, else the default mail
    // account. A mail that cannot go (no server, no address, the switch off)
    // is logged and the user told at once, like one that fails later.
    void SendReminderMail(const QString &subject, const QString &body);
    // A reminder mail that was not sent: a pop-up says "提醒邮件未发送：" and why.
    void MailFailed(const QString &subject, const QString &error);
    // The reminder's music written under its bare name into the music folder;
    // empty when there is none or it could not be written.
    QString ExtractRemindMusic(const QString &remindId, const QString &mp3FileName);

    const TRemindArray &Table(int kind) const { return m_tables[index(kind)]; }
    QString MusicFolder() const { return m_musicFolder; }

    // Minutes from b to a, rounded to the nearest integer, halves to even.
    static qint64 minutesFrom(TDateTime b, TDateTime a);
    // Milliseconds from b to a, and whole minutes rounded down (-1 for 30 s before).
    static qint64 msecsFrom(TDateTime b, TDateTime a);
    static qint64 wholeMinutesFrom(TDateTime b, TDateTime a);
    // When the entry fires next.
    static TDateTime dueTime(const TRemind &entry);
    // Whether the row's day (of the month, or month and day of the year; solar
    // or lunar) comes within preDays days from today, counting into the next
    // month or year.
    static bool inMonthWindow(TDateTime today, int startDay, int preDays, bool lunar);
    static bool inYearWindow(TDateTime today, int startMonth, int startDay, int preDays, bool lunar);
    // Whether a one-time reminder's StartDate names today (lunar: the stored
    // numbers are a lunar year, month and day; a leap month never matches).
    static bool isTimeRemindDay(TDateTime today, TDateTime startDate, bool lunar);

private:
    static int index(int kind) { return kind - 1; }
    void loadAll(bool initial, bool keepCounters);
    template <typename R>
    void loadPeriodic(int kind, const QList<R> &rows, bool initial, const std::function<bool(const R &)> &takesPart);
    void scheduleFixed(int kind, const QString &remindId, TDateTime slot, int interval, int count);
    void scheduleStartUp(int kind, const QString &remindId, int interval, int count, bool initial);
    bool keepPrevious(int kind, const TRemind &entry);
    void addEntry(int kind, const TRemind &entry);
    TDateTime now() const;

    IDataInterface &m_data;
    TSysSet &m_settings;
    IRemindDisplay *m_display;
    IRemindMailSink *m_mail;
    QString m_musicFolder;
    NowFunction m_now;

    std::array<TRemindArray, kKindCount> m_tables;
    std::array<QHash<QString, int>, kKindCount> m_indexes;
    // The tables before the running load, whose counters it keeps.
    std::array<TRemindArray, kKindCount> m_previous;
    std::array<QHash<QString, int>, kKindCount> m_previousIndexes;
    TDateTime m_loadedDay = 0;
    TDateTime m_lastCheck = 0;
};
