/*
 * Sets up the Outlook frame for copying contacts to the local side, without a date range and with
 * a single progress bar.
 */
#include "TFmOutLookLinkmanSyncDown.h"

#include "OutLookLinkmanSyncDown.h"

TFmOutLookLinkmanSyncDown::TFmOutLookLinkmanSyncDown(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步OutLook人脉到软件"), QStringLiteral("如果本地被删除则重新创建"), false, false},
                         runOf<OutLookLinkmanSyncDown>(), parentWindow)
{
}

bool ExecuteOutLookLinkmanSyncDown(QWidget *parentWindow)
{
    return ExecuteOutLookSync<TFmOutLookLinkmanSyncDown>(parentWindow);
}
