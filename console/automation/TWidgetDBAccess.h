#pragma once

#include "DateTimeUtils.h"

#include <QDBusContext>
#include <QDBusError>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class IDataInterface;

// The text that the snapshots of all automation objects sharing it may hold
// together, in characters; a fill past it fails, so that clients cannot grow
// the program without end.
struct SnapshotBudget
{
    static constexpr qint64 kDefaultLimit = 50'000'000;

    qint64 limit = kDefaultLimit;
    qint64 used = 0;
};

// One entry of the note paper snapshot.
struct TComNotepaper
{
    QString ID;
    QString Title;
    QString Content;
};

// One entry of the task, delegated task, calendar and to-do snapshots.
struct TComTask
{
    QString ID;
    QString Title;
    QString Content;
    TDateTime BeginDT = 0;
    QString ProjectName;
};
using TComCalendar = TComTask;
using TComAwait = TComTask;

// The automation object one outside client holds while the program runs
// (class WidgetDBAccess, interface IWidgetDBAccess): it fills snapshots of
// the open account's current items, hands out their entries by index and
// asks the main window to come forward on a module. Snapshots are per
// object, so clients never see each other's. Every call runs on the GUI
// thread, between the user's own actions.
class TWidgetDBAccess : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Corvane.IWidgetDBAccess")
public:
    // Brings the main window forward on a navigation group; the caller has
    // already been answered when it runs.
    using ShowGroup = std::function<void(const QString &group)>;

    // Objects of one server share its budget; without one the object has a
    // budget of its own.
    TWidgetDBAccess(IDataInterface &data, ShowGroup showGroup, QObject *parent = nullptr,
                    std::shared_ptr<SnapshotBudget> budget = {});
    ~TWidgetDBAccess() override;

    // The client's unique bus name: calls over the bus from anyone else are
    // refused. Empty (direct calls only) by default.
    void setOwner(const QString &owner) { m_owner = owner; }

    // The error of the last call made directly (not over the bus); empty after a success.
    QString lastError() const { return m_lastError; }

    // The list-index message of the platform.
    static QString indexError(int index);

Q_SIGNALS:
    // The client let go of the object.
    void released();

public Q_SLOTS:
    void InitNotePaper();
    int GetNotepaperCount();
    void FinalNotepaper();
    // The entry's ID; title and content come back beside it.
    QString GetNotepaper(int index, QString &title, QString &content);
    void ShowNotepaper();

    void InitTask();
    int GetTaskCount();
    void FinalTask();
    QString GetTask(int index, QString &title, QString &content, double &beginDT, QString &projectName);
    void ShowTask();

    void InitDelegation();
    int GetDelegationCount();
    void FinalDelegation();
    QString GetDelegation(int index, QString &title, QString &content, double &beginDT, QString &projectName);
    void ShowDelegation();

    void InitCalendar();
    int GetCalendarCount();
    void FinalCalendar();
    QString GetCalendar(int index, QString &title, QString &content, double &beginDT, QString &projectName);
    void ShowCalendar();

    void InitAwait();
    int GetAwaitCount();
    void FinalAwait();
    QString GetAwait(int index, QString &title, QString &content, double &beginDT, QString &projectName);
    void ShowAwait();

    // The client is done with the object.
    void Release();

private:
    enum Snapshot { kNotePapers, kTasks, kDelegations, kCalendars, kAwaits, kSnapshotCount };

    // Replaces a snapshot by what read gives. A database error fails the call
    // with its text, a snapshot past the budget with the budget's message;
    // either leaves the snapshot empty.
    template <typename Entry>
    void fill(QList<Entry> &snapshot, Snapshot which, const std::function<QList<Entry>()> &read);
    template <typename Entry>
    void empty(QList<Entry> &snapshot, Snapshot which);
    QString entry(const QList<TComTask> &snapshot, int index, QString &title, QString &content, double &beginDT,
                  QString &projectName);
    void fail(const QString &text, QDBusError::ErrorType type = QDBusError::Failed);
    // Whether the call may run: a direct call, or one from the owner.
    bool admit();
    void succeed() { m_lastError.clear(); }
    void show(const char *group);

    IDataInterface &m_data;
    ShowGroup m_showGroup;
    QList<TComNotepaper> m_notePapers;
    QList<TComTask> m_tasks;
    QList<TComTask> m_delegations;
    QList<TComCalendar> m_calendars;
    QList<TComAwait> m_awaits;
    std::shared_ptr<SnapshotBudget> m_budget;
    qint64 m_held[kSnapshotCount] = {};
    QString m_owner;
    QString m_lastError;
};
