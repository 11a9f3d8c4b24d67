/*
 * Sets up the Outlook frame for sending local contacts to Outlook, without a date range and with a
 * single progress bar.
 */
#include "TFmOutLookLinkmanSyncUp.h"

#include "OutLookLinkmanSyncUp.h"

TFmOutLookLinkmanSyncUp::TFmOutLookLinkmanSyncUp(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步本地人脉到OutLook"), QStringLiteral("如果OutLook被删除则重新创建"), false, false},
                         runOf<OutLookLinkmanSyncUp>(), parentWindow)
{
}

bool ExecuteOutLookLinkmanSyncUp(QWidget *parentWindow)
{
    return ExecuteOutLookSync<TFmOutLookLinkmanSyncUp>(parentWindow);
}
