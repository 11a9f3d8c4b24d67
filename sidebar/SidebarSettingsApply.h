#pragma once

#include <QString>

#include <functional>

// What the bar's settings dialog changes on the bar.
class ISidebarSettingsTarget
{
public:
    virtual ~ISidebarSettingsTarget() = default;

    virtual void ChangeWindowStyle(int style) = 0;
    virtual void SetPosition(int monitor, int align) = 0;
    virtual void SetBackground(const QString &fileName) = 0;
    // False when the auto-start entry could not be written or removed.
    virtual bool SetAutoStart(bool value) = 0;
    virtual void SetWidgetSpacing(int value) = 0;
    virtual void SetAutoHide(bool value) = 0;
};

// The settings dialog's values and the order in which they take effect: the
// bar first (style, place, skin, auto-start, spacing, auto-hide), then the
// suite's proxy, then the rest reminder's two times, which are stored and
// sent to the running rest reminder.
struct SidebarSettingsValues
{
    int windowStyle = 0;
    int monitor = 0;
    int align = 1;
    QString background; // full path of the skin picture
    bool autoStart = false;
    int spacing = 10;
    bool autoHide = false;
    int proxyMode = 0;
    QString proxyServer;
    QString proxyPort;
    int workMinutes = 60;
    int restMinutes = 5;

    // Sends the two times to the rest reminder (nothing when it does not run).
    using RestTimesSender = std::function<void(int workMinutes, int restMinutes)>;

    // Empty, or the text that tells the user what did not take effect.
    QString apply(ISidebarSettingsTarget &bar, const RestTimesSender &sendRestTimes) const;

    // The stored rest reminder times, [ClockSet] of Config/LastCondition.ini:
    // 60 and 5 minutes when missing or not a number.
    static int storedWorkMinutes();
    static int storedRestMinutes();
    // The rest reminder found no idle time on this desktop at its last start
    // ([ClockSet] IdleSource written empty), so it never shows its notice.
    static bool idleSourceMissing();
    // WM_REST_SETTIME to the rest reminder's window class.
    static void sendToRestReminder(int workMinutes, int restMinutes);
};
