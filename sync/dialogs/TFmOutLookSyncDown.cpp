/*
 * Sets up the Outlook frame for copying Outlook data to the local side, with a date range and two
 * progress bars.
 */
#include "TFmOutLookSyncDown.h"

#include "OutLookSyncDown.h"

TFmOutLookSyncDown::TFmOutLookSyncDown(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步OutLook数据到软件"), QStringLiteral("如果本地被删除则重新创建"), true, true},
                         runOf<OutLookSyncDown>(), parentWindow)
{
}

bool ExecuteOutLookSyncDown(QWidget *parentWindow)
{
    return ExecuteOutLookSync<TFmOutLookSyncDown>(parentWindow);
}
