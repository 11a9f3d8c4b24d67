#pragma once

#include "TFmOutLookSyncBase.h"

// "同步OutLook人脉到软件"
class TFmOutLookLinkmanSyncDown : public TFmOutLookSyncBase
{
    Q_OBJECT
public:
    explicit TFmOutLookLinkmanSyncDown(QWidget *parentWindow = nullptr);
};

// Shows the dialog modally; true when it closed with OK.
bool ExecuteOutLookLinkmanSyncDown(QWidget *parentWindow = nullptr);
