#pragma once

#include "TFmWindowsMobileSyncBase.h"

class QCheckBox;
class QComboBox;

// Device contacts into the account, below the group "手机同步人脉".
class TFmWindowsMobileSyncDownContacts : public TFmWindowsMobileSyncBase
{
    Q_OBJECT
public:
    explicit TFmWindowsMobileSyncDownContacts(QWidget *parentWindow = nullptr);

protected:
    WindowsMobileSync::Outcome runPass(WindowsMobileSync &sync) override;
};

// The account's contacts onto the device.
class TFmWindowsMobileSyncUpContacts : public TFmWindowsMobileSyncBase
{
    Q_OBJECT
public:
    explicit TFmWindowsMobileSyncUpContacts(QWidget *parentWindow = nullptr);

protected:
    WindowsMobileSync::Outcome runPass(WindowsMobileSync &sync) override;
};

// Device tasks and calendar items into the account, below the project "手机同步项目".
class TFmWindowsMobileSyncDownTask : public TFmWindowsMobileSyncBase
{
    Q_OBJECT
public:
    explicit TFmWindowsMobileSyncDownTask(QWidget *parentWindow = nullptr);

protected:
    WindowsMobileSync::Outcome runPass(WindowsMobileSync &sync) override;
};

// The account's tasks and calendar items onto the device, all or as the
// chosen option says.
class TFmWindowsMobileSyncUpTask : public TFmWindowsMobileSyncBase
{
    Q_OBJECT
public:
    explicit TFmWindowsMobileSyncUpTask(QWidget *parentWindow = nullptr);

    MobileUploadFilter uploadFilter() const;

    QCheckBox *chkSyncOptions = nullptr;
    QComboBox *cbbOptions = nullptr;

protected:
    WindowsMobileSync::Outcome runPass(WindowsMobileSync &sync) override;

private:
    void chkSyncOptionsClick();
};

// Each shows its dialog modally; true when a run ended it.
bool ExecuteWindowsMobileSyncDownContacts(QWidget *parentWindow);
bool ExecuteWindowsMobileSyncUpContacts(QWidget *parentWindow);
bool ExecuteWindowsMobileSyncDownTask(QWidget *parentWindow);
bool ExecuteWindowsMobileSyncUpTask(QWidget *parentWindow);
