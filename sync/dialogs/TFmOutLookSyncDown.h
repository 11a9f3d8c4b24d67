#pragma once

#include "TFmOutLookSyncBase.h"

// "同步OutLook数据到软件"
class TFmOutLookSyncDown : public TFmOutLookSyncBase
{
    Q_OBJECT
public:
    explicit TFmOutLookSyncDown(QWidget *parentWindow = nullptr);
};

// Shows the dialog modally; true when it closed with OK.
bool ExecuteOutLookSyncDown(QWidget *parentWindow = nullptr);
