#include "TFmOutLookSyncDown.h"

#include "OutLookSyncDown.h"

TFmOutLookSyncDown::TFmOutLookSyncDown(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步OutLook数据到软件"), QStringLiteral("如果本地被删除则重新创建"), true, true},
                         [](IDataInterface &data, OutLookSession &session, const OutLookSyncOptions &options) {
                             return std::make_unique<OutLookSyncDown>(data, session, options);
                         },
                         parentWindow)
{
}

bool ExecuteOutLookSyncDown(QWidget *parentWindow)
{
    TFmOutLookSyncDown dialog(parentWindow);
    return ExecuteOutLookSync(dialog);
}
