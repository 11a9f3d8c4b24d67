#pragma once

#include "TFmGCalendarSyncBase.h"

class QCheckBox;
class QGroupBox;

// "同步本地数据到Google日历": the kinds to send are chosen in a group of
// their own, all three at the start.
class TFmGCalendarSyncUp : public TFmGCalendarSyncBase
{
    Q_OBJECT
public:
    explicit TFmGCalendarSyncUp(QWidget *parentWindow = nullptr);

    QGroupBox *grpKinds = nullptr;
    QCheckBox *chkWorkLog = nullptr;
    QCheckBox *chkTask = nullptr;
    QCheckBox *chkCalendar = nullptr;

protected:
    bool Run(QString &message) override;
    void fillOptions(GCalendarSyncOptions &options) const override;
};

// Shows the dialog modally; true when it closed with OK.
bool ExecuteGCalendarSyncUp(QWidget *parentWindow = nullptr);
