#include "TFmOutLookSyncUp.h"

#include "OutLookSyncUp.h"

TFmOutLookSyncUp::TFmOutLookSyncUp(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步本地数据到OutLook"), QStringLiteral("如果OUTLOOK中被删除则重新创建"), true, true},
                         [](IDataInterface &data, OutLookSession &session, const OutLookSyncOptions &options) {
                             return std::make_unique<OutLookSyncUp>(data, session, options);
                         },
                         parentWindow)
{
}

bool ExecuteOutLookSyncUp(QWidget *parentWindow)
{
    TFmOutLookSyncUp dialog(parentWindow);
    return ExecuteOutLookSync(dialog);
}
