#pragma once

#include "IRemindDisplay.h"
#include "RemindScheduler.h"

#include <QObject>
#include <QTimer>

#include <memory>

class IDataInterface;
class RemindMailQueue;
class TSysSet;
class TUniversalEmailSender;

// The reminder engine of the main program: loads today's schedule 10 s after
// it is made, then checks it at the start of every minute, and sooner when a
// reminder falls due before that, so that a reminder fires within moments of
// its time and never before it. Each check arms the next one when it is over,
// so checks never overlap. What is due fires through the engine's own display
// host and mail queue. One per program, made after the main window.
class TDMRemind : public QObject
{
    Q_OBJECT
public:
    static constexpr int kInitInterval = 10000;
    // While an edit holds a transaction, the check is tried again this soon.
    static constexpr int kBusyRetryInterval = 1000;

    // display may be null: nothing is shown or played then.
    TDMRemind(IDataInterface &data, TSysSet &settings, std::unique_ptr<IRemindDisplay> display,
              QObject *parent = nullptr);
    ~TDMRemind() override;

    // The reminders were changed: the schedule of today is rebuilt and the
    // next check timed to it.
    void ReloadReminders();

    RemindScheduler &scheduler() { return *m_scheduler; }
    IRemindDisplay *display() const { return m_display.get(); }
    QTimer &tmrInit() { return m_tmrInit; }
    QTimer &tmrTimeRemind() { return m_tmrTimeRemind; }

    // The timers' handlers. Both skip their turn, and come again one
    // interval later, while a transaction of the data module is open.
    void tmrInitTimer();
    void tmrTimeRemindTimer();

private:
    // Arms the check for the next minute or the next due reminder, whichever comes first.
    void startNextCheck();

    IDataInterface &m_data;
    std::unique_ptr<IRemindDisplay> m_display;
    std::unique_ptr<TUniversalEmailSender> m_sender;
    std::unique_ptr<RemindMailQueue> m_mailQueue;
    std::unique_ptr<RemindScheduler> m_scheduler;
    QTimer m_tmrInit;
    QTimer m_tmrTimeRemind;
};
