#include "TFmOutLookLinkmanSyncUp.h"

#include "OutLookLinkmanSyncUp.h"

TFmOutLookLinkmanSyncUp::TFmOutLookLinkmanSyncUp(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步本地人脉到OutLook"), QStringLiteral("如果OutLook被删除则重新创建"), false, false},
                         [](IDataInterface &data, OutLookSession &session, const OutLookSyncOptions &options) {
                             return std::make_unique<OutLookLinkmanSyncUp>(data, session, options);
                         },
                         parentWindow)
{
}

bool ExecuteOutLookLinkmanSyncUp(QWidget *parentWindow)
{
    TFmOutLookLinkmanSyncUp dialog(parentWindow);
    return ExecuteOutLookSync(dialog);
}
