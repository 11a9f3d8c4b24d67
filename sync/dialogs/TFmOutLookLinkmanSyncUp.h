#pragma once

#include "TFmOutLookSyncBase.h"

// "同步本地人脉到OutLook"
class TFmOutLookLinkmanSyncUp : public TFmOutLookSyncBase
{
    Q_OBJECT
public:
    explicit TFmOutLookLinkmanSyncUp(QWidget *parentWindow = nullptr);
};

// Shows the dialog modally; true when it closed with OK.
bool ExecuteOutLookLinkmanSyncUp(QWidget *parentWindow = nullptr);
