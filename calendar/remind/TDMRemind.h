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
// it is made, then checks it every 30 s (counted from the end of the previous
// check, so checks never overlap) and fires what is due through its own
// display host and mail queue. One per program, made after the main window.
class TDMRemind : public QObject
{
    Q_OBJECT
public:
    static constexpr int kInitInterval = 10000;
    static constexpr int kCheckInterval = 30000;

    // display may be null: nothing is shown or played then.
    TDMRemind(IDataInterface &data, TSysSet &settings, std::unique_ptr<IRemindDisplay> display,
              QObject *parent = nullptr);
    ~TDMRemind() override;

    // The reminders were changed: the schedule of today is rebuilt.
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
    IDataInterface &m_data;
    std::unique_ptr<IRemindDisplay> m_display;
    std::unique_ptr<TUniversalEmailSender> m_sender;
    std::unique_ptr<RemindMailQueue> m_mailQueue;
    std::unique_ptr<RemindScheduler> m_scheduler;
    QTimer m_tmrInit;
    QTimer m_tmrTimeRemind;
};
