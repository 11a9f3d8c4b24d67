/*
 * Sets up the Outlook frame for sending local data to Outlook, with a date range and two progress
 * bars.
 */
#include "TFmOutLookSyncUp.h"

#include "OutLookSyncUp.h"

TFmOutLookSyncUp::TFmOutLookSyncUp(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步本地数据到OutLook"), QStringLiteral("如果OUTLOOK中被删除则重新创建"), true, true},
                         runOf<OutLookSyncUp>(), parentWindow)
{
}

bool ExecuteOutLookSyncUp(QWidget *parentWindow)
{
    return ExecuteOutLookSync<TFmOutLookSyncUp>(parentWindow);
}
