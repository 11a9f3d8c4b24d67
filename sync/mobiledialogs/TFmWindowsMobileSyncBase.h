#pragma once

#include "DeviceLink.h"
#include "TFmSyncFrame.h"
#include "WindowsMobileSync.h"

#include <memory>

class QPushButton;

// What the four mobile sync dialogs share: the link to the device, tested
// at the start of every run, and the run itself, whose progress moves the bar
// and whose summary or error the frame shows. While the run waits for the
// device, "取消" stops it.
class TFmWindowsMobileSyncBase : public TFmSyncFrame
{
    Q_OBJECT
public:
    // The run's counts, for whoever looks after it.
    const WindowsMobileSync::Summary &summary() const { return m_summary; }
    WindowsMobileSync::Outcome outcome() const { return m_outcome; }

    QPushButton *btnStop = nullptr;

protected:
    TFmWindowsMobileSyncBase(const QString &caption, const QString &recreateCaption, QWidget *parentWindow);

    bool Connect(QString &message) override;
    bool Run(QString &message) override;
    void Disconnect() override;
    // Without a device, or stopped, the dialog stays for another try.
    bool keepsOpenAfterRun() const override;

    virtual WindowsMobileSync::Outcome runPass(WindowsMobileSync &sync) = 0;

private:
    std::unique_ptr<DeviceLink> m_link;
    WindowsMobileSync *m_sync = nullptr;
    WindowsMobileSync::Summary m_summary;
    WindowsMobileSync::Outcome m_outcome = WindowsMobileSync::Outcome::Done;
};
