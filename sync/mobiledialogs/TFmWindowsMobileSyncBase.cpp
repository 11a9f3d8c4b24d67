/*
 * Carries one sync run for the mobile dialogs. Connect makes the link, Run dereferences it to
 * build a WindowsMobileSync on the stack and hands that to the subclass's runPass, and Disconnect
 * drops the link, so the three have to come in that order. Outcome and summary are copied into
 * members because the sync object is gone once Run returns.
 */
#include "TFmWindowsMobileSyncBase.h"

#include "DataInterface.h"
#include "DeviceLink.h"
#include "WindowsMobileSyncLogic.h"

#include <QGroupBox>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

TFmWindowsMobileSyncBase::TFmWindowsMobileSyncBase(const QString &caption, const QString &recreateCaption,
                                                   QWidget *parentWindow)
    : TFmSyncFrame(Layout{caption, recreateCaption, false, false}, parentWindow)
{
    btnOk->setText(QStringLiteral("开始"));
    btnStop = new QPushButton(QStringLiteral("取消"));
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setVisible(false);
    grp2->layout()->addWidget(btnStop);
    connect(btnStop, &QPushButton::clicked, this, [this] {
        // Null unless runPass is under way, so a click at another moment does nothing.
        if (m_sync)
            m_sync->cancel();
    });
}

bool TFmWindowsMobileSyncBase::Connect(QString &)
{
    // The link test is the run's first device call, made off this thread.
    m_link = WindowsMobileSyncLogic::createLink();
    return true;
}

bool TFmWindowsMobileSyncBase::Run(QString &message)
{
    IDataInterface *dm = nullptr;
    CreateDM(dm);
    WindowsMobileSync sync(*dm, *m_link);
    sync.setRecreate(recreate());
    sync.setProgress([this](int percent) { reportProgress(percent, -1); });
    // While the device keeps the run waiting, the bar runs without a figure.
    sync.setWaiting([this](bool waiting) { pgb1->setRange(0, waiting ? 0 : 100); });
    // Points at a local: it has to be cleared before Run returns, or a later click on the stop
    // button would reach a dead object.
    m_sync = &sync;
    btnStop->setVisible(true);
    m_outcome = runPass(sync);
    btnStop->setVisible(false);
    m_sync = nullptr;
    if (m_outcome == WindowsMobileSync::Outcome::Done)
        reportProgress(100, -1);
    m_summary = sync.summary();
    message = sync.message();
    return m_outcome == WindowsMobileSync::Outcome::Done;
}

void TFmWindowsMobileSyncBase::Disconnect()
{
    m_link.reset();
}

bool TFmWindowsMobileSyncBase::keepsOpenAfterRun() const
{
    // m_outcome starts as Done, so this is false before the first run.
    return m_outcome == WindowsMobileSync::Outcome::NoDevice || m_outcome == WindowsMobileSync::Outcome::Cancelled;
}
