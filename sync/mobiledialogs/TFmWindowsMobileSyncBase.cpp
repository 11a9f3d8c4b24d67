#include "TFmWindowsMobileSyncBase.h"

#include "DataInterface.h"
#include "DeviceLink.h"
#include "WindowsMobileSyncLogic.h"

TFmWindowsMobileSyncBase::TFmWindowsMobileSyncBase(const QString &caption, const QString &recreateCaption,
                                                   QWidget *parentWindow)
    : TFmSyncFrame(Layout{caption, recreateCaption, false, false}, parentWindow)
{
}

bool TFmWindowsMobileSyncBase::Connect(QString &message)
{
    m_link = WindowsMobileSyncLogic::createLink();
    if (!WindowsMobileSyncLogic::IsDeviceConnected(*m_link)) {
        message = QStringLiteral("手机未连接");
        return false;
    }
    return true;
}

bool TFmWindowsMobileSyncBase::Run(QString &message)
{
    IDataInterface *dm = nullptr;
    CreateDM(dm);
    WindowsMobileSync sync(*dm, *m_link);
    sync.setRecreate(recreate());
    sync.setProgress([this](int percent) { reportProgress(percent, -1); });
    const WindowsMobileSync::Outcome outcome = runPass(sync);
    if (outcome == WindowsMobileSync::Outcome::Done)
        reportProgress(100, -1);
    m_summary = sync.summary();
    message = sync.message();
    return outcome == WindowsMobileSync::Outcome::Done;
}

void TFmWindowsMobileSyncBase::Disconnect()
{
    m_link.reset();
}
