#include "SidebarSettingsApply.h"

#include "IpcClient.h"
#include "Messages.h"
#include "PublicFunc.h"

namespace {
const QString kClockSet = QStringLiteral("ClockSet");
const QString kWorkTime = QStringLiteral("WorkTimeRemind");
const QString kRestTime = QStringLiteral("RestTimeRemind");

int storedMinutes(const QString &key, int def)
{
    bool ok = false;
    const int value = ReadIniString(kClockSet, key).trimmed().toInt(&ok);
    return ok ? value : def;
}
} // namespace

void SidebarSettingsValues::apply(ISidebarSettingsTarget &bar, const RestTimesSender &sendRestTimes) const
{
    bar.ChangeWindowStyle(windowStyle);
    bar.SetPosition(monitor, align);
    bar.SetBackground(background);
    bar.SetAutoStart(autoStart);
    bar.SetWidgetSpacing(spacing);
    bar.SetAutoHide(autoHide);
    SetProxyMode(quint8(proxyMode));
    SetProxyServer(proxyServer, proxyPort);
    WriteIniString(kClockSet, kWorkTime, QString::number(workMinutes));
    WriteIniString(kClockSet, kRestTime, QString::number(restMinutes));
    if (sendRestTimes)
        sendRestTimes(workMinutes, restMinutes);
}

int SidebarSettingsValues::storedWorkMinutes()
{
    return storedMinutes(kWorkTime, 60);
}

int SidebarSettingsValues::storedRestMinutes()
{
    return storedMinutes(kRestTime, 5);
}

void SidebarSettingsValues::sendToRestReminder(int workMinutes, int restMinutes)
{
    IpcClient::post(QStringLiteral("TFmIdleVenko"), {WM_REST_SETTIME, workMinutes, restMinutes}, 2000);
}
