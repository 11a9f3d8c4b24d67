#pragma once

#include "TFmOutLookSyncBase.h"

// "同步本地数据到OutLook"
class TFmOutLookSyncUp : public TFmOutLookSyncBase
{
    Q_OBJECT
public:
    explicit TFmOutLookSyncUp(QWidget *parentWindow = nullptr);
};

// Shows the dialog modally; true when it closed with OK.
bool ExecuteOutLookSyncUp(QWidget *parentWindow = nullptr);
