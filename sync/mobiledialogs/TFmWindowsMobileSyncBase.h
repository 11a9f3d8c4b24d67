#pragma once

#include "DeviceLink.h"
#include "TFmSyncFrame.h"
#include "WindowsMobileSync.h"

#include <memory>



// What the four mobile sync dialogs share: the link to the device, tested
// before every run, and the run itself, whose progress moves the bar and
// whose summary or error the frame shows.
class TFmWindowsMobileSyncBase : public TFmSyncFrame
{
    Q_OBJECT
public:
    // The run's counts, for whoever looks after it.
    const WindowsMobileSync::Summary &summary() const { return m_summary; }

protected:
    TFmWindowsMobileSyncBase(const QString &caption, const QString &recreateCaption, QWidget *parentWindow);

    bool Connect(QString &message) override;
    bool Run(QString &message) override;
    void Disconnect() override;

    virtual WindowsMobileSync::Outcome runPass(WindowsMobileSync &sync) = 0;

private:
    std::unique_ptr<DeviceLink> m_link;
    WindowsMobileSync::Summary m_summary;
};
