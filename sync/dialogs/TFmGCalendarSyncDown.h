#pragma once

#include "TFmGCalendarSyncBase.h"

// "同步Google日历数据到本地"
class TFmGCalendarSyncDown : public TFmGCalendarSyncBase
{
    Q_OBJECT
public:
    explicit TFmGCalendarSyncDown(QWidget *parentWindow = nullptr);

    // The frame's re-create option under its name here.
    QCheckBox *chkReCreate = nullptr;
};

// Shows the dialog modally; true when it closed with OK.
bool ExecuteGCalendarSyncDown(QWidget *parentWindow = nullptr);
