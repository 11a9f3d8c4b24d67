/*
 * Carries the settings dialog's values to the bar through an interface, then to the proxy
 * settings, and stores the rest reminder's two times before passing them to a sender. A failed
 * auto-start change is kept as text and returned at the end, so the settings after it still take
 * effect. The stored times are read back here too, with defaults.
 */
#include "SidebarSettingsApply.h"

#include "IniFile.h"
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
    // The default replaces only text that is no number; a stored 0 is returned as it is.
    return ok ? value : def;
}
} // namespace

QString SidebarSettingsValues::apply(ISidebarSettingsTarget &bar, const RestTimesSender &sendRestTimes) const
{
    QString problem;
    bar.ChangeWindowStyle(windowStyle);
    bar.SetPosition(monitor, align);
    bar.SetBackground(background);
    if (!bar.SetAutoStart(autoStart))
        problem = autoStart ? QStringLiteral("无法设置开机时自动启动侧边栏：自动启动项不能写入")
                            : QStringLiteral("无法取消开机时自动启动侧边栏：自动启动项不能删除");
    bar.SetWidgetSpacing(spacing);
    bar.SetAutoHide(autoHide);
    SetProxyMode(quint8(proxyMode));
    SetProxyServer(proxyServer, proxyPort);
    WriteIniString(kClockSet, kWorkTime, QString::number(workMinutes));
    WriteIniString(kClockSet, kRestTime, QString::number(restMinutes));
    // An empty sender is allowed, and the times are then only stored.
    if (sendRestTimes)
        sendRestTimes(workMinutes, restMinutes);
    return problem;
}

bool SidebarSettingsValues::idleSourceMissing()
{
    // Absent until the rest reminder has run once.
    const QString unknown = QStringLiteral("?");
    // The default must not be empty: a missing key then reads as "?" and differs from a key that
    // was written empty.
    return IniFile(SettingsFilePath()).readString(kClockSet, QStringLiteral("IdleSource"), unknown).isEmpty();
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
