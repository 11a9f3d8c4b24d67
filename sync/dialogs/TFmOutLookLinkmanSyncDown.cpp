#include "TFmOutLookLinkmanSyncDown.h"

#include "OutLookLinkmanSyncDown.h"

TFmOutLookLinkmanSyncDown::TFmOutLookLinkmanSyncDown(QWidget *parentWindow)
    : TFmOutLookSyncBase({QStringLiteral("同步OutLook人脉到软件"), QStringLiteral("如果本地被删除则重新创建"), false, false},
                         [](IDataInterface &data, OutLookSession &session, const OutLookSyncOptions &options) {
                             return std::make_unique<OutLookLinkmanSyncDown>(data, session, options);
                         },
                         parentWindow)
{
}

bool ExecuteOutLookLinkmanSyncDown(QWidget *parentWindow)
{
    TFmOutLookLinkmanSyncDown dialog(parentWindow);
    return ExecuteOutLookSync(dialog);
}
