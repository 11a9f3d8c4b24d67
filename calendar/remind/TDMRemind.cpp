#include "TDMRemind.h"

#include "DataInterface.h"
#include "IRemindDisplay.h"
#include "RemindMailQueue.h"
#include "TUniversalEmailSender.h"
#include "TempFiles.h"

#include <QDir>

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
    m_tmrTimeRemind.setInterval(kCheckInterval);
    m_tmrTimeRemind.setSingleShot(true);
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
    m_tmrTimeRemind.start();
}

void TDMRemind::tmrTimeRemindTimer()
{
    m_tmrTimeRemind.stop();
    // The check reads and writes reminder rows; while a transaction is open
    // it waits for the next turn instead of joining or blocking it.
    if (!m_data.InTransaction())
        m_scheduler->CheckReminders();
    m_tmrTimeRemind.start();
}

void TDMRemind::ReloadReminders()
{
    // Before the first load there is nothing to rebuild; that load comes anyway.
    if (m_scheduler->IsLoaded())
        m_scheduler->ReloadReminders();
}
