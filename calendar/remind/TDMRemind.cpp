#include "TDMRemind.h"

#include "Clock.h"
#include "DataInterface.h"
#include "IRemindDisplay.h"
#include "RemindMailQueue.h"
#include "TUniversalEmailSender.h"
#include "TempFiles.h"

#include <QDir>

#include <algorithm>
#include <cmath>

TDMRemind::TDMRemind(IDataInterface &data, TSysSet &settings, std::unique_ptr<IRemindDisplay> display,
                     QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_display(std::move(display))
    , m_sender(std::make_unique<TUniversalEmailSender>())
    , m_mailQueue(std::make_unique<RemindMailQueue>(*m_sender))
{
    // Music files go to a folder of their own inside the process's private
    // temporary folder, under names that cannot leave it.
    const QString musicFolder = QDir(TempFiles::folder()).filePath(QStringLiteral("Music"));
    m_scheduler = std::make_unique<RemindScheduler>(data, settings, m_display.get(), m_mailQueue.get(), musicFolder);

    m_tmrInit.setInterval(kInitInterval);
    m_tmrInit.setSingleShot(true);
    connect(&m_tmrInit, &QTimer::timeout, this, &TDMRemind::tmrInitTimer);
    m_tmrTimeRemind.setSingleShot(true);
    m_tmrTimeRemind.setTimerType(Qt::PreciseTimer);
    connect(&m_tmrTimeRemind, &QTimer::timeout, this, &TDMRemind::tmrTimeRemindTimer);
    m_tmrInit.start();
}

TDMRemind::~TDMRemind()
{
    m_tmrInit.stop();
    m_tmrTimeRemind.stop();
    // The scheduler uses the queue and the display; it goes first.
    m_scheduler.reset();
    m_mailQueue.reset();
    m_sender.reset();
}

void TDMRemind::tmrInitTimer()
{
    m_tmrInit.stop();
    // An edit under way holds the account; its reminders are read once it is done.
    if (m_data.InTransaction()) {
        m_tmrInit.start();
        return;
    }
    m_scheduler->LoadReminders();
    startNextCheck();
}

void TDMRemind::tmrTimeRemindTimer()
{
    m_tmrTimeRemind.stop();
    // The check reads and writes reminder rows; while a transaction is open
    // it waits for the next turn instead of joining or blocking it.
    if (m_data.InTransaction()) {
        m_tmrTimeRemind.start(kBusyRetryInterval);
        return;
    }
    m_scheduler->CheckReminders();
    startNextCheck();
}

void TDMRemind::startNextCheck()
{
    constexpr qint64 kMinute = 60000;
    const TDateTime now = Clock::nowDateTime();
    // The start of the next minute, where the slots of whole minutes lie,
    // and no later than the next due reminder (a one-time slot may carry seconds).
    const qint64 intoMinute = std::llround(now * DateTimeUtils::kMSecsPerDay) % kMinute;
    qint64 wait = kMinute - intoMinute;
    if (const std::optional<TDateTime> due = m_scheduler->NextDue())
        wait = std::min(wait, RemindScheduler::msecsFrom(now, *due));
    m_tmrTimeRemind.start(int(std::clamp<qint64>(wait, 1, kMinute)));
}

void TDMRemind::ReloadReminders()
{
    // Before the first load there is nothing to rebuild; that load comes anyway.
    if (!m_scheduler->IsLoaded())
        return;
    m_scheduler->ReloadReminders();
    // A check put off by a transaction keeps its short turn.
    if (!m_data.InTransaction())
        startNextCheck();
}
