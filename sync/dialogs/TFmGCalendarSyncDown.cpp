/*
 * Sets up the frame for copying calendar data to the local side, with a date range and two
 * progress bars; chkReCreate is a second pointer to the frame's own check box.
 */
#include "TFmGCalendarSyncDown.h"

#include "GCalendarSyncDown.h"

#include <QCheckBox>

TFmGCalendarSyncDown::TFmGCalendarSyncDown(QWidget *parentWindow)
    : TFmGCalendarSyncBase({QStringLiteral("同步Google日历数据到本地"), QStringLiteral("如果本地被删除则重新创建"), true, true},
                           runOf<GCalendarSyncDown>(), parentWindow)
    , chkReCreate(chkOptions)
{
    chkReCreate->setObjectName(QStringLiteral("chkReCreate"));
}

bool ExecuteGCalendarSyncDown(QWidget *parentWindow)
{
    TFmGCalendarSyncDown dialog(parentWindow);
    return dialog.exec() == QDialog::Accepted;
}
